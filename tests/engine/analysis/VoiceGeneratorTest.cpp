/*
 * Tests a synthetic singing voice and the ground truth delivered with it. Most audio tests build a
 * score, by hand or with MelodyMaker, render it through VoiceGenerator::generate, and measure the
 * samples with the small signal helpers below or with estimateF0At. The truth tests mostly skip
 * audio: they build a VoiceTruth straight from a score and compare its answers with times and
 * pitches worked out by hand. The melody tests look only at the score. Each test makes its own
 * settings and scores, so the tests share no state and can run in any order.
 */
#include "VoiceGeneratorTestTools.h"

#include "support/MelodyMaker.h"
#include "support/PitchMetrics.h"
#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kaloret::testsignals
{

namespace
{
    // Sums in double, since a float total over tens of thousands of samples would lose the small
    // terms that the signal-to-noise and silence checks depend on.
    double sumOfSquares (const float* x, int n)
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += (double) x[i] * x[i];
        return sum;
    }

    // Returns sign changes per sample, a cheap measure of how high in frequency a noise sits. Zero
    // counts as positive, so pure silence gives 0. n must be above zero, as it is the divisor.
    double zeroCrossingRate (const float* x, int n)
    {
        int crossings = 0;
        for (int i = 1; i < n; ++i)
            crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
        return (double) crossings / (double) n;
    }

    /** Energy of the signal at frequency hz over n samples (Goertzel). */
    double energyAt (const float* x, int n, double sampleRate, double hz)
    {
        const auto coefficient = 2.0 * std::cos (2.0 * 3.141592653589793 * hz / sampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (int i = 0; i < n; ++i)
        {
            // The recurrence is a resonator tuned to hz. Only the last two states are kept, so
            // probing one frequency costs a single pass and no buffer.
            const auto s = x[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        // Squared magnitude taken from the two final states, without the phase. It is not divided
        // by n, so only results over the same n may be compared or put in a ratio.
        return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }

    // Compares bit patterns, not values: 0.0 and -0.0 count as different. The sizes are checked
    // first, so memcmp never reads past the shorter buffer.
    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;
        return true;
    }
} // namespace

//==============================================================================
struct SteadyNoteCase
{
    VoiceRange range;
    Vowel vowel;
    double f0;
    double sampleRate;
    int channels;
};

class VoiceGeneratorSteadyNote : public ::testing::TestWithParam<SteadyNoteCase>
{
};

TEST_P (VoiceGeneratorSteadyNote, SingsTheAskedF0)
{
    // Copied from the parameter before generating, so one body serves every rate, range and
    // channel count. The fixed seed makes a failing case fail again in the same way.
    const auto& c = GetParam();
    VoiceSettings settings;
    settings.range = c.range;
    settings.sampleRate = c.sampleRate;
    settings.numChannels = c.channels;
    settings.seed = 7;
    const auto voice = VoiceGenerator::generate (makeSteadyNote (c.f0, c.vowel, 0.05, 0.45, 0.5), settings);

    ASSERT_EQ (voice.audio.getNumChannels(), c.channels);
    ASSERT_EQ (voice.audio.getNumSamples(), (int) std::lround (0.5 * c.sampleRate));
    // The take is expected to peak at -3 dB of full scale: 10^(-3/20) is about 0.708. getMagnitude
    // looks across all channels, so this holds for the loudest one.
    EXPECT_NEAR (voice.audio.getMagnitude (0, voice.audio.getNumSamples()), std::pow (10.0, -3.0 / 20.0), 1.0e-4);

    // Three probes well inside the note, so that a 0.06 s window does not reach its attack or
    // release.
    for (const auto t : { 0.15, 0.25, 0.35 })
    {
        EXPECT_NEAR (voice.truth.getF0At (t), c.f0, 1.0e-6 * c.f0);
        const auto measured = estimateF0At (voice, t, 0.06);
        // Stops here when no pitch was found, because the cents formula takes a logarithm and
        // means nothing for zero or less.
        ASSERT_GT (measured, 0.0) << "at " << t;
        // The truth must match almost exactly, but the audio is allowed 20 cents, about 1.2 %:
        // some 0.8 Hz at 72 Hz and 11.6 Hz at 1000 Hz.
        EXPECT_NEAR (centsBetween (c.f0, measured), 0.0, 20.0) << "at " << t << " measured " << measured;
    }
}

// The cases run from 72 to 1000 Hz and between them use five vowels, three sample rates, and both
// mono and stereo.
INSTANTIATE_TEST_SUITE_P (RangesVowelsRates, VoiceGeneratorSteadyNote,
                          ::testing::Values (SteadyNoteCase { VoiceRange::man, Vowel::a, 72.0, 44100.0, 1 },
                                             SteadyNoteCase { VoiceRange::man, Vowel::u, 110.0, 48000.0, 1 },
                                             SteadyNoteCase { VoiceRange::man, Vowel::i, 196.0, 96000.0, 2 },
                                             SteadyNoteCase { VoiceRange::woman, Vowel::e, 220.0, 44100.0, 2 },
                                             SteadyNoteCase { VoiceRange::woman, Vowel::o, 523.0, 48000.0, 1 },
                                             SteadyNoteCase { VoiceRange::child, Vowel::i, 700.0, 44100.0, 1 },
                                             SteadyNoteCase { VoiceRange::child, Vowel::a, 1000.0, 96000.0, 1 }));

//==============================================================================
TEST (VoiceGenerator, MelodyFollowsItsGroundTruthFrameByFrame)
{
    // Glides, vibrato and note changes: the tests' own estimator, frame by frame at hop 256,
    // must agree with the truth wherever the whole window is voiced. It searches half an
    // octave around the truth: a child's strong second harmonic on F1 fools so simple an
    // estimator, and the octave itself is checked on steady notes and by the peer tools.
    for (const auto range : { VoiceRange::man, VoiceRange::woman, VoiceRange::child })
    {
        MelodySettings melody;
        melody.range = range;
        melody.seed = 11 + (std::uint64_t) range;
        melody.duration = 2.5;
        melody.tempo = 140.0;
        VoiceSettings settings;
        settings.range = range;
        settings.seed = melody.seed;
        const auto voice = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
        const auto frames = voice.sampleTruth (256);
        // Low voices have long periods and need a longer window: 45 ms holds just over three
        // cycles at 72 Hz, while 25 ms holds five and a half at 220 Hz. Keeping it short limits
        // how far a glide or vibrato moves inside one window.
        const auto window = range == VoiceRange::man ? 0.045 : 0.025;

        std::vector<float> reference, estimate;
        // Every second frame is enough, a step of 512 samples.
        for (size_t i = 0; i < frames.size(); i += 2)
        {
            const auto t = frames[i].time;
            // Both window ends must be voiced and lie in the same note. Without the second
            // condition a window across a note change would mix two pitches and be scored against
            // only one.
            if (! (voice.truth.isVoicedAt (t - window / 2) && voice.truth.isVoicedAt (t + window / 2)
                   && voice.truth.findNoteAt (t - window / 2) == voice.truth.findNoteAt (t + window / 2)))
                continue;
            reference.push_back (frames[i].f0);
            // The search runs from f0 / 1.41 to f0 * 1.41, a span of 1.41 squared, or 1.988. That
            // is just under an octave, so neither half nor double the true pitch can be picked.
            estimate.push_back ((float) estimateF0At (voice, t, window, frames[i].f0 / 1.41, frames[i].f0 * 1.41));
        }
        // Guards against a hollow pass: if the filter above dropped nearly all frames, the
        // accuracy would rest on too few of them.
        ASSERT_GT (reference.size(), 50u);
        const auto scores = scorePitchTrack (reference, estimate);
        EXPECT_GE (scores.rawPitchAccuracy, 0.95) << getName (range);
    }
}

TEST (VoiceGenerator, SourceHasNoAliases)
{
    // 1000 Hz at 44.1 kHz repeats every 441 samples: harmonics fall on multiples of 1000 Hz,
    // anything folded back from above Nyquist on other multiples of 100 Hz.
    VoiceSettings settings;
    settings.range = VoiceRange::child;
    // Random variation of pitch or loudness would spread the harmonics, and breath noise would
    // fill the gaps between them. Either would land on the probes meant for folded energy, so all
    // three are off.
    settings.jitter = settings.shimmer = settings.breathiness = 0.0;
    auto score = makeSteadyNote (1000.0, Vowel::a, 0.0, 1.2, 1.2);
    const auto voice = VoiceGenerator::generate (score, settings);

    // Skips the first half second to get past the attack. The 22050 samples that follow hold
    // exactly 50 repeats of the 441-sample pattern, so every probed frequency completes whole
    // cycles and a strong harmonic does not leak into its neighbours' probes.
    const auto* x = voice.audio.getReadPointer (0) + 22050;
    const int n = 22050;
    // For example, a harmonic at 23000 Hz would fold to 44100 - 23000 = 21100 Hz. That is no
    // multiple of 1000, so its energy goes into the folded sum.
    double harmonic = 0.0, folded = 0.0;
    for (int hz = 100; hz < 22000; hz += 100)
        (hz % 1000 == 0 ? harmonic : folded) += energyAt (x, n, 44100.0, hz);
    // A ratio of -80 dB means the folded energy is below one part in 10^8 of the harmonic energy.
    EXPECT_LT (10.0 * std::log10 (folded / harmonic), -80.0);
}

//==============================================================================
struct NoiseCase
{
    double snrDb;
    int channels;
    double sampleRate;
    double reverbMix;
    // The default lets the white noise cases leave the colour out of their initialiser.
    NoiseColour colour = NoiseColour::white;
};

class VoiceGeneratorNoise : public ::testing::TestWithParam<NoiseCase>
{
};

TEST_P (VoiceGeneratorNoise, AddedNoiseHoldsTheSignalToNoiseRatio)
{
    const auto& c = GetParam();
    MelodySettings melody;
    melody.duration = 1.5;
    melody.seed = 5;
    VoiceSettings settings;
    settings.seed = 5;
    settings.snrDb = c.snrDb;
    settings.numChannels = c.channels;
    settings.sampleRate = c.sampleRate;
    settings.reverbMix = c.reverbMix;
    settings.noiseColour = c.colour;
    // Without the clean copy there would be nothing to subtract, and the noise could not be
    // measured apart from the voice.
    settings.keepCleanSignal = true;
    const auto voice = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);

    // Both sums run over all channels, so the ratio is that of the whole take, not of one channel.
    // In the cases with reverb the clean signal has to include the room sound as well, or the
    // difference would count it as noise.
    double signal = 0.0, noise = 0.0;
    for (int ch = 0; ch < c.channels; ++ch)
    {
        const auto* audio = voice.audio.getReadPointer (ch);
        const auto* clean = voice.clean.getReadPointer (ch);
        signal += sumOfSquares (clean, voice.audio.getNumSamples());
        for (int i = 0; i < voice.audio.getNumSamples(); ++i)
            noise += ((double) audio[i] - clean[i]) * ((double) audio[i] - clean[i]);
    }
    EXPECT_NEAR (10.0 * std::log10 (signal / noise), c.snrDb, 0.05);

    // White noise holds 9 dB more in the octave 4-8 kHz than in 0.5-1 kHz, pink the same.
    std::vector<float> added ((size_t) voice.audio.getNumSamples());
    for (size_t i = 0; i < added.size(); ++i)
        added[i] = voice.audio.getSample (0, (int) i) - voice.clean.getSample (0, (int) i);
    // Estimates the energy in the octave from low to 2 * low with 100 evenly spaced probes, each
    // in the middle of its slice. For low = 500 they fall at 502.5, 507.5 and so on up to 997.5
    // Hz. Averaging many probes evens out the randomness of a single one. The sum is 100 times the
    // mean, but that factor cancels in the ratio below.
    auto octave = [&] (double low)
    {
        double sum = 0.0;
        for (int k = 0; k < 100; ++k)
            sum += energyAt (added.data(), (int) added.size(), c.sampleRate, low * (1.0 + (k + 0.5) / 100.0));
        return sum * low; // mean density times the octave's width
    };
    // White noise has equal density everywhere, so an octave eight times as wide holds eight times
    // the energy: 10 * log10 (8) = 9.03 dB. The density of pink noise falls as 1/f, which cancels
    // the width and leaves 0 dB. The 1.5 dB margin allows for the random estimate.
    EXPECT_NEAR (10.0 * std::log10 (octave (4000.0) / octave (500.0)), c.colour == NoiseColour::white ? 9.03 : 0.0, 1.5);

    // The voice itself does not depend on the noise level.
    auto quiet = settings;
    // An infinite ratio asks for no noise at all. The seed and everything else stay as they were,
    // so the voice should come out the same.
    quiet.snrDb = std::numeric_limits<double>::infinity();
    const auto reference = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), quiet);
    const auto* a = reference.audio.getReadPointer (0);
    const auto* b = voice.clean.getReadPointer (0);
    double ab = 0.0, bb = 0.0;
    for (int i = 0; i < voice.audio.getNumSamples(); ++i)
    {
        ab += (double) a[i] * b[i];
        bb += (double) b[i] * b[i];
    }
    // The gain that brings b closest to a in the least-squares sense. The two takes may differ by
    // one overall factor, which this removes; what is left is a change in the waveform itself.
    const auto gain = ab / bb;
    double largest = 0.0;
    // Checks the worst single sample rather than an average, so even a short local difference
    // fails.
    for (int i = 0; i < voice.audio.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (a[i] - gain * b[i]));
    EXPECT_LT (largest, 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Levels, VoiceGeneratorNoise,
                          ::testing::Values (NoiseCase { 40.0, 1, 44100.0, 0.0 }, NoiseCase { 20.0, 2, 48000.0, 0.3 },
                                             NoiseCase { 10.0, 1, 96000.0, 0.0 }, NoiseCase { 10.0, 2, 44100.0, 0.0 },
                                             NoiseCase { 20.0, 1, 44100.0, 0.0, NoiseColour::pink },
                                             NoiseCase { 20.0, 2, 96000.0, 0.3, NoiseColour::pink }));

