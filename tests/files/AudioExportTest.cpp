/*
 * Exports a synthetic two-note voice to real audio files and reads them back to check format,
 * length, pitch, level and failure behaviour. The export fixture writes the voice as a WAV in its
 * own temporary folder, opens and analyses it in a document, and raises the second note by a
 * semitone. A test then sets the options, exports, waits for the render and compares the file with
 * the fixture's source samples and with a length worked out from the clip placement. The first
 * note stays unedited, so it serves as the reference for untouched audio. The background mixing
 * functions are also tested directly on small buffers.
 */
#include "engine/document/DocumentCore.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/PitchTrackTask.h"
#include "files/AudioExport.h"
#include "files/AudioFileFormats.h"
#include "model/SelectionCommands.h"
#include "support/KnownAnalysisJob.h"
#include "support/PeerTools.h"
#include "support/ReadOnlyFolder.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

constexpr double sourceRate = 44100.0;
// The measuring windows in the tests depend on these times: 0.2 to 0.9 s lies inside the first
// note and 1.5 to 2.2 s inside the second, both clear of the change at 1.2 s. Moving a note means
// moving the windows too.
const std::vector<test::KnownNote> twoNotes { { 0.0, 1.2, 220.0 }, { 1.2, 2.4, 261.6255653 } };

/** A file read back with the framework: its reader's description and its samples. */
struct ReadBack
{
    juce::String formatName;
    // These defaults are also what a file that cannot be opened yields, so a missing or unreadable
    // export shows up as a zero rate and length in the checks.
    double sampleRate = 0.0;
    int bitsPerSample = 0, channels = 0;
    bool floatingPoint = false;
    juce::int64 length = 0;
    juce::AudioBuffer<float> samples;
};

// Registers the program's own formats on a fresh manager, opens the file through them and loads it
// whole into memory. The length is narrowed to int for the buffer, which is ample for clips of a
// few seconds.
ReadBack readBack (const juce::File& file)
{
    juce::AudioFormatManager manager;
    registerAudioFileFormats (manager);
    auto reader = openAudioFile (manager, file);
    ReadBack result;
    if (reader == nullptr)
        return result;

    result.formatName = reader->getFormatName();
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.channels = (int) reader->numChannels;
    result.floatingPoint = reader->usesFloatingPointData;
    result.length = reader->lengthInSamples;
    // The buffer must get its size before the read, which fills it from sample 0 over the full
    // length.
    result.samples.setSize (result.channels, (int) result.length);
    reader->read (&result.samples, 0, (int) result.length, 0, true, true);
    return result;
}

/** An analysed document of the two-note voice, its second note raised 100 cents, and its
    export task. */
struct ExportFixture
{
    /** The voice at a rate, mono or (with the right channel at half level) stereo. */
    explicit ExportFixture (double rate = sourceRate, int channels = 1)
    {
        // createTempFile only picks an unused name, so the folder has to be created before
        // anything is written into it.
        folder = juce::File::createTempFile ("kaloret-export");
        folder.createDirectory();
        voiceFile = folder.getChildFile ("voice.wav");
        // The samples are kept as a member at the fixture's own rate. For a stereo voice they are
        // the left channel; the right one is the same signal halved.
        source = test::makeKnownNotesVoice (twoNotes, rate);
        auto right = source;
        for (auto& sample : right)
            sample *= 0.5f;
        // 32 bits keep the samples from being rounded on the way in, which the sample-exact
        // comparison with the source needs.
        test::writeWavFile (voiceFile, channels == 1 ? std::vector<std::vector<float>> { source }
                                                     : std::vector<std::vector<float>> { source, right }, rate, 32);

        document.standalone = true;
        document.hostDrivenTransport = false;
        document.realtimeRendering = false;
        // The conditions run from left to right: the file must open and the analysis jobs finish
        // before the clip, its placement and its render slot are looked up. Later code
        // dereferences all three without a check, so a test must assert opened before it goes on.
        opened = document.openAudioFile (voiceFile) && test::finishJobsAndTick (queue, factory)
                 && document.editModel.findNoteModel (0) != nullptr && document.getFirstClipPlacement() != nullptr
                 && document.renderSlots.count (0) == 1;
        // Selects note index 1 of clip 0 and shifts it by 1.0 semitone, which is 100 cents. Note 0
        // is not in the selection.
        if (opened)
            applyPitchToSelection (document.editModel, { { 0, { 1 } } }, 1.0f, true, 0);
    }

