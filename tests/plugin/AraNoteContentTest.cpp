/*
 * Checks the notes that the plug-in offers to an ARA host as content of audio sources,
 * modifications and regions. Most tests build a synthetic voice from known notes and store a
 * matching analysis under the source's key, then add the source or a whole take to the simulated
 * host and read the notes back through content readers. The analysis has to be stored before a
 * readable take is added, because the region's clip is made from it. Expected times are worked out
 * in analysis frames, since notes start and end on frames and not at the exact seconds of the
 * known notes.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "files/ProjectProperties.h"
#include "model/AraNotes.h"
#include "plugin/AraHostFixture.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kaloret::test
{
namespace
{

using ara::test::HostModification;
using ara::test::HostRegion;
using ara::test::HostSequence;
using ara::test::HostSource;

constexpr auto notes = ara::kARAContentTypeNotes;

/** A take silent but for its notes, each a harmonic tone at its own time. */
std::vector<float> placedVoice (const std::vector<KnownNote>& known, double seconds, double rate)
{
    // Rounded to whole samples. The rest of the take stays silent, and a tone that would run past
    // its end is cut off in the loop below.
    std::vector<float> voice ((size_t) std::lround (seconds * rate), 0.0f);
    for (const auto& note : known)
    {
        // Each note is rendered alone and copied to its start. Where two notes share samples the
        // later one replaces the earlier, as the tones are not added.
        const auto tone = makeKnownNotesVoice ({ note }, rate);
        const auto first = (size_t) std::lround (note.start * rate);
        for (size_t i = 0; i < tone.size() && first + i < voice.size(); ++i)
            voice[first + i] = tone[i];
    }
    return voice;
}

/** The analysis frame nearest a time, as the known analysis places its notes. */
int frameAt (double seconds, double rate)
{
    // The hop has to agree with the one the known analysis uses: 512 samples above 60 kHz,
    // otherwise 256. A frame thus lasts 5.33 ms at both 48 and 96 kHz, and 0.5 s is frame 93.75,
    // rounded to 94.
    const int hop = rate > 60000.0 ? 512 : 256;
    return (int) std::lround (seconds * rate / hop);
}

/** The first frame the known analysis marks voiced for a note starting at a time. */
int firstVoicedFrame (double seconds, double rate)
{
    // Rounds up where frameAt rounds to the nearest, so the two can differ: 0.5 s at 44.1 kHz is
    // frame 86.13, which gives 86 there and 87 here. At 48 kHz both give 94.
    const int hop = rate > 60000.0 ? 512 : 256;
    return (int) std::ceil (seconds * rate / hop);
}

// The way back from a frame to its time. Frame 94 at 48 kHz is 94 * 256 / 48000 = 0.5013 s and not
// 0.5 s, which is why the tests compare against this and not against the known note.
double timeOfFrame (int frame, double rate)
{
    const int hop = rate > 60000.0 ? 512 : 256;
    return frame * (double) hop / rate;
}

// Adds to the host fixture the steps from a synthetic voice to a track that plays it with its
// analysis already known.
class AraNoteContent : public AraHostFixture
{
protected:
    // The chain of host objects behind one take, from the region back to its source. The pointers
    // do not own anything and stay null until addTake fills them.
    struct Take
    {
        HostSequence* sequence = nullptr;
        HostSource* source = nullptr;
        HostModification* modification = nullptr;
        HostRegion* region = nullptr;
    };

    /** Stores the analysis a correct tracker gives for the take under its key, so that no
        job runs for it; change alters the analysis before it is stored. */
    static void storeKnownAnalysis (const std::string& key, const std::vector<float>& voice, double rate,
                                    const std::vector<KnownNote>& known,
                                    const std::function<void (ClipAnalysis&)>& change = {})
    {
        // The reader lives only in this function. The request points to it while the analysis is
        // made, and the pointer is removed from the result so that the stored copy does not refer
        // to a dead object.
        MemoryAudioReader reader ({ voice }, rate);
        ClipAnalysis request;
        request.reader = &reader;
        request.clipKey = key;
        auto result = makeKnownAnalysis (request, known);
        result.reader = nullptr;
        // Runs last before storing, so a test can damage the finished analysis and have exactly
        // that version read back.
        if (change)
            change (result);
        PitchTrackTask::getInstance()->storeRestoredResult (result);
    }