//==============================================================================
TEST (VoiceGenerator, SeedsReproduceAndDiffer)
{
    MelodySettings melody;
    melody.duration = 1.5;
    melody.seed = 21;
    VoiceSettings settings;
    settings.seed = 21;
    settings.snrDb = 20.0;
    settings.reverbMix = 0.2;
    settings.numChannels = 2;

    const auto first = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
    const auto again = VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
    // Noise and reverb are switched on here, so this also proves that they repeat bit for bit from
    // the seed.
    EXPECT_TRUE (sameSamples (first.audio, again.audio));

    // Only the voice seed changes and the melody stays the same, so the difference must come from
    // the rendering.
    auto otherVoice = settings;
    otherVoice.seed = 22;
    EXPECT_FALSE (sameSamples (first.audio, VoiceGenerator::generate (MelodyMaker::makeMelody (melody), otherVoice).audio));

    auto otherMelody = melody;
    otherMelody.seed = 22;
    const auto a = MelodyMaker::makeMelody (melody).notes;
    const auto b = MelodyMaker::makeMelody (otherMelody).notes;
    // When the sizes differ the loop is skipped, which also keeps b[i] within bounds.
    bool differ = a.size() != b.size();
    for (size_t i = 0; ! differ && i < a.size(); ++i)
        differ = a[i].pitch != b[i].pitch || a[i].onset != b[i].onset;
    EXPECT_TRUE (differ);
}