    ~ExportFixture()
    {
        // The task goes before the folder is deleted, so it no longer exists when the files it
        // worked with are removed.
        task.reset();
        folder.deleteRecursively();
    }

    /** Exports and waits; true when the export started and wrote its file. */
    bool exportTo (const juce::File& file, const AudioExportOptions& options)
    {
        // Starts out as a failure, so an export whose callback never ran cannot pass as a success.
        juce::Result outcome = juce::Result::fail ("not finished");
        if (! exportAudio (document, *task, file, options, [&outcome] (const juce::Result& r) { outcome = r; }))
            return false;
        task->waitForRender (-1);
        // finishIfDone comes first because it tells just that the run has ended, also after a
        // failed one. The outcome from the callback then decides whether the file was written.
        return task->finishIfDone() && outcome.wasOk();
    }

    /** The length the clip's placement gives at a rate: the clip's offset and frame steps,
        scaled, with the engines' tail. */
    juce::int64 voiceLength (double rate) const
    {
        const auto& slot = *document.renderSlots.at (0);
        const auto& placement = *document.getFirstClipPlacement();
        const auto& clip = *document.editModel.findNoteModel (0);
        // Counts the samples up to the clip's end at the slot's rate: the offset before the clip,
        // then one step for each committed frame.
        auto covered = (juce::int64) std::lround ((float) slot.sampleRate * clip.timeOffset);
        for (const auto step : clip.committedFrameSteps)
            covered += step;
        // The scale stretches the offset along with the frames, and the result is rounded before
        // the rate conversion. The tail of one frame less one hop is added last and is not
        // converted: 100000 samples at 44100 Hz become 200000 at 88200 Hz, and a tail of 3840
        // makes 203840.
        covered = std::llround ((double) covered * placement.scale);
        return std::llround ((double) covered * rate / slot.sampleRate) + slot.frameSize - slot.hopSize;
    }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. The queue is made from the factory, and the task takes the document, so each must
    // come after what it uses.
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { twoNotes };
    PitchTrackTask queue { factory.make() };
    DocumentCore document;
    std::unique_ptr<ExportTask> task = std::make_unique<ExportTask> (document);
    juce::File folder, voiceFile;
    std::vector<float> source;
    bool opened = false;
};

// Gives one half of a Hann window of 2 * length samples. Rising starts at exactly 0 and stays just
// below 1; falling starts at 1 and stays just above 0. With a length of 4, rising gives 0, 0.146,
// 0.5, 0.854 and falling gives 1, 0.854, 0.5, 0.146.
float hannGain (int i, int length, bool rising)
{
    const int k = rising ? i : length + i;
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) k / (float) (2 * length));
}

//==============================================================================
struct FormatCase
{
    const char* format;
    // A depth of 32 also means that the file is expected to hold floating-point samples; the other
    // depths are expected as integers.
    int bits;
    double rate;
    int channels;
    const char* framework; // the reader's format name
    // The text that soxi -t has to print for the file.
    const char* soxType;
};

