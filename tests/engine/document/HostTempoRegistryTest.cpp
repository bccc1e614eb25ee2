/*
 * Tests how host tempo points, kept per project behind a lock, turn into beat and bar times, and
 * how recordings, saved states and project moves change them. Helpers write points as stored state
 * bytes and restore them into a project, from which the tests read a grid, a quarter-to-seconds
 * conversion or the raw record. The registries are shared by the process, so freshProject takes a
 * new id on each call. Tests of project lifetime also need a live manager and documents that point
 * to the project.
 */
#include "engine/document/DocumentCore.h"
#include "engine/document/HostTempoRegistry.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/PluginStateTail.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "engine/document/TrackChooserRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

using Samples = std::vector<HostPositionSample>;

HostPositionSample sample (double seconds, double quarters, double tempo, int numerator = 4, int denominator = 4)
{
    return { seconds, quarters, tempo, numerator, denominator, false };
}

/** A project of its own for each use, with an empty record. */
const ProjectIdentifier* freshProject()
{
    // The counter outlives each call, so no two callers share a record. Numbered ids can't equal
    // the word-ended ones used further down.
    static int next = 0;
    auto* project = ProjectIdentifierRegistry::findOrCreate ("tempo-test-" + juce::String (next++));
    HostTempoRegistry::resetEntry (project);
    return project;
}

/** The plug-in state's tempo fields, as a saved state holds them. */
juce::MemoryBlock storedTempo (const Samples& samples, bool recorded = true)
{
    juce::MemoryOutputStream out;
    writeStoredHostTempo (samples, recorded, out);
    return out.getMemoryBlock();
}

/** A project restored from a state with the samples, as a state restore does. */
const ProjectIdentifier* restoredProject (const Samples& samples)
{
    // The samples enter as stored bytes and not through setSamples, which thins repeated tempos,
    // drops NaN points and marks the record locked.
    const auto* project = freshProject();
    const auto block = storedTempo (samples);
    juce::MemoryInputStream in (block, false);
    // ASSERT_TRUE would not compile here, as its early return gives no value, so the test goes on
    // after a failed read.
    EXPECT_TRUE (HostTempoRegistry::readRecord (project, in));
    return project;
}

std::vector<float> barTimesAtQuarters (std::initializer_list<double> quarters, double secondsPerQuarter)
{
    std::vector<float> times;
    for (auto q : quarters)
        times.push_back ((float) (q * secondsPerQuarter));
    return times;
}

// The loop indexes both lists by the expected size, so the sizes are asserted first. That
// assertion leaves this helper only, not the calling test.
void expectTimes (const std::vector<float>& actual, const std::vector<float>& expected, const juce::String& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << what << " beat " << i;
}

// Multiplies by the index so that rounding doesn't build up. The slack keeps an end point that
// lands just past the limit: six steps of 2/3 must still yield 4.0.
std::vector<float> evenly (float from, float step, float to)
{
    std::vector<float> times;
    for (int i = 0; from + (float) i * step <= to + 1.0e-4f; ++i)
        times.push_back (from + (float) i * step);
    return times;
}