TEST (VoiceGenerator, ChannelsAreTheSameVoiceAndOnlyTheRoomDecorrelatesThem)
{
    auto score = makeSteadyNote (200.0, Vowel::o, 0.05, 0.6, 0.8);
    VoiceSettings settings;
    settings.numChannels = 2;
    settings.range = VoiceRange::woman;

    const auto dry = VoiceGenerator::generate (score, settings);
    // Without the room both channels must agree bit for bit, not just closely.
    EXPECT_EQ (std::memcmp (dry.audio.getReadPointer (0), dry.audio.getReadPointer (1), sizeof (float) * (size_t) dry.audio.getNumSamples()), 0);

    settings.reverbMix = 0.5;
    const auto wet = VoiceGenerator::generate (score, settings);
    const auto* left = wet.audio.getReadPointer (0);
    const auto* right = wet.audio.getReadPointer (1);
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (int i = 0; i < wet.audio.getNumSamples(); ++i)
    {
        lr += (double) left[i] * right[i];
        ll += (double) left[i] * left[i];
        rr += (double) right[i] * right[i];
    }
    // Normalised to 1 for channels that are equal up to a positive gain. The limits say that the
    // room must make the sides differ, yet leave them clearly the same voice.
    const auto correlation = lr / std::sqrt (ll * rr);
    EXPECT_LT (correlation, 0.99);
    EXPECT_GT (correlation, 0.5);

    // The room rings on after the note; the dry take falls silent.
    const auto after = (int) (0.7 * 44100.0);
    EXPECT_LT (sumOfSquares (dry.audio.getReadPointer (0) + after, 2000), 1.0e-6);
    EXPECT_GT (sumOfSquares (left + after, 2000), 1.0e-4);
}

