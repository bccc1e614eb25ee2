#pragma once

#include "engine/analysis/AnalysisDocument.h"
#include "engine/analysis/AnalysisProgressDisplay.h"
#include "engine/document/AraClipRecord.h"
#include "engine/document/BlockLengthQueue.h"
#include "model/ClipAnalysis.h"
#include "engine/resynthesis/EngineSet.h"
#include "engine/resynthesis/HighBandFilter.h"
#include "engine/document/HarmonizerThreadJob.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/PreviewRendering.h"
#include "engine/document/HostTrackLink.h"
#include "engine/document/PluginInstanceLink.h"
#include "engine/document/ProjectIdentifier.h"
#include "engine/document/InfoWindowPresenter.h"
#include "engine/resynthesis/MonitorSounds.h"
#include "engine/threads/JobTracker.h"
#include "engine/threads/ProcessingDocument.h"
#include "engine/resynthesis/RenderTrackSlot.h"
#include "engine/document/VoiceSettings.h"
#include "model/DocumentServices.h"
#include "model/EditModel.h"
#include "engine/document/TrackDataRegistry.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

class PitchTrackTask;

//==============================================================================
/** The open document without its views: the edit model, the clip analyses, the render slots
    and engine sets, the processing regions, the locks, the main-voice settings and the play
    state, with the document's model and engine operations. The document component derives
    from it; tests drive it directly.

    Locks, always taken in this order: renderLock, clipLock, slotLock, a slot's own lock.
    Clip and placement changes take clipLock then slotLock; the processing step holds
    slotLock for a whole step, and the hop render runs under it. The locks are re-entrant.
    Non-copyable.
*/
class DocumentCore  : public DocumentServices,
                      public ProcessingDocument,
                      public AnalysisDocument
{
public:
    /** Builds an empty document; with joinAtOnce it joins its registrations at once
        (joinRegistrations), else its owner calls joinRegistrations once the rest of it is
        built. */
    explicit DocumentCore (bool joinAtOnce = true);

    /** Leaves the registrations (when still joined) and deletes the clips' engines. */
    ~DocumentCore() override;

    //==============================================================================
    // Document services the edit model calls.

    /** Nothing to update without views; the document component updates its views. */
    void triggerAsyncUpdate() override {}

    /** Marks the document as changed and tells the host: a host track hears of the clip's
        modification and its regions (scope 28, and the source with scope 0 when
        notifySource), or of all its clips when clipId (-1 for all, -2 for every
        modification of the host document too) names no modification. */
    void notifyHostOfChange (int clipId, bool refreshPanels, bool notifySource) override;

    bool isHostTrackDocument() const override     { return hostTrackDocument; }
    bool isStandalone() const override            { return standalone; }
    juce::CriticalSection& getRenderLock() override { return renderLock; }

    std::vector<std::pair<float, float>> getProcessingRegions() const override;
    void setProcessingRegions (const std::vector<float>& flatRegions) override;
    void addProcessingRegion (float start, float end) override;
    void subtractProcessingRange (float start, float end, bool commit) override;

    /** Takes the placement off the time line for good with its render slot, under
        renderLock, clipLock and slotLock. An id without a slot only loses its placement. */
    void removeClip (int placementId) override;

    /** Places the slot of the placement from the placement's timing; nothing when either
        is missing. The caller holds clipLock and slotLock. */
    void updateClipEngine (int placementId) override;

    /** No MIDI reference is loaded in the core. */
    MidiReferenceLookup getMidiReference() const override { return {}; }

    /** The latest end of the active placements, in seconds; bounds the processing-region edit. */
    float getProjectLength() const override;

    /** Sets the list the audio thread reads; the caller holds renderLock. */
    void setWorkingProcessingRegions (const std::vector<std::pair<float, float>>& regions) override;

    /** Nothing to repaint without views; the document component repaints its rulers. */
    void repaintProcessingRegions() override {}
    std::vector<std::pair<float, float>> getWorkingProcessingRegions() const override;

    /** The lock the harmony renderer reads the working harmony rows under. */
    juce::CriticalSection& getHarmonyLock() override { return harmonyLock; }

    //==============================================================================
    // Render slots (engine/document/DocumentRenderEngines.cpp; swapNoteModel in engine/document/DocumentCore.cpp).

    /** Gives a new placement a slot that reads the source of another placement's slot, placed
        from the new placement. Nothing when either the source slot or the new placement is
        missing. */
    void createRenderSlot (int sourcePlacementId, int newPlacementId) override;

    /** Re-times a placement's slot from the placement's end and source end, then rebuilds the
        engine sets; takes clipLock then slotLock. */
    void updateClipPlacementEngine (int placementId);

    /** Sizes the pool of engine sets from the largest number of clips that render at once and
        adds the engines the clips need (second channel, high rate, harmony voices); sets the
        band sizes of every engine. The caller holds slotLock. Nothing without slots. */
    void rebuildRenderEngines();

    /** Resets every engine of every set and every voice engine. */
    void resetRenderEngines();

    /** Deletes every engine, voice engine and voice buffer and every slot, active or parked;
        the synthesis buffers and block queues stay for the sets built later. */
    void destroyClipEngines();

    /** Parks the slots of removed placements and brings back (and re-times) the slots of
        placements that are active again; takes renderLock, clipLock, then slotLock. */
    void syncParkedSlots() override;

    /** Replaces the note model of a clip while no render reads it (clipLock then slotLock)
        and hands back the model it replaced, or null. */
    std::unique_ptr<NoteModel> swapNoteModel (int clipId, std::unique_ptr<NoteModel> model);

    //==============================================================================
    // Track hop rendering (engine/document/TrackHopRender.cpp).

    /** Renders one hop of a slot into output (2 channels) from the slot's source position:
        the untouched source far from edits, the resynthesised voice with crossfades at the
        edges of edited stretches, then the amplitude, mute, volume and pan gains. Writes the
        number of samples produced to outputLength. first marks the first hop of a render
        run, catchUp a hop whose output is thrown away, standardSize renders high-rate clips
        with the standard engines. Runs under slotLock, one renderer at a time. */
    void renderTrackHop (juce::AudioBuffer<float>& output, RenderTrackSlot& slot, int placementId, int noteModelId,
                         int* outputLength, bool first, bool catchUp, bool standardSize);

    //==============================================================================
    /** Bound to a host track; in the standalone program. Declared before the edit model,
        whose destructor asks. */
    bool hostTrackDocument = false;
    bool standalone = true;

    /** The document's locks; declared before the edit model, which asks for them. */
    juce::CriticalSection renderLock, clipLock, slotLock, regionLock, harmonyLock, previewLock;

    /** Every clip's notes, curves and placements and the undo history. */
    EditModel editModel { *this };

    /** The finished analyses of the plain document's clips by clip id, without their readers:
        what reloadClips rebuilds the clips from. */
    std::map<int, ClipAnalysis> clipAnalyses;

    /** Slots that render, and slots whose placement was removed or whose source is missing;
        both by placement id. */
    std::map<int, std::unique_ptr<RenderTrackSlot>> renderSlots, parkedSlots;

    /** One engine set per slot that may render at once, with its synthesis buffer and its
        queue of block lengths at the same index. */
    std::vector<EngineSet> engineSets;
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> engineBuffers;
    std::vector<BlockLengthQueue> blockQueues;

    /** Per set, one engine pair and one buffer per harmony voice. */
    std::vector<std::vector<VoiceEnginePair>> voiceEngines;
    std::vector<std::vector<std::unique_ptr<juce::AudioBuffer<float>>>> voiceBuffers;

    /** The number of harmony voices the engine sets are built for. */
    int harmonyVoiceCount = 0;

    /** Working processing regions (read by the audio thread under renderLock) and the
        committed copy; (start, end) in seconds. */
    std::vector<std::pair<float, float>> processingRegionsWorking, processingRegions;

    //==============================================================================
    // Main-voice settings, mirrored for the render threads.

    std::atomic<float> mainPitchShift { 0.0f };   ///< Semitones.
    std::atomic<float> mainFormantShift { 0.0f }; ///< Semitones.
    std::atomic<float> mainVolume { 100.0f };     ///< Percent.
    std::atomic<float> mainPan { 0.0f };          ///< Percent, -100 .. 100.
    /** Notes whose sibilant mode is 0 keep their sibilant band unshifted; on when the
        setting is missing. */
    std::atomic<bool> sibilantDefault { true };

    //==============================================================================
    // Play and processing state.

    std::atomic<bool> processingActive { false };
    std::atomic<int> playing { 0 };
    bool hostDrivenTransport = false;
    /** Blocks come in real time; written on the message thread, read by the render threads. */
    std::atomic<bool> realtimeRendering { true };
    bool fadeInDone = true;
    std::atomic<bool> bypassed { false };
    bool cycleEnabled = false;
    float cycleStart = -1.0f, cycleEnd = 0.0f;
    /** The document's output rate. */
    double sampleRate = 44100.0;
    int hostBlockSize = 0;
    std::atomic<float> cursorPosition { 0.0f };

    /** The document has unsaved changes. */
    bool changed = false;

    //==============================================================================
    // What one renderer at a time uses beside its engine set.

    juce::WaitableEvent secondChannelDone, harmonyDone;
    juce::AudioBuffer<float> monoMixBuffer { 1, 32768 };
    juce::AudioBuffer<float> highBandBuffer { 2, HighBandFilter::outputLength };
    HighBandFilter highBandFilter;


    //==============================================================================
    //==============================================================================
    // The document around the core: clip registry, analysis hand-off, processing step,
    // playback positioning, block pull and document-level undo.
    // (engine/document/DocumentClipRegistry.cpp, engine/document/DocumentProcessing.cpp,
    //  engine/document/PlaybackPositioning.cpp, engine/document/DocumentBlockPull.cpp, engine/document/DocumentUndo.cpp;
    //  the clips from files and stored notes in files/DocumentClipFiles.cpp)

    /** A clip whose analysis is awaited: its host object (or null), a text the loader keeps
        and its clip key. */
    struct PendingClip
    {
        const void* hostObject = nullptr;
        juce::String loaderText;
        juce::String clipKey;
    };

    /** Joins, each when it exists, the analysis queue (with the document's progress
        display), the document registry and the processing scheduler; from then on other
        threads and the registry's timer reach the document. Only the first call counts,
        and none after leaveRegistrations. */
    void joinRegistrations();

    /** Stops the preview, then leaves the analysis queue (its jobs go), the document
        registry and the processing scheduler and waits for the voice jobs, so that no other
        thread reaches the document any more. A document component calls it first in its
        destructor, while its members still exist; the core's destructor calls it again, and
        later calls leave nothing again. */
    void leaveRegistrations();

    /** The document's identity in stored states: 32 lower-case hexadecimal digits of a
        random (version 4) UUID, new for every document. */
    juce::String documentId { juce::Uuid().toString() };

    /** One step of the document's periodic update, called every 20 ms on the message thread
        by the registry's timer. Nothing without views. */
    virtual void timerUpdate() {}

    /** Detects the key of the clips' notes for the side bar; with applyWhenUnset an unset
        key takes it. Nothing without views. */
    virtual void updateDetectedScales (bool /*applyWhenUnset*/) {}

    /** Refreshes the document's track panel after documents or host tracks changed, from
        any thread. Nothing without views. */
    virtual void refreshTrackPanel() {}

    /** The render slot of placement 0, or null; never adds an entry. */
    RenderTrackSlot* getFirstClip() const;

    /** Shows the document's analysis progress on another display (the editor's overlay). */
    void setProgressDisplay (AnalysisProgressDisplay& display);

    // --- Clip registry (message thread) -------------------------------------------

    /** Opens an audio file as the document's clip: keeps its reader, enters it as a pending
        clip keyed by its path and queues its analysis. A transfer clip (a host recording)
        plays its file beside the main audio, so its request also carries the path as its
        second key. A file no format reads shows "Error" and returns false. */
    bool openAudioFile (const juce::File& file, bool asTransferClip = false);

    /** Builds a clip's note model from a finished analysis and enters it in the host maps;
        returns the new clip id. Makes no placement and no slot. */
    int addAnalysedClip (const ClipAnalysis& analysis, const void* hostObject, const juce::String& name,
                         const juce::String& key, bool update);

    /** Puts an analysed clip of a plain document on the time line: a placement over its
        whole length from 0 and a slot reading the analysis's reader; returns the placement id. */
    int placeAnalysedClip (int clipId, const ClipAnalysis& analysis, const juce::String& sourcePath);

    /** Adds every pending clip whose analysis has finished (last entry first) and removes it
        from the pending list. */
    void rebuildTracksFromAra();

    /** Replaces (or makes) the clip of a host object from a stored state, with every slot
        locked while the model is swapped. */
    void restoreClipsFromArchive (const void* hostObject, const juce::String& name, juce::InputStream& stream, int version);

    /** Makes a clip from the note model registered for a host object or track; -1 and no
        change when none is registered. */
    int addHostClip (const void* sourceObject, const void* trackObject, const void* newObject, const juce::String& name);

    /** Removes every slot, placement and note model, empties the host maps and forgets the
        clips' analyses. */
    void removeAllClips();

    /** Copies the analysis the queue holds for each clip of a plain document's slots (the
        slot's source path is its key) into clipAnalyses, unless the clip has one already. */
    void addClipAnalyses();

    /** Builds every clip that has an analysis in clipAnalyses afresh from it, under clipLock
        and slotLock: its edits and their undo steps go, placements and slots stay. */
    void reloadClips();

    /** The source file of a placement's clip. */
    struct ClipFile
    {
        int placementId = 0;
        juce::String path;
    };

    /** Binds the parked slots of the listed placements (those not in skip) to their files:
        both readers of a slot read the file, which becomes its source path, and the
        placement is active again; such entries leave the list. Entries without a parked
        slot, skipped ones and files no reader opens stay, their slots parked. Then the
        slots of active placements return to renderSlots. Message thread. */
    void relinkClipFiles (std::vector<ClipFile>& files, const std::set<int>& skip);

    /** Host source objects by the name a stored state gives them; empty outside a host archive. */
    using HostObjectTable = std::map<juce::String, const void*>;

    /** Reads a stored document state into the document; true when it was applied. The
        document component reads it; the core alone has nothing to apply it to. */
    virtual bool readState (juce::InputStream&, const HostObjectTable&) { return false; }

    /** Reads the host track's chooser settings stored behind a restored state; nothing
        without a host track. */
    virtual void restoreHostTrackSettings (juce::InputStream&) {}

    /** Appends one pending clip per index of the three lists and empties them. */
    void addPendingClips (std::vector<const void*>& objects, std::vector<juce::String>& texts,
                          std::vector<juce::String>& keys);

    /** Plain documents: queues an additional analysis of every clip whose stored analysis is
        incomplete (checked once per model). */
    void queueAdditionalAnalyses();

    /** Merges the finished additional analyses into the models that wait for them. */
    void applyAdditionalAnalyses();

    /** Copies the lists an additional analysis completes into a note model when they differ. */
    void mergeAnalysisResult (int clipId, NoteModel& model, const ClipAnalysis& analysis);

    /** Re-times the placement of a host region and its slot, or, for a region not placed
        yet, its pending record. */
    void setClipProperties (const void* hostRegion, double start, double hostEnd, double offset, double sourceEnd,
                            double scale, bool fadeIn, bool fadeOut, const juce::String& name);

    // --- Host regions to placements (message thread) --------------------------------

    /** Appends a pending placement of a host region (region null for a file's clip) to the
        pending clip list; with ownsReader the record owns the reader until its slot takes it. */
    void queueAraClip (const void* region, const void* modification, double playStart, double playEnd,
                       double sourceStart, double sourceEnd, double stretch, bool fadeAtHead, bool fadeAtTail,
                       juce::AudioFormatReader* reader, bool ownsReader, bool extraFlag,
                       const juce::String& extraText, int clipId, const juce::String& name);

    /** Overwrites the times, stretch, fades and name of the region's first pending record;
        nothing without one. */
    void updateAraClipRecord (const void* region, double playStart, double playEnd, double sourceStart,
                              double sourceEnd, double stretch, bool fadeAtHead, bool fadeAtTail,
                              const juce::String& name);

    /** Places every pending record whose clip has a note model (last record first): a
        placement, and a render slot that takes the record's reader. Records whose clip is
        not analysed yet stay. Fills placed with the regions placed and returns it. The
        document's first placement scrolls the view to its start unless keepView. */
    std::set<const void*>& applyAraRegionUpdates (std::set<const void*>& placed, bool keepView);

    /** Drops the region's pending records (deleting the readers they own) and its placement. */
    void removeRegionClip (const void* region);

    /** Forgets a host modification that went: its clip's note model, its host-map entries
        and its pending clips. */
    void removeAraModification (const void* modification);

    /** Pending placements in the order they were queued. */
    std::vector<AraClipRecord> pendingAraClips;

    /** A record has been placed in this document. */
    bool firstPlacementMade = false;

    /** Joins overlapping working processing regions (last pair first) under renderLock and
        sorts them by start. */
    void mergeProcessingRegions();

    /** The committed processing regions as start0, end0, start1, end1, ... */
    std::vector<float> getProcessingRegionsFlat() const;

    /** With a host track, whether the process runs under AAX; false otherwise. */
    bool isAaxHost() const;

    /** The placement with id 0, or null. */
    ClipPlacement* getFirstClipPlacement() const;

    bool refersToClipKey (const juce::String& key, bool additional) const override;
    void refreshAfterAnalysis() override;

    /** True when the document is bound to a host track. */
    bool hasAraTrack() const noexcept { return hostTrack != nullptr; }

    /** The host project the document belongs to, set by its plug-in instance or host track;
        null in the standalone and before the host names the project. */
    const ProjectIdentifier* getProjectIdentifier() const noexcept { return projectIdentifier; }

    // Registry members.
    std::map<const void*, int> araObjectClipIds;
    std::map<int, const void*> clipAraObjects;
    std::map<juce::String, int> clipKeyIds;
    std::map<const void*, juce::String> araObjectNames;
    std::map<const void*, int> hostPlacementIds;
    std::vector<PendingClip> pendingClips;
    /** The tail padding of the last analysed clip. */
    std::int32_t tailPadding = 0;
    /** Readers of the document's clips (the slots read them, never own them). */
    std::vector<std::unique_ptr<juce::AudioFormatReader>> clipReaders;
    juce::AudioFormatManager formatManager;

    // Seams to the sides of the program that are not here.
    HostTrackLink* hostTrack = nullptr;          ///< The host track link; null without ARA.
    PluginInstanceLink* pluginBase = nullptr;    ///< The plain plug-in instance; null otherwise.
    const ProjectIdentifier* projectIdentifier = nullptr; ///< The host project; null in the standalone.
    const void* hostTrackObject = nullptr;       ///< The host track the document shows.
    TrackDataRegistry* trackRegistry = nullptr;  ///< The note-model snapshot registry, or null.
    AnalysisProgressDisplay* progressDisplay = &nullProgressDisplay;
    InfoWindowPresenter* infoWindows = &headlessInfoWindows;
    NullAnalysisProgressDisplay nullProgressDisplay;
    HeadlessInfoWindowPresenter headlessInfoWindows;

    // --- Processing step (processing thread) ---------------------------------------

    /** Renders at most one hop per active slot that holds less than its target, carrying
        out posted seeks first; returns the smallest buffered time of the active slots in ms
        (1000 when none is active or not processing, 0 when a seek is pending). */
    int runProcessingStep() override;
    bool isProcessingActive() const override { return processingActive.load(); }

    /** Renders the next block of one slot into buffer (2 channels) and sets count. */
    void renderTrackBlock (RenderTrackSlot& slot, int placementId, bool realtime, juce::AudioBuffer<float>& buffer, int& count);

    /** What a slot renders ahead, document samples: 0.18 s, plus one host block and one hop,
        so a host block longer than 0.18 s is still served. */
    int getRenderAheadTarget (const RenderTrackSlot& slot) const;

    /** Gives every slot a FIFO that holds the render-ahead target plus the largest write;
        not on the audio thread. */
    void ensureFifoCapacity();

    /** Renders one block of an active slot and writes it to the FIFO; false when a seek
        request arrived during the render. The caller holds slotLock. */
    bool renderSlotBlock (RenderTrackSlot& slot, int placementId);

    /** The unedited source, one hop, for a bypassed document. */
    void renderBypassBlock (RenderTrackSlot& slot, int placementId, bool highRate, bool first,
                            juce::AudioBuffer<float>& buffer, int& count);

    /** Told after each block a slot rendered, on the processing thread under slotLock; the
        document component watches the render here. */
    virtual void slotBlockRendered (RenderTrackSlot&, int /*placementId*/) {}

    std::atomic<bool> playSynthSound { false }, playClickSound { false };
    MonitorSounds monitorSounds;
    juce::AudioBuffer<float> bypassFrame { 3, 8192 };
    juce::AudioBuffer<float> silence { 2, 4096 };
    juce::AudioBuffer<float> resampleBuffer { 2, 32768 };
    /** Samples a write could not place because the FIFO was full. */
    std::atomic<int> droppedWriteSamples { 0 };

    // --- Playback positioning --------------------------------------------------------

    /** Moves the slots of the host object's placement, of one placement or of all (-1) to a
        document position under slotLock; returns 0. */
    int setSourcePlayPosition (const void* hostObject, int placementId, int position, bool drain, bool keepTail,
                               bool updateCursor);

    /** Positions one slot on the clip's hop grid; the caller holds slotLock. */
    void seekClipPlayer (RenderTrackSlot& slot, const ClipPlacement& placement, int position, double documentRate,
                         bool drain, bool keepTail, bool updateCursor);

    /** From the audio thread: seeks at once unless processing runs in real time, in which
        case the seek is posted into the slots for the next processing step. */
    void postSeekRequest (const void* hostObject, int placementId, int position);

    /** The plug-in start state: nothing playing or processing, the host drives the transport. */
    void resetPlaybackTiming();

    /** Stop: ends a playing preview (in every document) and returns true; otherwise stops
        playback and rewinds to 0 s (or asks the host to); returns true when something was
        stopped or asked. */
    bool stopPlayback();

    /** Follows a play state without moving the position, from the audio thread: playing
        fades this preview out and asks for every preview's reset, then plays, processes and
        wakes the processing; stopped pauses both. */
    void setHostPlaying (bool shouldPlay);

    /** Message thread: the preview reset a host start asked for, in every document. */
    void applyRequestedPreviewReset();

    /** A host start asked for a preview reset that the message thread has not made yet. */
    std::atomic<bool> previewResetRequested { false };

    /** True while a preview of this document plays: its preview holds the engine pair. */
    virtual bool isPreviewPlaying() const { return previewRendering.holdsEngines(); }

    /** Told at the end of every preview reset, on whatever thread reset it; the editor
        drops the preview markers it shows. */
    virtual void previewStateWasReset() {}

    /** Asks the host's playback controller to start or stop (host-track documents only). */
    void callHostPlaybackController (bool start);

    /** The document's own transport: positions every slot at a document position, then
        plays and processes. */
    void startPlayback (int position);

    /** Stores the preview range and derives the restart flag; a running range preview
        moves to the range. */
    void setPreviewRange (int start, int end, bool set);

    /** Wakes the document's processing client. */
    void wakeProcessing();

    /** High-resolution ticks at the last change of the play state. */
    std::atomic<juce::int64> playStartTime { 0 };
    /** Where the background player reads, document samples. */
    int backgroundPlayPosition = 0;
    int previewRangeStart = 0, previewRangeEnd = 0;
    /** rangePreviewRunning: a preview of a range plays; previewRangeMode: 1 when it plays
        the unedited source, else 0. */
    bool previewRangeSet = false, previewRestart = false, rangePreviewRunning = false;
    std::uint8_t previewRangeMode = 0;

    // --- Block pull (audio thread) -----------------------------------------------------

    /** Pulls the document's rendered audio into the region under renderLock: every slot,
        mixed. */
    void renderBlock (const juce::AudioSourceChannelInfo& region, int position);

    /** The same for a host track's block: only the slots of the given playback regions'
        placements, mixed. Allocates nothing. */
    void renderBlock (const juce::AudioSourceChannelInfo& region, int position,
                      const std::vector<const void*>& playbackRegions);

    /** Pulls one slot's FIFO into the region (added). A real-time pull waits at most until
        its block deadline and never allocates; a pull not served in time leaves the region
        silent and counts a dropout. An offline pull waits until served, until the slot
        leaves its window or until playback stops. Returns the stamp of the middle sample of
        the last read, -1 when nothing was delivered. */
    int pullSlotBlock (const juce::AudioSourceChannelInfo& region, int placementId, int position);

    /** Stores the block size and output rate (resamplers follow the rate) and sizes the FIFOs. */
    void setPlaybackFormat (int blockSize, double rate, bool stereo);

    /** The block deadline of a real-time pull, ms: 90 % of the block minus 2 ms. */
    static double blockDeadlineMs (int blockSize, double rate);

    /** Pulls that gave silence because the audio was not ready in time. */
    std::atomic<int> dropoutCount { 0 };
    /** Mean buffered time of the last pulls, seconds. */
    std::atomic<float> fillStatistic { 0.0f };
    bool stereoOutput = true;
    /** The millisecond clock of real-time pulls; tests replace it. */
    std::function<double()> pullClock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // --- Document-level undo (message thread) --------------------------------------

    /** Undoes count steps for the user, applying what lives outside the model. */
    void undoSteps (int count);

    /** Redoes count steps, the twin of undoSteps. */
    void redo (int count);

    /** Undo or redo set a main-voice value (code 31 to 34) to value; the document's side
        bar follows with its slider and last committed value. */
    virtual void mainVoiceValueRestored (int /*type*/, float /*value*/) {}

    /** What one step of the history did: whether there was a step, its kind (as
        getEditCategory gives it), its first record's code and record, and the range to show. */
    struct HistoryStep
    {
        bool applied = false;
        int category = 0;
        int type = 0;
        EditRecord record;
        UndoRange range;
    };

    /** Undoes (with forward, redoes) the next step of the history, last marking the final step
        of a run: the model and what the render side reads change under renderLock, clipLock
        and slotLock; the harmony voices and the main-voice controls follow after the locks
        are released. Nothing, and applied false, when there is no such step. */
    HistoryStep applyHistoryStep (bool forward, bool last);

    /** A step follows the history's current index. */
    bool canRedoModelStep() const;

    /** Codes whose steps move notes in time (placements re-timed), and codes whose steps
        change the note list. */
    static bool changesPlacements (int type);
    static bool changesNoteStructure (int type);

    /** Pushes timing to the slots and rebuilds note curves after undo or redo. */
    void afterUndoOrRedo (bool timingChanged, bool noteListChanged);

    /** Undoes (with redo, redoes) one harmony voice record (codes 24 to 30) where the voice
        rows live: the document component's voice list. Called on the message thread once
        the core's locks are released. Nothing without views. */
    virtual void applyHarmonyVoiceRecord (const EditRecord& /*record*/, bool /*redo*/) {}

    /** The range the view would show after the last undo or redo. */
    UndoRange lastUndoRange;

    //==============================================================================
    //==============================================================================
    // Preview and harmony voices (engine/document/DocumentPreview.cpp, engine/document/HarmonyVoiceRender.cpp).

    /** Ends this document's preview: with alsoOtherDocuments first that of every other
        registered document (their threads stopped); then the preview is asked to fade out
        and loses its clip and engines, and the shared engine pair is free again when this
        preview held it. With stopThread the preview thread is stopped too. */
    void resetPreviewState (bool alsoOtherDocuments, bool stopThread);

    /** Stops the preview before anything it reads goes away; bounded, idempotent. */
    void shutDownPreview();

    /** The note preview's state. A start is scheduled and has not run (pending); the
        scheduled start must not run (cancelled); a preview plays (active) and the placement
        it plays, -1 for none. Each scheduled start carries the token current when it was
        scheduled; a reset moves the token on, so that a start already posted does nothing.
        A reset may run on the preview thread, hence the atomics. */
    std::atomic<bool> previewPending { false }, previewCancelled { false }, previewActive { false };
    std::atomic<int> previewPlacement { -1 };
    std::atomic<std::uint32_t> previewStartToken { 0 };
    /** The playing preview goes on after the mouse button is let go; message thread only. */
    bool previewKeepOnMouseUp = false;

    /** Counts one harmony voice of the hop as done; the count reaching the expected number
        signals harmonyDone. Voices that are not rendered are counted here too. */
    void countHarmonyVoiceDone();

    /** The pool jobs that work for this document (its harmony voices); the destructor waits
        for them after it has stopped the threads that launch them. */
    JobTracker& getPoolJobs() noexcept { return poolJobs; }

    /** True when the voices are panned: in the standalone program or with stereo output. */
    bool playsHarmonyInStereo() const noexcept { return standalone || stereoOutput; }

    /** True when a time-line time lies inside a range (ends included) of the first working
        harmony row; takes harmonyLock. */
    bool isHarmonyOnAt (double seconds) const;

    /** Gives every engine set one engine pair and buffer per voice of the voice settings;
        takes slotLock. */
    void syncHarmonyVoiceEngines();

    /** The launch of a track hop's voices, before the main voice renders: skipped voices
        (muted, or not the solo voice) count as done with the first h samples of their buffer
        cleared, every other voice goes to the pool on its engine of the main voice's size.
        Returns true when a voice is solo, which silences the main voice for the hop. */
    bool launchHarmonyVoices (int engineSetIndex, bool highRateEngines, const HarmonyHopParameters& hop);

    /** Waits for the voices launched last and adds them (b samples) into the track's block,
        each faded in when the hop before lies outside the harmony row and faded out when the
        hop after does. position is the slot's renderPos, rate the clip's rate. */
    void mixHarmonyVoices (int engineSetIndex, juce::AudioBuffer<float>& block, int b, double position, double rate,
                           int hopSize);

    /** The harmony voices' settings, in voice index order. */
    VoiceSettings voiceSettings;

    /** The preview's output, written under previewLock; the preview signals previewDataReady
        after every write. */
    AudioRingBuffer previewFifo { 2, 32768 };
    juce::WaitableEvent previewDataReady;
    PreviewRendering previewRendering { *this, previewFifo, previewLock, previewDataReady };

    //==============================================================================
    // The background track (files/DocumentBackground.cpp).

    /** True while a background file plays along with the voice (the export dialog offers
        to mix it in, the canvas shows its cross-fader). */
    bool hasBackgroundTrack() const noexcept   { return backgroundReader != nullptr; }

    /** The background file; none without one. */
    juce::File getBackgroundFile() const       { return backgroundFile; }

    /** Makes a file the background, looped, in place of the one before, and starts its
        player. The old source is detached from the player before it is deleted, so that no
        render still reads it. A file no format reads changes nothing and returns false. */
    bool openBackgroundFile (const juce::File& file);

    /** Stops the background, detaches and deletes its source; nothing without one. */
    void removeBackgroundFile();

    /** Starts the background player at the first clip's render position, at its rate and
        hop; nothing without a first clip or a background. */
    void startBackgroundPlayer();

    /** Moves the background player to a position of the first clip, slot samples; the
        caller holds slotLock. */
    void seekBackgroundPlayer (int slotPosition);

    /** Mixes count samples of the background into a rendered block of the first clip from
        start on, at the slot's background position, and advances it. The caller holds
        slotLock. */
    void mixBackgroundIntoBlock (RenderTrackSlot& slot, juce::AudioBuffer<float>& block, int start, int count);

    /** The cross-fader (-100 voice .. 100 background) and the background's pan (-100 ..
        100), mirrored from their controls for the render threads. */
    std::atomic<float> backgroundCrossFade { 0.0f }, backgroundPan { 0.0f };

    /** The background's looping source and the player the first clip's render pulls it
        through; both change only under slotLock. The player goes first. */
    std::unique_ptr<juce::AudioFormatReaderSource> backgroundReader;
    juce::AudioTransportSource backgroundPlayer;
    juce::File backgroundFile;
    int backgroundChannels = 0;
    juce::AudioBuffer<float> backgroundScratch { 2, 32768 };

private:
    enum class Registrations { none, joined, left };
    Registrations registrations = Registrations::none;
    juce::CriticalSection harmonyCountLock;
    int harmonyVoicesDone = 0, harmonyVoicesExpected = 0;
    std::vector<VoiceSettingsRecord> hopVoices;

    // After everything the pool jobs use, so that they are gone before it goes.
    JobTracker poolJobs;

protected:
    /** The count of host regions on this document's track under the AAX wrapper with ARA,
        which the pool never shrinks below; none elsewhere. */
    virtual std::optional<int> getAaxAraRegionCount() const { return std::nullopt; }

    /** Refreshes the views after a placement's timing reached its slot. */
    virtual void refreshAfterPlacementChange() {}

    /** Told after host regions became placements, with the locks left: the views follow
        (keeping the horizontal zoom, fitting vertically as asked), scroll to a time when
        one is given, and the other documents update. */
    virtual void hostRegionsPlaced (bool /*keepHorizontalZoom*/, bool /*fitVertically*/,
                                    std::optional<double> /*scrollTo*/) {}

    /** Told after a host modification's clip went: the views close what showed it. */
    virtual void hostModificationRemoved() {}

private:
    /** Undoes (or with forward redoes) count steps, applying what lives outside the model. */
    void stepHistory (int count, bool forward);

    /** Enters a host object (null in a plain document), its clip id and name in the host
        maps; entries already there stay. */
    void registerHostObject (const void* object, int id, const juce::String& name);

    /** The host track's side of rebuildTracksFromAra: clips from analyses (or archived
        blocks) of the pending host modifications. */
    void rebuildHostTrackClips (PitchTrackTask* task);

    void placeSlot (RenderTrackSlot& slot, const ClipPlacement& placement) const;
    void growEngineSet (size_t index, bool stereo, bool highRate, float lowest, float highest);

    juce::AudioBuffer<float> hopInput { 3, HighBandFilter::frameSize };
    juce::AudioBuffer<float> sourceBlock { 2, HighBandFilter::frameSize };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DocumentCore)
};

} // namespace kaloret
