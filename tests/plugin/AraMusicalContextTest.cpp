/*
 * Drives the plug-in through a simulated ARA host and checks what it makes of the host's musical
 * context: the beat grid that a track's canvas draws, and the place in seconds of the host's loop
 * and play head. The tests make a controller, add contexts and sequences inside host edits, and
 * then read the track's time grid or, after a processor has rendered a block, the atomics of the
 * track. Loops are given in quarters, so the seconds that come out show which tempo map was used.
 * Tests that run several cases in a loop rebuild the fixture between them.
 */
#include "files/AudioThreadAllocations.h"
#include "gui/RecordingGraphicsContext.h"
#include "platform/HostKind.h"
#include "plugin/AraHostFixture.h"
#include "plugin/MusicalContextGrid.h"
#include "view/SyntheticMouse.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace kaloret::test
{
namespace
{

using ara::test::HostContext;
using ara::test::HostRegion;
using ara::test::HostSequence;
using Tempo = std::vector<ara::ARAContentTempoEntry>;
using Bars = std::vector<ara::ARAContentBarSignature>;

// Each entry pairs a time in seconds with a position in quarters, and the tempo is the slope
// between two entries: one quarter in 0.5 s is 120 BPM. The expected grids go on at that slope
// past the last entry.
const Tempo at120 { { 0.0, 0.0 }, { 0.5, 1.0 } };
const Tempo at60 { { 0.0, 0.0 }, { 1.0, 1.0 } };
// Numerator, denominator and the quarter at which the signature begins.
const Bars fourFour { { 4, 4, 0.0 } };

// Expected sample positions are seconds times this rate: 2 s is sample 96000.
constexpr double hostRate = 48000.0;
constexpr int hostBlockSize = 512;

// Adds to the host fixture the steps these tests share: a track with a musical context, regions of
// a chosen length, and single blocks whose play head carries the host's loop.
class AraMusicalContext : public AraHostFixture
{
protected:
    /** A context of the host and a host track that uses it. */
    HostSequence* addTrackWith (const Tempo& tempo, const Bars& bars, HostContext** contextOut = nullptr)
    {
        // The lambda fills this by reference, and edit has run it by the time it returns, so the
        // pointer can be handed out.
        HostSequence* sequence = nullptr;
        host->edit ([&]
        {
            // Each call makes a context of its own, so a tempo change on one track can be told
            // from its effect on another.
            auto* context = host->addMusicalContext (tempo, bars);
            sequence = host->addRegionSequence ("Lead " + std::to_string (++made), made, context);
            if (contextOut != nullptr)
                *contextOut = context;
        });
        return sequence;
    }

    /** A region of a short silent take on the sequence, from start for duration seconds. */
    HostRegion* addRegion (HostSequence* sequence, double start, double duration)
    {
        HostRegion* region = nullptr;
        host->edit ([&]
        {
            // The id comes from the shared counter, so two takes in one test never have the same
            // one.
            const auto id = "take " + std::to_string (++made);
            // 4800 samples are 0.1 s at 48 kHz, far less than the regions made from them. The grid
            // depends on where a region ends and not on its audio, so the take can stay this short
            // even for a region of 10^12 s.
            auto* source = host->addAudioSource (id, { std::vector<float> (4800) }, hostRate);
            region = host->addPlaybackRegion (host->addAudioModification (source, id + " mod"), sequence, start, duration);
        });
        return region;
    }

    /** The grid the track's canvas draws and snaps to. */
    TimeGrid canvasGrid (HostSequence* sequence)   { return trackOf (sequence)->document.trackPanel.buildTimeGrid(); }

    /** A processor that renders the sequence as an editor renderer, prepared at 48 kHz. */
    PluginProcessor& editingProcessor (HostSequence* sequence, int32_t roles = ara::PlugInInstanceRole::editorRenderer)
    {
        auto& processor = bindProcessor (roles);
        // The sequence is assigned before prepareToPlay, so the processor already belongs to its
        // track when rendering is set up.
        host->editSequence (&processor, sequence);
        // JUCE's prepareToPlay does not itself set what getSampleRate and getBlockSize return. A
        // plug-in wrapper sets those values first, and this call does the same.
        processor.setRateAndBufferSizeDetails (hostRate, hostBlockSize);
        processor.prepareToPlay (hostRate, hostBlockSize);
        return processor;
    }

    /** One block from the sample position, as the host calls it; returns what the audio
        thread allocated. */
    long playBlock (PluginProcessor& processor, int64_t position = 0)
    {
        long allocations = 0;
        host->renderBlocks ({ [&processor, &allocations] (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& head)
                              {
                                  processor.setPlayHead (&head);
                                  juce::MidiBuffer midi;
                                  // Counting starts once the play head and the MIDI buffer are in
                                  // place and stops right after processBlock, so the figure covers
                                  // the plug-in's block and not the set-up around it.
                                  startCountingAllocations();
                                  processor.processBlock (buffer, midi);
                                  allocations = stopCountingAllocations();
                              } },
                            1, hostBlockSize, position, hostRate, true);
        return allocations;
    }

    // Lists the indices of the flagged beats among the first upTo, or among all beats if the grid
    // is shorter. In 4/4 from beat 0 a limit of 9 gives 0, 4 and 8.
    static std::vector<int> barStartBeats (const TimeGrid& grid, size_t upTo)
    {
        std::vector<int> beats;
        for (size_t i = 0; i < std::min (upTo, grid.barStartFlags.size()); ++i)
            if (grid.barStartFlags[i])
                beats.push_back ((int) i);
        return beats;
    }

    // Equal neighbours pass, because beats far into a long song can round to the same float. A
    // step back, an infinity or a NaN fails. An empty list passes too, so a caller that needs
    // beats has to check the size as well.
    static bool isFiniteAndRising (const std::vector<float>& times)
    {
        for (size_t i = 0; i < times.size(); ++i)
            if (! std::isfinite (times[i]) || (i > 0 && times[i] < times[i - 1]))
                return false;
        return true;
    }

    // Counts tracks and takes together and is not reset between the cases of a test.
    int made = 0;
};

//==============================================================================
TEST_F (AraMusicalContext, TheGridCoversTheRegionsOfTheDocumentAndFiveSecondsMoreButAtLeastSixtyFive)
{
    struct Case
    {
        const char* name;
        double regionEnd; // 0: no region
        float covered;
    };

    // The five seconds past a region's end matter only above the floor of 65 s: 100 + 5 = 105 wins
    // over it, while 30 + 5 = 35 does not.
    for (const auto& c : { Case { "no regions", 0.0, 65.0f }, Case { "a region ending at 100 s", 100.0, 105.0f },
                           Case { "a region ending at 30 s", 30.0, 65.0f } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        auto* sequence = addTrackWith (at120, fourFour);
        if (c.regionEnd > 0.0)
            addRegion (sequence, c.regionEnd - 10.0, 10.0);

        // 120 BPM in 4/4: the beats run one bar (two seconds) past the covered length.
        const auto grid = canvasGrid (sequence);
        // Calling back() on an empty vector is undefined, so an empty grid has to end the test
        // here.
        ASSERT_FALSE (grid.beatTimes.empty());
        EXPECT_FLOAT_EQ (grid.beatTimes.back(), c.covered + 2.0f);
        // With 65 s covered, the end is quarter 130 and the last beat quarter 134, at 67 s. The
        // last bar line up to there is quarter 132, at 66 s.
        EXPECT_FLOAT_EQ (grid.barTimes.back(), c.covered + 1.0f);
        EXPECT_TRUE (host->getBreaches().empty());
        // gtest calls SetUp once before the test body and TearDown once after it. The reversed
        // pair here gives the next case a new host, and after the last case it leaves a set-up
        // fixture for gtest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F (AraMusicalContext, TheCanvasGridFollowsTheHostsTempoMapAndBarSignatures)
{
    struct Case
    {
        const char* name;
        Tempo tempo;
        Bars bars;
        size_t beats;
        std::vector<float> firstTimes;
        std::vector<int> firstBars; // beat indices that begin bars among the first 20
        float lastTime;
    };

    // The counts follow from 65 s and one more bar. 4/4 at 120 BPM has 130 beats up to there, 4
    // more and beat 0, so 135. In 6/8 a beat is an eighth of 0.25 s: 260 + 6 + 1 = 267. With 60
    // BPM from 4 s on, 65 s is quarter 8 + 61 = 69, and 69 + 4 + 1 = 74.
    const std::vector<Case> cases {
        { "120 BPM in 4/4", at120, fourFour, 135, { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f }, { 0, 4, 8, 12, 16 }, 67.0f },
        { "6/8: two beats a quarter, six a bar", at120, { { 6, 8, 0.0 } }, 267, { 0.0f, 0.25f, 0.5f, 0.75f }, { 0, 6, 12, 18 }, 66.5f },
        { "4/4 then 3/4 from quarter 10", at120, { { 4, 4, 0.0 }, { 3, 4, 10.0 } }, 135, { 0.0f, 0.5f }, { 0, 4, 8, 10, 13, 16, 19 }, 67.0f },
        // Its start beat 10.5 rounds away from zero to 11: beat 10 stays in the 4/4 bar.
        { "4/4 then 3/4 from quarter 10.5", at120, { { 4, 4, 0.0 }, { 3, 4, 10.5 } }, 135,
          { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.25f, 5.75f }, { 0, 4, 8, 11, 14, 17 }, 66.75f },
        { "the first signature at quarter 8", at120, { { 4, 4, 8.0 } }, 135, { 0.0f, 0.5f, 1.0f }, { 0, 4, 8, 12, 16 }, 67.0f },
        { "120 BPM, then 60 BPM from 4 s", { { 0.0, 0.0 }, { 4.0, 8.0 }, { 6.0, 10.0 } }, fourFour, 74,
          { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 5.0f, 6.0f, 7.0f }, { 0, 4, 8, 12, 16 }, 69.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeController();
        auto* sequence = addTrackWith (c.tempo, c.bars);
        const auto grid = canvasGrid (sequence);

        // The flags run parallel to the beats, and the loops below index both lists by beat, so a
        // wrong size has to end the test before them.
        ASSERT_EQ (grid.beatTimes.size(), c.beats);
        ASSERT_EQ (grid.barStartFlags.size(), c.beats);
        for (size_t i = 0; i < c.firstTimes.size(); ++i)
            EXPECT_FLOAT_EQ (grid.beatTimes[i], c.firstTimes[i]) << "beat " << i;
        // A first signature at quarter 8 also counts backwards to the start, so the expected bars
        // of that case begin at beat 0 and not at beat 8.
        EXPECT_EQ (barStartBeats (grid, 20), c.firstBars);
        EXPECT_FLOAT_EQ (grid.beatTimes.back(), c.lastTime);

        // Every bar start is a beat whose flag is set.
        std::vector<float> flagged;
        for (size_t i = 0; i < grid.beatTimes.size(); ++i)
            if (grid.barStartFlags[i])
                flagged.push_back (grid.beatTimes[i]);
        // Compared exactly, since both lists should hold the very same floats and not times worked
        // out twice.
        EXPECT_EQ (grid.barTimes, flagged);
        EXPECT_TRUE (host->getBreaches().empty());
        TearDown();
        SetUp();
    }
}

TEST_F (AraMusicalContext, TheBarCountRestartsAtASignatureInTheMiddleOfABar)
{
    makeController();
    // 3/4 from quarter 10 begins two beats into the third 4/4 bar.
    auto* sequence = addTrackWith (at120, { { 4, 4, 0.0 }, { 3, 4, 10.0 } });
    const auto grid = canvasGrid (sequence);
    // The range below runs to begin() + 6, which needs six bars.
    ASSERT_GT (grid.barTimes.size(), 5u);
    // Bars begin at quarters 0, 4, 8, 10, 13 and 16. At half a second a quarter these are 0, 2, 4,
    // 5, 6.5 and 8 s, so the third bar is cut to two beats.
    EXPECT_EQ (std::vector<float> (grid.barTimes.begin(), grid.barTimes.begin() + 6),
               (std::vector<float> { 0.0f, 2.0f, 4.0f, 5.0f, 6.5f, 8.0f }));
}

//==============================================================================
TEST_F (AraMusicalContext, AContentUpdateRebuildsOnlyItsContextAndALongerDocumentEveryShorterGrid)
{
    makeController();
    HostContext* first = nullptr;
    HostContext* second = nullptr;
    auto* lead = addTrackWith (at120, fourFour, &first);
    auto* harmony = addTrackWith (at120, fourFour, &second);
    // One build makes two readers, one for the tempo entries and one for the bar signatures. The
    // counts are taken after both tracks exist, so they also show that adding the second did not
    // read the first context again.
    const int firstReads = first->readersMade, secondReads = second->readersMade;
    EXPECT_EQ (firstReads, 2);
    EXPECT_EQ (secondReads, 2);

    // New content of one context: only its grid is read again, each event once.
    const auto fetched = first->eventsFetched;
    host->edit ([&] { host->updateMusicalContextContent (first, at60, fourFour); });
    EXPECT_EQ (first->readersMade, firstReads + 2);
    // The three events are two tempo entries and one bar signature.
    EXPECT_EQ (first->eventsFetched, fetched + 3);
    EXPECT_EQ (second->readersMade, secondReads);
    // Beat 1 tells the tempo: it lies at 1 s for 60 BPM and at 0.5 s for 120 BPM.
    EXPECT_FLOAT_EQ (canvasGrid (lead).beatTimes[1], 1.0f);
    EXPECT_FLOAT_EQ (canvasGrid (harmony).beatTimes[1], 0.5f);

    // A region past the covered length grows every grid.
    auto* region = addRegion (harmony, 90.0, 10.0);
    // Both contexts are read once more although the region lies on one track, because the covered
    // length belongs to the document.
    EXPECT_EQ (first->readersMade, firstReads + 4);
    EXPECT_EQ (second->readersMade, secondReads + 2);
    // The region ends at 100 s, so both grids cover 105 s. One more bar is 2 s at 120 BPM, giving
    // 107, and 4 s at 60 BPM, giving 109.
    EXPECT_FLOAT_EQ (canvasGrid (harmony).beatTimes.back(), 107.0f);
    EXPECT_FLOAT_EQ (canvasGrid (lead).beatTimes.back(), 109.0f);

    // A region inside it, and a shorter document, read nothing.
    addRegion (lead, 10.0, 10.0);
    // Moving the long region from 90 s to 20 s makes the document end at 30 s. The covered length
    // must not shrink with it, so the last beat stays at 107 s.
    host->edit ([&] { host->updatePlaybackRegion (region, [] (ara::PlaybackRegionProperties& p) { p.startInPlaybackTime = 20.0; }); });
    EXPECT_EQ (first->readersMade, firstReads + 4);
    EXPECT_EQ (second->readersMade, secondReads + 2);
    EXPECT_FLOAT_EQ (canvasGrid (harmony).beatTimes.back(), 107.0f);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraMusicalContext, ContentWithoutSignaturesKeepsTheTempoAndDrawsNoBeats)
{
    struct Case
    {
        const char* name;
        bool emptyAvailable;
    };

    for (const auto& c : { Case { "no signatures", false }, Case { "signatures available but empty", true } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        HostSequence* sequence = nullptr;
        host->edit ([&]
        {
            // The context is created empty because its flag can be set only once it exists. The
            // update then delivers the content with the flag in place, all within one edit.
            auto* context = host->addMusicalContext ({}, {});
            context->emptyContentAvailable = c.emptyAvailable;
            host->updateMusicalContextContent (context, at60, {});
            sequence = host->addRegionSequence ("Lead", 0, context);
        });

        const auto grid = canvasGrid (sequence);
        EXPECT_TRUE (grid.beatTimes.empty());
        EXPECT_TRUE (grid.barTimes.empty());
        EXPECT_TRUE (grid.gridTimes.empty());

        // The tempo entries still place the host's loop.
        auto& processor = editingProcessor (sequence);
        host->setPlayHeadLoop (4.0, 8.0, true);
        playBlock (processor);
        auto* track = trackOf (sequence);
        // At 60 BPM quarters 4 and 8 are seconds 4 and 8. If the map were lost along with the
        // signatures, the loop would have no place in seconds.
        EXPECT_FLOAT_EQ (track->loopStartSeconds.load(), 4.0f);
        EXPECT_FLOAT_EQ (track->loopEndSeconds.load(), 8.0f);
        EXPECT_TRUE (host->getBreaches().empty());
        TearDown();
        SetUp();
    }
}

TEST_F (AraMusicalContext, OneTempoEntryStandsFor120BeatsPerMinuteThroughIt)
{
    makeController();
    // The entry puts quarter 0 at 2 s, and no second entry gives a slope, so the tempo has to be
    // assumed.
    auto* sequence = addTrackWith ({ { 2.0, 0.0 } }, fourFour);

    // Time 0 is quarter -4: the grid starts a bar before the signature.
    const auto grid = canvasGrid (sequence);
    ASSERT_GT (grid.beatTimes.size(), 9u);
    EXPECT_FLOAT_EQ (grid.beatTimes[0], 0.0f);
    // Quarter 0, where the signature begins, is beat 4. Beat 9 comes five quarters later, at 2 + 5
    // * 0.5 = 4.5 s.
    EXPECT_FLOAT_EQ (grid.beatTimes[4], 2.0f);
    EXPECT_FLOAT_EQ (grid.beatTimes[9], 4.5f);
    EXPECT_EQ (barStartBeats (grid, 9), (std::vector<int> { 0, 4, 8 }));

    auto& processor = editingProcessor (sequence);
    host->setPlayHeadLoop (4.0, 8.0, true);
    playBlock (processor);
    // Quarter 4 lies at 2 + 4 * 0.5 = 4 s and quarter 8 at 2 + 8 * 0.5 = 6 s.
    EXPECT_FLOAT_EQ (trackOf (sequence)->loopStartSeconds.load(), 4.0f);
    EXPECT_FLOAT_EQ (trackOf (sequence)->loopEndSeconds.load(), 6.0f);
}

TEST_F (AraMusicalContext, ARemovedContextTakesItsGridAlong)
{
    makeController();
    HostContext* context = nullptr;
    auto* sequence = addTrackWith (at120, fourFour, &context);
    auto& processor = editingProcessor (sequence);
    ASSERT_FALSE (canvasGrid (sequence).beatTimes.empty());

    host->edit ([&] { host->removeMusicalContext (context); });
    EXPECT_TRUE (canvasGrid (sequence).beatTimes.empty());
    host->setPlayHeadLoop (4.0, 8.0, true);
    playBlock (processor);
    // No block was rendered before the removal, so the track has no earlier loop to keep, and
    // without a tempo map the quarters cannot become seconds.
    EXPECT_FLOAT_EQ (trackOf (sequence)->loopEndSeconds.load(), 0.0f);

    // A track without a sequence shows the document's first context, a new one once added.
    auto* unbound = controller().getDefaultTrack();
    EXPECT_TRUE (unbound->document.trackPanel.buildTimeGrid().beatTimes.empty());
    host->edit ([&] { host->addMusicalContext (at60, fourFour); });
    EXPECT_FLOAT_EQ (unbound->document.trackPanel.buildTimeGrid().beatTimes[1], 1.0f);
    EXPECT_TRUE (host->getBreaches().empty());
}

//==============================================================================
TEST_F (AraMusicalContext, DamagedHostContentGivesAFiniteGridAndBoundedReads)
{
    constexpr auto huge = std::numeric_limits<int32_t>::max();
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* name;
        Tempo tempo;
        Bars bars;
        // When set, these are the counts the host claims, whatever number of entries it really
        // holds.
        std::optional<int32_t> tempoCount, barCount;
        double regionEnd;        // 0: no region
        float secondBeat;        // -1: not checked
        std::vector<int> bars20; // bar-start beats among the first 20; empty: not checked
    };

    // Bad entries are expected to drop out while the good ones around them still set the grid:
    // without { 0.0, 4.0 }, "equal times" keeps one quarter in 0.5 s, hence a second beat at 0.5
    // s. The tempo of 10^7 quarters a second is limited to 999 BPM instead, which puts that beat
    // at 60 / 999, about 0.06 s.
    const std::vector<Case> cases {
        { "equal times", { { 0.0, 0.0 }, { 0.0, 4.0 }, { 0.5, 1.0 } }, fourFour, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "falling quarters", { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.5 }, { 1.5, 3.0 } }, fourFour, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "falling times", { { 0.0, 0.0 }, { 0.5, 1.0 }, { 0.25, 2.0 }, { 1.0, 2.0 } }, fourFour, {}, {}, 0.0, 0.5f, {} },
        { "numerator 0", at120, { { 4, 4, 0.0 }, { 0, 4, 8.0 } }, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "denominator 0", at120, { { 4, 4, 0.0 }, { 3, 0, 8.0 } }, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "negative signature", at120, { { -3, -4, 0.0 }, { 4, 4, 0.0 } }, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "a signature beyond the canvas grid", at120, { { 4, 4, 0.0 }, { 99999999, 4096, 8.0 } }, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "falling signatures", at120, { { 4, 4, 8.0 }, { 3, 4, 4.0 } }, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "only a signature of 0/0", at120, { { 0, 0, 0.0 } }, {}, {}, 0.0, -1.0f, {} },
        { "values that are not numbers", { { nan, 0.0 }, { 0.0, 0.0 }, { inf, 2.0 }, { 0.5, nan }, { 0.5, 1.0 } },
          { { 4, 4, nan }, { 4, 4, 0.0 }, { 3, 4, inf } }, {}, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "a tempo far above 999 BPM", { { 0.0, 0.0 }, { 1.0, 1.0e7 }, { 2.0, 1.0e7 + 2.0 } }, fourFour, {}, {}, 0.0, 60.0f / 999.0f, {} },
        { "2^31 - 1 tempo entries", at120, fourFour, huge, {}, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "2^31 - 1 bar signatures", at120, fourFour, {}, huge, 0.0, 0.5f, { 0, 4, 8, 12, 16 } },
        { "a region ending 10^12 s into the song", at120, fourFour, {}, {}, 1.0e12, 0.5f, { 0, 4, 8, 12, 16 } },
        { "a region ending at infinity", at120, fourFour, {}, {}, inf, 0.5f, { 0, 4, 8, 12, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeController();
        HostContext* context = nullptr;
        HostSequence* sequence = nullptr;
        host->edit ([&]
        {
            // The claimed counts are members of the context, so it is created empty and given them
            // before the update that delivers the damaged content.
            context = host->addMusicalContext ({}, {});
            context->claimedTempoCount = c.tempoCount;
            context->claimedBarCount = c.barCount;
            host->updateMusicalContextContent (context, c.tempo, c.bars);
            sequence = host->addRegionSequence ("Lead", 0, context);
        });
        // Splits the fetches in two, those made up to the end of the edit and those made for the
        // region added below, so that each part is held to the bound by itself.
        const auto fetchedBefore = context->eventsFetched;
        // The region starts at 0, so its duration is also its end.
        if (c.regionEnd > 0.0)
            addRegion (sequence, 0.0, c.regionEnd);

        const auto grid = canvasGrid (sequence);
        EXPECT_TRUE (isFiniteAndRising (grid.beatTimes));
        EXPECT_TRUE (isFiniteAndRising (grid.barTimes));
        // At two beats a second, a region of 10^12 s would ask for 2 * 10^12 beats; the grid has
        // to stop at its limit.
        EXPECT_LE ((long long) grid.beatTimes.size(), TimeGrid::maximumBeats);
        EXPECT_EQ (grid.barStartFlags.size(), grid.beatTimes.size());
        // The -1 of the 0/0 case leads to the other branch: with no usable signature the grid must
        // have no beats.
        if (c.secondBeat >= 0.0f)
        {
            ASSERT_GT (grid.beatTimes.size(), 20u);
            EXPECT_FLOAT_EQ (grid.beatTimes[1], c.secondBeat);
        }
        else
        {
            EXPECT_TRUE (grid.beatTimes.empty());
        }
        if (! c.bars20.empty())
            EXPECT_EQ (barStartBeats (grid, 20), c.bars20);

        // One build reads each kind of content at most up to its bound.
        EXPECT_LE (fetchedBefore, 2 * (int64_t) MusicalContextGrid::maximumHostEvents);
        EXPECT_LE (context->eventsFetched - fetchedBefore, 2 * (int64_t) MusicalContextGrid::maximumHostEvents);

        // The loop converts to finite seconds through whatever was kept.
        auto& processor = editingProcessor (sequence);
        host->setPlayHeadLoop (4.0, 8.0, true);
        playBlock (processor);
        EXPECT_TRUE (std::isfinite (trackOf (sequence)->loopEndSeconds.load()));
        EXPECT_TRUE (host->getBreaches().empty());
        TearDown();
        SetUp();
    }
}

//==============================================================================
TEST_F (AraMusicalContext, TheHostLoopIsPlacedThroughTheTracksTempoMap)
{
    makeController();
    HostContext* context = nullptr;
    auto* sequence = addTrackWith (at120, fourFour, &context);
    auto* other = addTrackWith (at120, fourFour);
    auto& processor = editingProcessor (sequence);
    auto& otherProcessor = editingProcessor (other);
    auto* track = trackOf (sequence);
    auto* otherTrack = trackOf (other);

    // The block converts the loop without allocating.
    host->setPlayHeadLoop (4.0, 8.0, true);
    const auto allocations = playBlock (processor);
    // Where malloc is not counted the figure says nothing, so it is not checked there.
    if (countsMalloc())
        EXPECT_EQ (allocations, 0);
    playBlock (otherProcessor);
    // Quarters 4 and 8 at 0.5 s each are 2 s and 4 s, and times 48000 they are samples 96000 and
    // 192000.
    EXPECT_FLOAT_EQ (track->loopStartSeconds.load(), 2.0f);
    EXPECT_FLOAT_EQ (track->loopEndSeconds.load(), 4.0f);
    EXPECT_EQ (track->loopStartSample.load(), 96000);
    EXPECT_EQ (track->loopEndSample.load(), 192000);

    float start = 0.0f, end = 0.0f;
    bool looping = false;
    // A change is handed out once. Taking it here means that a true result further down must come
    // from a later change.
    ASSERT_TRUE (track->takeHostLoopChanged (start, end, looping));
    EXPECT_FLOAT_EQ (start, 2.0f);
    EXPECT_FLOAT_EQ (end, 4.0f);
    EXPECT_TRUE (looping);

    // An end before the start keeps the seconds and samples, and the quarters are taken:
    // the same loop again is no change.
    host->setPlayHeadLoop (8.0, 4.0, true);
    playBlock (processor);
    ASSERT_TRUE (track->takeHostLoopChanged (start, end, looping));
    EXPECT_FLOAT_EQ (start, 2.0f);
    EXPECT_FLOAT_EQ (end, 4.0f);
    EXPECT_EQ (track->loopStartSample.load(), 96000);
    EXPECT_EQ (track->loopEndSample.load(), 192000);
    playBlock (processor);
    EXPECT_FALSE (track->takeHostLoopChanged (start, end, looping));

    // A new tempo map converts every host track's loop again, not the default track's.
    host->setPlayHeadLoop (4.0, 8.0, true);
    playBlock (processor);
    auto* unbound = controller().getDefaultTrack();
    ASSERT_FALSE (unbound->takeHostLoopChanged (start, end, looping));
    // Takes the changes still pending from the blocks above, so that those found after the edit
    // can come only from the new tempo map.
    track->takeHostLoopChanged (start, end, looping);
    otherTrack->takeHostLoopChanged (start, end, looping);

    // No block is rendered between this edit and the checks. The new seconds and samples therefore
    // come from the edit itself, converted from the quarters the track got with its last block.
    host->edit ([&] { host->updateMusicalContextContent (context, at60, fourFour); });
    EXPECT_FLOAT_EQ (track->loopStartSeconds.load(), 4.0f);
    EXPECT_FLOAT_EQ (track->loopEndSeconds.load(), 8.0f);
    EXPECT_EQ (track->loopEndSample.load(), 384000);
    EXPECT_TRUE (track->takeHostLoopChanged (start, end, looping));
    EXPECT_FLOAT_EQ (start, 4.0f);

    // The other track's context kept its tempo: its loop is converted again to the same place.
    EXPECT_TRUE (otherTrack->takeHostLoopChanged (start, end, looping));
    EXPECT_FLOAT_EQ (start, 2.0f);
    EXPECT_FLOAT_EQ (end, 4.0f);
    EXPECT_FALSE (unbound->takeHostLoopChanged (start, end, looping));
    EXPECT_FLOAT_EQ (unbound->loopEndSeconds.load(), 0.0f);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraMusicalContext, BlocksPlaceTheLoopWhileTheHostChangesItsTempoMapAndNeverTakeAHalfBuiltOne)
{
    makeController();
    HostContext* context = nullptr;
    auto* sequence = addTrackWith (at120, fourFour, &context);
    auto& processor = editingProcessor (sequence);
    auto* track = trackOf (sequence);

    // Each block asks for another loop, so that each one converts it.
    constexpr int numBlocks = 400;
    // A block that never ran would leave its -1 here, and the value check at the end would fail on
    // it.
    std::vector<float> ends ((size_t) numBlocks, -1.0f);
    int block = 0;
    std::thread audio ([&]
    {
        host->renderBlocks ({ [&] (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& head)
                              {
                                  const double end = block % 2 == 0 ? 8.0 : 12.0;
                                  // This play head lives only for the callback, so the processor's
                                  // pointer to it is cleared again after the block.
                                  ara::test::TestPlayHead looped;
                                  looped.info = *head.getPosition();
                                  looped.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, end });
                                  processor.setPlayHead (&looped);
                                  juce::MidiBuffer midi;
                                  processor.processBlock (buffer, midi);
                                  processor.setPlayHead (nullptr);
                                  ends[(size_t) block++] = track->loopEndSeconds.load();
                              } },
                            numBlocks, hostBlockSize, 0, hostRate, true);
    });

    // The edits run on this thread while the other renders. The last one, with i = 59, brings 120
    // BPM, and the final check relies on that: quarter 8 is then at 4 s.
    for (int i = 0; i < 60; ++i)
        host->edit ([&] { host->updateMusicalContextContent (context, i % 2 == 0 ? at60 : at120, fourFour); });
    // The audio thread writes ends and block without a lock, so they may be read only after the
    // join.
    audio.join();

    // Quarter 8 or 12 at 120 or 60 BPM: never a value of no tempo map. A block that meets a
    // swap keeps what the track had, which is nothing before the first conversion.
    const auto first = (size_t) (std::find_if (ends.begin(), ends.end(), [] (float end) { return end != 0.0f; }) - ends.begin());
    // Without this check the loop below would pass without testing anything if no block had ever
    // converted its loop.
    ASSERT_LT (first, ends.size());
    // The exact comparison is sound: 8 and 12 quarters at 0.5 or 1 s each give 4, 6, 8 and 12,
    // which a float holds exactly.
    for (size_t i = first; i < ends.size(); ++i)
        EXPECT_TRUE (ends[i] == 4.0f || ends[i] == 6.0f || ends[i] == 8.0f || ends[i] == 12.0f) << "block " << i << ": " << ends[i];

    host->setPlayHeadLoop (4.0, 8.0, true);
    playBlock (processor);
    EXPECT_FLOAT_EQ (track->loopEndSeconds.load(), 4.0f);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraMusicalContext, CubasesEditorViewPlacesEveryTrackThroughItsOwnTempoMap)
{
    // Set before the controller is made, so that the whole plug-in side starts out under this
    // host.
    setHostKindForTesting (HostKind::cubase10);
    makeController();
    auto* lead = addTrackWith (at120, fourFour);
    auto* slow = addTrackWith (at60, fourFour);
    auto& processor = editingProcessor (lead, AraHostFixture::allRoles);

    // The host's play head stands at quarter 4 (two seconds at its 120 BPM).
    playBlock (processor, (int64_t) (2.0 * hostRate));
    EXPECT_FLOAT_EQ (trackOf (lead)->getHostPlayPosition(), 2.0f);
    // Quarter 4 is at 4 s on the 60 BPM track, although the processor that rendered the block
    // belongs to the other one.
    EXPECT_FLOAT_EQ (trackOf (slow)->getHostPlayPosition(), 4.0f);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraMusicalContext, WithoutTheDawTempoAHostTrackKeepsItsOwnGrid)
{
    makeController();
    auto* sequence = addTrackWith (at60, { { 3, 4, 0.0 } });
    auto& document = trackOf (sequence)->document;
    auto& toggle = document.sideBar.useHostTempoToggle;
    ASSERT_TRUE (toggle.getToggleState());
    EXPECT_FLOAT_EQ (document.trackPanel.buildTimeGrid().beatTimes[1], 1.0f);

    // The user switches "Use DAW Tempo / Beat" off: the panel's own 120 BPM in 4/4, and on again.
    viewtest::SyntheticMouse mouse (toggle);
    const auto centre = toggle.getLocalBounds().getCentre().toFloat();
    mouse.press (centre.x, centre.y, 1000);
    mouse.release (centre.x, centre.y, 1050);
    ASSERT_FALSE (toggle.getToggleState());
    // The grid is a value built at the time of the call, so it has to be fetched again after each
    // click.
    auto grid = document.trackPanel.buildTimeGrid();
    EXPECT_FLOAT_EQ (grid.beatTimes[1], 0.5f);
    EXPECT_EQ (barStartBeats (grid, 9), (std::vector<int> { 0, 4, 8 }));

    mouse.press (centre.x, centre.y, 2000);
    mouse.release (centre.x, centre.y, 2050);
    grid = document.trackPanel.buildTimeGrid();
    EXPECT_FLOAT_EQ (grid.beatTimes[1], 1.0f);
    EXPECT_EQ (barStartBeats (grid, 9), (std::vector<int> { 0, 3, 6 }));
}

//==============================================================================
TEST_F (AraMusicalContext, AHostTracksTimeBarCountsAndSnapsToTheHostsBars)
{
    makeController();
    auto* sequence = addTrackWith (at60, { { 3, 4, 0.0 } });
    auto& document = trackOf (sequence)->document;
    // At 100 pixels a second the drag positions below read as times: x = 250 is 2.5 s.
    document.trackPanel.pixelsPerSecond = 100.0f;
    auto& side = document.sideBar;
    // The synchronous notification runs the listeners before the call returns, so the panel's
    // flags can be checked right below.
    side.beatsToggle.setToggleState (true, juce::sendNotificationSync);
    side.snapCycleToggle.setToggleState (true, juce::sendNotificationSync);
    side.gridBox.setSelectedId (20, juce::sendNotificationSync); // "1/1": bar starts
    ASSERT_TRUE (document.trackPanel.showTempoGrid);
    ASSERT_TRUE (document.trackPanel.snapCycle);
    auto& bar = document.timeBar;
    bar.setBounds (0, 0, 2000, viewconstants::timeBarHeight);

    // Bars of three one-second beats: "1.3" is the last beat of the first bar.
    {
        gui::RecordingGraphicsContext context (bar.getLocalBounds());
        juce::Graphics g (context);
        bar.paintEntireComponent (g, false);
        const auto text = context.getText();
        EXPECT_TRUE (text.contains ("1.3")) << text;
        EXPECT_TRUE (text.contains ("2.1")) << text;
        EXPECT_FALSE (text.contains ("1.4")) << text;
    }

    // A cycle drawn from 2.5 s to 7.2 s snaps to the host's bars at 3 s and 6 s, and a
    // stopped host is asked to move to its start.
    viewtest::SyntheticMouse mouse (bar);
    constexpr float cycleY = 26.0f;
    // Clears the call log so that the search below sees only what this drag caused.
    host->clearCalls();
    // 2.5 s is nearer to the bar at 3 s than to the one at 0, and 7.2 s is nearer to 6 s than to 9
    // s.
    mouse.dragAlong ({ { 250.0f, cycleY }, { 480.0f, cycleY }, { 720.0f, cycleY } }, 10'000);
    bar.dispatchPendingMessages();
    EXPECT_FLOAT_EQ (bar.cycleStart, 3.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 6.0f);
    const auto calls = host->getCalls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "requestSetPlaybackPosition 3.000000"), calls.end());

    // Moved by a bar, the cycle keeps a play position inside it and asks for none.
    bar.playPosition = 7.5f;
    host->clearCalls();
    // The press at 4.5 s falls inside the cycle from 3 to 6 s, so the drag moves it instead of
    // drawing a new one. 300 pixels are 3 s, one bar.
    mouse.dragAlong ({ { 450.0f, cycleY }, { 600.0f, cycleY }, { 750.0f, cycleY } }, 20'000);
    bar.dispatchPendingMessages();
    EXPECT_FLOAT_EQ (bar.cycleStart, 6.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 9.0f);
    const auto moved = host->getCalls();
    // rfind from position 0 tests for a prefix, so a request for any position would be counted.
    EXPECT_EQ (std::count_if (moved.begin(), moved.end(), [] (const std::string& call)
                              { return call.rfind ("requestSetPlaybackPosition", 0) == 0; }), 0);
    EXPECT_TRUE (host->getBreaches().empty());
}

} // namespace
} // namespace kaloret::test