class AudioExportFormats : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P (AudioExportFormats, TheFileHasTheChosenFormatAndLength)
{
    const auto c = GetParam();
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);

    AudioExportOptions options;
    options.formatName = c.format;
    options.bitsPerSample = c.bits;
    options.sampleRate = c.rate;
    options.channels = c.channels;
    const auto file = fixture.folder.getChildFile ("Export" + getAudioExportExtension (c.format));
    ASSERT_TRUE (fixture.exportTo (file, options));
    // A successful export must not raise a message.
    EXPECT_EQ (fixture.document.headlessInfoWindows.count, 0);

    const auto back = readBack (file);
    const auto expectedLength = fixture.voiceLength (c.rate);
    EXPECT_EQ (back.formatName, c.framework);
    EXPECT_EQ (back.bitsPerSample, c.bits);
    EXPECT_EQ (back.floatingPoint, c.bits == 32);
    EXPECT_DOUBLE_EQ (back.sampleRate, c.rate);
    EXPECT_EQ (back.channels, c.channels);
    EXPECT_EQ (back.length, expectedLength);
    // Guards against a file that has the right header and length but holds silence.
    EXPECT_GT (back.samples.getRMSLevel (0, 0, back.samples.getNumSamples()), 0.05f);

    // The edit is in the file at every rate: the first note as it was, the second 100 cents up.
    const std::vector<float> exported (back.samples.getReadPointer (0), back.samples.getReadPointer (0) + back.length);
    // Compares the same stretch of time in both signals, each indexed at its own rate: 0.2 to 0.9
    // s is samples 8820 to 39690 in the source and 19200 to 86400 in a 96 kHz export. A positive
    // result means that the export is higher.
    auto cents = [&] (double from, double to)
    {
        return centsBetween (medianFundamental (fixture.source, (int) (from * sourceRate), (int) (to * sourceRate), sourceRate),
                             medianFundamental (exported, (int) (from * c.rate), (int) (to * c.rate), c.rate));
    };
    EXPECT_NEAR (cents (0.2, 0.9), 0.0, 5.0);
    EXPECT_NEAR (cents (1.5, 2.2), 100.0, 5.0);

    // SoX agrees.
    const testsignals::PeerTools tools;
    // The checks above have already run at this point, so without the tool just the second opinion
    // is skipped.
    if (! tools.isInstalled ("soxi"))
        GTEST_SKIP() << "soxi is not installed";
    auto soxi = [&] (const char* flag) { return tools.run ("soxi", { flag, file.getFullPathName() }, 60.0).output.trim(); };
    EXPECT_EQ (soxi ("-t"), c.soxType);
    EXPECT_EQ (soxi ("-r"), juce::String ((int) c.rate));
    EXPECT_EQ (soxi ("-c"), juce::String (c.channels));
    EXPECT_EQ (soxi ("-b"), juce::String (c.bits));
    EXPECT_EQ (soxi ("-s"), juce::String (expectedLength));
}

// Every format appears once in mono and once in stereo. The first row keeps the source rate and
// the others convert, from 22050 Hz up to 192 kHz.
INSTANTIATE_TEST_SUITE_P (Table, AudioExportFormats, ::testing::Values (
    FormatCase { "Wav", 16, 44100.0, 1, "WAV file", "wav" },
    FormatCase { "Wav", 32, 48000.0, 2, "WAV file", "wav" },
    FormatCase { "Aiff", 24, 96000.0, 2, "AIFF file", "aiff" },
    FormatCase { "Aiff", 8, 22050.0, 1, "AIFF file", "aiff" },
    FormatCase { "Flac", 24, 88200.0, 2, "FLAC file", "flac" },
    FormatCase { "Flac", 16, 192000.0, 1, "FLAC file", "flac" }));

//==============================================================================
struct SourceCase
{
    double sourceRate;
    int sourceChannels;
    double exportRate;
};

class AudioExportSources : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P (AudioExportSources, EverySourceRateAndChannelCount)
{
    const auto c = GetParam();
    // Here the source varies, while the export is stereo in every case, so a mono source has to
    // fill both channels.
    ExportFixture fixture (c.sourceRate, c.sourceChannels);
    ASSERT_TRUE (fixture.opened);

    AudioExportOptions options;
    options.formatName = "Wav";
    options.bitsPerSample = 24;
    options.sampleRate = c.exportRate;
    options.channels = 2;
    const auto file = fixture.folder.getChildFile ("Export.wav");
    ASSERT_TRUE (fixture.exportTo (file, options));

    const auto back = readBack (file);
    EXPECT_EQ (back.length, fixture.voiceLength (c.exportRate));
    EXPECT_DOUBLE_EQ (back.sampleRate, c.exportRate);

