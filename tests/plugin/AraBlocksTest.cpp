/*
 * Renders audio blocks through processors bound to a simulated ARA host and checks where sound and
 * silence fall, which transport is followed, and which document a mode switch or saved state
 * reaches. addTrack stores a known analysis and then adds the host's objects, so that audio is
 * available without an analysis job. renderingProcessor binds and prepares a processor, and
 * blocksOf wraps it as the callback that host->renderBlocks drives. Tests with several cases call
 * TearDown and SetUp themselves after each one, so that the next starts with a new controller and
 * new tracks.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "files/AudioThreadAllocations.h"
#include "platform/WrapperKind.h"
#include "plugin/AraHostFixture.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace kaloret::test
{
namespace
{

using ara::test::HostModification;
using ara::test::HostRegion;
using ara::test::HostSequence;
using ara::test::SimulatedHost;

constexpr int blockSize = 512;
// The region covers 1.0 to 1.9 s, which takes in both notes of the one-second take: on the
// timeline they lie at 1.1 to 1.4 s and 1.5 to 1.8 s.
constexpr double regionStart = 1.0, regionLength = 0.9;

class AraBlocks : public AraHostFixture
{
protected:
    /** A voice of two known notes whose analysis is stored under its key, so that its region
        becomes a placement without a job. */
    static std::vector<float> storeKnownTake (const std::string& key, double rate)
    {
        static const std::vector<KnownNote> notes { { 0.1, 0.4, 220.0 }, { 0.5, 0.8, 330.0 } };
        auto voice = makeKnownNotesVoice (notes, rate);
        // Brings the voice to exactly one second, filling up with silence if it is shorter.
        voice.resize ((size_t) rate, 0.0f);
        MemoryAudioReader reader ({ voice }, rate);
        ClipAnalysis request;
        request.reader = &reader;
        // Must equal the persistent id of the host's audio source, through which the result is
        // found; addTrack uses name + "-take" for both.
        request.clipKey = key;
        auto result = makeKnownAnalysis (request, notes);
        // The reader is a local of this function, so the stored result must not go on pointing to
        // it.
        result.reader = nullptr;
        PitchTrackTask::getInstance()->storeRestoredResult (result);
        return voice;
    }

    /** A track named name whose one region plays the take from regionStart. */
    HostRegion* addTrack (const std::string& name, int orderIndex, double rate, HostSequence** sequenceOut = nullptr)
    {
        // Done ahead of the edit cycle, since the analysis has to be there when the region is
        // added.
        const auto voice = storeKnownTake (name + "-take", rate);
        HostRegion* region = nullptr;
        host->edit ([&]
        {
            auto* sequence = host->addRegionSequence (name, orderIndex);
            auto* source = host->addAudioSource (name + "-take", { voice }, rate);
            host->enableSamplesAccess (source, true);
            region = host->addPlaybackRegion (host->addAudioModification (source, name + "-mod"), sequence, regionStart, regionLength);
            if (sequenceOut != nullptr)
                *sequenceOut = sequence;
        });
        return region;
    }

    /** A processor the host binds and asks to render the region, prepared as a host prepares
        it before playing; offline, so that every block waits for its audio. */
    PluginProcessor& renderingProcessor (HostRegion* region, double rate, int32_t roles = allRoles)
    {
        // The region is assigned before the processor is prepared, and the switch to offline comes
        // last. The AAX test, which watches that switch, goes through these steps itself.
        auto& processor = bindProcessor (roles);
        host->renderRegion (&processor, region);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        processor.setNonRealtime (true);
        return processor;
    }

    /** The processor's block as the host calls it; counts what the audio thread allocates. */
    static SimulatedHost::BlockCallback blocksOf (PluginProcessor& processor, std::atomic<long>* allocations = nullptr)
    {
        // The callback holds a reference to the processor and a bare pointer to the counter, so
        // both must outlive the rendering.
        return [&processor, allocations] (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& head)
        {
            // The play head comes with each block and is set anew each time, so that the processor
            // reads this block's position.
            processor.setPlayHead (&head);
            juce::MidiBuffer midi;
            if (allocations != nullptr)
                startCountingAllocations();
            // Counting encloses this call alone; the MidiBuffer and the play head are set up
            // before it starts.
            processor.processBlock (buffer, midi);
            if (allocations != nullptr)
                *allocations += stopCountingAllocations();
        };
    }

    static float peakBetween (const std::vector<float>& signal, double rate, double from, double to)
    {
        // Takes the samples from from * rate up to, but not including, to * rate, cut to the
        // signal's length. A range outside the signal is empty and gives 0, so a silence check
        // says nothing about time that was not rendered. At a rate of 48000, 1.15 to 1.35 s is
        // about samples 55200 to 64800.
        float peak = 0.0f;
        for (auto i = (size_t) std::max (0.0, from * rate); i < (size_t) (to * rate) && i < signal.size(); ++i)
            peak = std::max (peak, std::abs (signal[i]));
        return peak;
    }

    // Rounds up so that the whole time is covered: 2.5 s at 48000 is 120000 samples or 234.4
    // blocks, which gives 235.
    static int blocksFor (double seconds, double rate)   { return (int) std::ceil (seconds * rate / blockSize); }
};

