/*
 * Checks the replacement of an audio file on disk by a render of the edited document, with real
 * files in a temporary folder. ReplaceFixture writes a take, opens it as a document, raises one
 * note and, in replace, starts the swap and waits for its result; the tests then look at the names
 * left in the folder, the bytes of the kept original and the pitch of the new file. Failures are
 * brought about by blocking a name in the folder or by passing in a file mover that refuses. The
 * fixture has to have opened before replace is called.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/DocumentCore.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/AudioFileFormats.h"
#include "files/AudioFileReplacement.h"
#include "model/SelectionCommands.h"
#include "platform/ExclusiveFileMove.h"
#include "support/KnownAnalysisJob.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

// Start and end in seconds, then the fundamental in Hz. The second note is three semitones above
// the first and lasts from 1.2 to 2.4 s, which fixes the window secondNoteCents can measure in.
const std::vector<test::KnownNote> twoNotes { { 0.0, 1.2, 220.0 }, { 1.2, 2.4, 261.6255653 } };

juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono). */
juce::MemoryBlock makeSilentMp3 (int frames)
{
    // 144 * 128000 / 44100 is 417.96, cut to 417 because the frames carry no padding byte.
    constexpr int frameBytes = 417;
    // The block starts zeroed, so just the four header bytes of a frame need writing; side
    // information and main data stay empty.
    juce::MemoryBlock data ((size_t) (frames * frameBytes), true);
    auto* bytes = static_cast<uint8_t*> (data.getData());
    for (int f = 0; f < frames; ++f)
    {
        auto* frame = bytes + f * frameBytes;
        frame[0] = 0xff;
        frame[1] = 0xfb;
        frame[2] = 0x90;
        frame[3] = 0xc0;
    }
    return data;
}

/** A document analysed from folder/take.wav (the two-note voice, the right channel at half
    level), its second note raised 100 cents, and its export task. */
struct ReplaceFixture
{
    // The extension of name picks the kind of source: for mp3, channels and bits have no effect on
    // the file written. A fatal assertion cannot be used in a constructor, so a failure goes into
    // opened, which the tests check before they go on.
    ReplaceFixture (double rate = 44100.0, int channels = 1, int bits = 16, const juce::String& name = "take.wav")
        : rate (rate)
    {
        // createTempFile picks an unused name without making anything; the folder exists after the
        // next call.
        folder = juce::File::createTempFile ("kaloret-replace");
        folder.createDirectory();
        take = folder.getChildFile (name);
        voice = test::makeKnownNotesVoice (twoNotes, rate);

        if (take.hasFileExtension ("mp3"))
        {
            // 200 frames of 1152 samples last about 5.2 s, longer than the 2.4 s that the known
            // notes cover.
            const auto data = makeSilentMp3 (200);
            take.replaceWithData (data.getData(), data.getSize());
        }
        else
        {
            auto right = voice;
            for (auto& sample : right)
                sample *= 0.5f;
            test::writeWavFile (take, channels == 1 ? std::vector<std::vector<float>> { voice }
                                                    : std::vector<std::vector<float>> { voice, right }, rate, bits);
        }
        // Read before the document opens the file, so later comparisons are against the bytes the
        // replacement started from.
        original = contentsOf (take);

        document.standalone = true;
        document.hostDrivenTransport = false;
        document.realtimeRendering = false;
        // The order counts: the jobs are run after the file was accepted, and the placement and
        // the clip are looked up after the jobs have ended.
        opened = document.openAudioFile (take) && test::finishJobsAndTick (queue, factory)
                 && document.getFirstClipPlacement() != nullptr && document.getFirstClip() != nullptr;
        // Indices count from 0, so note 1 is the second one; 1.0 is a semitone, the 100 cents the
        // tests measure.
        if (opened)
            applyPitchToSelection (document.editModel, { { 0, { 1 } } }, 1.0f, true, 0);
    }

    ~ReplaceFixture()
    {
        // The task refers to the document and may still be rendering into the folder, so it has to
        // end before the files are deleted. A test may already have reset it, which does no harm.
        task.reset();
        folder.deleteRecursively();
    }