TEST (VoiceGenerator, FricativesAndBreathsAreUnvoicedShapedNoise)
{
    VoiceScore score;
    score.unvoiced = { { 0.1, 0.3, UnvoicedKind::s, -6.0 },
                       { 0.4, 0.6, UnvoicedKind::sh, -6.0 },
                       { 0.7, 0.9, UnvoicedKind::breath, -6.0 } };
    score.duration = 1.0;
    const auto voice = VoiceGenerator::generate (score, {});

    for (const auto& frame : voice.sampleTruth (256))
        EXPECT_FALSE (frame.voiced);

    const auto* x = voice.audio.getReadPointer (0);
    // Measures 0.1 s starting at t. The starts used below sit 0.05 s inside each 0.2 s sound, so
    // its edges stay out of the count.
    const auto rate = [&] (double t) { return zeroCrossingRate (x + (int) (t * 44100.0), 4410); };
    // More crossings mean energy higher up: s must be brighter than sh, and sh brighter than a
    // breath.
    EXPECT_GT (rate (0.15), rate (0.45));
    EXPECT_GT (rate (0.45), rate (0.75));
    // The first sound starts at sample 4410, so the first 4000 samples must be exact zeros, not
    // merely quiet.
    EXPECT_EQ (sumOfSquares (x, 4000), 0.0);
    EXPECT_GT (sumOfSquares (x + 6615, 4410), 0.0);
}