TEST_F (AraBlocks, ARenderedBlockSoundsInsideItsRegionAndIsSilentOutsideAllocatingNothing)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        makeController();
        auto* region = addTrack ("Lead", 0, rate);
        auto& processor = renderingProcessor (region, rate);

        std::atomic<long> allocations { 0 };
        // After the block size come the start sample, the rate and whether the transport runs. The
        // [0] picks the output of the first, here the only, callback.
        const auto left = host->renderBlocks ({ blocksOf (processor, &allocations) }, blocksFor (2.5, rate), blockSize, 0, rate, true)[0];

        // The take's notes lie 0.1 .. 0.4 s and 0.5 .. 0.8 s into it.
        EXPECT_GT (peakBetween (left, rate, regionStart + 0.15, regionStart + 0.35), 0.01f);
        EXPECT_GT (peakBetween (left, rate, regionStart + 0.55, regionStart + 0.75), 0.01f);
        EXPECT_EQ (peakBetween (left, rate, 0.0, regionStart - 0.01), 0.0f);
        EXPECT_EQ (peakBetween (left, rate, regionStart + regionLength + 0.02, 2.5), 0.0f);
        // Where allocations are not counted a zero would prove nothing, so the check is skipped
        // there.
        if (countsMalloc())
            EXPECT_EQ (allocations.load(), 0);
        EXPECT_TRUE (host->getBreaches().empty());

        // Ends this pass's session and readies the fixture for the next. SetUp has to run after
        // the last pass too, because the test framework calls TearDown once more.
        TearDown();
        SetUp();
    }
}

TEST_F (AraBlocks, AStoppedTransportUnderCubaseRendersSilenceAndKeepsThePlayState)
{
    struct Case
    {
        const char* name;
        HostKind host;
        // Whether document.playing is still 1 after blocks with a stopped transport.
        bool playingAfterStop;
    };

    for (const auto& c : { Case { "Cubase", HostKind::cubase10, true }, Case { "Nuendo", HostKind::nuendoGeneric, true },
                           Case { "REAPER", HostKind::reaper, false } })
    {
        SCOPED_TRACE (c.name);
        // Set before makeController, so that the controller and the processor are made under this
        // host kind.
        setHostKindForTesting (c.host);
        const double rate = 48000.0;
        makeController();
        HostSequence* sequence = nullptr;
        auto* region = addTrack ("Lead", 0, rate, &sequence);
        auto& processor = renderingProcessor (region, rate, ara::PlugInInstanceRole::playbackRenderer);
        auto& document = trackOf (sequence)->document;

        // Sample 52800, the start of the first note. The 20 blocks are 10240 samples, about 0.21
        // s, so playing ends inside that 0.3 s note.
        const auto start = (int64_t) ((regionStart + 0.1) * rate);
        const auto played = host->renderBlocks ({ blocksOf (processor) }, 20, blockSize, start, rate, true)[0];
        EXPECT_GT (*std::max_element (played.begin(), played.end()), 0.01f);
        EXPECT_EQ (document.playing.load(), 1);

        // Goes on at sample 63040, still within the note, so the silence is due to the stopped
        // transport and not to the position.
        const auto stopped = host->renderBlocks ({ blocksOf (processor) }, 20, blockSize, start + 20 * blockSize, rate, false)[0];
        // The range is longer than the output and is cut to it, so the whole output must be zero.
        EXPECT_EQ (peakBetween (stopped, rate, 0.0, 1.0), 0.0f);
        EXPECT_EQ (document.playing.load() == 1, c.playingAfterStop);

        TearDown();
        SetUp();
    }
}

