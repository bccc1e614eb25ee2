#pragma once

#include "engine/document/ProjectIdentifier.h"
#include "platform/HostKind.h"
#include "platform/ara/PlugInExtension.h"
#include "plugin/PluginBase.h"
#include "plugin/PluginVST3Extensions.h"
#include "plugin/TrackProperties.h"
#include "view/SharedSingletons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <optional>

namespace kaloret
{

class ARATrack;
class ARADocumentController;
class DocumentCore;

namespace ara
{
class EditorRenderer;
class PlaybackRegion;
class PlaybackRenderer;
class RegionSequence;
}

//==============================================================================
/** The plug-in's audio processor, one per instance in the host. It owns the instance's
    editing instance (a PluginBase), passes the host's format, transport, loop and tempo on to
    its document, records what passes while host transfer recording is on, replaces the audio
    inside the user's processing regions by the document's, and keeps the instance's state in
    the block the host stores with its project.

    The host may build the processor and hand it states on a thread that is not JUCE's message
    thread (Linux runs one of its own until an editor joins the host's loop): those calls hold
    the message manager's lock. Blocks run on the host's audio thread under the state lock
    (read side); only replacing the editing instance takes it for writing.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public ara::PlugInExtension,
                        public PluginVST3Extensions,
                        private juce::Timer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    /** What a document's blocks remember between calls; made on the message thread. */
    struct BlockState
    {
        juce::int64 expectedPosition = 0;
        juce::int64 lastBlockStart = 0;
        bool wasPlaying = false;
        /** No block came yet: the first one counts as a jump. */
        bool fresh = true;
        /** A host track's regions in the last block, in pointer order; the message thread
            gives the vector its capacity. */
        std::vector<const void*> regions;
    };

    /** The host's play head for one block, with the values used where the host gives none. */
    struct HostPosition
    {
        double tempo = 120.0;
        int numerator = 4, denominator = 4;
        juce::int64 samples = 0;
        /** The host's sample position unclamped: negative during a pre-roll. */
        juce::int64 rawSamples = 0;
        double seconds = 0.0;
        double quarters = 0.0;
        double barStartQuarters = 0.0;
        bool playing = false, recording = false;
        double loopStartQuarters = 0.0, loopEndQuarters = 0.0;
        bool looping = false;
    };

