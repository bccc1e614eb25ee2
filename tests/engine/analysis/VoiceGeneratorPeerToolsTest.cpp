/*
 * Checks generated voices against outside command-line programs, and checks the PeerTools wrapper
 * that runs them. The typical path is to generate a voice with known pitch or notes, write it to a
 * scratch folder, run a program on the file and compare its parsed output with the truth. Tests
 * that need a program skip when it is not installed; those for lookup and parsing need none. A
 * run's success is asserted before its results are read. The ScratchDirectory has to outlive the
 * run, because its files go with it.
 */
#include "VoiceGeneratorTestTools.h"

#include "support/AudioFileIO.h"
#include "support/MelodyMaker.h"
#include "support/PeerTools.h"
#include "support/PitchMetrics.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kaloret::testsignals
{

namespace
{
    /** Writes the take into the scratch folder and returns the file. */
    juce::File writeTake (const ScratchDirectory& scratch, const juce::String& name, const GeneratedVoice& voice)
    {
        const auto file = scratch.getFile (name);
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is recorded here and the file is returned all the same.
        const auto error = AudioFileIO::writeWav (file, voice.audio, voice.sampleRate);
        EXPECT_TRUE (error.isEmpty()) << error;
        return file;
    }

    // Takes its own copy because it sorts. For an even count it gives the upper of the two middle
    // values: 1, 2, 3, 4 gives 3.
    double median (std::vector<double> values)
    {
        // Without this an empty list would be indexed at 0.
        if (values.empty())
            return 0.0;
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }
} // namespace

//==============================================================================
TEST (VoiceGeneratorPeerTools, MissingProgramsAreReportedAsNotInstalled)
{
    // The search list names just a folder that does not exist, so the outcome is the same on a
    // machine that has these programs.
    const PeerTools nowhere (juce::StringArray { "/nonexistent-kaloret-folder" });
    EXPECT_FALSE (nowhere.isInstalled ("sox"));

    const auto run = nowhere.run ("sox", { "--version" });
    EXPECT_FALSE (run.installed);
    EXPECT_FALSE (run.started);
    EXPECT_FALSE (run.succeeded());
    EXPECT_TRUE (run.problem.contains ("not installed")) << run.problem;

    // The input file is missing as well, yet the reported problem must be the missing program.
    const auto file = juce::File ("/nonexistent-kaloret-folder/take.wav");
    const auto pitch = nowhere.runAubioPitch (file);
    EXPECT_FALSE (pitch.run.installed);
    EXPECT_TRUE (pitch.track.f0.empty());
    EXPECT_TRUE (nowhere.runAubioNotes (file).run.problem.contains ("not installed"));
    EXPECT_TRUE (nowhere.runPraatPitch (file).run.problem.contains ("not installed"));
    EXPECT_TRUE (nowhere.runRubberband (file, file, {}).problem.contains ("not installed"));

    // Names with a path in them are never looked up.
    EXPECT_FALSE (PeerTools().isInstalled ("/bin/sh"));
    EXPECT_FALSE (PeerTools().isInstalled ("../sh"));
}

TEST (VoiceGeneratorPeerTools, ArgumentsReachTheProgramUntouchedByAnyShell)
{
    const PeerTools tools;
    if (! tools.isInstalled ("printf"))
        GTEST_SKIP() << "printf not installed";

    // printf repeats its format for the arguments left over, so each of the four comes back
    // followed by a bar. A shell would have run the substitution, expanded the star and stripped
    // the quotes.
    const auto run = tools.run ("printf", { "%s|", "a b", "$(echo no);", "*", "'q'" });
    ASSERT_TRUE (run.succeeded()) << run.problem;
    EXPECT_EQ (run.output, "a b|$(echo no);|*|'q'|");
    EXPECT_GE (run.wallSeconds, 0.0);
}

TEST (VoiceGeneratorPeerTools, ReportsFailuresAndTimeouts)
{
    const PeerTools tools;
    if (! tools.isInstalled ("sox") || ! tools.isInstalled ("sleep"))
        GTEST_SKIP() << "sox or sleep not installed";

    // The program starts and then fails on its missing input, which must look different from a
    // program that is not installed: started is true, the exit code is not 0 and sox's own message
    // is kept.
    const auto failed = tools.runSox ({ "/nonexistent-kaloret-folder/in.wav", "-n", "stat" });
    EXPECT_TRUE (failed.started);
    EXPECT_NE (failed.exitCode, 0);
    EXPECT_FALSE (failed.succeeded());
    EXPECT_FALSE (failed.problem.isEmpty());
    EXPECT_FALSE (failed.errorOutput.isEmpty());

    // The limit is 0.2 s against a sleep of 30 s. The bound of 10 s leaves a slow machine time to
    // end the child, but still fails if the call waits for the sleep to finish.
    const auto slow = tools.run ("sleep", { "30" }, 0.2);
    EXPECT_TRUE (slow.timedOut);
    EXPECT_FALSE (slow.succeeded());
    EXPECT_LT (slow.wallSeconds, 10.0);
}

TEST (VoiceGeneratorPeerTools, TimesTheChildsCpu)
{
    const PeerTools tools;
    if (! tools.isInstalled ("sox"))
        GTEST_SKIP() << "sox not installed";

    // Both -n stand for null files, so nothing is read from or written to disk. Thirty seconds at
    // 96000 Hz are 2,880,000 samples, enough work for the CPU time to show above zero.
    const auto run = tools.runSox ({ "-n", "-r", "96000", "-n", "synth", "30", "sine", "440", "gain", "-3" });
    ASSERT_TRUE (run.succeeded()) << run.problem;
    EXPECT_GT (run.cpuSeconds, 0.0);
    EXPECT_GT (run.wallSeconds, 0.0);
}

//==============================================================================
TEST (VoiceGeneratorPeerTools, ParsesThePeersOutputs)
{
    // Of the five lines, the blank one and the one without numbers are dropped, and the negative
    // pitch of the last becomes 0, meaning unvoiced.
    const auto pitch = PeerTools::parseAubioPitch ("0.000000 0.000000\n0.005805 238.337860\n\nnot a line\n0.011610 -5\n");
    ASSERT_EQ (pitch.times.size(), 3u);
    EXPECT_DOUBLE_EQ (pitch.times[1], 0.005805);
    EXPECT_FLOAT_EQ (pitch.f0[1], 238.33786f);
    EXPECT_EQ (pitch.f0[2], 0.0f);

    // A note line holds pitch, onset and offset; the first and last lines have a single number and
    // are dropped. The pitch stays a MIDI note number, 57 being 220 Hz, and is not turned into Hz.
    const auto notes = PeerTools::parseAubioNotes ("0.029025\n57.000000\t0.029025\t0.638549\n64.000000\t0.638549\t1.004263\n0.9\n");
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].pitch, 57.0);
    EXPECT_DOUBLE_EQ (notes[0].onset, 0.029025);
    EXPECT_DOUBLE_EQ (notes[1].offset, 1.004263);

    const auto praat = PeerTools::parsePraatPitch ("0.020000 220.0005\n0.030000 0.0000\n");
    ASSERT_EQ (praat.f0.size(), 2u);
    EXPECT_FLOAT_EQ (praat.f0[0], 220.0005f);
    EXPECT_EQ (praat.f0[1], 0.0f);
}