    /** Replaces take.wav (the first time, or again) and waits for the swap. */
    bool replace (FileMover mover = {})
    {
        // Cleared on each call, so that a value left by an earlier replacement cannot pass for
        // this one's.
        finished = false;
        // A false return means that nothing was started, so there is no callback to wait for. The
        // callback writes into this fixture, which must outlive the swap.
        if (! replaceAudioFile (document, *task, take, replacedOnce, [this] (const juce::Result& r, const juce::File& kept)
                                {
                                    finished = true;
                                    outcome = r;
                                    keptCopy = kept;
                                }, std::move (mover)))
            return false;

        // The callback has to run within these two calls; otherwise finished stays false and the
        // replacement counts as failed.
        task->waitForRender (-1);
        task->finishIfDone();
        // Stays true once a copy has been kept, whatever a later replacement reports. After a
        // failure that kept nothing it stays false, so the next try keeps a copy.
        replacedOnce = replacedOnce || keptCopy != juce::File();
        return finished && outcome.wasOk();
    }

    // Lists the files directly in the folder, without subfolders, sorted so that comparisons do
    // not depend on the order of the directory.
    juce::StringArray fileNames() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());
        names.sort (true);
        return names;
    }

    /** The cents of the second note of a file against the voice as written. */
    double secondNoteCents (const juce::File& file)
    {
        juce::AudioFormatManager manager;
        registerAudioFileFormats (manager);
        auto reader = openAudioFile (manager, file);
        // 0 cents is far outside the tolerance of 5 around the 100 or 200 expected, so an
        // unreadable file fails the test.
        if (reader == nullptr)
            return 0.0;
        juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        // The left channel carries the voice at full level in mono and stereo sources alike.
        const std::vector<float> left (samples.getReadPointer (0), samples.getReadPointer (0) + samples.getNumSamples());
        // The window from 1.5 to 2.2 s keeps clear of both ends of the second note; at 44100 Hz it
        // is samples 66150 to 97020. The reference is the voice in memory, so the result is the
        // total shift, even after several replacements.
        return centsBetween (medianFundamental (voice, (int) (1.5 * rate), (int) (2.2 * rate), rate),
                             medianFundamental (left, (int) (1.5 * rate), (int) (2.2 * rate), rate));
    }

    double rate;
    // Members are built from top to bottom and destroyed in reverse: queue is made from factory,
    // task refers to document, and pool stands before them and outlives them.
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { twoNotes };
    PitchTrackTask queue { factory.make() };
    DocumentCore document;
    std::unique_ptr<ExportTask> task = std::make_unique<ExportTask> (document);
    juce::File folder, take, keptCopy;
    std::vector<float> voice;
    juce::MemoryBlock original;
    // finished says that the callback ran, with success or failure in outcome; the test of the
    // failing move needs the two apart.
    bool opened = false, finished = false, replacedOnce = false;
    juce::Result outcome { juce::Result::ok() };
};

//==============================================================================
TEST (AudioFileReplacement, NamesBesideTheSource)
{
    const auto folder = juce::File::createTempFile ("kaloret-names");
    folder.createDirectory();
    const auto take = folder.getChildFile ("take.wav");

    EXPECT_EQ (getReplacementRenderFile (take), folder.getChildFile ("take_tmp.wav"));
    // With an extension the suffix goes in front of it; without one it ends the name.
    EXPECT_EQ (getReplacementRenderFile (folder.getChildFile ("take")), folder.getChildFile ("take_tmp"));
    EXPECT_EQ (findKeptCopyFile (take), folder.getChildFile ("take.orig.wav"));

    // Each taken name, file or folder, moves the number on.
    folder.getChildFile ("take.orig.wav").create();
    EXPECT_EQ (findKeptCopyFile (take), folder.getChildFile ("take.orig_1.wav"));
    folder.getChildFile ("take.orig_1.wav").createDirectory();
    EXPECT_EQ (findKeptCopyFile (take), folder.getChildFile ("take.orig_2.wav"));

    folder.deleteRecursively();
}

struct SourceCase
{
    double rate;
    int channels, bits;
};

class AudioFileReplacementSources : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P (AudioFileReplacementSources, TheRenderTakesTheNameAndTheDocumentReadsTheKeptOriginal)
{
    const auto c = GetParam();
    ReplaceFixture fixture (c.rate, c.channels, c.bits);
    ASSERT_TRUE (fixture.opened);