    /** A host track playing the whole take from playbackStart; with readable the host lets
        the plug-in read its samples (the analysis stored for it makes its region's clip). */
    Take addTake (const std::string& key, const std::vector<float>& voice, double rate, double playbackStart,
                  bool readable = true)
    {
        Take take;
        host->edit ([&]
        {
            // Each track takes the next order index, so several takes in one test get different
            // places.
            take.sequence = host->addRegionSequence ("Lead " + key, nextOrderIndex++);
            take.source = host->addAudioSource (key, { voice }, rate);
            take.modification = host->addAudioModification (take.source, key + " edit");
            take.region = host->addPlaybackRegion (take.modification, take.sequence, playbackStart, (double) voice.size() / rate);
        });
        // Access is given in a second edit, once the source, its modification and the region
        // exist. Without it the region gets no clip, which the test of missing content relies on.
        if (readable)
            host->edit ([&] { host->enableSamplesAccess (take.source, true); });
        return take;
    }

    // Adds a source without a modification, region or sample access. That is enough to read a
    // source's notes, which need the stored analysis but no clip.
    HostSource* addSource (const std::string& key, const std::vector<float>& voice, double rate)
    {
        HostSource* source = nullptr;
        host->edit ([&] { source = host->addAudioSource (key, { voice }, rate); });
        return source;
    }

    int nextOrderIndex = 0;
};