    for (int ch = 0; ch < 2; ++ch)
    {
        const std::vector<float> exported (back.samples.getReadPointer (ch), back.samples.getReadPointer (ch) + back.length);
        // The left channel serves as the pitch reference for both output channels, since halving
        // the level does not change the pitch.
        const auto sourceHz = medianFundamental (fixture.source, (int) (1.5 * c.sourceRate), (int) (2.2 * c.sourceRate), c.sourceRate);
        const auto editedHz = medianFundamental (exported, (int) (1.5 * c.exportRate), (int) (2.2 * c.exportRate), c.exportRate);
        EXPECT_NEAR (centsBetween (sourceHz, editedHz), 100.0, 5.0) << "channel " << ch;
    }

    // A stereo source keeps its channels apart: the right one at half the level.
    const int from = (int) (0.2 * c.exportRate), count = (int) (0.6 * c.exportRate);
    // The window runs from 0.2 to 0.8 s, inside the unedited note. A mono source gives equal
    // levels and so a ratio of 1.
    const float ratio = back.samples.getRMSLevel (1, from, count) / back.samples.getRMSLevel (0, from, count);
    EXPECT_NEAR (ratio, c.sourceChannels == 2 ? 0.5f : 1.0f, 0.02f);
}

// Covers a conversion downwards from mono, an unchanged high rate, and a conversion upwards from
// stereo.
INSTANTIATE_TEST_SUITE_P (Table, AudioExportSources, ::testing::Values (
    SourceCase { 48000.0, 1, 44100.0 },
    SourceCase { 96000.0, 2, 96000.0 },
    SourceCase { 44100.0, 2, 48000.0 }));

//==============================================================================
TEST (AudioExport, AtTheSourceRateTheUneditedNoteIsTheSource)
{
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);

    AudioExportOptions options;
    options.formatName = "Wav";
    options.bitsPerSample = 32;
    const auto file = fixture.folder.getChildFile ("Export.wav");
    ASSERT_TRUE (fixture.exportTo (file, options));

    const auto back = readBack (file);
    // Asserted before the loops, because they index the file's samples directly.
    ASSERT_EQ (back.length, fixture.voiceLength (sourceRate));
    // Exact equality is meant: at the source rate and in 32 bits, nothing may resample, round or
    // resynthesise the untouched note. The range ends at 0.8 s, well ahead of the edited note at
    // 1.2 s.
    for (int i = 0; i < (int) (0.8 * sourceRate); ++i)
        ASSERT_EQ (back.samples.getSample (0, i), fixture.source[(size_t) i]) << i;

    // The raised note differs.
    float difference = 0.0f;
    for (int i = (int) (1.5 * sourceRate); i < (int) (2.2 * sourceRate); ++i)
        difference = std::max (difference, std::abs (back.samples.getSample (0, i) - fixture.source[(size_t) i]));
    EXPECT_GT (difference, 0.05f);
}

TEST (AudioExport, ANoteSungToTheEndOfTheTakeKeepsItsEnd)
{
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);

    AudioExportOptions options;
    options.formatName = "Wav";
    options.bitsPerSample = 32;
    const auto file = fixture.folder.getChildFile ("Export.wav");
    ASSERT_TRUE (fixture.exportTo (file, options));
    const auto back = readBack (file);
    ASSERT_EQ (back.length, fixture.voiceLength (sourceRate));

    // The placement ends at its last frame, before the take's last samples; the raised note
    // sounds on to the take's end, and the engines' tail dies away inside the file.
    const int clipEnd = fixture.document.renderSlots.at (0)->endSample;
    const int takeEnd = (int) fixture.source.size();
    // The test needs a real gap between the placement's end and the take's end; without one, the
    // check of the samples in between would prove nothing.
    ASSERT_LT (clipEnd + 64, takeEnd);
    const float before = back.samples.getMagnitude (0, clipEnd - 256, 256);
    EXPECT_GT (before, 0.1f);
    // Sound that stopped at the placement's end would leave this stretch silent. Its peak has to
    // reach at least half that of the 256 samples before it.
    EXPECT_GT (back.samples.getMagnitude (0, clipEnd, takeEnd - clipEnd), 0.5f * before);
    EXPECT_GT (back.samples.getMagnitude (0, takeEnd, 256), 0.0f);
    // The last 512 samples must be under 1 % of the level before the clip's end, so the file does
    // not stop in the middle of a sound.
    EXPECT_LT (back.samples.getMagnitude (0, (int) back.length - 512, 512), 0.01f * before);
}