    // A render left over from an interrupted run goes.
    fixture.folder.getChildFile ("take_tmp.wav").replaceWithText ("left over");

    ASSERT_TRUE (fixture.replace());
    EXPECT_EQ (fixture.document.headlessInfoWindows.count, 0) << fixture.document.headlessInfoWindows.message;
    // Exactly two names, which also shows that take_tmp.wav has gone, both the old text and the
    // new render.
    EXPECT_EQ (fixture.fileNames(), juce::StringArray ({ "take.orig.wav", "take.wav" }));
    EXPECT_EQ (fixture.keptCopy, fixture.folder.getChildFile ("take.orig.wav"));

    // The old file, byte for byte, under the kept name; the document reads it from there.
    EXPECT_EQ (contentsOf (fixture.keptCopy), fixture.original);
    // If the clip still pointed at take.wav, the next render would start from audio that already
    // has the edit in it.
    EXPECT_EQ (juce::File (fixture.document.getFirstClip()->sourcePath), fixture.keptCopy);

    // The render in the source's own format, with the edit.
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    auto reader = openAudioFile (manager, fixture.take);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "WAV file");
    EXPECT_DOUBLE_EQ (reader->sampleRate, c.rate);
    EXPECT_EQ ((int) reader->numChannels, c.channels);
    EXPECT_EQ ((int) reader->bitsPerSample, c.bits);
    EXPECT_NEAR (fixture.secondNoteCents (fixture.take), 100.0, 5.0);
}

// The two cases differ in rate, channels and bits, so a render written with fixed settings fails
// at least one of them.
INSTANTIATE_TEST_SUITE_P (Table, AudioFileReplacementSources, ::testing::Values (
    SourceCase { 48000.0, 2, 24 },
    SourceCase { 44100.0, 1, 16 }));

TEST (AudioFileReplacement, ATakenOrigNameKeepsTheOriginalAsOrig_1)
{
    ReplaceFixture fixture;
    ASSERT_TRUE (fixture.opened);
    const auto taken = fixture.folder.getChildFile ("take.orig.wav");
    taken.replaceWithText ("someone else's");

    ASSERT_TRUE (fixture.replace());
    EXPECT_EQ (fixture.keptCopy, fixture.folder.getChildFile ("take.orig_1.wav"));
    EXPECT_EQ (contentsOf (fixture.keptCopy), fixture.original);
    EXPECT_EQ (taken.loadFileAsString(), "someone else's");
}

TEST (AudioFileReplacement, ASecondReplacementRendersFromTheOriginalAndKeepsNoNewCopy)
{
    ReplaceFixture fixture;
    ASSERT_TRUE (fixture.opened);
    ASSERT_TRUE (fixture.replace());
    const auto firstRender = contentsOf (fixture.take);

    // Edited once more: the second note goes 200 cents up from the original, not from the
    // first render.
    applyPitchToSelection (fixture.document.editModel, { { 0, { 1 } } }, 1.0f, true, 0);
    // replacedOnce is true by now and tells replaceAudioFile that take.wav is a render, not an
    // original to keep.
    ASSERT_TRUE (fixture.replace());

    EXPECT_EQ (fixture.fileNames(), juce::StringArray ({ "take.orig.wav", "take.wav" }));
    EXPECT_EQ (contentsOf (fixture.folder.getChildFile ("take.orig.wav")), fixture.original);
    EXPECT_NE (contentsOf (fixture.take), firstRender);
    // The document holds 200 cents in total. Applied to the first render, which already has 100,
    // they would measure about 300.
    EXPECT_NEAR (fixture.secondNoteCents (fixture.take), 200.0, 5.0);
}

TEST (AudioFileReplacement, AStoppedRenderLeavesTheSourceAsItWas)
{
    ReplaceFixture fixture;
    ASSERT_TRUE (fixture.opened);
    // Called directly, as replace would wait for the swap. The render can be at any stage when the
    // task goes.
    ASSERT_TRUE (replaceAudioFile (fixture.document, *fixture.task, fixture.take, false, nullptr));

    // Closing the document stops the render; nothing is swapped afterwards.
    fixture.task.reset();

    EXPECT_EQ (contentsOf (fixture.take), fixture.original);
    EXPECT_FALSE (fixture.folder.getChildFile ("take.orig.wav").exists());
}