//==============================================================================
TEST_F (AraNoteContent, ARangeKeepsTheNotesThatMeetItBoundsIncluded)
{
    makeController();
    constexpr double rate = 48000.0;
    // A start and a duration, so the range runs from 10 to 15 s.
    const ara::ARAContentTimeRange range { 10.0, 5.0 };

    struct Case { double start, end; bool kept; };
    // The bounds hold after rounding to frames too. 10.0 s is exactly frame 1875 at 48 kHz, so the
    // second note ends right on the range's start and is kept. 15.1 s becomes frame 2831, at
    // 15.099 s, still after the end.
    const Case cases[] = {
        { 14.9, 16.0, true },    // starts inside
        { 8.0, 10.0, true },     // ends on the range's start
        { 15.1, 16.0, false },   // starts after its end
        { 2.0, 9.5, false },     // ends before its start
        { 9.0, 15.5, true },     // covers it
    };

    for (const auto& c : cases)
    {
        // Analyses are stored by key, so each case needs its own or it would read the notes of
        // another.
        const auto key = "take " + std::to_string (c.start) + "-" + std::to_string (c.end);
        const std::vector<KnownNote> known { { c.start, c.end, 220.0 } };
        const auto voice = placedVoice (known, 16.5, rate);
        storeKnownAnalysis (key, voice, rate, known);
        auto* source = addSource (key, voice, rate);

        const auto inRange = host->readPlugInNotes (source, range);
        // An assertion and not an expectation, because the first note is accessed below when the
        // case keeps it.
        ASSERT_EQ (inRange.size(), c.kept ? 1u : 0u) << key;
        ASSERT_EQ (host->readPlugInNotes (source).size(), 1u) << key << ": without a range every note counts";
        if (c.kept)
            EXPECT_NEAR (inRange[0].startPosition, timeOfFrame (frameAt (c.start, rate), rate), 1e-5) << key;
    }
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraNoteContent, ARegionsRangeAndNotesAreInPlaybackTime)
{
    makeController();
    constexpr double rate = 44100.0;
    const std::vector<KnownNote> known { { 1.0, 1.5, 330.0 } };
    const auto voice = placedVoice (known, 2.0, rate);
    storeKnownAnalysis ("take", voice, rate, known);
    const auto take = addTake ("take", voice, rate, 20.0);

    const auto all = host->readPlugInNotes (take.region);
    ASSERT_EQ (all.size(), 1u);
    // At 44.1 kHz the note's first voiced frame is 173, at 1.0043 s, and its end is frame 258, at
    // 1.4977 s. With the region at 20 s this gives 21.0043 and 21.4977 s.
    EXPECT_NEAR (all[0].startPosition, 20.0 + timeOfFrame (firstVoicedFrame (1.0, rate), rate), 1e-4);
    EXPECT_NEAR (all[0].startPosition + all[0].noteDuration, 20.0 + timeOfFrame (frameAt (1.5, rate), rate), 1e-4);
    EXPECT_EQ (all[0].pitchNumber, 64);

    // The range from 21.2 to 22.2 s starts inside the note, which counts as meeting it.
    EXPECT_EQ (host->readPlugInNotes (take.region, ara::ARAContentTimeRange { 21.2, 1.0 }).size(), 1u);
    EXPECT_TRUE (host->readPlugInNotes (take.region, ara::ARAContentTimeRange { 1.0, 0.5 }).empty())
        << "a region's range is in playback time, not in the source's";
    EXPECT_EQ (host->readPlugInNotes (take.modification, ara::ARAContentTimeRange { 1.0, 0.5 }).size(), 1u)
        << "a modification's range is in the source's time";
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraNoteContent, WithoutARangeARegionBeforeTheSongsStartKeepsItsNotes)
{
    makeController();
    constexpr double rate = 48000.0;
    const std::vector<KnownNote> known { { 0.5, 1.0, 220.0 } };
    const auto voice = placedVoice (known, 1.5, rate);
    storeKnownAnalysis ("take", voice, rate, known);
    // The region begins at -4 s, so its note lies around -3.5 to -3 s. A missing range must not be
    // treated as one that starts at 0, or the note would be lost.
    const auto take = addTake ("take", voice, rate, -4.0);

    const auto all = host->readPlugInNotes (take.region);
    ASSERT_EQ (all.size(), 1u);
    EXPECT_LT (all[0].startPosition + all[0].noteDuration, 0.0);
}

TEST_F (AraNoteContent, ASourceNoteKeepsItsWholeSpanAndTheModificationsItsFirstVoicedRun)
{
    // 44.1 kHz is the rate at which the nearest and the first voiced frame of 0.5 s differ. 96 kHz
    // uses the longer hop and so has the same frame numbers as 48 kHz.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        makeController();
        const std::vector<KnownNote> known { { 0.5, 1.5, 220.0 } };
        const auto voice = placedVoice (known, 2.0, rate);
        const int first = frameAt (0.5, rate), voiced = firstVoicedFrame (0.5, rate), gapStart = frameAt (1.0, rate),
                  gapEnd = frameAt (1.2, rate), end = frameAt (1.5, rate);

        // The voice drops out from 1.0 to 1.2 s inside the note; the source's note keeps its
        // frames before the first voiced one, the modification's starts there.
        storeKnownAnalysis ("take", voice, rate, known, [&] (ClipAnalysis& analysis)
        {
            for (int i = gapStart; i < gapEnd; ++i)
                analysis.voicedFlags[(size_t) i] = false;
        });
        const auto take = addTake ("take", voice, rate, 0.0);

        const auto source = host->readPlugInNotes (take.source);
        ASSERT_EQ (source.size(), 1u) << rate;
        // At 44.1 kHz the source's note runs from frame 86 to 258, which is 0.9985 s from 0.4992 s
        // on. The gap inside it does not shorten it.
        EXPECT_NEAR (source[0].startPosition, timeOfFrame (first, rate), 1e-5) << rate;
        EXPECT_NEAR (source[0].noteDuration, timeOfFrame (end - first, rate), 1e-5) << rate;
        EXPECT_EQ (source[0].pitchNumber, 57) << rate;
        EXPECT_NEAR (source[0].frequency, 220.0, 0.5) << rate;
        EXPECT_GT (source[0].volume, 0.0f) << rate;

        const auto modification = host->readPlugInNotes (take.modification);
        ASSERT_EQ (modification.size(), 1u) << rate;
        EXPECT_NEAR (modification[0].startPosition, timeOfFrame (voiced, rate), 1e-5) << rate;
        // The modification's note ends where the voice first drops out: at 44.1 kHz from frame 87
        // to 172, 85 frames or 0.4934 s. The voiced frames after the gap are not part of it.
        EXPECT_NEAR (modification[0].noteDuration, timeOfFrame (gapStart - voiced, rate), 1e-5) << rate;
        EXPECT_EQ (modification[0].pitchNumber, 57) << rate;
        EXPECT_EQ (modification[0].signalDuration, modification[0].noteDuration) << rate;
        EXPECT_EQ (modification[0].attackDuration, 0.0) << rate;

        EXPECT_TRUE (host->getBreaches().empty()) << rate;
        // The next rate needs a new host. Editors go before their processors, as JUCE requires,
        // and the processors before the host whose document they are bound to.
        editors.clear();
        processors.clear();
        host.reset();
    }
}