TEST (AudioExport, AMovedOrStretchedClipExportsItsOwnLength)
{
    struct Case { const char* what; float timeOffset; double scale; };
    const Case cases[] = { { "moved", 0.25f, 1.0 }, { "stretched", 0.0f, 1.25 }, { "both", 0.1f, 0.8 } };

    for (const auto& c : cases)
    {
        ExportFixture fixture;
        ASSERT_TRUE (fixture.opened);
        auto& document = fixture.document;
        auto& clip = *document.editModel.findNoteModel (0);
        auto& placement = *document.getFirstClipPlacement();
        // Both offsets are set to the same value, so the current and the committed state of the
        // clip agree.
        clip.timeOffset = clip.committedTimeOffset = c.timeOffset;
        placement.scale = c.scale;
        // The length is refreshed after the scale has changed and before the engine is updated
        // from the placement.
        placement.updateLength();
        document.updateClipPlacementEngine (0);

        AudioExportOptions options;
        options.formatName = "Wav";
        options.bitsPerSample = 32;
        const auto file = fixture.folder.getChildFile ("Export.wav");
        ASSERT_TRUE (fixture.exportTo (file, options)) << c.what;

        const auto frames = (juce::int64) clip.committedFrameSteps.size();
        // Worked out from plain numbers rather than from the slot, so it checks voiceLength as
        // well as the file. For the last case with 400 frames: (4410 + 102400) * 0.8 = 85448, plus
        // the tail of 3840, gives 89288.
        const auto expected = std::llround ((double) (std::lround (44100.0f * c.timeOffset) + frames * 256) * c.scale)
                              + 4096 - 256;
        EXPECT_EQ (readBack (file).length, expected) << c.what;
        EXPECT_EQ (fixture.voiceLength (sourceRate), expected) << c.what;
    }
}

TEST (AudioExport, ACycleExportFadesInOnlyAfterZeroAndAlwaysFadesOut)
{
    struct Case { float start, end; int channels; bool fadesIn; };
    // All three cycles end by 1.0 s, before the edited note, so the source can be compared sample
    // by sample. The second starts at zero and therefore has no fade-in.
    const Case cases[] = { { 0.2f, 0.9f, 1, true }, { 0.0f, 0.9f, 2, false }, { 0.25f, 1.0f, 2, true } };

    for (const auto& c : cases)
    {
        ExportFixture fixture;
        ASSERT_TRUE (fixture.opened);
        fixture.document.cycleStart = c.start;
        fixture.document.cycleEnd = c.end;

        AudioExportOptions options;
        options.formatName = "Wav";
        options.bitsPerSample = 32;
        options.channels = c.channels;
        options.cycleAreaOnly = true;
        const auto file = fixture.folder.getChildFile ("Cycle.wav");
        ASSERT_TRUE (fixture.exportTo (file, options));
        EXPECT_EQ (fixture.task->fadesIn(), c.fadesIn);
        EXPECT_TRUE (fixture.task->fadesOut());

        const auto start = std::lround (c.start * sourceRate);
        const auto back = readBack (file);
        // Both edges are rounded to samples separately and no tail is added: 0.2 to 0.9 s gives
        // 39690 - 8820 = 30870 samples.
        ASSERT_EQ (back.length, std::lround (c.end * sourceRate) - start);

        // The cycle lies in the unedited note: the source, faded at the edges, on every channel.
        const int n = (int) back.length, fade = ExportTask::fadeLength;
        for (int ch = 0; ch < c.channels; ++ch)
        {
            for (int i = 0; i < n; ++i)
            {
                float gain = 1.0f;
                if (c.fadesIn && i < fade)
                    gain = hannGain (i, fade, true);
                // The fade-out starts with a gain of exactly 1 at sample n - fade and covers the
                // last sample. It replaces the gain rather than multiplying it, so this
                // expectation holds only for cycles in which the two fades do not overlap.
                if (i >= n - fade)
                    gain = hannGain (i - (n - fade), fade, false);
                // The small tolerance leaves room for rounding in the gain product. A mono source
                // exported in stereo has to give the same samples on both channels.
                ASSERT_NEAR (back.samples.getSample (ch, i), fixture.source[(size_t) (start + i)] * gain, 1.0e-6f)
                    << "channel " << ch << " sample " << i << " of the cycle from " << c.start;
            }
        }
    }
}