//==============================================================================
struct PeerPitchCase
{
    VoiceRange range;
    Vowel vowel;
    double f0;
};

class VoiceGeneratorAubioPitch : public ::testing::TestWithParam<PeerPitchCase>
{
};

TEST_P (VoiceGeneratorAubioPitch, AubioHearsTheAskedF0)
{
    const PeerTools tools;
    if (! tools.isInstalled ("aubiopitch"))
        GTEST_SKIP() << "aubiopitch not installed";

    const auto& c = GetParam();
    VoiceSettings settings;
    settings.range = c.range;
    const auto voice = VoiceGenerator::generate (makeSteadyNote (c.f0, c.vowel, 0.05, 0.75, 0.8), settings);
    const ScratchDirectory scratch;
    const auto result = tools.runAubioPitch (writeTake (scratch, "steady.wav", voice));
    ASSERT_TRUE (result.run.succeeded()) << result.run.problem;

    // Frames between 0.2 s and 0.6 s keep clear of the note's start and end, where a pitch reading
    // is least steady.
    std::vector<double> middle;
    for (size_t i = 0; i < result.track.times.size(); ++i)
        if (result.track.times[i] > 0.2 && result.track.times[i] < 0.6)
            middle.push_back (result.track.f0[i]);
    // The median of an empty list is 0, so enough frames must be there before it means anything.
    ASSERT_GT (middle.size(), 30u);
    // 20 cents are about 1.2 %, or 3 Hz at 262 Hz; an octave error would be 1200 cents. The median
    // lets a few stray frames pass.
    EXPECT_NEAR (centsBetween (c.f0, median (middle)), 0.0, 20.0);
}

