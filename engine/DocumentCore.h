#pragma once

#include "engine/BlockLengthQueue.h"
#include "engine/ClipAnalysis.h"
#include "engine/EngineSet.h"
#include "engine/HighBandFilter.h"
#include "engine/RenderTrackSlot.h"
#include "model/DocumentServices.h"
#include "model/EditModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kaloret
{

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
class DocumentCore  : public DocumentServices
{
public:
    DocumentCore();
    ~DocumentCore() override;

    //==============================================================================
    // Document services the edit model calls.

    /** Nothing to update without views; the document component updates its views. */
    void triggerAsyncUpdate() override {}

    /** Marks the document as changed. */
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

    /** The lock the harmony renderer reads the working harmony rows under. */
    juce::CriticalSection& getHarmonyLock() { return harmonyLock; }

    //==============================================================================
    // Render slots (engine/DocumentRenderEngines.cpp).

    /** Gives a new placement a slot that reads the source of another placement's slot, placed
        from the new placement. Nothing when either the source slot or the new placement is
        missing. */
    void createRenderSlot (int sourcePlacementId, int newPlacementId);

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
        placements that are active again; takes clipLock then slotLock. */
    void syncParkedSlots();

    /** Replaces the note model of a clip while no render reads it (clipLock then slotLock)
        and hands back the model it replaced, or null. */
    std::unique_ptr<NoteModel> swapNoteModel (int clipId, std::unique_ptr<NoteModel> model);

    //==============================================================================
    // Track hop rendering (engine/TrackHopRender.cpp).

    /** Renders one hop of a slot into output (2 channels) from the slot's source position:
        the untouched source far from edits, the resynthesised voice with crossfades at the
        edges of edited stretches, then the amplitude, mute, volume and pan gains. Writes the
        number of samples produced to outputLength. first marks the first hop of a render
        run, catchUp a hop whose output is thrown away, standardSize renders high-rate clips
        with the standard engines. Runs under slotLock, one renderer at a time. */
    void renderTrackHop (juce::AudioBuffer<float>& output, RenderTrackSlot& slot, int placementId, int noteModelId,
                         int* outputLength, bool first, bool catchUp, bool standardSize);

    //==============================================================================
    /** The document's locks; declared before the edit model, which asks for them. */
    juce::CriticalSection renderLock, clipLock, slotLock, regionLock, harmonyLock, previewLock;

    /** Every clip's notes, curves and placements and the undo history. */
    EditModel editModel { *this };

    /** The finished analyses by clip id. */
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
    bool realtimeRendering = true;
    bool fadeInDone = true;
    std::atomic<bool> bypassed { false };
    bool cycleEnabled = false;
    float cycleStart = -1.0f, cycleEnd = 0.0f;
    /** The document's output rate. */
    double sampleRate = 44100.0;
    int hostBlockSize = 0;
    std::atomic<float> cursorPosition { 0.0f };

    /** Bound to a host track; in the standalone program. */
    bool hostTrackDocument = false;
    bool standalone = true;
    /** The document has unsaved changes. */
    bool changed = false;

    //==============================================================================
    // What one renderer at a time uses beside its engine set.

    juce::WaitableEvent secondChannelDone, harmonyDone;
    juce::AudioBuffer<float> monoMixBuffer { 1, 32768 };
    juce::AudioBuffer<float> highBandBuffer { 2, HighBandFilter::outputLength };
    HighBandFilter highBandFilter;

protected:
    /** The count of host regions on this document's track under the AAX wrapper with ARA,
        which the pool never shrinks below; none elsewhere. */
    virtual std::optional<int> getAaxAraRegionCount() const { return std::nullopt; }

    /** Refreshes the views after a placement's timing reached its slot. */
    virtual void refreshAfterPlacementChange() {}

private:
    void placeSlot (RenderTrackSlot& slot, const ClipPlacement& placement) const;
    void growEngineSet (size_t index, bool stereo, bool highRate, float lowest, float highest);

    juce::AudioBuffer<float> hopInput { 3, HighBandFilter::frameSize };
    juce::AudioBuffer<float> sourceBlock { 2, HighBandFilter::frameSize };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DocumentCore)
};

} // namespace kaloret