TEST (AudioExport, ACycleThatLeavesNothingDoesNotStart)
{
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);
    const auto file = fixture.folder.getChildFile ("Kept.wav");
    ASSERT_TRUE (file.replaceWithText ("old"));

    // One cycle ends before it starts and the other is empty.
    for (const auto& [start, end] : { std::pair { 2.0f, 1.0f }, std::pair { 1.0f, 1.0f } })
    {
        fixture.document.cycleStart = start;
        fixture.document.cycleEnd = end;
        AudioExportOptions options;
        options.formatName = "Wav";
        options.cycleAreaOnly = true;
        EXPECT_FALSE (exportAudio (fixture.document, *fixture.task, file, options));
        EXPECT_FALSE (fixture.task->isExporting());
    }
    // The refusal has to come before the target is touched, so the old contents must still be
    // there.
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (fixture.folder.getNumberOfChildFiles (juce::File::findFiles), 2); // voice and kept file
}

TEST (AudioExport, WithoutTheFirstClipNothingHappens)
{
    GlobalThreadPool pool;
    DocumentCore document;
    ExportTask task (document);
    // This is a name without a file behind it, so the check below would notice a file created by
    // the refused export.
    const auto file = juce::File::createTempFile (".wav");
    EXPECT_FALSE (exportAudio (document, task, file, {}));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (document.headlessInfoWindows.count, 0);
}

TEST (AudioExport, ExtensionsAndStartFile)
{
    EXPECT_EQ (getAudioExportExtension ("Aiff"), ".aiff");
    EXPECT_EQ (getAudioExportExtension ("Wav"), ".wav");
    EXPECT_EQ (getAudioExportExtension ("Flac"), ".flac");
    // An unknown format name falls back to the FLAC extension.
    EXPECT_EQ (getAudioExportExtension ("anything"), ".flac");

    const juce::File last ("/data/exports"), audio ("/music/take/voice.wav");
    // The last export folder wins over the audio file's folder. Without it the export goes beside
    // the audio file, and with neither it goes to the home folder.
    EXPECT_EQ (getAudioExportStartFile ("Wav", last, audio), juce::File ("/data/exports/Export.wav"));
    EXPECT_EQ (getAudioExportStartFile ("Aiff", {}, audio), juce::File ("/music/take/Export.aiff"));
    EXPECT_EQ (getAudioExportStartFile ("Flac", {}, {}),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Export.flac"));
}

//==============================================================================
/** A writer whose every write fails, as on a full disk. */
class FailingWriter  : public juce::AudioFormatWriter
{
public:
    // The base class takes ownership of the stream and deletes it, which is why the caller
    // releases its pointer.
    explicit FailingWriter (juce::OutputStream* stream) : juce::AudioFormatWriter (stream, "Failing", 44100.0, 1, 16) {}
    bool write (const int**, int) override { return false; }
};

TEST (AudioExport, AFailedExportLeavesTheOldFileAndReportsTheError)
{
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);
    const auto file = fixture.folder.getChildFile ("Kept.wav");
    ASSERT_TRUE (file.replaceWithText ("old"));
    auto& messages = fixture.document.headlessInfoWindows;

    AudioExportOptions options;
    options.formatName = "Wav";

    {
        // A folder that cannot be written.
        testsignals::ReadOnlyFolder readOnly (fixture.folder);
        // Makes sure that the folder really refuses writes; otherwise the export could succeed and
        // the test would fail for a misleading reason.
        ASSERT_TRUE (readOnly.isReadOnly());
        EXPECT_FALSE (fixture.exportTo (file, options));
    }
    // The count adds up over the whole test, so the values 1, 2 and 3 show that each failure
    // raises exactly one message.
    EXPECT_EQ (messages.count, 1);
    EXPECT_EQ (messages.title, "Error");
    EXPECT_TRUE (messages.message.contains ("Kept.wav"));

    // No writer for the options: FLAC has no 32-bit writer.
    options.formatName = "Flac";
    options.bitsPerSample = 32;
    EXPECT_FALSE (fixture.exportTo (file, options));
    EXPECT_EQ (messages.count, 2);
    EXPECT_EQ (messages.title, "Error");

    // A writer that fails while writing.
    auto target = std::make_unique<FileReplacement> (file);
    // The stream must be opened while target still holds the replacement, because start takes over
    // both the target and the writer. The task is started directly here, as the options offer no
    // way to choose a failing writer.
    auto writer = std::make_unique<FailingWriter> (target->openStream (32768).release());
    // Starts out as a success, so the failure checked below can only have come from the callback.
    juce::Result outcome = juce::Result::ok();
    ASSERT_TRUE (fixture.task->start (std::move (target), std::move (writer), *fixture.document.getFirstClipPlacement(),
                                      *fixture.document.renderSlots.at (0), {}, -1.0, -1.0,
                                      [&outcome] (const juce::Result& r) { outcome = r; }));
    fixture.task->waitForRender (-1);
    // True although the export failed: the return value says that the run is over, not how it
    // went.
    EXPECT_TRUE (fixture.task->finishIfDone());
    EXPECT_TRUE (outcome.failed());
    EXPECT_EQ (messages.count, 3);
    EXPECT_EQ (messages.title, "Error");

    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (fixture.folder.getNumberOfChildFiles (juce::File::findFiles), 2); // no temporary file left
}