TEST_F (AraNoteContent, ASourceIsReadAgainstTheReferenceFrequencyOfItsProject)
{
    auto& ctl = makeController();
    constexpr double rate = 48000.0;

    // 0.4 semitones above A: key 69 against 440 Hz, key 70 against 432 Hz.
    const double frequency = 440.0 * std::pow (2.0, 0.4 / 12.0);
    const std::vector<KnownNote> known { { 0.5, 1.5, frequency } };
    const auto voice = placedVoice (known, 2.0, rate);
    storeKnownAnalysis ("take", voice, rate, known);
    const auto take = addTake ("take", voice, rate, 0.0);

    const auto before = host->readPlugInNotes (take.source);
    ASSERT_EQ (before.size(), 1u);
    EXPECT_EQ (before[0].pitchNumber, 69);
    EXPECT_NEAR (before[0].frequency, frequency, 0.5);

    // The user types the project's reference frequency into the track's side bar.
    auto& referenceField = trackOf (take.sequence)->document.sideBar.referenceField;
    // The synchronous notification has the field's listener store the value before the next line
    // looks for it in the project.
    referenceField.setText ("432", juce::sendNotificationSync);
    auto* properties = findProjectProperties (&ctl);
    ASSERT_NE (properties, nullptr);
    ASSERT_EQ (properties->getValue ("RefFreq"), "432");

    // No analysis is stored again between the two reads, so the new key number comes from reading
    // the same analysis against the new reference.
    const auto after = host->readPlugInNotes (take.source);
    ASSERT_EQ (after.size(), 1u);
    EXPECT_EQ (after[0].pitchNumber, 70);
    EXPECT_NEAR (after[0].frequency, frequency, 0.5) << "the frequency is the voice's, whatever the reference";
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraNoteContent, WithoutAnalysisThereAreNoNotesAndTheContentIsReportedMissing)
{
    makeController();
    constexpr double rate = 48000.0;
    const auto voice = placedVoice ({ { 0.5, 1.5, 220.0 } }, 2.0, rate);
    // Added without access to its samples, so that no clip is made for the region.
    const auto take = addTake ("unanalysed", voice, rate, 0.0, false);
    // The premise of the test: an analysis left under this key would give the source notes at
    // once.
    ASSERT_FALSE (PitchTrackTask::getInstance()->containsKey ("unanalysed"));

    EXPECT_FALSE (host->isPlugInContentAvailable (take.source, notes));
    EXPECT_TRUE (host->isPlugInContentAnalysisIncomplete (take.source, notes));
    // The grade is reported even while there are no notes yet.
    EXPECT_EQ (host->getPlugInContentGrade (take.source, notes), ara::ContentGrade::detected);

    // Without the analysis the source has no notes, and without a clip neither the
    // modification nor the region: no reader for any of them.
    using ContentObject = ara::test::SimulatedHost::ContentObject;
    for (const auto& object : { ContentObject (take.source), ContentObject (take.modification), ContentObject (take.region) })
    {
        EXPECT_FALSE (host->isPlugInContentAvailable (object, notes));
        EXPECT_EQ (host->createPlugInContentReader (object, notes), nullptr);
        EXPECT_TRUE (host->readPlugInNotes (object).empty());
    }

    // Once the analysis is stored the source's notes are there; content of other types never is.
    const std::vector<KnownNote> known { { 0.5, 1.5, 220.0 } };
    // Storing the result is enough. The source's notes become available without a further host
    // edit.
    storeKnownAnalysis ("unanalysed", voice, rate, known);
    EXPECT_TRUE (host->isPlugInContentAvailable (take.source, notes));
    EXPECT_FALSE (host->isPlugInContentAnalysisIncomplete (take.source, notes));
    EXPECT_EQ (host->readPlugInNotes (take.source).size(), 1u);
    EXPECT_EQ (host->createPlugInContentReader (take.source, ara::kARAContentTypeTempoEntries), nullptr);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraNoteContent, ADamagedStoredAnalysisGivesTheNotesItCanAndNeverReadsPastItsFrames)
{
    makeController();
    constexpr double rate = 48000.0;
    const std::vector<KnownNote> known { { 0.5, 1.5, 220.0 } };
    const auto voice = placedVoice (known, 2.0, rate);

    struct Case { const char* name; std::function<void (ClipAnalysis&)> damage; size_t notesLeft; };
    // A rate or hop of 0 leaves no way to turn frames into seconds, so no note is left. An end or
    // start far outside is expected to be cut to the frames there are, which keeps the note. An
    // inverted note has no length and is dropped.
    const Case cases[] = {
        { "no rate", [] (ClipAnalysis& a) { a.analysisRate = 0.0; }, 0 },
        { "no hop", [] (ClipAnalysis& a) { a.hopSize = 0; }, 0 },
        { "a note past the frames", [] (ClipAnalysis& a) { a.notes.front().end = std::numeric_limits<int32_t>::max(); }, 1 },
        { "a note before the first frame", [] (ClipAnalysis& a) { a.notes.front().start = std::numeric_limits<int32_t>::min(); }, 1 },
        { "an inverted note", [] (ClipAnalysis& a) { std::swap (a.notes.front().start, a.notes.front().end); }, 0 },
    };

    for (const auto& c : cases)
    {
        const std::string key = c.name;
        storeKnownAnalysis (key, voice, rate, known, c.damage);
        auto* source = addSource (key, voice, rate);
        const auto read = host->readPlugInNotes (source);
        EXPECT_EQ (read.size(), c.notesLeft) << key;
        // The take lasts 2 s, so an end beyond that would mean that the damaged note was not cut
        // to its frames.
        for (const auto& note : read)
            EXPECT_LE (note.startPosition + note.noteDuration, 2.0 + 1e-3) << key;
    }
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraNoteContent, TheEventsReadByIndexAreTheRegionsNoteRecordsAndAnIndexOutsideThemGivesNothing)
{
    makeController();
    constexpr double rate = 48000.0;
    const std::vector<KnownNote> known { { 0.2, 0.6, 220.0 }, { 0.6, 1.1, 247.0 }, { 1.3, 1.8, 262.0 } };
    const auto voice = placedVoice (known, 2.0, rate);
    storeKnownAnalysis ("take", voice, rate, known);
    const auto take = addTake ("take", voice, rate, 3.0);

    ASSERT_TRUE (host->isPlugInContentAvailable (take.region, notes));
    auto& document = trackOf (take.sequence)->document;
    // Leads from the host's region through the plug-in object to the placement in the edit model,
    // whose clip holds the notes. at() throws if the region was never placed.
    const auto* placement = document.editModel.findPlacement (document.hostPlacementIds.at (host->plugInObject (take.region)));
    ASSERT_NE (placement, nullptr);
    // Builds the records straight from the edit model, so that the reader's events can be compared
    // with them field by field.
    const auto records = buildAraNotes (*document.editModel.findNoteModel (placement->clipId), placement,
                                        document.editModel.referenceFrequency);
    ASSERT_EQ (records.size(), 3u);

    auto* reader = host->createPlugInContentReader (take.region, notes);
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (host->getPlugInContentEventCount (reader), 3);

    for (int32_t i = 0; i < 3; ++i)
    {
        // The event arrives as an untyped pointer. The cast is valid because the reader was made
        // for notes.
        const auto* event = static_cast<const ara::ARAContentNote*> (host->getPlugInContentEvent (reader, i));
        ASSERT_NE (event, nullptr) << i;
        const auto& record = records[(size_t) i];
        EXPECT_EQ (event->frequency, record.frequency) << i;
        EXPECT_EQ (event->pitchNumber, record.pitchNumber) << i;
        EXPECT_EQ (event->volume, record.volume) << i;
        EXPECT_EQ (event->startPosition, (double) record.start) << i;
        EXPECT_EQ (event->attackDuration, 0.0) << i;
        // Compared exactly, so the order of the operations matters: the records are subtracted
        // first and the difference is then widened to double.
        EXPECT_EQ (event->noteDuration, (double) (record.end - record.start)) << i;
        EXPECT_EQ (event->signalDuration, event->noteDuration) << i;
    }

    // 3 is the first index past the end, and the extreme values would break any index arithmetic
    // done before the range check.
    for (const int32_t outside : { 3, 4, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() })
        EXPECT_EQ (host->getPlugInContentEvent (reader, outside), nullptr) << outside;

    host->destroyPlugInContentReader (reader);
    EXPECT_EQ (host->getPlugInContentEventCount (reader), 0) << "a destroyed reader is gone";
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraNoteContent, AReaderKeepsTheNotesItWasMadeWith)
{
    makeController();
    constexpr double rate = 48000.0;
    const std::vector<KnownNote> known { { 0.5, 1.5, 220.0 } };
    const auto voice = placedVoice (known, 2.0, rate);
    storeKnownAnalysis ("take", voice, rate, known);
    const auto take = addTake ("take", voice, rate, 0.0);

    // Made before the edit, so it has to go on showing one note afterwards.
    auto* reader = host->createPlugInContentReader (take.modification, notes);
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (host->getPlugInContentEventCount (reader), 1);

    // The user splits the note in two after the host made its reader.
    auto& document = trackOf (take.sequence)->document;
    const auto clipId = document.araObjectClipIds.at (host->plugInObject (take.modification));
    // This refers into the note list that the split changes. It is read for the last time for the
    // split position, before the call begins.
    const auto& note = document.editModel.findNoteModel (clipId)->notes.front();
    // Splits note 0 halfway between its first and last frame: for frames 94 to 281 that is 375 / 2
    // = 187 in whole numbers.
    document.editModel.splitNoteAt (clipId, 0, (note.start + note.end) / 2,
                                    document.hostPlacementIds.at (host->plugInObject (take.region)));

    EXPECT_EQ (host->getPlugInContentEventCount (reader), 1);
    EXPECT_EQ (host->readPlugInNotes (take.modification).size(), 2u) << "a new reader shows the edit";
    host->destroyPlugInContentReader (reader);
    EXPECT_TRUE (host->getBreaches().empty());
}

} // namespace
} // namespace kaloret::test