TEST (VoiceGenerator, RejectsImpossibleSettings)
{
    const auto score = makeSteadyNote (200.0, Vowel::a, 0.0, 0.1, 0.1);
    VoiceSettings settings;
    settings.sampleRate = 0.0;
    EXPECT_THROW (VoiceGenerator::generate (score, settings), std::invalid_argument);
    // The valid rate is put back first, so that the second exception can only come from the
    // channel count.
    settings.sampleRate = 44100.0;
    settings.numChannels = 0;
    EXPECT_THROW (VoiceGenerator::generate (score, settings), std::invalid_argument);

    // An empty score is a short silent take.
    const auto silent = VoiceGenerator::generate ({}, {});
    // The 0.3 s take comes to 13230 samples.
    EXPECT_EQ (silent.audio.getNumSamples(), (int) std::lround (0.3 * 44100.0));
    EXPECT_EQ (silent.audio.getMagnitude (0, silent.audio.getNumSamples()), 0.0f);
}

//==============================================================================
TEST (VoiceGeneratorTruth, SamplesTheScoreAtAnyTime)
{
    VoiceScore score;
    ScoreNote a;
    a.onset = 0.1, a.offset = 0.6, a.pitch = 57.0, a.attack = 0.02, a.release = 0.05;
    ScoreNote b;
    b.onset = 0.6, b.offset = 1.2, b.pitch = 64.0, b.attack = 0.0, b.release = 0.05, b.glideFromPitch = 57.0, b.glideDuration = 0.1;
    ScoreNote c;
    c.onset = 1.4, c.offset = 2.4, c.pitch = 69.0, c.attack = 0.02, c.release = 0.05;
    // The vibrato starts at 1.4 + 0.2 = 1.6 s at once, as its fade-in is zero. The depth is in
    // cents: 50 is half a semitone, which is why the cases below swing between 68.5 and 69.5.
    c.vibratoRate = 5.0, c.vibratoDepth = 50.0, c.vibratoDelay = 0.2, c.vibratoFadeIn = 0.0;
    score.notes = { c, a, b }; // any order
    const VoiceTruth truth (score);

    struct Case
    {
        double time;
        double pitch; // 0 for unvoiced
    };
    // The vibrato times follow from five cycles a second: 1.65 s is 0.05 s in, a quarter cycle,
    // and 1.75 s is 0.15 s in, three quarters. The last release runs from 2.35 to 2.4 s as a
    // raised cosine: at 2.37 s the level is about -3.7 dB and still voiced, at 2.39 s about -20.4
    // dB and unvoiced.
    const Case cases[] = {
        { 0.05, 0.0 },    // before the first note
        { 0.1005, 0.0 },  // the attack has barely begun
        { 0.3, 57.0 },
        { 0.65, 60.5 },   // half way through the glide
        { 0.9, 64.0 },
        { 1.3, 0.0 },     // the rest
        { 1.5, 69.0 },    // before the vibrato
        { 1.65, 69.5 },   // a quarter of a vibrato cycle
        { 1.75, 68.5 },   // three quarters
        { 2.37, 69.0 + 0.5 * std::sin (2.0 * 3.141592653589793 * 5.0 * 0.77) }, // in the release, still above -20 dB
        { 2.39, 0.0 },    // in the release, below -20 dB
        { 2.5, 0.0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.time);
        EXPECT_EQ (truth.isVoicedAt (k.time), k.pitch > 0.0);
        // Unvoiced times must report a frequency of exactly zero, not the pitch of the nearest
        // note.
        EXPECT_NEAR (truth.getF0At (k.time), k.pitch > 0.0 ? pitchToHz (k.pitch) : 0.0, 1.0e-6);
    }

    // The notes come back sorted by onset, although the score listed the last one first.
    const auto notes = truth.getNotes();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_DOUBLE_EQ (notes[0].onset, 0.1);
    EXPECT_DOUBLE_EQ (notes[1].pitch, 64.0);
    EXPECT_DOUBLE_EQ (notes[2].offset, 2.4);
    // No duration was set in the score, so it follows from the last offset: 2.4 s plus 0.3 s.
    EXPECT_DOUBLE_EQ (truth.getDuration(), 2.7);

    const auto times = VoiceTruth::makeFrameTimes (44100, 44100.0, 256);
    // 44100 / 256 is 172.3, so frames 0 to 172 start inside the signal; the last one is at sample
    // 44032.
    ASSERT_EQ (times.size(), 173u);
    EXPECT_DOUBLE_EQ (times[1], 256.0 / 44100.0);
    const auto frames = truth.sampleFrames (times);
    ASSERT_EQ (frames.size(), times.size());
    EXPECT_FLOAT_EQ (frames[100].f0, 220.0f); // 0.5805 s, in the release of the first note
}