TEST (AudioExport, AnExportOverwritesALongerOldFile)
{
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);
    const auto file = fixture.folder.getChildFile ("Old.wav");
    // Four million bytes are far more than a voice of about 2.4 s needs in 16 bits, so leftovers
    // of the old file would break the size limit below.
    juce::MemoryBlock big (4000000, true);
    ASSERT_TRUE (file.replaceWithData (big.getData(), big.getSize()));

    AudioExportOptions options;
    options.formatName = "Wav";
    ASSERT_TRUE (fixture.exportTo (file, options));
    const auto back = readBack (file);
    EXPECT_EQ (back.length, fixture.voiceLength (sourceRate));
    // Allows two bytes for each sample of a mono 16-bit file, plus 1024 bytes for the headers.
    EXPECT_LT (file.getSize(), back.length * 2 + 1024); // nothing of the old contents left behind
}

//==============================================================================
TEST (BackgroundMix, GainLaw)
{
    struct Case { float crossFade, pan, voice, left, right; };
    // A positive cross-fade lowers the voice and a negative one the background; in the middle both
    // are at full level. Pan lowers the side it points away from. The two multiply for the
    // background: at -50 and -50 the left is 0.5 * 1 = 0.5 and the right 0.5 * 0.5 = 0.25.
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f },
        { 50.0f, 0.0f, 0.5f, 1.0f, 1.0f },
        { 100.0f, 0.0f, 0.0f, 1.0f, 1.0f },
        { -50.0f, 0.0f, 1.0f, 0.5f, 0.5f },
        { -100.0f, 0.0f, 1.0f, 0.0f, 0.0f },
        { 0.0f, -100.0f, 1.0f, 1.0f, 0.0f },
        { 0.0f, 50.0f, 1.0f, 0.5f, 1.0f },
        { -50.0f, -50.0f, 1.0f, 0.5f, 0.25f },
        { 25.0f, 100.0f, 0.75f, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto gains = backgroundMixGains (c.crossFade, c.pan);
        EXPECT_FLOAT_EQ (gains.voice, c.voice) << c.crossFade << " " << c.pan;
        EXPECT_FLOAT_EQ (gains.left, c.left) << c.crossFade << " " << c.pan;
        EXPECT_FLOAT_EQ (gains.right, c.right) << c.crossFade << " " << c.pan;
    }
}