TEST (AudioFileReplacement, AFileThatCannotBeMadeShowsErrorAndStartsNothing)
{
    ReplaceFixture fixture;
    ASSERT_TRUE (fixture.opened);
    // A folder with a file inside takes the render's name. Unlike a left-over file it cannot be
    // deleted in one step, so no output can be opened there.
    fixture.folder.getChildFile ("take_tmp.wav").createDirectory();
    fixture.folder.getChildFile ("take_tmp.wav").getChildFile ("inside").create();

    EXPECT_FALSE (fixture.replace());
    EXPECT_EQ (fixture.document.headlessInfoWindows.count, 1);
    EXPECT_EQ (fixture.document.headlessInfoWindows.title, "Error");
    EXPECT_EQ (contentsOf (fixture.take), fixture.original);
    EXPECT_FALSE (fixture.folder.getChildFile ("take.orig.wav").exists());
}

TEST (AudioFileReplacement, AFailingLastMovePutsTheOriginalBack)
{
    ReplaceFixture fixture;
    ASSERT_TRUE (fixture.opened);
    const auto render = fixture.folder.getChildFile ("take_tmp.wav");

    int moves = 0;
    auto failRenderMove = [&] (const juce::File& from, const juce::File& to)
    {
        ++moves;
        // The comparison comes first, so a move of the render fails without touching the disk,
        // while other moves are really made.
        return from != render && from.moveFileTo (to);
    };
    EXPECT_FALSE (fixture.replace (failRenderMove));

    EXPECT_TRUE (fixture.finished);
    // The original to its kept name, the render to take.wav, which is refused, and the original
    // back again.
    EXPECT_EQ (moves, 3);
    EXPECT_EQ (fixture.document.headlessInfoWindows.title, "Error");
    EXPECT_EQ (contentsOf (fixture.take), fixture.original);
    EXPECT_FALSE (fixture.folder.getChildFile ("take.orig.wav").exists());
    EXPECT_EQ (fixture.keptCopy, juce::File());
    EXPECT_EQ (juce::File (fixture.document.getFirstClip()->sourcePath), fixture.take);
}

TEST (AudioFileReplacement, TheKeptNameIsNeverMovedOver)
{
    // A name that is taken after it was chosen refuses the move: nothing is lost.
    ReplaceFixture fixture;
    ASSERT_TRUE (fixture.opened);
    const auto render = fixture.folder.getChildFile ("take_tmp.wav");
    render.replaceWithText ("render");
    const auto kept = fixture.folder.getChildFile ("take.orig.wav");

    juce::File keptCopy;
    // The file appears just before the move to it, after the name was found free.
    auto someoneTakesTheName = [&] (const juce::File& from, const juce::File& to)
    {
        if (to == kept)
            kept.replaceWithText ("appeared");
        // The exclusive move refuses an existing target, where moveFileTo would replace it and
        // lose the other file.
        return moveFileExclusively (from, to);
    };
    EXPECT_TRUE (keepOriginalAndReplace (fixture.take, render, false, keptCopy, someoneTakesTheName).failed());
    EXPECT_EQ (kept.loadFileAsString(), "appeared");
    EXPECT_EQ (contentsOf (fixture.take), fixture.original);
    EXPECT_EQ (render.loadFileAsString(), "render");
}

TEST (AudioFileReplacement, AnMp3SourceHasNoWriterAndShowsError)
{
    ReplaceFixture fixture (44100.0, 1, 16, "take.mp3");
    ASSERT_TRUE (fixture.opened);

    EXPECT_FALSE (fixture.replace());
    EXPECT_EQ (fixture.document.headlessInfoWindows.count, 1);
    EXPECT_EQ (fixture.document.headlessInfoWindows.title, "Error");
    EXPECT_TRUE (fixture.document.headlessInfoWindows.message.contains ("MP3")) << fixture.document.headlessInfoWindows.message;
    // The refusal comes before anything is written: neither a temporary render nor a kept copy
    // appears.
    EXPECT_EQ (fixture.fileNames(), juce::StringArray ({ "take.mp3" }));
    EXPECT_EQ (contentsOf (fixture.take), fixture.original);
}

} // namespace
} // namespace kaloret
