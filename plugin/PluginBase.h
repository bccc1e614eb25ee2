#pragma once

#include "engine/document/PluginInstanceLink.h"
#include "engine/document/ProjectIdentifier.h"
#include "platform/HostKind.h"
#include "view/MainComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>

namespace kaloret
{

class PluginProcessor;

//==============================================================================
/** One editing instance of the plug-in: the document it owns, the command manager its
    editor uses, the recent files, and what the host tells about the track the instance sits
    on (name, colour, index, tempo, loop) and the project it belongs to.

    The transport, tempo and loop fields are written by the audio thread, one scalar at a
    time, and read by the document's periodic update without a lock. Everything else belongs
    to the message thread.
*/
class PluginBase : public PluginInstanceLink
{
public:
    /** Builds the command manager, the document (a plug-in document owned by this instance)
        and the recent files, and enters the document in DocumentRenderCounts. */
    PluginBase (bool isAraTrack, PluginProcessor* owner);

    /** Erases the document from DocumentRenderCounts, then lets the document go. */
    ~PluginBase() override;

    /** Audio thread: takes the host loop (quarter notes). A change is converted to seconds
        and samples through the project's tempo record, unless its end would come before its
        start, and is reported once by takeHostLoopChanged. */
    virtual void setHostLoop (double startQuarters, double endQuarters, bool looping);

    /** Forgets the stored loop and applies it again, so that a new tempo record converts it. */
    void reapplyHostLoop();

    /** Takes the host track's name (cleaned of what Logic adds to it); a new name refreshes
        the transfer-files panel and the track panels. */
    void setTrackName (const juce::String& name);

    /** Audio thread: the play position, and the tempo and signature the block reported
        (a tempo not above 0.1 and a signature part of 0 keep the values before). */
    void setHostPlayPosition (float seconds) noexcept   { hostPlayPosition = seconds; }
    void setHostTempo (double tempo, int numerator, int denominator) noexcept;

    // PluginInstanceLink
    float getHostPlayPosition() const override          { return hostPlayPosition.load(); }
    bool takeHostLoopChanged (float& startSeconds, float& endSeconds, bool& looping) override;
    bool takeHostTempoChanged() override;
    double getHostTempo() const override                { return hostTempo.load(); }
    int getHostNumerator() const override               { return hostNumerator.load(); }
    int getHostDenominator() const override             { return hostDenominator.load(); }
    juce::String getTrackName() const override          { return trackName; }
    void hostTempoRecordChanged() override;
    juce::uint32 getTrackColour() const override        { return trackColour; }
    int getTrackIndex() const override                  { return trackIndex; }
    TimeGrid getInstanceTimeGrid (float minimumLength) const override;
    void notifyHostOfStateChange() override;

    /** The project the instance belongs to; null until the host names one. */
    const ProjectIdentifier* getProject() const noexcept    { return project; }

    juce::ApplicationCommandManager commandManager;
    juce::PropertiesFile* settings = nullptr;
    MainComponent document;
    juce::RecentlyOpenedFilesList recentFiles;

    const bool isAraTrack;
    PluginProcessor* const owner;

    juce::uint32 trackColour = 0;
    int trackIndex = -1;
    /** The host's "documentID" and the project registered for it. */
    juce::String documentId;
    const ProjectIdentifier* project = nullptr;
    /** A state was written or restored since the instance was made. */
    bool stateExchanged = false;
    const HostKind hostKind;

    /** The stored loop in seconds and samples; the audio thread writes them. */
    std::atomic<float> loopStartSeconds { 0.0f }, loopEndSeconds { 0.0f };
    std::atomic<int> loopStartSample { 0 }, loopEndSample { 0 };

protected:
    /** The loop the host gave last, in quarters, and whether it changed since it was taken. */
    std::atomic<double> loopStart { 0.0 }, loopEnd { 0.0 };
    std::atomic<bool> looping { false }, loopChanged { false };

private:
    static MainComponent::Setup makeSetup (juce::ApplicationCommandManager& manager, juce::PropertiesFile* settings);

    juce::String trackName;

    std::atomic<float> hostPlayPosition { 0.0f };
    double lastSeenTempo = 120.0;
    int lastSeenNumerator = 4, lastSeenDenominator = 4;
    std::atomic<double> hostTempo { 120.0 };
    std::atomic<int> hostNumerator { 4 }, hostDenominator { 4 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginBase)
};

/** Refreshes the document's transfer-files panel on the message thread: at once there,
    posted from any other thread. */
void refreshTransferFilesPanelAsync (MainComponent& document);

/** Re-applies the stored loop of every plug-in instance of the project, each one's document
    repainted; from any thread (the repaint is posted from others). */
void refreshProjectHostLoops (const ProjectIdentifier* project);

} // namespace kaloret