TEST (BackgroundMix, MixesUntilTheBackgroundEnds)
{
    std::vector<float> values (1000);
    // Each sample holds its own index, so a mixed value shows which background position it came
    // from.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (float) i;
    juce::AudioBuffer<float> backgroundBuffer (1, 1000);
    backgroundBuffer.copyFrom (0, 0, values.data(), 1000);
    juce::MemoryAudioSource background (backgroundBuffer, false);
    background.prepareToPlay (256, 44100.0);

    juce::AudioBuffer<float> block (2, 256), scratch (2, 256);
    juce::int64 mixed = 0;
    const auto gains = backgroundMixGains (50.0f, -50.0f); // voice 0.5, left 1, right 0.5

    block.clear();
    block.setSample (0, 10, 2.0f);
    mixBackgroundTrack (block, 0, 100, &background, 1, 1000, mixed, gains, scratch);
    // The position is passed by reference and moves on by the number of samples mixed, ready for
    // the next block.
    EXPECT_EQ (mixed, 100);
    EXPECT_FLOAT_EQ (block.getSample (0, 10), 1.0f + 10.0f);  // voice halved, background added
    EXPECT_FLOAT_EQ (block.getSample (1, 10), 5.0f);          // mono background on the right, half
    EXPECT_FLOAT_EQ (block.getSample (0, 150), 0.0f);         // beyond the count

    // A block that would reach the end is left alone.
    mixed = 950;
    block.clear();
    block.setSample (0, 0, 1.0f);
    mixBackgroundTrack (block, 0, 50, &background, 1, 1000, mixed, gains, scratch);
    EXPECT_EQ (mixed, 950);
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 1.0f);
}

TEST (AudioExport, ALongerBackgroundLengthensTheExportAndPlaysInStep)
{
    ExportFixture fixture;
    ASSERT_TRUE (fixture.opened);

    // A 4-second stereo background: a 1 kHz tone on the left, 500 Hz on the right.
    const int backgroundLength = (int) (4.0 * sourceRate);
    std::vector<float> left (backgroundLength), right (backgroundLength);
    for (int i = 0; i < backgroundLength; ++i)
    {
        left[(size_t) i] = 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sourceRate);
        right[(size_t) i] = 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 500.0 * i / sourceRate);
    }
    const auto backgroundFile = fixture.folder.getChildFile ("background.wav");
    ASSERT_TRUE (test::writeWavFile (backgroundFile, { left, right }, sourceRate, 32));

    AudioExportOptions options;
    options.formatName = "Wav";
    options.bitsPerSample = 32;
    options.channels = 2;
    options.includeBackground = true;
    // A cross-fade of 100 silences the voice, and a pan of -100 gives a left gain of 1 and a right
    // gain of 0, so the left tone can be compared alone.
    options.background = { backgroundFile, 100.0f, -100.0f }; // background only, all on the left
    const auto file = fixture.folder.getChildFile ("Mix.wav");
    ASSERT_TRUE (fixture.exportTo (file, options));

    auto back = readBack (file);
    // The voice lasts about 2.4 s and the background 4 s, so the longer one sets the length:
    // 176400 samples.
    ASSERT_EQ (back.length, backgroundLength);
    // Stops 0.1 s before the end, because a block that would reach the background's end is not
    // mixed.
    for (int i = 1000; i < (int) (3.9 * sourceRate); ++i)
    {
        ASSERT_NEAR (back.samples.getSample (0, i), left[(size_t) i], 1.0e-4f) << i;
        ASSERT_NEAR (back.samples.getSample (1, i), 0.0f, 1.0e-6f) << i;
    }

    // A cycle from 1 s: the background starts at 1 s too, not at its beginning.
    fixture.document.cycleStart = 1.0f;
    fixture.document.cycleEnd = 2.0f;
    options.cycleAreaOnly = true;
    ASSERT_TRUE (fixture.exportTo (file, options));
    back = readBack (file);
    // The cycle sets the length even though the background is longer: 1 s at 44100 Hz.
    ASSERT_EQ (back.length, (juce::int64) sourceRate);
    for (int i = 1000; i < 40000; ++i)
        ASSERT_NEAR (back.samples.getSample (0, i), left[(size_t) (44100 + i)], 1.0e-4f) << i;
}

} // namespace
} // namespace kaloret