std::vector<float> joined (std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

//==============================================================================
TEST (HostTempoGrid, BeatsAndBarsFollowTheRecordedTempoPoints)
{
    struct Case
    {
        const char* name;
        Samples samples;
        float length;
        std::vector<float> beats, bars;
    };

    // The beat before a change is measured back with the new tempo. For 120 then 60, quarter 19 is
    // expected at 10 - 1 = 9.0 s, repeating the 9.0 of quarter 18; for 60 then 120, quarter 9 is
    // at 10 - 0.5 = 9.5 s. In the 3/4 case the bar from quarter 16 already has three beats, so
    // bars follow at 19, 22 and 25.
    const Case cases[] = {
        { "no samples: 120 bpm, 4/4", {}, 10.0f, evenly (0.0f, 0.5f, 10.0f), evenly (0.0f, 2.0f, 10.0f) },
        { "one sample, 90 bpm 3/4", { sample (0, 0, 90, 3, 4) }, 4.0f,
          evenly (0.0f, 2.0f / 3.0f, 4.0f), evenly (0.0f, 2.0f, 4.0f) },
        { "120 then 60 at 10 s", { sample (0, 0, 120), sample (10, 20, 60) }, 14.0f,
          joined ({ evenly (0.0f, 0.5f, 9.0f), { 9.0f }, evenly (10.0f, 1.0f, 14.0f) }),
          { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 14.0f } },
        { "60 then 120 at 10 s", { sample (0, 0, 60), sample (10, 10, 120) }, 12.0f,
          joined ({ evenly (0.0f, 1.0f, 8.0f), { 9.5f }, evenly (10.0f, 0.5f, 12.0f) }),
          { 0.0f, 4.0f, 8.0f, 11.0f } },
        { "4/4 then 3/4 at 10 s", { sample (0, 0, 120), sample (10, 20, 120, 3, 4) }, 13.0f,
          evenly (0.0f, 0.5f, 13.0f),
          barTimesAtQuarters ({ 0, 4, 8, 12, 16, 19, 22, 25 }, 0.5) },
    };

    for (const auto& c : cases)
    {
        // Each case gets a new project, because a grid already built for a longer length would be
        // kept.
        const auto grid = getInstanceTimeGrid (restoredProject (c.samples), c.length);
        expectTimes (grid.beatTimes, c.beats, c.name);
        expectTimes (grid.barTimes, c.bars, juce::String (c.name) + " (bars)");
        ASSERT_EQ (grid.barStartFlags.size(), grid.beatTimes.size()) << c.name;
        EXPECT_TRUE (grid.gridTimes.empty()) << c.name;
        EXPECT_FALSE (grid.isTriplet) << c.name;
    }
}

TEST (HostTempoGrid, TheGridGrowsWithTheLengthAskedForAndNeverShrinks)
{
    const auto* project = restoredProject ({ sample (0, 0, 120) });
    // The order matters: the first two calls grow the grid, then the shorter length and the NaN
    // must leave its end at 4.0.
    EXPECT_EQ (getInstanceTimeGrid (project, 2.0f).beatTimes.back(), 2.0f);
    EXPECT_EQ (getInstanceTimeGrid (project, 4.0f).beatTimes.back(), 4.0f);
    EXPECT_EQ (getInstanceTimeGrid (project, 1.0f).beatTimes.back(), 4.0f);
    EXPECT_EQ (getInstanceTimeGrid (project, std::numeric_limits<float>::quiet_NaN()).beatTimes.back(), 4.0f);
    EXPECT_TRUE (getInstanceTimeGrid (freshProject(), 0.0f).beatTimes.empty());
}

TEST (HostTempoGrid, RestoredTemposAndSignaturesOutsideTheirRangesGiveAFiniteGrid)
{
    constexpr float length = 20.0f;
    // The most beats any grid of this length can hold: 999 bpm in 64ths, plus one bar.
    const auto boundOfBeats = (size_t) std::ceil (length / (60.0 / 999.0 / 16.0)) + 66;

    struct Case
    {
        const char* name;
        Samples samples;
        float beatLength; // 0: only finiteness is checked
        // 0 leaves the bar length unchecked; otherwise this is the numerator in force after
        // correction.
        int beatsPerBar;
    };

    // The expected lengths show how each field is corrected. A tempo of 0 or below counts as 120,
    // one above 999 as 999. A numerator or denominator of 0 counts as 4, while a negative one
    // becomes 1: with -8 a beat is a whole note, 4 * 0.5 = 2 s. Denominator 4096 is cut to 64, so
    // a beat is 1/16 of a quarter.
    const Case cases[] = {
        { "tempo 0", { sample (0, 0, 0) }, 0.5f, 4 },
        { "negative tempo", { sample (0, 0, -30) }, 0.5f, 4 },
        { "tempo above 999", { sample (0, 0, 1.0e9) }, 60.0f / 999.0f, 4 },
        { "denominator 0", { sample (0, 0, 120, 4, 0) }, 0.5f, 4 },
        { "numerator 0", { sample (0, 0, 120, 0, 4) }, 0.5f, 4 },
        { "negative numerator", { sample (0, 0, 120, -3, 4) }, 0.5f, 1 },
        { "denominator 4096", { sample (0, 0, 120, 4, 4096) }, 0.5f / 16.0f, 4 },
        { "negative denominator", { sample (0, 0, 120, 4, -8) }, 2.0f, 4 },
        { "tempo 0 then denominator 0", { sample (0, 0, 0), sample (10, 20, 120, 3, 0) }, 0.5f, 0 },
        { "points that ask for a tempo far above 999", { sample (0, 0, 120), sample (1, 1.0e9, 120) }, 0.0f, 0 },
        { "a first point long before the start", { sample (-1.0e12, 0, 120) }, 0.0f, 0 },
        { "quarters far before the start", { sample (0, 1.0e12, 120) }, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        const auto grid = getInstanceTimeGrid (restoredProject (c.samples), length);
        ASSERT_FALSE (grid.beatTimes.empty()) << c.name;
        EXPECT_LE (grid.beatTimes.size(), boundOfBeats) << c.name;
        for (auto t : grid.beatTimes)
            ASSERT_TRUE (std::isfinite (t)) << c.name;

        if (c.beatLength > 0.0f)
        {
            EXPECT_NEAR (grid.beatTimes[1] - grid.beatTimes[0], c.beatLength, 1.0e-4f) << c.name;
            EXPECT_GE (grid.beatTimes.back(), length) << c.name;
        }
        if (c.beatsPerBar > 0)
            EXPECT_NEAR (grid.barTimes[1] - grid.barTimes[0], c.beatLength * (float) c.beatsPerBar, 1.0e-3f) << c.name;
    }
}

//==============================================================================
TEST (HostTempoRegistry, QuarterNotesBecomeSecondsThroughTheRecordedPoints)
{
    struct Case
    {
        Samples samples;
        double quarters, seconds;
    };

    // Both points agree, as 20 quarters at 120 bpm last 10 s. Quarter 24 then lies four beats of 1
    // s later, at 14 s, while quarter -1, before the first point, gives 0.
    const Samples twoTempos { sample (0, 0, 120), sample (10, 20, 60) };
    // Without samples even quarter 8 gives 0, unlike the grid, which falls back to 120 bpm. In the
    // last case tempo -5 counts as 120: 10 + 2 * 0.5 = 11 s.
    const Case cases[] = {
        { {}, 8.0, 0.0 },
        { { sample (0, 0, 90) }, 3.0, 2.0 },
        { { sample (0, 0, 0) }, 4.0, 2.0 },                   // tempo 0 counts as 120
        { { sample (0, 0, 2000) }, 999.0, 60.0 },             // above 999 counts as 999
        { twoTempos, 10.0, 5.0 },
        { twoTempos, 24.0, 14.0 },
        { twoTempos, 20.0, 10.0 },
        { twoTempos, -1.0, 0.0 },
        { { sample (0, 0, 120), sample (10, 20, -5) }, 22.0, 11.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (HostTempoRegistry::quarterToSeconds (restoredProject (c.samples), c.quarters), c.seconds)
            << c.samples.size() << " samples, " << c.quarters << " q";
}

TEST (HostTempoRegistry, ARecordingMergesItsSamplesAndARestoreNoLongerReplacesThem)
{
    const auto* project = freshProject();
    {
        // The entry is a reference into shared state, so it is changed under the write lock; the
        // block releases the lock before setSamples is called.
        const juce::ScopedWriteLock writing (HostTempoRegistry::getLock());
        auto& record = HostTempoRegistry::getEntry (project);
        record.samples = { { 0, 0, 100, 4, 4, true } };
        record.recorded = true;
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The points at 4 and 6 s share tempo and signature and lie on one line, 4 quarters in 2 s, so
    // the second adds nothing. The point at 8 s stays for its new tempo and signature.
    HostTempoRegistry::setSamples (project, { sample (4, 8, 120), sample (6, 12, 120), sample (8, 16, 90, 3, 4),
                                              sample (nan, 1, 120) });
    {
        const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
        const auto& record = HostTempoRegistry::getEntry (project);
        EXPECT_TRUE (record.recorded);
        EXPECT_TRUE (record.locked);
        // The automatic sample went, the repeated tempo was thinned and the NaN left out.
        EXPECT_EQ (record.samples, (Samples { sample (4, 8, 120), sample (8, 16, 90, 3, 4) }));
    }

    // A second recording replaces what it overlaps, [first, last) of its seconds.
    HostTempoRegistry::setSamples (project, { sample (7, 14, 80), sample (9, 18, 70) });
    {
        const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
        // Of the old points, 8 s falls within [7, 9) and goes, while 4 s lies outside and stays.
        EXPECT_EQ (HostTempoRegistry::getEntry (project).samples,
                   (Samples { sample (4, 8, 120), sample (7, 14, 80), sample (9, 18, 70) }));
    }

    const auto block = storedTempo ({ sample (0, 0, 60) }, false);
    juce::MemoryInputStream in (block, false);
    // The read still succeeds, as the bytes are well formed, although the record keeps its three
    // samples and its recorded flag.
    EXPECT_TRUE (HostTempoRegistry::readRecord (project, in));
    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    EXPECT_EQ (HostTempoRegistry::getEntry (project).samples.size(), 3u);
    EXPECT_TRUE (HostTempoRegistry::getEntry (project).recorded);
}

TEST (HostTempoRegistry, TheStateRoundTripsTheRecordAndDamagedFieldsChangeNothing)
{
    const Samples samples { { 0, 0, 120, 4, 4, true }, sample (10, 20, 60, 3, 8) };
    const auto* saved = restoredProject (samples);

    juce::MemoryOutputStream out;
    HostTempoRegistry::writeRecord (saved, out);
    // Five bytes are fixed and each sample adds storedSize, which is why the empty record at the
    // end takes 5.
    EXPECT_EQ (out.getDataSize(), 4u + 2u * (size_t) HostPositionSample::storedSize + 1u);

    const auto* restored = freshProject();
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    ASSERT_TRUE (HostTempoRegistry::readRecord (restored, in));
    {
        const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
        EXPECT_EQ (HostTempoRegistry::getEntry (restored).samples, samples);
        EXPECT_TRUE (HostTempoRegistry::getEntry (restored).recorded);
    }

    // Cut one byte short: damaged, the record keeps the samples it had.
    juce::MemoryInputStream cut (out.getData(), out.getDataSize() - 1, false);
    EXPECT_FALSE (HostTempoRegistry::readRecord (restored, cut));
    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    EXPECT_EQ (HostTempoRegistry::getEntry (restored).samples, samples);

    // A project without a record writes an empty, unrecorded one.
    juce::MemoryOutputStream empty;
    // This id skips freshProject, whose reset would leave an empty record behind.
    HostTempoRegistry::writeRecord (ProjectIdentifierRegistry::findOrCreate ("tempo-test-never-used"), empty);
    EXPECT_EQ (empty.getDataSize(), 5u);
}

//==============================================================================
/** A document of a host project, registered with the live manager. */
struct ProjectDocument : DocumentCore
{
    explicit ProjectDocument (const ProjectIdentifier* project)   { projectIdentifier = project; }
};

bool isRecorded (const ProjectIdentifier* project)
{
    const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
    return HostTempoRegistry::getEntry (project).recorded;
}

TEST (HostTempoRegistry, OneDocumentIdIsOneProjectChooserAndRecordThatItsLastDocumentResets)
{
    // Declared before the documents, so it outlives them even if an assertion ends the test early.
    MainComponentManager manager;
    const auto* project = ProjectIdentifierRegistry::findOrCreate ("tempo-test-shared-id");
    EXPECT_EQ (ProjectIdentifierRegistry::findOrCreate ("tempo-test-shared-id"), project);
    EXPECT_NE (ProjectIdentifierRegistry::findOrCreate ("tempo-test-other-id"), project);
    EXPECT_EQ (ProjectIdentifierRegistry::findOrCreate (""), nullptr);

    // Two instances that got the same "documentID" share one chooser.
    auto first = std::make_unique<ProjectDocument> (ProjectIdentifierRegistry::findOrCreate ("tempo-test-shared-id"));
    auto second = std::make_unique<ProjectDocument> (ProjectIdentifierRegistry::findOrCreate ("tempo-test-shared-id"));
    auto plain = std::make_unique<ProjectDocument> (nullptr);
    addDocumentToTrackChooser (first->getProjectIdentifier(), *first, 0);
    addDocumentToTrackChooser (second->getProjectIdentifier(), *second, 1);
    ASSERT_NE (TrackChooserRegistry::find (project), nullptr);
    EXPECT_EQ (TrackChooserRegistry::find (project)->getNumRows(), 2);
    // Both leave the chooser while still alive, so the isProjectInUse check shows that it goes by
    // documents and not by chooser rows.
    removeDocumentFromTrackChooser (project, *first);
    removeDocumentFromTrackChooser (project, *second);
    HostTempoRegistry::setSamples (project, { sample (0, 0, 100) });
    // The null project has a record of its own, which plain keeps alive until the end.
    HostTempoRegistry::setSamples (nullptr, { sample (0, 0, 100) });
    EXPECT_TRUE (isProjectInUse (project));

    first.reset();
    EXPECT_TRUE (isRecorded (project));
    second.reset();
    EXPECT_FALSE (isProjectInUse (project));
    EXPECT_FALSE (isRecorded (project));

    // The record of documents without a project goes once no document is left.
    EXPECT_TRUE (isRecorded (nullptr));
    plain.reset();
    EXPECT_FALSE (isRecorded (nullptr));
}

TEST (HostTempoRegistry, TheFirstDocumentToMoveTakesACopyOfTheRecord)
{
    MainComponentManager manager;
    const auto* oldProject = freshProject();
    const auto* newProject = freshProject();
    HostTempoRegistry::setSamples (oldProject, { sample (0, 0, 100), sample (5, 10, 80) });
    // Called for its effect on the record: it sets the grid length to 8, which the copy is later
    // expected to carry.
    getInstanceTimeGrid (oldProject, 8.0f);

    ProjectDocument staying (oldProject);
    ProjectDocument moving (oldProject);

    // A project that has a record, even an empty one, keeps it.
    moveHostTempoRecord (oldProject, newProject);
    EXPECT_FALSE (isRecorded (newProject));

    // Fetched without freshProject, so it has no record yet and can take the copy.
    const auto* third = ProjectIdentifierRegistry::findOrCreate ("tempo-test-moved-to");
    // The document changes project before the move is asked for, because the old record is kept
    // only while a document, here staying, still points to its project.
    moving.projectIdentifier = third;
    moveHostTempoRecord (oldProject, third);
    {
        const juce::ScopedReadLock reading (HostTempoRegistry::getLock());
        const auto& copy = HostTempoRegistry::getEntry (third);
        EXPECT_TRUE (copy.recorded);
        // setSamples locked the source, but the copy starts unlocked.
        EXPECT_FALSE (copy.locked);
        EXPECT_EQ (copy.samples.size(), 2u);
        EXPECT_EQ (copy.gridLength, 8.0f);
    }
    // The old project still has a document: its record stays.
    EXPECT_TRUE (isRecorded (oldProject));

    // Now no document points to the old project, so the same call resets its record.
    staying.projectIdentifier = third;
    moveHostTempoRecord (oldProject, third);
    EXPECT_FALSE (isRecorded (oldProject));
}

} // namespace
} // namespace kaloret