    //==============================================================================
    const juce::String getName() const override     { return "Kaloret"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override                 { return true; }
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** JUCE's channel-context path: its name and colour go the way of the host's context. */
    void updateTrackProperties (const juce::AudioProcessor::TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override    { return 0.0; }
    bool acceptsMidi() const override               { return false; }
    bool producesMidi() const override              { return false; }
    int getNumPrograms() override                   { return 1; }
    int getCurrentProgram() override                { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override    { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    //==============================================================================
    /** Makes the editing instance when there is none and no ARA document controller is
        bound, with the stored track facts, its project, its chooser row and the prepared
        format. Message thread. */
    void ensureSession();

    /** The host bound the instance to an ARA document controller. */
    void didBindToARA() override;

    /** The bound controller when it is ours, or null. */
    ARADocumentController* getAraDocumentController() const noexcept;

    /** The track of the editor renderer's first region sequence, else of its first
        playback region's sequence; null when it has neither or no track. */
    ARATrack* findTrackForEditorRenderer() const;

    /** The track of the playback renderer's first region's sequence, or null. */
    ARATrack* findTrackForPlaybackRenderer() const;

    /** The track of the view's one selected region sequence, else the controller's first
        track, or null. */
    ARATrack* findTrackForEditorView() const;

    /** Takes the instance's document out of its project's chooser and deletes the instance. */
    void deleteSession();

    /** Takes what the host tells about the track and its project into the editing instance,
        and keeps the values it gives for an instance made later. Message thread. */
    void updateTrackProperties (const kaloret::TrackProperties& properties);

    /** Binds the instance to the project registered for the host's "documentID". */
    static void setProjectIdentifier (PluginBase& instance, const juce::String& documentId);

    /** The editing instance, or null. */
    PluginBase* getEditingInstance() const noexcept   { return editingInstance.get(); }

    /** The document's block state, or null when none was prepared for it. Never makes one;
        the editing instance's state is made with it and goes with it. */
    BlockState* getBlockState (const DocumentCore& document) noexcept;

    /** Follows the host's transport for one block: a jump restarts the document's slots at
        the host position and, outside GarageBand and Logic going forwards, ends a host
        recording. With a host track's regions of the block (in pointer order) a jump restarts
        each of them instead, as does a region that joins the block or whose slot stands.
        Audio thread. */
    void syncToHostTransport (int numSamples, const HostPosition& position, MainComponent& document,
                              const std::vector<const void*>* regions = nullptr);

    /** Tells the host that the state changed: the save-notification parameter under AAX,
        the processor's listeners otherwise. Message thread. */
    void notifyHostOfStateChange();

    /** The AAX save-notification parameter, or null. */
    juce::AudioParameterFloat* getSaveNotificationParameter() const noexcept   { return saveNotification; }

    double getPreparedSampleRate() const noexcept   { return preparedSampleRate; }
    int getPreparedBlockSize() const noexcept       { return preparedBlockSize; }

    /** Runs what the audio thread left for the message thread (the timer does it every
        20 ms). */
    void serviceMessageThreadSteps()   { timerCallback(); }

    /** The output's presentation latency the host reported, seconds. */
    std::atomic<double> outputLatencySeconds { 0.0 };

    /** Whether the host shows the editor embedded in a window of its own; the VST3 wrapper
        tells, on a thread of the host's. An editor then follows switches the host asks for. */
    void setViewIsEmbedded (bool embedded) noexcept   { viewIsEmbedded = embedded; }
    bool isViewEmbedded() const noexcept              { return viewIsEmbedded.load(); }

private:
    static BusesProperties makeBuses();
    /** The region step of syncToHostTransport; the block state's regions become the given ones. */
    void restartHostRegions (BlockState& blockState, bool jumped, const std::vector<const void*>& regions,
                             const HostPosition& position, MainComponent& document);
    void timerCallback() override;
    void applyFormat (MainComponent& document);
    HostPosition readHostPosition (int numSamples) const;
    void processPlainPiece (juce::AudioBuffer<float>& buffer, const HostPosition& position);
    void sampleFirstBlockTempo (const HostPosition& position);
    /** Message thread: enters the tempo of the first block into a project without one. */
    void recordFirstBlockTempo();
    /** Restarts at the host position each slot that stands or that the host reached while
        its read position lags before the window; a plain block and a document on its own
        transport in an editor renderer's block both need it. Audio thread. */
    void restartStrayedSlots (MainComponent& document, const HostPosition& position, int numSamples);

    /** The reference to the shared objects, taken and given back under the message
        manager's lock. */
    std::optional<SharedSingletonsHolder> shared;
    const HostKind hostKind;
    std::unique_ptr<PluginBase> editingInstance;
    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 1024;
    std::map<const DocumentCore*, BlockState> blockStates;
    juce::AudioParameterFloat* saveNotification = nullptr;
    float saveNotificationValue = 0.0f;
    juce::String trackName;
    juce::uint32 trackColour = 0;
    int trackIndex = -1;
    juce::String documentId;
    juce::AudioBuffer<float> scratch;
    juce::ReadWriteLock stateLock;
    /** The first block's tempo, left by the audio thread for the message thread. */
    std::atomic<bool> firstTempoPending { false };
    std::atomic<double> firstTempo { 120.0 };
    std::atomic<int> firstNumerator { 4 }, firstDenominator { 4 };
    std::atomic<bool> viewIsEmbedded { false };

    //==============================================================================
    // ARA blocks. What they fill is sized by prepareAraBlocks on the message thread (at
    // binding, prepareToPlay and every timer tick), so the audio thread never allocates;
    // a block that meets that step is silent.
    struct AraBlockScratch
    {
        std::vector<const ara::PlaybackRegion*> sortedRegions;
        std::vector<const void*> sequenceRegions;
        std::vector<const ara::RegionSequence*> editedSequences;
        std::vector<const ara::PlaybackRegion*> placedRegions;
        std::vector<ARATrack*> heldTracks;
    };

    void prepareAraBlocks();
    void prepareAraFormat();
    void setAraNonRealtime (bool isNonRealtime) noexcept;
    void writeAraState (juce::MemoryBlock& destination);
    void readAraState (const void* data, int sizeInBytes);
    void processAraBlock (juce::AudioBuffer<float>& buffer, const HostPosition& position);
    void renderPlaybackRegions (ARADocumentController& controller, const ara::PlaybackRenderer& renderer,
                                juce::AudioBuffer<float>& buffer, const HostPosition& position);
    void renderEditedSequences (ARADocumentController& controller, const ara::EditorRenderer& renderer,
                                juce::AudioBuffer<float>& buffer, const HostPosition& position, bool positionsTaken);
    static bool previewsOneOf (MainComponent& document, const ara::EditorRenderer& renderer) noexcept;
    bool isAraFormatReady (const MainComponent& document) const noexcept;
    ARATrack* findTrackForRenderers() const;

    AraBlockScratch araScratch;
    juce::SpinLock araScratchLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace kaloret