TEST_F (AraBlocks, AnEditorRendererPlaysTheDocumentsOwnTransportAndOtherwiseFollowsTheHost)
{
    const double rate = 48000.0;
    struct Case
    {
        const char* name;
        bool hostTransport, playedFirst, hostPlaying;
        double lead; // seconds before the region's start that the blocks begin
        bool sounds;
        int playingAfter;
    };

    // The last two cases differ in how the document came to be playing. After blocks with a
    // running host, a stopped host clears the flag; when the flag was set without such blocks, a
    // standing host leaves it at 1.
    for (const auto& c : { Case { "own transport, host stopped", false, false, false, 0.0, true, 1 },
                           Case { "own transport, host playing", false, false, true, 0.0, true, 1 },
                           Case { "own transport, started before the region", false, false, true, 0.5, true, 1 },
                           Case { "host transport, playing", true, false, true, 0.0, false, 1 },
                           Case { "host transport, stopped after playing", true, true, false, 0.0, false, 0 },
                           Case { "host transport, standing while the document plays", true, false, false, 0.0, false, 1 } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        HostSequence* sequence = nullptr;
        auto* region = addTrack ("Lead", 0, rate, &sequence);
        auto& processor = renderingProcessor (region, rate, ara::PlugInInstanceRole::editorRenderer);
        host->editSequence (&processor, sequence);
        auto* track = trackOf (sequence);
        auto& document = track->document;

        // Chooses the transport. With the host's, this editor renderer is silent in each case
        // here; with the document's own it sounds whether the host runs or not.
        document.hostDrivenTransport = c.hostTransport;
        // An offline bounce: every block waits for its audio.
        document.realtimeRendering = false;
        // Sample 48000, the region's start, or 24000 for the case that begins 0.5 s earlier.
        const auto start = (int64_t) ((regionStart - c.lead) * rate);
        if (c.playedFirst)
            host->renderBlocks ({ blocksOf (processor) }, 4, blockSize, start - 4 * blockSize, rate, true);
        else if (c.hostTransport)
            document.setHostPlaying (true);
        else
            document.startPlayback ((int) start);

        // Runs 0.5 s past the region's end so that the silence after it can be checked. Without a
        // lead that is 1.4 s, 67200 samples or 131.25 blocks, which gives 132.
        const int numBlocks = blocksFor (c.lead + regionLength + 0.5, rate);
        std::atomic<long> allocations { 0 };
        const auto left = host->renderBlocks ({ blocksOf (processor, &allocations) }, numBlocks, blockSize, start, rate,
                                              c.hostPlaying)[0];

        // The region starts c.lead into the output; its notes lie 0.1 .. 0.4 s into it.
        if (c.lead > 0.0)
            EXPECT_EQ (peakBetween (left, rate, 0.0, c.lead - 0.01), 0.0f);
        EXPECT_EQ (peakBetween (left, rate, c.lead + 0.15, c.lead + 0.35) > 0.01f, c.sounds);
        EXPECT_EQ (peakBetween (left, rate, c.lead + regionLength + 0.02, c.lead + regionLength + 0.5), 0.0f);
        EXPECT_EQ (document.playing.load(), c.playingAfter);
        // The position is the start of the last block, not its end, and follows the host's samples
        // under either transport. Without a lead it is (48000 + 131 * 512) / 48000, about 2.397 s.
        EXPECT_FLOAT_EQ (track->getHostPlayPosition(), (float) ((double) (start + (numBlocks - 1) * blockSize) / rate));
        if (countsMalloc())
            EXPECT_EQ (allocations.load(), 0);

        TearDown();
        SetUp();
    }
}

TEST_F (AraBlocks, AnEditorRendererWithOnlyRegionsPullsThePreviewOfTheirClipsAlone)
{
    const double rate = 48000.0;
    struct Case
    {
        const char* name;
        bool previewOfEditedRegion, sounds;
    };

    for (const auto& c : { Case { "preview of the edited region's clip", true, true },
                           Case { "preview of another clip", false, false } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        HostSequence* sequence = nullptr;
        auto* edited = addTrack ("Lead", 0, rate, &sequence);
        // As in addTrack, the analysis is stored under the source's id before the source is added.
        const auto other = storeKnownTake ("Lead-other", rate);
        HostRegion* notEdited = nullptr;
        host->edit ([&]
        {
            auto* source = host->addAudioSource ("Lead-other", { other }, rate);
            host->enableSamplesAccess (source, true);
            // Lies on the same track at 2.5 s, after the edited region's end at 1.9 s, so both
            // clips share one document and do not overlap.
            notEdited = host->addPlaybackRegion (host->addAudioModification (source, "Lead-other-mod"), sequence,
                                                 regionStart + 1.5, regionLength);
        });

        auto& processor = bindProcessor (ara::PlugInInstanceRole::editorRenderer);
        // A region is assigned and no sequence, which limits the renderer to previews of this
        // region's clip.
        host->editRegion (&processor, edited);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        auto& document = trackOf (sequence)->document;

        const auto placementOf = [&] (HostRegion* region)
        {
            // The map is shared with rendering, so it is read under renderLock. A result of -1
            // stands for a region that has no placement yet.
            const juce::ScopedLock rendering (document.renderLock);
            const auto found = document.hostPlacementIds.find (host->plugInObject (region));
            return found != document.hostPlacementIds.end() ? found->second : -1;
        };
        // Placements arrive while messages are handled, so the loop has to run until both ids are
        // there.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return placementOf (edited) >= 0 && placementOf (notEdited) >= 0; }, 2000));

        // A running note preview, as a click on a note starts it while the host stands.
        const int previewed = placementOf (c.previewOfEditedRegion ? edited : notEdited);
        document.schedulePreview (previewed, 10, 10, 150, true, true, false);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return document.previewPlacement.load() == previewed; }, 2000));
        // This processor is not switched to offline, so its blocks do not wait for audio. The 4 *
        // 512 = 2048 samples are ready beforehand, as many as the four blocks below take.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return document.previewFifo.getFill() >= 4 * blockSize; }, 2000));

        // The transport stands at sample 0, ahead of both regions, so sound can come only from the
        // preview.
        const auto left = host->renderBlocks ({ blocksOf (processor) }, 4, blockSize, 0, rate, false)[0];
        EXPECT_EQ (peakBetween (left, rate, 0.0, 4.0 * blockSize / rate) > 0.0f, c.sounds);

        TearDown();
        SetUp();
    }
}

