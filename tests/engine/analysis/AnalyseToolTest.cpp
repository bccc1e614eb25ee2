/*
 * Checks the analysis tool on seeded sung melodies and on bad or empty input. Most tests follow
 * one path: singMelody makes the audio, channelsOf copies it for an in-memory reader,
 * analyseReader turns that into a clip, and the clip is then read as JSON, scored against the true
 * notes or rendered again. A render needs both the reader and the clip made from it. The other
 * tests cover number formatting, error texts and the exit codes of the built program.
 */
#include "support/AnalyseTool.h"
#include "support/AudioFileIO.h"
#include "support/JsonNumber.h"
#include "support/MelodyMaker.h"
#include "support/MemoryAudioReader.h"
#include "support/PitchMetrics.h"
#include "support/SeededRandom.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace kaloret::testsignals
{
namespace
{

// Range and seed go to both the melody and the voice, so the notes are chosen from the same range
// as the voice that sings them.
GeneratedVoice singMelody (std::uint64_t seed, VoiceRange range, double duration, double rate = 44100.0, int channels = 1)
{
    MelodySettings melody;
    melody.range = range;
    melody.seed = seed;
    melody.duration = duration;
    VoiceSettings settings;
    settings.range = range;
    settings.seed = seed;
    settings.sampleRate = rate;
    settings.numChannels = channels;
    return VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
}

// Copies the samples, so that the reader does not depend on the buffer. A channel without samples
// becomes an empty vector and still counts as a channel.
std::vector<std::vector<float>> channelsOf (const juce::AudioBuffer<float>& audio)
{
    std::vector<std::vector<float>> channels;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        channels.emplace_back (audio.getReadPointer (ch), audio.getReadPointer (ch) + audio.getNumSamples());

    return channels;
}

// Sums over first up to but not including end. A signal energy of 100 against an error energy of
// 0.01 gives 40 dB. The floor of 1e-20 keeps the division finite when both signals are equal, and
// a silent reference gives minus infinity, which fails a minimum.
double signalToErrorDb (const float* reference, const float* estimate, int first, int end)
{
    double signal = 0.0, error = 0.0;

    for (int i = first; i < end; ++i)
    {
        // Widened before multiplying and subtracting, so that float rounding does not add to the
        // small error being measured.
        signal += (double) reference[i] * reference[i];
        error += ((double) reference[i] - estimate[i]) * ((double) reference[i] - estimate[i]);
    }

    return 10.0 * std::log10 (signal / std::max (error, 1e-20));
}

//==============================================================================
TEST (AnalyseToolTest, JsonNumbersReadAsPrintfWritesThem)
{
    // The files that tools and scripts compare must not change by a character: halfway
    // cases at the ninth digit (rounded to even), exponents, signed zeros, denormals,
    // floats widened, the extremes, and random values of every magnitude.
    std::vector<double> values { 0.0, -0.0, 1.0, -1.0, 0.1, 44100.0, 96000.0, 1.0e-5, 1.0e-4, 1.0e16, 123456789.0,
                                 1234567885.0, 1234567895.0, 1234567845.0, 9999999995.0, 0.5, 2.5e-7, 293.664764,
                                 (double) 0.00580498866f, 1.0 / 3.0, std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                                 (double) std::numeric_limits<float>::min(), (double) std::numeric_limits<float>::max() };
    SeededRandom random (9);

    for (int i = 0; i < 2000; ++i)
    {
        // The exponent is drawn evenly, so small magnitudes come as often as large ones. A plain
        // draw up to 1e12 would leave almost no values below 1.
        const auto value = random.nextRange (-1.0, 1.0) * std::pow (10.0, random.nextRange (-12.0, 12.0));
        values.push_back (value);
        // A float widened again has digits far beyond the ninth, so it rounds differently from the
        // double it came from.
        values.push_back ((double) (float) value);
    }

    for (auto value : values)
    {
        char expected[64];
        // The longest text of this format has 16 characters, sign and three-digit exponent
        // included, so 64 bytes hold it with its end mark.
        std::snprintf (expected, sizeof (expected), "%.9g", value);
        EXPECT_EQ (formatJsonNumber (value), expected);
    }

    // JSON has no notation for NaN or infinity; printing them as printf does would make the whole
    // text unparsable.
    EXPECT_EQ (formatJsonNumber (std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ (formatJsonNumber (-std::numeric_limits<double>::infinity()), "null");
}

TEST (AnalyseToolTest, TheJsonHoldsFramesPitchVoicingAndNotes)
{
    const auto voice = singMelody (5, VoiceRange::child, 3.0);
    test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
    const auto clip = AnalyseTool::analyseReader (reader);
    ASSERT_TRUE (clip.error.isEmpty());

    // Read back through a parser, so the test depends on the names and values and not on spacing
    // or order.
    const auto json = juce::JSON::parse (AnalyseTool::toJson (clip));
    ASSERT_TRUE (json.isObject());
    EXPECT_EQ ((double) json["sampleRate"], 44100.0);

    const auto* times = json["frameTimes"].getArray();
    const auto* f0 = json["f0"].getArray();
    const auto* voicing = json["voicing"].getArray();
    const auto* notes = json["notes"].getArray();
    // getArray gives null for a property that is absent or not an array, so this has to stop the
    // test before the pointers are used.
    ASSERT_TRUE (times != nullptr && f0 != nullptr && voicing != nullptr && notes != nullptr);

    const auto frames = (int) clip.analysis.fundamentalBins.size();
    // One frame for each started block of 256 samples: 1000 samples give 1255 / 256 = 4 frames,
    // the last of them partly filled.
    EXPECT_EQ (frames, (voice.audio.getNumSamples() + 255) / 256);
    ASSERT_EQ (times->size(), frames);
    ASSERT_EQ (f0->size(), frames);
    ASSERT_EQ (voicing->size(), frames);

    for (int k = 0; k < frames; ++k)
    {
        // Frame times lie half a block before multiples of 256: frame 0 is at -128 samples, about
        // -2.9 ms, and frame 1 at +128.
        EXPECT_NEAR ((double) (*times)[k], (k * 256.0 - 128.0) / 44100.0, 1e-7);   // nine digits
        const bool voiced = (int) (*voicing)[k] == 1;
        EXPECT_EQ (voiced, (bool) clip.analysis.voicedFlags[(size_t) k]);

        // The analysis keeps pitch in bins of 44100 / 4096, about 10.77 Hz, while the JSON has Hz:
        // bin 20 would be written as about 215.33. An unvoiced frame is written as exactly 0,
        // whatever its bin holds.
        if (voiced)
            EXPECT_NEAR ((double) (*f0)[k], clip.analysis.fundamentalBins[(size_t) k] * 44100.0 / 4096.0, 1e-3);
        else
            EXPECT_EQ ((double) (*f0)[k], 0.0);
    }

    // Notes tile the clip; each names its onset, offset and pitch.
    ASSERT_EQ (notes->size(), (int) clip.notes.size());
    ASSERT_FALSE (notes->isEmpty());
    // The first note begins at the time of frame 0, which is before the first sample and not at
    // zero.
    EXPECT_NEAR ((double) (*notes)[0]["onset"], -128.0 / 44100.0, 1e-7);

    for (int j = 0; j < notes->size(); ++j)
    {
        const auto& note = (*notes)[j];
        EXPECT_LT ((double) note["onset"], (double) note["offset"]);
        EXPECT_TRUE (note.hasProperty ("pitch"));

        // Exact equality holds because equal times are printed as equal text. A gap or an overlap
        // between neighbours would show here.
        if (j > 0)
            EXPECT_EQ ((double) note["onset"], (double) (*notes)[j - 1]["offset"]);
    }
}

TEST (AnalyseToolTest, GeneratedMelodiesComeOutWithTheirNotes)
{
    struct Case { std::uint64_t seed; VoiceRange range; double rate; };
    // The two lower voices and rates are joined by a clip at 96000 Hz, to show that note times
    // also hold when the input rate is not 44100.
    const Case cases[] = {
        { 2, VoiceRange::child, 44100.0 },
        { 9, VoiceRange::man, 44100.0 },
        { 5, VoiceRange::child, 96000.0 },
    };

    for (const auto& c : cases)
    {
        const auto voice = singMelody (c.seed, c.range, 6.0, c.rate);
        test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
        const auto clip = AnalyseTool::analyseReader (reader);
        const auto scores = scoreNoteOnsets (voice.truth.getNotes(), clip.getSungNotes());
        // The F-measure weighs missed and invented notes alike. With ten notes sung and ten found,
        // nine matches give 2 x 9 / 20 = 0.9, right at the limit.
        EXPECT_GE (scores.fMeasure, 0.9) << "seed " << c.seed << " at " << c.rate << " Hz: " << scores.matchedNotes
                                         << " of " << scores.referenceNotes << " notes, " << scores.estimatedNotes << " found";
    }
}

TEST (AnalyseToolTest, MissingAndUnreadableFilesGiveAClearError)
{
    const ScratchDirectory scratch;
    const auto missing = scratch.getFile ("missing.wav");
    const auto text = scratch.getFile ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    // A file of length zero exists, so it must be reported as unreadable and not as missing.
    const auto empty = scratch.getFile ("empty.wav");
    ASSERT_TRUE (empty.create());

    EXPECT_TRUE (AnalyseTool::analyseFile (missing).error.startsWith ("no such file"));
    EXPECT_TRUE (AnalyseTool::analyseFile (text).error.startsWith ("not a readable audio file"));
    EXPECT_TRUE (AnalyseTool::analyseFile (empty).error.startsWith ("not a readable audio file"));
    EXPECT_TRUE (AnalyseTool::renderFile (missing, scratch.getFile ("out.wav"), {}).startsWith ("no such file"));
    EXPECT_TRUE (AnalyseTool::renderFile (text, scratch.getFile ("out.wav"), {}).startsWith ("not a readable audio file"));
    // Checked after both failed renders: an error in the input must leave no output file that
    // could be taken for a result.
    EXPECT_FALSE (scratch.getFile ("out.wav").exists());
}

TEST (AnalyseToolTest, TheProgramExitsWithAMessageOnBadInput)
{
    const juce::File program (juce::String (KALORET_BINARY_DIR) + "/bench/tool-analyse/kaloret-analyse");

    // The program is a separate build target, so its absence skips the test instead of failing it.
    if (! program.existsAsFile())
        GTEST_SKIP() << "kaloret-analyse is not built here";

    const ScratchDirectory scratch;
    const auto text = scratch.getFile ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    // Exit code 1 stands for input that cannot be used, such as a bad file or a value that is no
    // number, and 2 for a wrong set of arguments, which prints the usage.
    struct Case { juce::StringArray arguments; int exitCode; const char* message; };
    const Case cases[] = {
        { { scratch.getFile ("missing.wav").getFullPathName() }, 1, "no such file" },
        { { text.getFullPathName() }, 1, "not a readable audio file" },
        { { text.getFullPathName(), "--render", scratch.getFile ("o.wav").getFullPathName() }, 1, "not a readable audio file" },
        { { text.getFullPathName(), "--stretch", "x", "--render", "o.wav" }, 1, "not a number" },
        { {}, 2, "usage" },
        { { "a.wav", "--pitch-cents", "10" }, 2, "usage" },   // a change without a render
    };

    for (const auto& c : cases)
    {
        juce::ChildProcess child;
        auto arguments = c.arguments;
        // ChildProcess takes the program as the first element of the list. The case is const,
        // hence the copy.
        arguments.insert (0, program.getFullPathName());
        // Standard error alone is captured, so a message printed to standard output would fail the
        // check below.
        ASSERT_TRUE (child.start (arguments, juce::ChildProcess::wantStdErr));
        // Reading comes before waiting: a child that fills the pipe would block until somebody
        // reads, and the wait would then time out.
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (20000));
        EXPECT_EQ ((int) child.getExitCode(), c.exitCode) << arguments.joinIntoString (" ");
        EXPECT_TRUE (output.contains (c.message)) << output;
    }
}

//==============================================================================
TEST (AnalyseToolTest, ARenderWithoutChangeGivesTheInputBack)
{
    struct Case { double rate; int channels; double minimumDb; };
    const Case cases[] = {
        { 44100.0, 1, 40.0 },   // 55 dB measured
        { 48000.0, 2, 40.0 },
        { 96000.0, 1, 30.0 },
    };

    for (const auto& c : cases)
    {
        const auto voice = singMelody (4, VoiceRange::woman, 2.5, c.rate, c.channels);
        test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
        const auto clip = AnalyseTool::analyseReader (reader);
        const auto output = AnalyseTool::render (reader, clip, {});

        ASSERT_EQ (output.getNumChannels(), c.channels);
        ASSERT_EQ (output.getNumSamples(), voice.audio.getNumSamples());
        // Leaves out 0.2 s at each end, 8820 samples at 44100 Hz, so that the limit applies to the
        // inside of the clip and not to its edges.
        const auto edge = (int) (0.2 * c.rate);

        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_GE (signalToErrorDb (voice.audio.getReadPointer (ch), output.getReadPointer (ch), edge,
                                        output.getNumSamples() - edge), c.minimumDb)
                << c.rate << " Hz, channel " << ch;
    }
}

TEST (AnalyseToolTest, ARenderMovesEveryNoteByThePitchChange)
{
    const auto voice = singMelody (2, VoiceRange::child, 3.0);
    test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
    const auto clip = AnalyseTool::analyseReader (reader);
    RenderChange change;
    // One semitone up, a frequency ratio of about 1.0595.
    change.pitchCents = 100.0;
    const auto output = AnalyseTool::render (reader, clip, change);

    test::MemoryAudioReader renderedReader (channelsOf (output), voice.sampleRate);
    const auto again = AnalyseTool::analyseReader (renderedReader);

    // Frame by frame over the steady voiced frames of both analyses.
    int compared = 0;
    double sum = 0.0;

    // Starting at 4 keeps k - 4 from wrapping below zero, and k + 4 < size is used because size -
    // 4 would wrap for a clip of fewer than four frames. The second analysis may have another
    // frame count, so it has its own bound.
    for (size_t k = 4; k + 4 < clip.f0.size() && k < again.f0.size(); ++k)
    {
        // Voicing four frames to either side keeps frames near the start or end of a voiced
        // stretch out of the mean.
        const bool steady = clip.voiced[k - 4] && clip.voiced[k + 4] && again.voiced[k];

        if (! steady || clip.f0[k] <= 0.0f || again.f0[k] <= 0.0f)
            continue;

        sum += centsBetween (clip.f0[k], again.f0[k]);
        ++compared;
    }

    // Guards the division below, and makes sure that the mean rests on more than 100 frames, about
    // 0.6 s of singing.
    ASSERT_GT (compared, 100);
    // The limit is on the mean, so single frames may stray further than 5 cents.
    EXPECT_NEAR (sum / compared, 100.0, 5.0);
}

TEST (AnalyseToolTest, AStretchLengthensTheNotes)
{
    // At 22050 Hz the clip has to be analysed at another rate than its own, which the checks below
    // tell apart.
    const auto voice = singMelody (3, VoiceRange::man, 2.0, 22050.0);
    test::MemoryAudioReader reader (channelsOf (voice.audio), voice.sampleRate);
    const auto clip = AnalyseTool::analyseReader (reader);
    RenderChange change;
    change.stretch = 1.5;
    const auto output = AnalyseTool::render (reader, clip, change);

    // The notes cover the whole clip, so everything is stretched; the clip keeps its own rate.
    EXPECT_EQ (clip.analysis.analysisRate, 44100.0);
    // Counted at the clip's own rate: 44100 input samples must give 66150, within 441. Output left
    // at the analysis rate would be twice as long.
    EXPECT_NEAR ((double) output.getNumSamples(), 1.5 * voice.audio.getNumSamples(), 0.01 * voice.audio.getNumSamples());
    // Silence of the right length would pass the check above, so the output must also have some
    // level.
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.1f);
}

TEST (AnalyseToolTest, AnEmptyClipRendersToNothing)
{
    // Two channels without samples: the channel count has to survive although there is nothing to
    // analyse, and an empty clip is no error.
    test::MemoryAudioReader reader ({ {}, {} }, 44100.0);
    const auto clip = AnalyseTool::analyseReader (reader);
    EXPECT_TRUE (clip.error.isEmpty());
    EXPECT_TRUE (clip.notes.empty());
    EXPECT_TRUE (clip.frameTimes.empty());

    const auto output = AnalyseTool::render (reader, clip, {});
    EXPECT_EQ (output.getNumChannels(), 2);
    EXPECT_EQ (output.getNumSamples(), 0);
}

} // namespace
} // namespace kaloret::testsignals