TEST (VoiceGeneratorTruth, OverlappingNotesAreCutToOneVoice)
{
    VoiceScore score;
    ScoreNote first, second, empty;
    // The second note starts while the first still sounds, so the first is cut back to 0.5 s. The
    // note of zero length must vanish and must not cut the second one at 0.7 s.
    first.onset = 0.0, first.offset = 1.0, first.pitch = 60.0;
    second.onset = 0.5, second.offset = 1.5, second.pitch = 62.0;
    empty.onset = 0.7, empty.offset = 0.7;
    score.notes = { second, empty, first };
    const VoiceTruth truth (score);
    const auto notes = truth.getNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].offset, 0.5);
    // The index refers to the sorted and cleaned notes: at 0.75 s it is 1, the second note.
    EXPECT_EQ (truth.findNoteAt (0.75), 1);
}

TEST (VoiceGeneratorTruth, TellsHowEachNoteBegins)
{
    VoiceScore score;
    ScoreNote plain, afterFricative, afterBreath, glided, afterDip;
    plain.onset = 0.2, plain.offset = 0.6;
    // This note touches the one before it at 0.6 s and glides in, which makes its start a glide.
    glided.onset = 0.6, glided.offset = 1.0, glided.attack = 0.0, glided.glideFromPitch = 57.0, glided.glideDuration = 0.08;
    afterFricative.onset = 1.5, afterFricative.offset = 2.0;
    afterBreath.onset = 2.6, afterBreath.offset = 3.0;
    // A gap of only 0.06 s with nothing sung or hissed in it still counts as a separate start.
    afterDip.onset = 3.06, afterDip.offset = 3.5;
    score.notes = { afterDip, plain, afterBreath, glided, afterFricative }; // any order
    score.unvoiced = { { 1.35, 1.5, UnvoicedKind::sh, -12.0 },   // ends at the onset
                       { 2.2, 2.5, UnvoicedKind::breath, -25.0 }, // a breath in the rest
                       { 2.5, 2.6, UnvoicedKind::breath, -25.0 }, // even right before the note
                       { 3.9, 4.0, UnvoicedKind::s, -12.0 } };    // after the last note
    const VoiceTruth truth (score);
    // Listed by onset, not in the order given to the score. Only the sh touching its note makes a
    // consonant; a breath that ends exactly at the onset does not.
    const std::vector<NoteStart> expected { NoteStart::separate, NoteStart::glide, NoteStart::consonant,
                                            NoteStart::separate, NoteStart::separate };
    EXPECT_EQ (truth.getNoteStarts(), expected);
    EXPECT_TRUE (VoiceTruth().getNoteStarts().empty());
}

