/*
 * Takes the document through whole playbacks and through single block pulls. The first part writes
 * a two-note voice to a file, opens and analyses it, then plays it unedited, with the second note
 * raised, and after undo, comparing the output with the file sample by sample. The second part
 * leaves out the processing threads: a prepared slot and a clock owned by the test make the
 * document look as if it were playing, and the test fills the FIFO by hand to see how renderBlock
 * treats missing, finished and mixed data. Both parts read dropoutCount to tell silence that was
 * due from audio that came too late.
 */
#include "engine/document/DocumentCore.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/PitchTrackTask.h"
#include "files/AudioFileFormats.h"
#include "model/SelectionCommands.h"
#include "support/KnownAnalysisJob.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"
#include "support/OfflineRender.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

constexpr double rate = 44100.0;
// Two notes that meet at 1.2 s, 220 Hz and 261.63 Hz, which is 300 cents higher. The step in pitch
// is what lets the analysis find two notes in one unbroken voice.
const std::vector<test::KnownNote> twoNotes { { 0.0, 1.2, 220.0 }, { 1.2, 2.4, 261.6255653 } };

/** A document with its own transport, analysed on the pool through the queue. */
struct EndToEnd
{
    EndToEnd()
    {
        document.standalone = true;
        document.hostDrivenTransport = false;
    }

    /** Plays from 0 and pulls blocks like a device rendering offline (stop makes the
        standalone real-time again) until the clip's length is delivered. */
    std::vector<float> play (int blockSize, int length)
    {
        return testsignals::renderLeftChannelOffline (document, rate, blockSize, length);
    }

    // The order of these members matters. The document registers with the pool and the task while
    // it is constructed, so both have to exist before it and be destroyed after it; the factory
    // comes before the task that is made from it.
    GlobalThreadPool pool;
    test::PitchTrackFactory factory;
    PitchTrackTask task { factory.make() };
    DocumentCore document;
};