TEST_F (AraBlocks, UnderAaxTheHostsOfflineRenderReachesTheEditedTrackElseThePlayedOne)
{
    const double rate = 48000.0;
    struct Case
    {
        const char* name;
        WrapperKind wrapper;
        int32_t roles;
        bool editsOtherTrack;
        // The realtimeRendering flags expected after the switch to offline; false marks the
        // document that the switch reached.
        bool playedRealtime, editedRealtime;
    };

    // Under AAX one document is switched: that of the edited track if there is one, else that of
    // the played track. Under VST3 neither flag changes.
    for (const auto& c : { Case { "AAX, editing another track", WrapperKind::aax, allRoles, true, true, false },
                           Case { "AAX, playback renderer only", WrapperKind::aax, ara::PlugInInstanceRole::playbackRenderer,
                                  false, false, true },
                           Case { "VST3", WrapperKind::vst3, allRoles, true, true, true } })
    {
        SCOPED_TRACE (c.name);
        setWrapperKindForTesting (c.wrapper);
        makeController();
        HostSequence* playedSequence = nullptr;
        HostSequence* editedSequence = nullptr;
        auto* played = addTrack ("Lead", 0, rate, &playedSequence);
        // Made in each case, so that a switch reaching a track that is neither played nor edited
        // would show.
        addTrack ("Harmony", 1, rate, &editedSequence);

        auto& processor = bindProcessor (c.roles);
        host->renderRegion (&processor, played);
        if (c.editsOtherTrack)
            host->editSequence (&processor, editedSequence);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        auto& playedDocument = trackOf (playedSequence)->document;
        auto& editedDocument = trackOf (editedSequence)->document;

        processor.setNonRealtime (true);
        EXPECT_EQ (playedDocument.realtimeRendering.load(), c.playedRealtime);
        EXPECT_EQ (editedDocument.realtimeRendering.load(), c.editedRealtime);

        // Back to realtime, every document renders in real time again.
        processor.setNonRealtime (false);
        EXPECT_TRUE (playedDocument.realtimeRendering.load());
        EXPECT_TRUE (editedDocument.realtimeRendering.load());

        TearDown();
        SetUp();
    }
}

