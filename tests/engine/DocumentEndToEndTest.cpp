/*
 * Takes a synthetic two-note recording through a whole document: load, analyse, play, raise one
 * note, play again, undo and play once more. EndToEnd holds the document with the pool and the
 * analysis task it needs, and its play() collects the left channel block by block. The analysis
 * comes from a factory that is given the notes in advance, so the test knows which note it edits.
 * Unedited and undone playback must match the file sample for sample, while the edited one is
 * compared exactly before the edit and by measured pitch inside it.
 */
#include "engine/DocumentCore.h"
#include "engine/GlobalThreadPool.h"
#include "engine/PitchTrackTask.h"
#include "files/AudioFileFormats.h"
#include "model/SelectionCommands.h"
#include "support/KnownAnalysisJob.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

constexpr double rate = 44100.0;
// The same list drives the tone generator and the analysis, which keeps the two in agreement. The
// second pitch lies three semitones above the first: 220 * 2^(3/12) = 261.6256.
const std::vector<test::KnownNote> twoNotes { { 0.0, 1.2, 220.0 }, { 1.2, 2.4, 261.6255653 } };

/** The two-note voice: a harmonic tone at each note's pitch, phase-continuous at the join. */
std::vector<float> makeTwoNoteVoice()
{
    std::vector<float> voice;
    double phase = 0.0;
    // The amplitudes add up to 0.61, so the sum stays below full scale whatever the phases.
    const std::vector<float> harmonics { 0.3f, 0.15f, 0.08f, 0.05f, 0.03f };

    for (const auto& note : twoNotes)
    {
        // Rounded, because 2.4 - 1.2 need not be exact in binary; each note gets 1.2 * 44100 =
        // 52920 samples.
        const int count = (int) std::lround ((note.end - note.start) * rate);
        for (int i = 0; i < count; ++i)
        {
            float sample = 0.0f;
            for (size_t h = 0; h < harmonics.size(); ++h)
                sample += harmonics[h] * (float) std::sin ((double) (h + 1) * phase);
            voice.push_back (sample);
            phase += juce::MathConstants<double>::twoPi * note.frequency / rate;
        }
    }

    return voice;
}

/** A document with its own transport, analysed on the pool through the queue. */
struct EndToEnd
{
    EndToEnd()
    {
        document.standalone = true;
        document.hostDrivenTransport = false;
        document.realtimeRendering = false;
    }