INSTANTIATE_TEST_SUITE_P (Voices, VoiceGeneratorAubioPitch,
                          ::testing::Values (PeerPitchCase { VoiceRange::man, Vowel::o, 130.0 },
                                             PeerPitchCase { VoiceRange::woman, Vowel::a, 262.0 },
                                             PeerPitchCase { VoiceRange::child, Vowel::i, 600.0 }));

TEST (VoiceGeneratorPeerTools, AubioPitchTimesAreTheCentresOfItsWindows)
{
    // A tone from 1 s to 2 s between silences: the voiced frames aubio reports lie evenly
    // around its middle, so a printed time is the centre of that frame's window (not the
    // start of a hop, which would put them 17 ms late).
    const PeerTools tools;
    if (! tools.isInstalled ("aubiopitch"))
        GTEST_SKIP() << "aubiopitch not installed";

    const double rate = 44100.0;
    juce::AudioBuffer<float> tone (1, 3 * (int) rate);
    tone.clear();
    for (int i = (int) rate; i < 2 * (int) rate; ++i)
        tone.setSample (0, i, 0.5f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * i / rate));

    const ScratchDirectory scratch;
    const auto file = scratch.getFile ("tone.wav");
    ASSERT_TRUE (AudioFileIO::writeWav (file, tone, rate, 24).isEmpty());
    const auto result = tools.runAubioPitch (file);
    ASSERT_TRUE (result.run.succeeded()) << result.run.problem;

    // -1 marks that no voiced frame has been seen; first is set once, last moves on with each
    // voiced frame.
    double first = -1.0, last = -1.0;
    for (size_t i = 0; i < result.track.times.size(); ++i)
    {
        if (result.track.f0[i] > 0.0f)
        {
            if (first < 0.0)
                first = result.track.times[i];
            last = result.track.times[i];
        }
    }
    ASSERT_GT (first, 0.0);
    // Detecting the tone a little early at one end and late at the other cancels in the midpoint:
    // 0.99 s and 2.01 s still give 1.5 s. The tolerance of 256 samples is 5.8 ms, well under the
    // 17 ms a wrong time reference would add.
    EXPECT_NEAR ((first + last) / 2.0, 1.5, 256.0 / rate);
    EXPECT_NEAR (first, 1.0, 0.02);
    EXPECT_NEAR (last, 2.0, 0.02);
}