TEST_F (AraBlocks, InstancesRenderingAtOnceNeverReachATrackTheHostRemoves)
{
    // Cubase's editor view walks every track's play position in every block.
    setHostKindForTesting (HostKind::cubase10);
    const double rate = 48000.0;
    makeController();
    auto* lead = addTrack ("Lead", 0, rate);
    auto* harmony = addTrack ("Harmony", 1, rate);
    HostSequence* doomed = nullptr;
    addTrack ("Double", 2, rate, &doomed);

    auto& first = renderingProcessor (lead, rate);
    auto& second = renderingProcessor (harmony, rate);

    // Gives 282 blocks, enough to run past the regions' end at 1.9 s.
    const int numBlocks = blocksFor (3.0, rate);
    // Counts the finished blocks of both instances together.
    std::atomic<int> blocksDone { 0 };
    std::atomic<bool> removed { false };
    // Each instance keeps its last block back until the track is gone, so that the removal
    // meets blocks in flight.
    auto paced = [&] (PluginProcessor& processor)
    {
        // Each callback has its own copy of block, hence mutable, so each instance counts for
        // itself. The flags and the counter are shared by reference and must outlive the audio
        // thread.
        return [&, inner = blocksOf (processor), block = 0] (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& head) mutable
        {
            if (++block == numBlocks)
                while (! removed.load())
                    std::this_thread::yield();
            inner (buffer, head);
            ++blocksDone;
        };
    };

    std::vector<std::vector<float>> outputs;
    std::atomic<bool> done { false };
    // This thread fills outputs, which must not be read before the join; done tells the loop below
    // when to stop.
    std::thread hostAudio ([&]
    {
        outputs = host->renderBlocks ({ paced (first), paced (second) }, numBlocks, blockSize, 0, rate, true);
        done = true;
    });

    // Twenty finished blocks show that rendering is under way. It cannot end before the removal,
    // since each instance holds its last block until removed is set.
    while (blocksDone.load() < 20)
        std::this_thread::yield();
    // Fetched while the track still exists; after the removal it serves only as the key for
    // findTrack.
    const auto* goneSequence = plugInSequence (doomed);
    host->deleteTrackForUndo (doomed);
    // Without this the audio thread would wait forever. No ASSERT may return from the test between
    // the thread's start and its join, as destroying a joinable std::thread ends the program.
    removed = true;
    EXPECT_EQ (controller().findTrack (goneSequence), nullptr);
    // Messages go on being handled while the remaining blocks render; a plain join would hold them
    // up.
    while (! done.load())
        runMessageLoop (10);
    hostAudio.join();

    ASSERT_EQ (outputs.size(), 2u);
    for (const auto& left : outputs)
    {
        // Both remaining tracks must sound in their region although a third one was removed during
        // the rendering.
        EXPECT_GT (peakBetween (left, rate, regionStart + 0.15, regionStart + 0.35), 0.01f);
        EXPECT_EQ (peakBetween (left, rate, 0.0, regionStart - 0.01), 0.0f);
    }

    // A retired track goes once no render holds it.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return controller().getNumRetiredTracks() == 0; }, 2000));
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraBlocks, TheStateTravelsOnlyWithAnEditorRenderer)
{
    const std::vector<float> someRegions { 0.5f, 1.5f };
    const double rate = 48000.0;

    struct Case
    {
        const char* name;
        int32_t roles;
        bool written;
    };

    for (const auto& c : { Case { "editor renderer", allRoles, true },
                           Case { "playback renderer only", ara::PlugInInstanceRole::playbackRenderer, false },
                           Case { "editor view only", ara::PlugInInstanceRole::editorView, false } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        HostSequence* sequence = nullptr;
        auto* region = addTrack ("Lead", 0, rate, &sequence);
        auto& source = renderingProcessor (region, rate, c.roles);
        // The sequence is assigned whatever the roles, so the outcome depends on the roles alone.
        host->editSequence (&source, sequence);
        auto& document = trackOf (sequence)->document;
        document.setProcessingRegions (someRegions);

        juce::MemoryBlock saved;
        source.getStateInformation (saved);
        // Without the editor renderer role the saved block stays empty.
        EXPECT_EQ (saved.getSize() > 0, c.written);

        if (c.written)
        {
            // An instance editing another track reads it into that track's document.
            HostSequence* other = nullptr;
            addTrack ("Harmony", 1, rate, &other);
            // A second processor on the same controller, bound while the first is still there.
            auto& restoring = bindProcessor (allRoles);
            host->editSequence (&restoring, other);
            restoring.setStateInformation (saved.getData(), (int) saved.getSize());
            // Harmony is a new track on which no regions were set, so these values come from the
            // saved state.
            EXPECT_EQ (trackOf (other)->document.getProcessingRegionsFlat(), someRegions);
            EXPECT_FALSE (trackOf (other)->document.pendingDamagedMessage);
        }

        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace kaloret::test