// Reads the first channel of the whole file into memory as floats. The file must be one that the
// registered formats can open, because the reader is used without a check.
std::vector<float> readBack (const juce::File& file)
{
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    auto reader = openAudioFile (manager, file);
    juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** The first index where two signals differ, -1 when they are equal over both lengths. */
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Exact comparison, without a tolerance. When one signal is a prefix of the other, the result
    // is the shorter length: 3 and 5 samples with the same first three give 3.
    const auto n = std::min (a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return (long) i;
    return a.size() == b.size() ? -1 : (long) n;
}

// The parameter is the block size in samples that each playback pulls with.
class DocumentEndToEnd : public ::testing::TestWithParam<int>
{
};

TEST_P (DocumentEndToEnd, RaisedSecondNotePlaysAndUndoRestoresTheSource)
{
    const int blockSize = GetParam();
    const juce::TemporaryFile wav (".wav");
    ASSERT_TRUE (test::writeWavFile (wav.getFile(), { test::makeKnownNotesVoice (twoNotes, rate) }, rate, 32));
    // The reference is read back from the file instead of taken from the generator, so that any
    // rounding done while writing is in both sides of the comparison.
    const auto source = readBack (wav.getFile());
    const int length = (int) source.size();

    EndToEnd run;
    auto& document = run.document;

    // Load and analyse with the program's pitch-tracking job.
    ASSERT_TRUE (document.openAudioFile (wav.getFile()));
    ASSERT_TRUE (test::finishJobsAndTick (run.task, run.factory));
    ASSERT_EQ (document.renderSlots.size(), 1u);
    ASSERT_EQ (document.editModel.noteModels.size(), 1u);
    const int clipId = document.editModel.noteModels.begin()->first;
    const int placementId = document.renderSlots.begin()->first;
    // The edit below addresses the second note by its index 1, so the analysis must have found
    // exactly these two.
    ASSERT_EQ (document.editModel.findNoteModel (clipId)->notes.size(), 2u);

    // Unedited, the document plays its source exactly up to the clip's end, which lies on
    // the time of its last frame; silence follows.
    const int clipEnd = document.renderSlots.begin()->second->endSample;
    // The clip may end before the file does, but by less than one hop of 256 samples.
    ASSERT_GT (clipEnd, length - 256);
    auto expected = source;
    std::fill (expected.begin() + clipEnd, expected.end(), 0.0f);

    const auto unedited = run.play (blockSize, length);
    EXPECT_EQ (document.dropoutCount.load(), 0);
    ASSERT_EQ (firstDifference (unedited, expected), -1);

    // +100 cents on the second note.
    applyPitchToSelection (document.editModel, { { clipId, { 1 } } }, 1.0f, true, placementId);
    const auto* model = document.editModel.findNoteModel (clipId);
    // The first frame of the second note as the analysis placed it, which need not be exactly at
    // 1.2 s.
    const int firstEdited = model->getSelectionFrameRange ({ 1 }).first;
    const auto edited = run.play (blockSize, length);
    EXPECT_EQ (document.dropoutCount.load(), 0);

    // The engines take over 20 frames before the edit (10 ahead, crossfading in).
    const int exactUntil = (firstEdited - 20) * 256;
    // Makes sure that the next check covers a useful stretch. If the note began at frame 206, the
    // exact part would last (206 - 20) * 256 = 47616 samples, well over the 35280 required here.
    ASSERT_GT (exactUntil, rate * 0.8);
    // Compared with source instead of expected; the two differ only from clipEnd on, long after
    // exactUntil.
    EXPECT_GE (firstDifference (edited, source), exactUntil);

    // Measured well inside the second note, 0.3 s after its start and 0.2 s before its end, so
    // that the transition does not affect the median.
    const int secondFrom = (int) (1.5 * rate), secondTo = (int) (2.2 * rate);
    const double sourceHz = medianFundamental (source, secondFrom, secondTo, rate);
    const double editedHz = medianFundamental (edited, secondFrom, secondTo, rate);
    // One semitone up from 261.63 Hz is about 277.18 Hz; the 5 cents allowed are about 0.8 Hz
    // there.
    EXPECT_NEAR (centsBetween (sourceHz, editedHz), 100.0, 5.0);

    // Undo puts the source back exactly.
    document.undoSteps (1);
    // Checked against expected over the full length, so the silence after the clip's end has to
    // return as well.
    const auto undone = run.play (blockSize, length);
    EXPECT_EQ (document.dropoutCount.load(), 0);
    EXPECT_EQ (firstDifference (undone, expected), -1);
}

// One size well below the slot's frame of 4096 samples and one of twice that frame. The tests are
// named Block512 and Block8192.
INSTANTIATE_TEST_SUITE_P (HostBlocks, DocumentEndToEnd, ::testing::Values (512, 8192),
                          [] (const auto& info) { return "Block" + std::to_string (info.param); });

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

/** A playing document whose slot renders nothing (no processing thread): pulls find an empty
    FIFO. The clock is the test's. */
struct StarvedPull
{
    // Sets by hand the state that a running transport would have: a slot covering 0 to 10 s marked
    // as positioned, with playing and processingActive on. The clock captures this, so the fixture
    // must stay where it was built.
    StarvedPull()
    {
        document.standalone = true;
        document.hostDrivenTransport = false;
        auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
        slot->setPlaybackWindow (0.0, 10.0, 0.0, 10.0, 0.0);
        slot->positioned = true;
        document.renderSlots[0] = std::move (slot);
        document.playing = 1;
        document.processingActive = true;
        document.pullClock = [this] { return now += 1.0; }; // every look at the clock costs 1 ms
    }

    // Declared before the document, whose clock writes to it, so that it is destroyed after the
    // document.
    double now = 0.0;
    DocumentCore document;
};

TEST (DocumentBlockPull, RealTimePullNotServedInTimeIsSilentAndCountsADropout)
{
    StarvedPull fixture;
    auto& document = fixture.document;
    document.realtimeRendering = true;

    // Half a block is ready; the rest never comes.
    juce::AudioBuffer<float> half (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (half.getWritePointer (ch), 0.5f, 256);
    document.renderSlots[0]->outputFifo.writeBlock (half, 0, 256, 0);

    juce::AudioBuffer<float> block (2, 512);
    // Fills the block with a value that would be heard if renderBlock returned without clearing
    // it.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.25f, 512);
    document.renderBlock (juce::AudioSourceChannelInfo (&block, 0, 512), 0);

    // The whole pull counts as one dropout, and the 256 samples that were ready are dropped too:
    // the block is played complete or not at all.
    EXPECT_EQ (document.dropoutCount.load(), 1);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f) << "silent rather than late, no stale input";
    const double deadline = DocumentCore::blockDeadlineMs (512, 44100.0);
    // The deadline here is 512 / 44.1 * 0.9 - 2, about 8.45 ms. Each look at the clock adds 1 ms,
    // so the four extra allow a few looks beyond it, at most 12 in all.
    EXPECT_LE (fixture.now, deadline + 4.0) << "the pull gave up at its deadline";
}

TEST (DocumentBlockPull, BlockDeadlineIsNinetyPercentOfTheBlockLessTwoMilliseconds)
{
    struct Case { int block; double rate; double ms; };
    // The third case shows the lower bound: 64 samples at 48 kHz give 1.2 - 2 = -0.8 ms, which
    // becomes 0. The second gives 153.6 - 2 = 151.6 ms.
    for (const auto& c : { Case { 512, 44100.0, 512.0 / 44.1 * 0.9 - 2.0 }, Case { 8192, 48000.0, 8192.0 / 48.0 * 0.9 - 2.0 },
                           Case { 64, 48000.0, 0.0 } })
        EXPECT_NEAR (DocumentCore::blockDeadlineMs (c.block, c.rate), c.ms, 1.0e-9) << c.block;
}

TEST (DocumentBlockPull, OfflinePullStopsWhenTheSlotLeavesItsWindow)
{
    StarvedPull fixture;
    auto& document = fixture.document;
    document.realtimeRendering = false;
    // With the render position at the window's end the slot owes nothing more, so the empty FIFO
    // is no reason to wait, and the silence is not a dropout.
    document.renderSlots[0]->renderPos = document.renderSlots[0]->endSample; // rendered to the end

    juce::AudioBuffer<float> block (2, 512);
    document.renderBlock (juce::AudioSourceChannelInfo (&block, 0, 512), 0);
    EXPECT_EQ (document.dropoutCount.load(), 0);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
}

TEST (DocumentBlockPull, PullsMixEverySlotAndFollowTheStamps)
{
    StarvedPull fixture;
    auto& document = fixture.document;
    document.realtimeRendering = false;
    auto second = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
    second->setPlaybackWindow (0.0, 10.0, 0.0, 10.0, 0.0);
    document.renderSlots[1] = std::move (second);

    juce::AudioBuffer<float> part (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (part.getWritePointer (ch), 0.25f, 512);
    // Both slots get 512 samples stamped 44100, the same position that renderBlock is asked for
    // below, so the stamps match the pull.
    for (auto& [id, slot] : document.renderSlots)
        slot->outputFifo.writeBlock (part, 0, 512, 44100);

    juce::AudioBuffer<float> block (2, 512);
    document.renderBlock (juce::AudioSourceChannelInfo (&block, 0, 512), 44100);
    // 0.25 from each of the two slots adds up to 0.5, in the second channel as well.
    EXPECT_FLOAT_EQ (block.getSample (1, 300), 0.5f);
    // The cursor is expected 256 samples past the start of the block, at about 1.0058 s.
    EXPECT_NEAR (document.cursorPosition.load(), (44100 + 256) / 44100.0, 1.0e-6);
}

} // namespace
} // namespace kaloret