TEST (VoiceGeneratorTruth, AJoinedGlideBeginsItsNoteHalfwayThrough)
{
    VoiceScore score;
    ScoreNote first, glided, scoop, late;
    first.onset = 0.2, first.offset = 0.6, first.pitch = 57.0;
    glided.onset = 0.6, glided.offset = 1.0, glided.pitch = 60.0, glided.attack = 0.0;
    glided.glideFromPitch = 57.0, glided.glideDuration = 0.08;
    scoop = glided; // glides up from a rest: nothing to join
    scoop.onset = 1.5, scoop.offset = 2.0;
    // Half of the 0.3 s glide would put the onset at 2.15 s, beyond the note's end at 2.1 s. With
    // the cap it moves by half the note's 0.1 s, to 2.05 s. The glide starts from 57 although the
    // note before is at 60, so touching in time is enough to join.
    late = glided; // a glide longer than the note is capped at half of it
    late.onset = 2.0, late.offset = 2.1, late.glideDuration = 0.3;
    score.notes = { first, glided, scoop, late };
    const VoiceTruth truth (score);

    const auto notes = truth.getNotes();
    ASSERT_EQ (notes.size(), 4u);
    // The onset moves to the middle of the glide: 0.6 + 0.08 / 2 = 0.64 s. The previous note's
    // offset moves with it, so the two still meet without gap or overlap.
    EXPECT_DOUBLE_EQ (notes[1].onset, 0.64);
    EXPECT_DOUBLE_EQ (notes[0].offset, 0.64);
    EXPECT_NEAR (truth.getPitchAt (0.64), 58.5, 1.0e-9); // half the interval
    EXPECT_DOUBLE_EQ (notes[2].onset, 1.5);
    EXPECT_DOUBLE_EQ (notes[3].onset, 2.05);
    EXPECT_DOUBLE_EQ (notes[2].offset, 2.05);

    // The times as written in the score stay available, unmoved by the glide rule.
    const auto asPlaced = truth.getScoreNoteEvents();
    EXPECT_DOUBLE_EQ (asPlaced[1].onset, 0.6);
    EXPECT_DOUBLE_EQ (asPlaced[0].offset, 0.6);
}

//==============================================================================
TEST (VoiceGeneratorMelody, NotesStayInRangeOnTheBeatAndApart)
{
    for (const auto range : { VoiceRange::man, VoiceRange::woman, VoiceRange::child })
    {
        for (std::uint64_t seed = 1; seed <= 6; ++seed)
        {
            MelodySettings settings;
            settings.range = range;
            settings.seed = seed;
            settings.duration = 8.0;
            settings.tempo = 96.0;
            const auto score = MelodyMaker::makeMelody (settings);
            const auto pitches = getPitchRange (range);
            SCOPED_TRACE (testing::Message() << getName (range) << " seed " << seed);

            // An empty or tiny melody would pass the loops below without testing much, so a
            // minimum number of notes is required.
            ASSERT_GE (score.notes.size(), 4u);
            EXPECT_DOUBLE_EQ (score.duration, 8.0);
            for (size_t i = 0; i < score.notes.size(); ++i)
            {
                const auto& n = score.notes[i];
                EXPECT_GE (n.pitch, pitches.lowest);
                EXPECT_LE (n.pitch, pitches.highest);
                EXPECT_GE (n.onset, settings.leadIn);
                EXPECT_LE (n.offset, settings.duration - settings.tail + 1.0e-9);
                // The length in beats must be a whole number of halves. At 96 beats a minute a
                // beat lasts 0.625 s, so a note of 0.9375 s is 1.5 beats, and doubled gives 3.
                const auto beats = (n.offset - n.onset) / (60.0 / settings.tempo);
                EXPECT_NEAR (beats * 2.0, std::round (beats * 2.0), 1.0e-9);
                if (i > 0)
                {
                    const auto& previous = score.notes[i - 1];
                    EXPECT_GE (n.onset, previous.offset);
                    if (n.glideDuration > 0.0)
                    {
                        // Compared exactly, with no tolerance: a glide needs the two notes to
                        // touch, and it must leave from the very pitch the previous note held.
                        EXPECT_EQ (n.onset, previous.offset);
                        EXPECT_NE (n.pitch, previous.pitch);
                        EXPECT_EQ (n.glideFromPitch, previous.pitch);
                    }
                }
            }
            // Each breath or fricative must end before a note starts or begin after it ends. The
            // tolerance lets the two share an edge despite rounding.
            for (const auto& u : score.unvoiced)
                for (const auto& n : score.notes)
                    EXPECT_TRUE (u.offset <= n.onset + 1.0e-9 || u.onset >= n.offset - 1.0e-9);
        }
    }
}