TEST (VoiceGeneratorPeerTools, AubioAndPraatFollowAGeneratedMelody)
{
    const PeerTools tools;
    MelodySettings melody;
    melody.range = VoiceRange::woman;
    melody.seed = 8;
    melody.duration = 3.0;
    VoiceSettings settings;
    settings.range = VoiceRange::woman;
    settings.seed = 8;
    settings.snrDb = 40.0;
    const auto voice = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
    const ScratchDirectory scratch;
    const auto file = writeTake (scratch, "melody.wav", voice);

    // The truth is taken every 256 samples, and each program's track is aligned to these times
    // before scoring, since the programs choose their own frame times.
    const auto frames = voice.sampleTruth (256);
    std::vector<double> times;
    std::vector<float> reference;
    for (const auto& f : frames)
    {
        times.push_back (f.time);
        reference.push_back (f.f0);
    }

    // One of the two programs is enough for the test to count; it skips when neither ran.
    bool ranAny = false;
    if (tools.isInstalled ("aubiopitch"))
    {
        const auto aubio = tools.runAubioPitch (file);
        ASSERT_TRUE (aubio.run.succeeded()) << aubio.run.problem;
        const auto scores = scorePitchTrack (reference, alignTrack (aubio.track, times, 0.01));
        // Only the pitch is held to a bound for aubio, while Praat must find the voiced frames as
        // well.
        EXPECT_GE (scores.rawPitchAccuracy, 0.85);
        ranAny = true;
    }
    if (tools.isInstalled ("praat"))
    {
        const auto praat = tools.runPraatPitch (file);
        ASSERT_TRUE (praat.run.succeeded()) << praat.run.problem;
        const auto scores = scorePitchTrack (reference, alignTrack (praat.track, times, 0.01));
        EXPECT_GE (scores.rawPitchAccuracy, 0.9);
        EXPECT_GE (scores.voicingRecall, 0.9);
        ranAny = true;
    }
    if (! ranAny)
        GTEST_SKIP() << "neither aubiopitch nor praat installed";
}

TEST (VoiceGeneratorPeerTools, AubioNotesFindsTheMelodysNotes)
{
    const PeerTools tools;
    if (! tools.isInstalled ("aubionotes"))
        GTEST_SKIP() << "aubionotes not installed";

    MelodySettings melody;
    melody.range = VoiceRange::woman;
    melody.seed = 9;
    melody.duration = 4.0;
    // Without legato, notes do not run into each other, which gives aubionotes a clearer onset to
    // find.
    melody.legatoChance = 0.0;
    VoiceSettings settings;
    settings.range = VoiceRange::woman;
    settings.seed = 9;
    const auto voice = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
    const ScratchDirectory scratch;
    const auto result = tools.runAubioNotes (writeTake (scratch, "notes.wav", voice));
    ASSERT_TRUE (result.run.succeeded()) << result.run.problem;
    ASSERT_FALSE (result.notes.empty());

    // aubionotes waits for a stable pitch, so its onsets come some 60 ms late; give it 100 ms.
    const auto scores = scoreNoteOnsets (voice.truth.getNotes(), result.notes, 0.1);
    // Recall alone is checked, so extra notes reported by aubionotes do not fail the test.
    EXPECT_GE (scores.recall, 0.75);
}

TEST (VoiceGeneratorPeerTools, RubberbandShiftsAGeneratedNoteByAnOctave)
{
    const PeerTools tools;
    if (! tools.isInstalled ("rubberband"))
        GTEST_SKIP() << "rubberband not installed";

    VoiceSettings settings;
    settings.range = VoiceRange::woman;
    const auto voice = VoiceGenerator::generate (makeSteadyNote (220.0, Vowel::a, 0.05, 0.95, 1.0), settings);
    const ScratchDirectory scratch;
    const auto output = scratch.getFile ("up.wav");
    // The shift is given in semitones, so 12 take 220 Hz to 440 Hz.
    const auto run = tools.runRubberband (writeTake (scratch, "in.wav", voice), output, { "-p", "12" });
    ASSERT_TRUE (run.succeeded()) << run.problem;

    const auto shifted = AudioFileIO::readWav (output);
    ASSERT_TRUE (shifted.error.isEmpty()) << shifted.error;
    // The measurement starts 15000 samples in and is given 4000 samples, so this length keeps it
    // inside the buffer with room to spare.
    ASSERT_GT (shifted.audio.getNumSamples(), 30000);
    // Starting late avoids the note's onset; at 44100 Hz, 4000 samples hold about 40 periods of
    // 440 Hz.
    const auto measured = estimateF0ByAutocorrelation (shifted.audio.getReadPointer (0) + 15000, 4000, shifted.sampleRate);
    // 25 cents are about 6 Hz at 440 Hz, while a note left unshifted would be 1200 cents off.
    EXPECT_NEAR (centsBetween (440.0, measured), 0.0, 25.0);
}

} // namespace kaloret::testsignals