    /** Plays from 0 and pulls blocks like a device until the clip's length is delivered. */
    std::vector<float> play (int blockSize, int length)
    {
        document.setPlaybackFormat (blockSize, rate, true);
        document.startPlayback (0);

        juce::AudioBuffer<float> block (2, blockSize);
        std::vector<float> left;
        for (int position = 0; position < length; position += blockSize)
        {
            // Without this, samples that renderBlock() leaves untouched would repeat the previous
            // block instead of being silent.
            block.clear();
            const juce::AudioSourceChannelInfo region (&block, 0, blockSize);
            document.renderBlock (region, position);
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        document.stopPlayback();
        // The last block usually overshoots. With 105840 samples, 207 blocks of 512 deliver
        // 105984, and the extra 144 are cut off here.
        left.resize ((size_t) length);
        return left;
    }

    // The order matters: the task is made from the factory, so that comes first, and members are
    // destroyed in reverse, so the document goes before the task and the pool.
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { twoNotes };
    PitchTrackTask task { factory.make() };
    DocumentCore document;
};

// The source is compared as decoded from the file, not as generated, so that any rounding in the
// file format can't count as a difference.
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
    const auto n = std::min (a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return (long) i;
    // When one signal is merely longer, the first index past the shorter one counts as the
    // difference: lengths 5 and 7 give 5.
    return a.size() == b.size() ? -1 : (long) n;
}

class DocumentEndToEnd : public ::testing::TestWithParam<int>
{
};

TEST_P (DocumentEndToEnd, RaisedSecondNotePlaysAndUndoRestoresTheSource)
{
    const int blockSize = GetParam();
    const juce::TemporaryFile wav (".wav");
    ASSERT_TRUE (test::writeWavFile (wav.getFile(), { makeTwoNoteVoice() }, rate, 32));
    const auto source = readBack (wav.getFile());
    const int length = (int) source.size();

    EndToEnd run;
    auto& document = run.document;

    // Load and analyse.
    ASSERT_TRUE (document.openAudioFile (wav.getFile()));
    ASSERT_TRUE (test::finishJobsAndTick (run.task, run.factory));
    ASSERT_EQ (document.renderSlots.size(), 1u);
    ASSERT_EQ (document.editModel.noteModels.size(), 1u);
    const int clipId = document.editModel.noteModels.begin()->first;
    const int placementId = document.renderSlots.begin()->first;
    // Makes sure that index 1, used for the edit below, is the second note.
    ASSERT_EQ (document.editModel.findNoteModel (clipId)->notes.size(), 2u);

    // Unedited, the document plays its source exactly up to the clip's end, which lies on
    // the time of its last frame; silence follows.
    const int clipEnd = document.renderSlots.begin()->second->endSample;
    // The clip may lose less than one frame of 256 samples at its end; a larger gap would let the
    // silence filled in below hide missing sound.
    ASSERT_GT (clipEnd, length - 256);
    auto expected = source;
    std::fill (expected.begin() + clipEnd, expected.end(), 0.0f);

    const auto unedited = run.play (blockSize, length);
    // Checked after every playback, so that a dropout is reported as such and not just as a
    // difference in the samples.
    EXPECT_EQ (document.dropoutCount.load(), 0);
    ASSERT_EQ (firstDifference (unedited, expected), -1);

    // +100 cents on the second note.
    applyPitchToSelection (document.editModel, { { clipId, { 1 } } }, 1.0f, true, placementId);
    const auto* model = document.editModel.findNoteModel (clipId);
    const int firstEdited = model->getSelectionFrameRange ({ 1 }).first;
    const auto edited = run.play (blockSize, length);
    EXPECT_EQ (document.dropoutCount.load(), 0);

    // The engines take over 20 frames before the edit (10 ahead, crossfading in).
    const int exactUntil = (firstEdited - 20) * 256;
    // Guards against an empty comparison. An edit from frame 206, near 1.2 s, would give (206 -
    // 20) * 256 = 47616, well above the 35280 samples asked for.
    ASSERT_GT (exactUntil, rate * 0.8);
    // Also fails if the edit changed nothing, since equal signals give -1.
    EXPECT_GE (firstDifference (edited, source), exactUntil);

    // Stays well inside the second note, which lasts from 1.2 to 2.4 s, away from the join and the
    // end.
    const int secondFrom = (int) (1.5 * rate), secondTo = (int) (2.2 * rate);
    const double sourceHz = medianFundamental (source, secondFrom, secondTo, rate);
    const double editedHz = medianFundamental (edited, secondFrom, secondTo, rate);
    // One semitone up takes about 261.6 Hz to 277.2 Hz. The comparison uses the measured source
    // pitch, so an error common to both measurements cancels out.
    EXPECT_NEAR (centsBetween (sourceHz, editedHz), 100.0, 5.0);

    // Undo puts the source back exactly.
    document.undoSteps (1);
    const auto undone = run.play (blockSize, length);
    EXPECT_EQ (document.dropoutCount.load(), 0);
    // Compared with expected rather than source, because the tail after the clip's end is silent
    // here too.
    EXPECT_EQ (firstDifference (undone, expected), -1);
}

// The two sizes span 2 and 32 frames of 256 samples, and every comparison has to hold for both, so
// the result can't depend on how the host cuts its blocks.
INSTANTIATE_TEST_SUITE_P (HostBlocks, DocumentEndToEnd, ::testing::Values (512, 8192),
                          [] (const auto& info) { return "Block" + std::to_string (info.param); });

} // namespace
} // namespace kaloret