TEST (VoiceGeneratorMelody, MakesEveryKindOfTransition)
{
    // The counts are summed over four melodies, since a single one need not contain every kind.
    int glides = 0, rests = 0, detached = 0, vibratos = 0, fricatives = 0, breaths = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed)
    {
        MelodySettings settings;
        settings.seed = seed;
        settings.duration = 10.0;
        const auto score = MelodyMaker::makeMelody (settings);
        for (size_t i = 1; i < score.notes.size(); ++i)
        {
            // A gap from 0.1 s up counts as a rest and a shorter one as detached. Notes that touch
            // without a glide are counted as neither.
            const auto gap = score.notes[i].onset - score.notes[i - 1].offset;
            glides += score.notes[i].glideDuration > 0.0;
            detached += gap > 0.0 && gap < 0.1;
            rests += gap >= 0.1;
        }
        for (const auto& n : score.notes)
            vibratos += n.vibratoDepth > 0.0;
        for (const auto& u : score.unvoiced)
            (u.kind == UnvoicedKind::breath ? breaths : fricatives) += 1;
    }
    EXPECT_GT (glides, 0);
    EXPECT_GT (rests, 0);
    EXPECT_GT (detached, 0);
    EXPECT_GT (vibratos, 0);
    EXPECT_GT (fricatives, 0);
    EXPECT_GT (breaths, 0);
}

TEST (VoiceGeneratorTruth, FindsFramesAtTheEdgesOfTheVoicing)
{
    // A raised-cosine attack of 0.1 s reaches -40 dB at 1.0064 s and -20 dB at 1.0205 s.
    VoiceScore score;
    ScoreNote note;
    note.onset = 1.0, note.offset = 2.0, note.attack = 0.1, note.release = 0.1;
    score.notes = { note };
    const VoiceTruth truth (score);

    struct Case { double t; bool voiced, fading, straddles; };
    // The -20 dB point at 1.0205 s divides voiced from unvoiced. At 1.010 s it is 10.5 ms away,
    // beyond the 6 ms reach; at 1.016 and 1.025 s it is 4.5 ms away on either side, so both
    // straddle it. In the release it lies at 1.9795 s, 5.5 ms before 1.985 s.
    const Case cases[] = {
        { 0.5, false, false, false },   // silence before the note
        { 1.003, false, false, false }, // below -40 dB
        { 1.010, false, true, false },  // between -40 and -20 dB, the voiced part over 6 ms away
        { 1.016, false, true, true },   // ... and within 6 ms
        { 1.025, true, false, true },
        { 1.050, true, false, false },
        { 1.985, false, true, true },   // the release, mirrored
        { 2.1, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        EXPECT_EQ (truth.isVoicedAt (c.t), c.voiced);
        // Fading covers only levels between the given floor and the voicing threshold, so a voiced
        // time is never fading.
        EXPECT_EQ (truth.isFadingAt (c.t, -40.0), c.fading);
        EXPECT_EQ (truth.straddlesVoicingChange (c.t, 0.006), c.straddles);
    }
}

TEST (VoiceGeneratorTruth, RoomTailsFollowTheNotesUntilTheRoomFadesBelowTheVoicingThreshold)
{
    VoiceScore score;
    score.notes.push_back ({});
    score.notes.back().onset = 0.2;
    score.notes.back().offset = 0.6;
    score.notes.back().pitch = 57.0;
    score.duration = 2.5;

    VoiceSettings settings;
    settings.reverbMix = 0.5;
    settings.reverbTime = 0.6;
    // The tails are found from the room signal, which is kept only on request.
    settings.keepRoomSignal = true;
    const auto voice = VoiceGenerator::generate (score, settings);
    ASSERT_EQ (voice.room.getNumChannels(), 1);
    EXPECT_GT (voice.voiceRms, 0.0);

    // One time before the note, one inside it, two shortly after its end at 0.6 s and one near the
    // end of the 2.5 s take.
    const std::vector<double> times { 0.1, 0.4, 0.62, 0.66, 2.3 };
    const auto tails = voice.findRoomTails (times, 0.006);
    ASSERT_EQ (tails.size(), times.size());
    EXPECT_FALSE (tails[0]); // before the note: the room has heard nothing yet
    EXPECT_FALSE (tails[1]); // the note itself is voiced
    EXPECT_TRUE (tails[2]);  // just after it the room still sings the pitch
    EXPECT_TRUE (tails[3]);
    EXPECT_FALSE (tails[4]); // 1.7 s later it has decayed far below -20 dB

    // A stricter threshold ends the tail sooner; without a kept room there is no tail.
    EXPECT_FALSE (voice.findRoomTails ({ 0.66 }, 0.006, 20.0)[0]);
    // Only this flag changes, so the tail found at 0.62 s above must now be missing because the
    // room signal is. The query still has to answer false rather than fail.
    settings.keepRoomSignal = false;
    const auto plain = VoiceGenerator::generate (score, settings);
    EXPECT_EQ (plain.room.getNumChannels(), 0);
    EXPECT_FALSE (plain.findRoomTails ({ 0.62 }, 0.006)[0]);
}

} // namespace kaloret::testsignals
