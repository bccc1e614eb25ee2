#pragma once

#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/document/ProjectIdentifier.h"
#include "platform/ara/DocumentController.h"
#include "platform/ara/FactoryConfig.h"
#include "plugin/MusicalContextGrid.h"
#include "view/SharedSingletons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace kaloret
{

class ARAAudioSource;
class ARAEditorRenderer;
class ARATrack;
class DocumentCore;
class AraSourceReader;

/** The factory values the plug-in reports to an ARA host, with the maker of its document
    controllers. */
ara::FactoryConfig makeAraFactoryConfig();

//==============================================================================
/** The plug-in's side of one ARA host document. Every host region sequence becomes an
    editing instance (ARATrack) with its own document; the controller starts the analysis of
    every audio source it may read, keeps the tracks' clips in step with the host's regions,
    answers the host's questions about note content and makes the renderers.

    It is its host project's identifier: the documents of its tracks share their chooser,
    project properties and tempo record under its address.

    Every hook runs on the message thread. The tracks map changes there under the tracks
    write lock; a render lists the tracks from an audio thread without waiting for that
    lock and holds each one it lists, and a removed track is retired until no render holds
    it, then deleted on the message thread.
*/
class ARADocumentController  : public ara::DocumentController,
                               public ProjectIdentifier,
                               public AnalysisProgressSink,
                               private juce::Timer
{
public:
    explicit ARADocumentController (const ara::HostInstance& hostInstance);
    ~ARADocumentController() override;

    /** The controller of a host model object's document, when it is ours. */
    static ARADocumentController* of (ara::DocumentController& controller) noexcept;

    //==============================================================================
    /** The track shown before the host named any region sequence, made on first use. */
    ARATrack* getDefaultTrack();

    /** Whether the document is the default track's (never makes the track). */
    bool isDefaultTrackDocument (const DocumentCore& document) const noexcept;

    /** The track of an editor renderer whose region sequence is not known yet, made on
        first use. */
    ARATrack* createTrackForEditorRenderer (const ara::EditorRenderer* renderer);

    /** The renderer's track made by createTrackForEditorRenderer, or null. */
    ARATrack* findPendingTrack (const ara::EditorRenderer* renderer) const;

    /** Binds the renderer's track to the sequence the host named for it; the sequence's
        track so far goes. Nothing without such a track. */
    void bindPendingTrack (const ara::EditorRenderer* renderer, ara::RegionSequence* sequence);

    /** Deletes the renderer's track made by createTrackForEditorRenderer, when there is one. */
    void deletePendingTrack (const ara::EditorRenderer* renderer);

    /** The track of a region sequence, or null. */
    ARATrack* findTrack (const ara::RegionSequence* sequence) const;

    /** The region sequence the host's selection last named in any of the controller's
        editor views; null before that and once that sequence is removed. */
    ara::RegionSequence* getLastSelectedSequence() const noexcept   { return lastSelectedSequence; }
    void setLastSelectedSequence (ara::RegionSequence* sequence) noexcept   { lastSelectedSequence = sequence; }

    /** The tracks of the host's region sequences in map order; none when asked from the
        default track or a pending track. Message thread. */
    std::vector<ARATrack*> getTracks (const ARATrack* track) const;

    /** The tracks of the host's region sequences in map order, under the read lock. */
    std::vector<ARATrack*> collectTracks() const;

    /** Audio thread: lists the tracks into out (which keeps its capacity) without waiting
        for the tracks lock, each held until releaseRenderHolds; false, and none listed,
        when the map is being changed. */
    bool holdTracksForRender (std::vector<ARATrack*>& out) noexcept;
    void releaseRenderHolds (const std::vector<ARATrack*>& held) noexcept;

    /** Audio thread: the sequence's track, held until releaseRenderHold, without waiting
        for the tracks lock; null when it has none or the map is being changed. */
    ARATrack* holdTrackForRender (const ara::RegionSequence* sequence) noexcept;
    void releaseRenderHold (ARATrack* track) noexcept;

    /** Removed tracks that a render still holds. */
    int getNumRetiredTracks() const noexcept   { return (int) retiredTracks.size(); }

    /** Refreshes the track panels of every track's document and the project's chooser. */
    void refreshAllTrackPanels();

    /** The same, leaving out the given track's document. */
    void refreshOtherTracks (const ARATrack* track);

    /** Queues the analysis of every pending source whose samples may be read; sources
        without samples access stay pending. */
    void startPendingSourceAnalysis();

    /** A reader of the source's samples and whether it is shared: on Steinberg's hosts one
        cached reader serves every analysis of a source (the controller owns it), elsewhere
        every request gets one of its own. */
    struct SourceReader
    {
        AraSourceReader* reader = nullptr;
        bool shared = false;
    };
    SourceReader getSourceReader (ara::AudioSource* source);

    /** The living readers of the controller's sources. */
    int getNumSourceReaders() const noexcept   { return (int) sourceReaders.size(); }

    //==============================================================================
    // The host's musical contexts (ARADocumentControllerMusicalContext.cpp).
    /** Measures the document by its playback regions and rebuilds the grid of the changed
        context (none: of no context in particular) and of every context whose grid is
        shorter than the document. Host calls run outside the musical-context lock; only
        the swap of a built grid holds it. Message thread. */
    void updateMusicalContext (const ara::MusicalContext* changed);

    /** Seconds of a quarter position in a musical context; 0 without tempo data. Any
        thread, never waiting: nothing while the message thread swaps a grid, so that the
        caller keeps the values it has. */
    std::optional<double> quarterToSeconds (const ara::MusicalContext* context, double quarters) const noexcept;

    /** The grid of the musical context of the track's sequence; without a sequence, of the
        document's first context; empty when there is none. Message thread. */
    TimeGrid getTrackTimeGrid (const ARATrack& track) const;

    /** -1 while the host deactivates a modification for undo in this edit cycle, +1 while it
        re-activates one, else 0. */
    int getEditState() const noexcept   { return editState; }

    /** The last progress each source's analysis reported (0..1). */
    float getAnalysisProgress (const ara::AudioSource* source) const;

    const bool isSteinbergHost;

    //==============================================================================
    // AnalysisProgressSink, from pool threads.
    void analysisStarted (ARAAudioSource* source) override;
    void analysisProgressed (ARAAudioSource* source, double progress) override;
    void analysisCompleted (ARAAudioSource* source) override;

    //==============================================================================
    // Object creation.
    std::unique_ptr<ara::AudioSource> doCreateAudioSource (ara::Document& document, ara::AudioSourceHostRef hostRef,
                                                           const ara::AudioSourceProperties& properties) override;
    std::unique_ptr<ara::AudioModification> doCreateAudioModification (ara::AudioSource& source, ara::AudioModificationHostRef hostRef,
                                                                       const ara::AudioModificationProperties& properties,
                                                                       const ara::AudioModification* modificationToClone) override;

    // Edit cycles.
    void willBeginEditing() override;
    void didEndEditing() override;

    // The document's objects.
    void didAddRegionSequenceToDocument (ara::Document*, ara::RegionSequence* sequence) override;
    void willRemoveRegionSequenceFromDocument (ara::Document*, ara::RegionSequence* sequence) override;
    void didAddAudioSourceToDocument (ara::Document*, ara::AudioSource* source) override;
    void willRemoveAudioSourceFromDocument (ara::Document*, ara::AudioSource* source) override;

    void didAddMusicalContextToDocument (ara::Document*, ara::MusicalContext* context) override;
    void willRemoveMusicalContextFromDocument (ara::Document*, ara::MusicalContext* context) override;
    void doUpdateMusicalContextContent (ara::MusicalContext*, const ara::ARAContentTimeRange*, ara::ContentUpdateScopes) override;
    void willUpdateRegionSequenceProperties (ara::RegionSequence* sequence, const ara::RegionSequenceProperties& properties) override;
    void didAddPlaybackRegionToRegionSequence (ara::RegionSequence* sequence, ara::PlaybackRegion* region) override;
    void willRemovePlaybackRegionFromRegionSequence (ara::RegionSequence* sequence, ara::PlaybackRegion* region) override;

    void willUpdateAudioSourceProperties (ara::AudioSource* source, const ara::AudioSourceProperties& properties) override;
    void didEnableAudioSourceSamplesAccess (ara::AudioSource* source, bool enable) override;
    void willDeactivateAudioSourceForUndoHistory (ara::AudioSource* source, bool deactivate) override;

    void willDeactivateAudioModificationForUndoHistory (ara::AudioModification*, bool deactivate) override;
    void willDestroyAudioModification (ara::AudioModification* modification) override;
    void willUpdatePlaybackRegionProperties (ara::PlaybackRegion* region, const ara::PlaybackRegionProperties& properties) override;
    void didUpdatePlaybackRegionProperties (ara::PlaybackRegion*) override;
    void willDestroyPlaybackRegion (ara::PlaybackRegion* region) override;

    // Content.
    bool doIsAudioSourceContentAvailable (const ara::AudioSource* source, ara::ARAContentType type) override;
    ara::ContentGrade doGetAudioSourceContentGrade (const ara::AudioSource*, ara::ARAContentType) override;
    bool doIsAudioModificationContentAvailable (const ara::AudioModification* modification, ara::ARAContentType type) override;
    ara::ContentGrade doGetAudioModificationContentGrade (const ara::AudioModification*, ara::ARAContentType) override;
    bool doIsPlaybackRegionContentAvailable (const ara::PlaybackRegion* region, ara::ARAContentType type) override;
    ara::ContentGrade doGetPlaybackRegionContentGrade (const ara::PlaybackRegion*, ara::ARAContentType) override;
    bool doIsAudioSourceContentAnalysisIncomplete (const ara::AudioSource* source, ara::ARAContentType type) override;

    // Note content readers (ARADocumentControllerContent.cpp); no reader for other content.
    std::unique_ptr<ara::ContentReader> doCreateAudioSourceContentReader (ara::AudioSource* source, ara::ARAContentType type,
                                                                          const ara::ARAContentTimeRange* range) override;
    std::unique_ptr<ara::ContentReader> doCreateAudioModificationContentReader (ara::AudioModification* modification,
                                                                                ara::ARAContentType type,
                                                                                const ara::ARAContentTimeRange* range) override;
    std::unique_ptr<ara::ContentReader> doCreatePlaybackRegionContentReader (ara::PlaybackRegion* region, ara::ARAContentType type,
                                                                             const ara::ARAContentTimeRange* range) override;

    // Processing algorithms.
    int doGetProcessingAlgorithmsCount() override   { return 1; }
    const ara::ProcessingAlgorithmProperties* doGetProcessingAlgorithmProperties (int) override   { return &processingAlgorithm; }
    int doGetProcessingAlgorithmForAudioSource (const ara::AudioSource*) override   { return 0; }

    // The host archive (ARADocumentControllerArchive.cpp): clips, analyses, track states and
    // removed tracks' states. A store that a host write failed returns false.
    bool doStoreObjectsToArchive (ara::HostArchiveWriter& writer, const ara::StoreObjectsFilter& filter) override;
    bool doRestoreObjectsFromArchive (ara::HostArchiveReader& reader, const ara::RestoreObjectsFilter& filter) override;

    // Roles.
    std::unique_ptr<ara::PlaybackRenderer> doCreatePlaybackRenderer() override;
    void doDestroyPlaybackRenderer (ara::PlaybackRenderer*) override;
    std::unique_ptr<ara::EditorRenderer> doCreateEditorRenderer() override;
    void doDestroyEditorRenderer (ara::EditorRenderer* renderer) override;
    std::unique_ptr<ara::EditorView> doCreateEditorView() override;

private:
    /** Closes the map to renders and waits for those listing it (never for their blocks). */
    struct RenderGate
    {
        explicit RenderGate (ARADocumentController& owner);
        ~RenderGate();
        ARADocumentController& owner;
    };

    using TrackMap = std::map<const ara::RegionSequence*, std::unique_ptr<ARATrack>>;

    void timerCallback() override;
    void queueClipAnalysis (AraSourceReader* reader, ara::AudioSource* source, const juce::String& key, bool ownsReader);
    void deleteCachedSourceReaders();
    /** Maps the sequence to the track under the write lock; returns the track it had. */
    std::unique_ptr<ARATrack> enterTrack (const ara::RegionSequence* sequence, std::unique_ptr<ARATrack> track);
    std::unique_ptr<ARATrack> takeTrack (const ara::RegionSequence* sequence);
    void retire (std::unique_ptr<ARATrack> track);
    void deleteReleasedTracks();
    void forEveryTrack (const std::function<void (ARATrack&)>& f);
    bool isAaxHost() const;
    bool anyTrackHasClipFor (const void* hostObject) const;
    /** The first track in map order whose document has a clip for the host object, or null. */
    ARATrack* findTrackWithClipFor (const void* hostObject) const;

    /** Counts the living controllers: the first brings the framework's GUI support up, the
        last shuts it down. */
    juce::ScopedJuceInitialiser_GUI guiSupport;
    SharedSingletonsHolder shared;
    juce::PropertiesFile* settings = nullptr;
    ara::ProcessingAlgorithmProperties processingAlgorithm { "Vocals", "Vocals" };

    TrackMap tracks;
    std::map<const ara::EditorRenderer*, std::unique_ptr<ARATrack>> pendingTracks;
    mutable juce::ReadWriteLock tracksLock;
    std::unique_ptr<ARATrack> defaultTrack;
    /** Removed tracks a render may still hold; deleted on the message thread once free. */
    std::vector<std::unique_ptr<ARATrack>> retiredTracks;
    std::atomic<bool> mapChanging { false };
    std::atomic<int> activeRenders { 0 };

    mutable std::mutex progressLock;
    std::map<const ara::AudioSource*, float> analysisProgress;

    ara::RegionSequence* lastSelectedSequence = nullptr;

    /** Per host musical context its grid; the map and its grids change on the message
        thread under the write lock, and other threads read them under the read lock. */
    std::map<const ara::MusicalContext*, MusicalContextGrid> musicalContextGrids;
    mutable juce::ReadWriteLock musicalContextLock;

    std::set<ara::AudioSource*> pendingSources;
    std::set<AraSourceReader*> sourceReaders;
    int editState = 0;

    JUCE_DECLARE_NON_COPYABLE (ARADocumentController)
};

} // namespace kaloret
