/*
 * Synthesises a sung take whose pitch and timing are known from its score. The generator turns the
 * score into a VoiceTruth, and a glottal pulse source follows that truth sample by sample through
 * a cascade of formant resonators. The RMS measured there sets the level of the breaths and
 * fricatives added next; then come the room, the background noise and a common gain to the wanted
 * peak, in that order. The random parts draw from separate streams derived from one seed. The
 * result can then be asked for truth frames and for places where only the room still rings.
 */
#include "support/VoiceGenerator.h"

#include "support/ComplexFFT.h"
#include "support/RoomReverb.h"
#include "support/SeededRandom.h"
#include "support/VoiceConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace kaloret::testsignals
{

namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr int pulseTableOrder = 14;          // 16384 points per cycle
    constexpr int formantUpdateInterval = 16;    // samples between resonator updates
    constexpr double formantGlideSeconds = 0.02; // how fast the formants move to a new vowel
    constexpr double bandEdgeShare = 0.15;       // harmonics fade out over the top 15 % of the band
    constexpr double highestRateShare = 0.45;    // no harmonic or formant above this share of the rate
    constexpr double closedPhaseNoise = 0.4;     // aspiration while the glottis is closed, against open
    constexpr double unvoicedFadeSeconds = 0.03;
    // Samples run through the noise filters and thrown away, so that a sound does not begin with
    // the filters' start from zero.
    constexpr int filterWarmUp = 512;
    // The cascade of five formants cuts everything above them far too steeply; a high-passed
    // share of the source puts back the energy a voice has up there.
    constexpr double presenceFrequency = 3500.0;
    constexpr double presenceGain = 0.2;

    // Random streams, one per part of the take.
    enum Stream : std::uint64_t
    {
        cycleStream = 1,
        aspirationStream = 2,
        // Sound i uses stream 100 + i, which leaves room for 9900 sounds before the room streams
        // begin. Room and noise streams add the channel index in the same way.
        unvoicedStream = 100,
        roomStream = 10000,
        noiseStream = 20000,
        doubledTakeStream = 30000
    };

    // The limit of 3 deviations bounds the cycle variations: a jitter of 0.01 keeps the frequency
    // factor between 0.97 and 1.03.
    double clampedGaussian (SeededRandom& random) { return std::clamp (random.nextGaussian(), -3.0, 3.0); }

    /** Paul Kellet's filter from white to pink noise (within 0.05 dB from 9 Hz up at 44.1 kHz;
        the slope is what matters here, not the exact corner). */
    struct PinkFilter
    {
        double process (double white)
        {
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            const auto pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
            // Set after the sum, so this term enters the output one sample late.
            b6 = white * 0.115926;
            return pink;
        }

        double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0, b5 = 0.0, b6 = 0.0;
    };

    /** A two-pole formant resonator with unit gain at 0 Hz. */
    struct Resonator
    {
        void set (double frequency, double bandwidth, double sampleRate)
        {
            // A formant too high for the rate becomes a plain pass-through: at 8 kHz the limit is
            // 3600 Hz, so one at 4000 Hz drops out. The negated test also catches NaN. The history
            // in y1 and y2 is kept, so a formant can move while it rings.
            if (! (frequency > 0.0) || frequency >= highestRateShare * sampleRate)
            {
                a = 1.0;
                b = c = 0.0;
                return;
            }
            c = -std::exp (-2.0 * pi * bandwidth / sampleRate);
            b = 2.0 * std::exp (-pi * bandwidth / sampleRate) * std::cos (2.0 * pi * frequency / sampleRate);
            // At 0 Hz the gain is a / (1 - b - c), so this choice makes it 1 whatever the
            // frequency and bandwidth.
            a = 1.0 - b - c;
        }

        double process (double x)
        {
            const auto y = a * x + b * y1 + c * y2;
            y2 = y1;
            y1 = y;
            return y;
        }

        double a = 1.0, b = 0.0, c = 0.0, y1 = 0.0, y2 = 0.0;
    };

    /** A second-order high-pass or band-pass (0 dB at the peak) section. */
    struct Biquad
    {
        static Biquad highPass (double frequency, double q, double sampleRate)
        {
            // The cap keeps w below pi, where alpha would fall to 0 and the section would lose its
            // damping.
            const auto w = 2.0 * pi * std::min (frequency, highestRateShare * sampleRate) / sampleRate;
            const auto alpha = std::sin (w) / (2.0 * q);
            const auto cosW = std::cos (w);
            return make ((1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
        }

        static Biquad bandPass (double frequency, double q, double sampleRate)
        {
            // The cap is lower than the high-pass one: at 16 kHz a centre of 7000 Hz is pulled
            // down to 5600 Hz.
            const auto w = 2.0 * pi * std::min (frequency, 0.35 * sampleRate) / sampleRate;
            const auto alpha = std::sin (w) / (2.0 * q);
            const auto cosW = std::cos (w);
            return make (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
        }

        double process (double x)
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }

        static Biquad make (double nb0, double nb1, double nb2, double na0, double na1, double na2)
        {
            // Dividing by na0 lets process leave that coefficient out. The new section starts with
            // an empty history.
            Biquad q;
            q.b0 = nb0 / na0;
            q.b1 = nb1 / na0;
            q.b2 = nb2 / na0;
            q.a1 = na1 / na0;
            q.a2 = na2 / na0;
            return q;
        }

        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    /** The band-limited glottal source: one cycle's harmonics, summed up to the band edge. */
    class PulseSource
    {
    public:
        explicit PulseSource (const VoiceSettings& settings)
            : cutoff (std::min (settings.maxSourceFrequency, highestRateShare * settings.sampleRate)),
              fadeStart (cutoff * (1.0 - bandEdgeShare))
        {
            // The harmonics are computed once here, as they depend on the pulse shape and not on
            // the pitch; evaluate picks how many of them fit below the cutoff.
            const auto harmonics = VoiceGenerator::makePulseHarmonics (settings.openQuotient, settings.speedQuotient);
            for (const auto& h : harmonics)
            {
                real.push_back (h.real());
                imag.push_back (h.imag());
            }
        }

        /** The source at the given phase (0..1 of a cycle) for a cycle of f0 Hz. */
        double evaluate (double phase, double f0) const
        {
            // With f0 at or above the cutoff not even the first harmonic fits, so the source is
            // silent; the negated test covers zero, negative and NaN.
            if (! (f0 > 0.0) || f0 >= cutoff)
                return 0.0;
            // With a cutoff of 10000 Hz the fade starts at 8500 Hz. At 220 Hz harmonics 1 to 38
            // then sound in full and 39 to 45 fade. Fading, rather than cutting, keeps harmonics
            // from popping in and out as the pitch glides.
            const auto count = std::min ((int) real.size(), (int) (cutoff / f0));
            const auto fullCount = std::min (count, (int) (fadeStart / f0));
            const auto cr = std::cos (2.0 * pi * phase);
            const auto ci = std::sin (2.0 * pi * phase);
            // pr and pim hold the cosine and sine of k times the phase angle. Each round turns
            // them on by one more angle with a complex product, which saves a sine and cosine call
            // per harmonic.
            double pr = cr, pim = ci, sum = 0.0;
            int k = 1;
            for (; k <= fullCount; ++k)
            {
                sum += real[(size_t) k - 1] * pr - imag[(size_t) k - 1] * pim;
                const auto nr = pr * cr - pim * ci;
                pim = pr * ci + pim * cr;
                pr = nr;
            }
            for (; k <= count; ++k)
            {
                // Falls from 1 at fadeStart to 0 at the cutoff along half a cosine; in the 220 Hz
                // example harmonic 39 gets about 0.99 and harmonic 45 about 0.01.
                const auto weight = 0.5 + 0.5 * std::cos (pi * (k * f0 - fadeStart) / (cutoff - fadeStart));
                sum += weight * (real[(size_t) k - 1] * pr - imag[(size_t) k - 1] * pim);
                const auto nr = pr * cr - pim * ci;
                pim = pr * ci + pim * cr;
                pr = nr;
            }
            // The sum holds the positive frequencies alone; a real signal has a mirrored partner
            // for each, hence the factor 2.
            return 2.0 * sum;
        }

    private:
        double cutoff, fadeStart;
        std::vector<double> real, imag;
    };

    /** The vowel the formants head for at time t: the sounding note's, else the next one's. */
    Vowel findTargetVowel (const std::vector<ScoreNote>& notes, int index, double t, Vowel held)
    {
        if (index >= 0)
            return notes[(size_t) index].vowel;
        // The search needs the notes sorted by onset. It finds the first note that starts after t,
        // so the formants already move to the coming vowel during a gap; after the last note they
        // stay on the held one.
        const auto next = std::upper_bound (notes.begin(), notes.end(), t, [] (double time, const auto& n) { return time < n.onset; });
        return next != notes.end() ? next->vowel : held;
    }

    /** Sings the notes through the formants; returns the RMS while notes sound. */
    double singNotes (const VoiceTruth& truth, const VoiceSettings& settings, std::vector<float>& out)
    {
        const auto& notes = truth.getScoreNotes();
        const auto fs = settings.sampleRate;
        const PulseSource source (settings);
        SeededRandom cycleRandom (SeededRandom::deriveSeed (settings.seed, cycleStream));
        SeededRandom aspirationRandom (SeededRandom::deriveSeed (settings.seed, aspirationStream));

        auto vowel = notes.empty() ? Vowel::a : notes.front().vowel;
        auto current = getFormants (settings.range, vowel);
        std::array<Resonator, 5> resonators;
        auto presence = Biquad::highPass (presenceFrequency, 0.7071, fs);
        // The share of the remaining distance covered per update. At 44.1 kHz it is 1 - exp (-16 /
        // 882), about 0.018, which adds up to some 63 % of the way in 20 ms.
        const auto glide = 1.0 - std::exp (-formantUpdateInterval / (formantGlideSeconds * fs));

        // These live across notes: the phase stands still in a gap and the next note goes on from
        // there.
        double phase = 0.0, jitterFactor = 1.0, previousAmplitude = 1.0, amplitude = 1.0;
        double sumSquares = 0.0;
        std::int64_t soundingSamples = 0;

        for (size_t n = 0; n < out.size(); ++n)
        {
            const auto t = (double) n / fs;
            const auto index = truth.findNoteAt (t);

            if (n % formantUpdateInterval == 0)
            {
                vowel = findTargetVowel (notes, index, t, vowel);
                auto target = getFormants (settings.range, vowel);

                // During the first consonantDuration seconds of a note its consonant replaces the
                // vowel as the target. The glide below then makes the transition into the vowel,
                // so there is no jump at the switch.
                if (index >= 0)
                    if (const auto& note = notes[(size_t) index];
                        note.consonant != VoicedConsonant::none && t - note.onset < note.consonantDuration)
                        target = getFormants (settings.range, note.consonant);

                for (size_t k = 0; k < 5; ++k)
                {
                    current.frequencies[k] += glide * (target.frequencies[k] - current.frequencies[k]);
                    current.bandwidths[k] += glide * (target.bandwidths[k] - current.bandwidths[k]);
                    resonators[k].set (current.frequencies[k], current.bandwidths[k], fs);
                }
            }

            double x = 0.0;
            double envelope = 0.0;
            if (index >= 0)
            {
                const auto& note = notes[(size_t) index];
                envelope = VoiceTruth::getNoteEnvelopeAt (note, t);
                // Jitter bends the sounding frequency around the pitch of the truth, which itself
                // stays unchanged.
                const auto f0 = pitchToHz (VoiceTruth::getNotePitchAt (note, t)) * jitterFactor;
                // Moves in a straight line from the last cycle's amplitude to this one's, so
                // shimmer makes no step where a new cycle begins.
                const auto level = previousAmplitude + (amplitude - previousAmplitude) * phase;
                const auto gate = phase < settings.openQuotient ? 1.0 : closedPhaseNoise;
                // The envelope shapes the source before the resonators, so they can ring on after
                // a note has ended.
                x = envelope * (level * source.evaluate (phase, f0) + settings.breathiness * gate * aspirationRandom.nextGaussian());

                phase += f0 / fs;
                // A cycle has ended: the fraction is carried over to keep the pitch exact, and
                // jitter and shimmer are drawn anew. They must hold for a whole cycle, and the
                // order of the two draws is part of what a seed reproduces.
                if (phase >= 1.0)
                {
                    phase -= std::floor (phase);
                    jitterFactor = 1.0 + settings.jitter * clampedGaussian (cycleRandom);
                    previousAmplitude = amplitude;
                    amplitude = std::max (0.0, 1.0 + settings.shimmer * clampedGaussian (cycleRandom));
                }
            }

            // Runs in gaps too, with x at 0, so that the resonators decay naturally instead of
            // freezing and resuming at the next note.
            auto y = x;
            for (auto& r : resonators)
                y = r.process (y);
            // Fed from the source and not from the cascade, as the cascade has already removed the
            // energy wanted here.
            y += presenceGain * presence.process (x);
            out[n] = (float) y;

            // Gaps are left out, so long rests in a score do not lower the RMS that the breaths
            // are measured against.
            if (envelope > 0.0)
            {
                sumSquares += y * y;
                ++soundingSamples;
            }
        }
        return soundingSamples > 0 ? std::sqrt (sumSquares / (double) soundingSamples) : 0.0;
    }

    /** Adds the breaths and fricatives, each at its level against the given voice RMS. */
    void addUnvoicedSounds (const VoiceTruth& truth, const VoiceSettings& settings, double voiceRms, std::vector<float>& out)
    {
        const auto fs = settings.sampleRate;
        const auto& sounds = truth.getUnvoicedSounds();
        for (size_t i = 0; i < sounds.size(); ++i)
        {
            const auto& sound = sounds[i];
            // Rounding both ends up selects the samples with onset <= n / fs < offset. Negative
            // times are raised to 0 before the cast, since size_t cannot hold them.
            const auto start = (size_t) std::max (0.0, std::ceil (sound.onset * fs));
            const auto end = std::min (out.size(), (size_t) std::max (0.0, std::ceil (sound.offset * fs)));
            if (end <= start)
                continue;

            // A stream per sound keeps its noise independent of how long the sounds before it are.
            SeededRandom random (SeededRandom::deriveSeed (settings.seed, unvoicedStream + i));
            const auto shape = getNoiseShape (sound.kind);
            auto highPass = Biquad::highPass (shape.highPass, 0.7071, fs);
            // Two band-pass sections give the peak skirts steep enough to tell the sounds apart.
            auto bandPass = Biquad::bandPass (shape.centre, shape.q, fs);
            // Copied before any sample has passed, so both sections start empty and then keep
            // separate histories.
            auto secondBandPass = bandPass;
            const auto shapeNoise = [&] { return secondBandPass.process (bandPass.process (highPass.process (random.nextGaussian()))); };
            for (int n = 0; n < filterWarmUp; ++n)
                shapeNoise();

            std::vector<double> noise (end - start);
            double sumSquares = 0.0;
            for (auto& v : noise)
            {
                v = shapeNoise();
                sumSquares += v * v;
            }
            // Measuring the filtered noise makes the level hold for any filter shape. The fades
            // come later and are not counted, so the level is that of the steady middle.
            const auto rms = std::sqrt (sumSquares / (double) noise.size());
            if (! (rms > 0.0))
                continue;

            // A level of -20 dB gives noise at a tenth of the voice RMS.
            const auto gain = voiceRms * std::pow (10.0, sound.levelDb / 20.0) / rms;
            // No fade takes more than a third of the sound: one of 0.06 s gets 0.02 s at each end
            // and keeps 0.02 s at full level.
            const auto fade = std::min (unvoicedFadeSeconds, (sound.offset - sound.onset) / 3.0);
            for (size_t n = start; n < end; ++n)
            {
                const auto t = (double) n / fs;
                const auto edge = std::min (t - sound.onset, sound.offset - t) / fade;
                const auto envelope = 0.5 - 0.5 * std::cos (pi * std::clamp (edge, 0.0, 1.0));
                out[n] += (float) (gain * envelope * noise[n - start]);
            }
        }
    }
} // namespace

std::vector<std::complex<double>> VoiceGenerator::makePulseHarmonics (double openQuotient, double speedQuotient)
{
    // The clamps keep both the opening and the closing part longer than zero, as the flow below
    // divides by them. An open quotient of 0.6 with a speed quotient of 2 gives 0.4 of the cycle
    // for opening and 0.2 for closing.
    openQuotient = std::clamp (openQuotient, 0.1, 0.95);
    speedQuotient = std::clamp (speedQuotient, 0.5, 10.0);
    const auto opening = openQuotient * speedQuotient / (1.0 + speedQuotient);
    const auto closing = openQuotient / (1.0 + speedQuotient);

    // Rosenberg's glottal flow over one cycle; its harmonics times i*k are those of the
    // flow derivative, which also stands for the radiation at the lips.
    const ComplexFFT fft (pulseTableOrder);
    const auto size = fft.getSize();
    std::vector<std::complex<double>> cycle ((size_t) size);
    for (int m = 0; m < size; ++m)
    {
        const auto x = (double) m / size;
        // The flow rises from 0 to 1 along half a cosine, falls along a quarter cosine that is
        // steepest where it reaches 0, and stays 0 for the closed rest. That abrupt end gives the
        // pulse its strong upper harmonics.
        double flow = 0.0;
        if (x < opening)
            flow = 0.5 - 0.5 * std::cos (pi * x / opening);
        else if (x < opening + closing)
            flow = std::cos (pi * (x - opening) / (2.0 * closing));
        cycle[(size_t) m] = flow;
    }
    fft.perform (cycle, false);

    std::vector<std::complex<double>> harmonics;
    double power = 0.0;
    // Starting at 1 leaves out the constant part of the flow; the 16384 points yield 8191
    // harmonics.
    for (int k = 1; k < size / 2; ++k)
    {
        const auto h = std::complex<double> (0.0, 2.0 * pi * k) * cycle[(size_t) k] / (double) size;
        harmonics.push_back (h);
        power += 2.0 * std::norm (h);
    }
    // The factor 2 in the power counts the mirrored partners, so a source with all its harmonics
    // has an RMS of 1 for any pulse shape.
    const auto scale = power > 0.0 ? 1.0 / std::sqrt (power) : 0.0;
    for (auto& h : harmonics)
        h *= scale;
    return harmonics;
}

GeneratedVoice VoiceGenerator::generate (const VoiceScore& score, const VoiceSettings& settings)
{
    // Written as a negated range so that NaN is refused as well.
    if (! (settings.sampleRate >= 1000.0 && settings.sampleRate <= 1.0e6))
        throw std::invalid_argument ("sample rate out of range");
    if (settings.numChannels < 1 || settings.numChannels > 8)
        throw std::invalid_argument ("channel count out of range");

    GeneratedVoice result;
    result.sampleRate = settings.sampleRate;
    result.truth = VoiceTruth (score, settings.voicedThresholdDb);

    const auto numSamples = (size_t) std::max (0L, std::lround (result.truth.getDuration() * settings.sampleRate));
    std::vector<float> dry (numSamples, 0.0f);
    auto voiceRms = singNotes (result.truth, settings, dry);
    // Without sounding notes there is no voice to measure, so a stand-by RMS of 0.1 gives breaths
    // and fricatives a level.
    if (! (voiceRms > 0.0))
        voiceRms = 0.1;
    const auto keepRoom = settings.keepRoomSignal && settings.reverbMix > 0.0;
    std::vector<float> sung;

    // The copy must be taken before the unvoiced sounds are mixed into dry.
    if (keepRoom)
        sung = dry;

    addUnvoicedSounds (result.truth, settings, voiceRms, dry);

    const auto channels = settings.numChannels;
    result.audio.setSize (channels, (int) numSamples);

    if (keepRoom)
    {
        // The first channel's room on the sung notes alone: breaths and fricatives ring too,
        // but carry no pitch.
        const RoomReverb room (settings.sampleRate, settings.reverbTime, SeededRandom::deriveSeed (settings.seed, roomStream));
        // Its seed equals that of channel 0 in the loop below, so this is the same room that is
        // heard in the take.
        const auto wet = room.process (sung);
        result.room.setSize (1, (int) numSamples);

        for (size_t n = 0; n < numSamples; ++n)
            result.room.setSample (0, (int) n, (float) (settings.reverbMix * wet[n]));
    }

    double signalPower = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        auto* samples = result.audio.getWritePointer (c);
        // The channels share one dry signal and differ only by their rooms and their background
        // noise.
        std::copy (dry.begin(), dry.end(), samples);
        if (settings.reverbMix > 0.0)
        {
            const RoomReverb room (settings.sampleRate, settings.reverbTime,
                                   SeededRandom::deriveSeed (settings.seed, roomStream + (std::uint64_t) c));
            const auto wet = room.process (dry);
            for (size_t n = 0; n < numSamples; ++n)
                samples[n] += (float) (settings.reverbMix * wet[n]);

        }
        for (size_t n = 0; n < numSamples; ++n)
            signalPower += (double) samples[n] * samples[n];
    }
    signalPower /= std::max<double> (1.0, (double) numSamples * channels);

    // Copied after the room and before the noise, so the clean signal contains the reverberation.
    if (settings.keepCleanSignal)
        result.clean.makeCopyOf (result.audio);

    // An infinite snrDb asks for no noise. A silent take gets none either, as there is no power to
    // relate it to.
    if (std::isfinite (settings.snrDb) && signalPower > 0.0 && numSamples > 0)
    {
        // Noise scaled so that its measured power sits exactly snrDb below the take's.
        std::vector<std::vector<double>> noise ((size_t) channels, std::vector<double> (numSamples));
        double noisePower = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            SeededRandom random (SeededRandom::deriveSeed (settings.seed, noiseStream + (std::uint64_t) c));
            PinkFilter pink;
            for (auto& v : noise[(size_t) c])
            {
                v = random.nextGaussian();
                if (settings.noiseColour == NoiseColour::pink)
                    v = pink.process (v);
                // Summed after the pink filter, whose gain would otherwise shift the ratio.
                noisePower += v * v;
            }
        }
        noisePower /= (double) numSamples * channels;
        // One gain for all channels. With a signal power of 0.01, a noise power of 1 and 20 dB it
        // is 0.01, which puts the noise at 0.0001, a hundredth of the signal.
        const auto gain = std::sqrt (signalPower / (noisePower * std::pow (10.0, settings.snrDb / 10.0)));
        for (int c = 0; c < channels; ++c)
        {
            auto* samples = result.audio.getWritePointer (c);
            for (size_t n = 0; n < numSamples; ++n)
                samples[n] += (float) (gain * noise[(size_t) c][n]);
        }
    }

    result.voiceRms = voiceRms;
    const auto peak = result.audio.getMagnitude (0, (int) numSamples);
    if (peak > 0.0f)
    {
        // The same gain goes to the audio, the clean and room signals and voiceRms, so their
        // ratios survive. A peak level of -20 dB brings the largest sample to 0.1.
        const auto gain = (float) (std::pow (10.0, settings.peakLevelDb / 20.0) / peak);
        result.audio.applyGain (gain);
        if (settings.keepCleanSignal)
            result.clean.applyGain (gain);
        if (keepRoom)
            result.room.applyGain (gain);
        result.voiceRms *= gain;
    }
    return result;
}

GeneratedVoice VoiceGenerator::generateDoubled (const VoiceScore& score, const VoiceSettings& settings,
                                                double detuneCents, double delaySeconds)
{
    // The first take supplies the truth of the result; the second is only added to the audio.
    auto result = generate (score, settings);
    auto second = score;

    for (auto& note : second.notes)
    {
        note.onset += delaySeconds;
        note.offset += delaySeconds;
        // Pitches are in semitones, so 25 cents add 0.25. The pitch a glide starts from moves
        // along, which keeps the glide's size.
        note.pitch += detuneCents / 100.0;
        note.glideFromPitch += detuneCents / 100.0;
    }

    for (auto& sound : second.unvoiced)
    {
        sound.onset += delaySeconds;
        sound.offset += delaySeconds;
    }

    second.duration = result.truth.getDuration();
    auto otherSettings = settings;
    // A new seed gives the second take its own jitter, shimmer, breath noise, room and background
    // noise, as a second performance would have.
    otherSettings.seed = SeededRandom::deriveSeed (settings.seed, doubledTakeStream);
    otherSettings.keepCleanSignal = false;
    otherSettings.keepRoomSignal = false;
    const auto other = generate (second, otherSettings);

    const auto length = std::min (result.audio.getNumSamples(), other.audio.getNumSamples());
    // Both takes come scaled to the same peak level, so they enter the sum about equally strong;
    // the sum is then scaled again below.
    for (int c = 0; c < result.audio.getNumChannels(); ++c)
        result.audio.addFrom (c, 0, other.audio, c, 0, length);

    const auto peak = result.audio.getMagnitude (0, result.audio.getNumSamples());
    if (peak > 0.0f)
    {
        const auto gain = (float) (std::pow (10.0, settings.peakLevelDb / 20.0) / peak);
        result.audio.applyGain (gain);
        result.voiceRms *= gain;
    }

    // The clean and room signals would be the first take's alone.
    result.clean.setSize (0, 0);
    // With the room emptied, findRoomTails reports no tails for a doubled take.
    result.room.setSize (0, 0);
    return result;
}

std::vector<bool> GeneratedVoice::findRoomTails (const std::vector<double>& times, double halfWindowSeconds,
                                                 double thresholdDb) const
{
    // One flag per time, true where the truth has no voice and the room's RMS around that time
    // reaches the threshold. Without a kept room signal all flags stay false.
    std::vector<bool> tails (times.size(), false);
    const auto length = room.getNumSamples();

    if (room.getNumChannels() == 0 || length == 0 || ! (voiceRms > 0.0))
        return tails;

    // Room and voiceRms were scaled by the same final gain, so the threshold is relative to the
    // voice whatever the peak level.
    const auto limit = voiceRms * std::pow (10.0, thresholdDb / 20.0);
    const auto* wet = room.getReadPointer (0);

    for (size_t i = 0; i < times.size(); ++i)
    {
        if (truth.isVoicedAt (times[i]))
            continue;

        // The window is cut at both ends of the signal. At 44.1 kHz a time of 0.5 s with a half
        // window of 0.01 s covers samples 21609 up to, but not including, 22491.
        const auto first = std::max (0L, std::lround ((times[i] - halfWindowSeconds) * sampleRate));
        const auto end = std::min ((long) length, std::lround ((times[i] + halfWindowSeconds) * sampleRate));

        // A window wholly outside the signal leaves its flag false and avoids a division by zero.
        if (end <= first)
            continue;

        double sum = 0.0;

        for (auto n = first; n < end; ++n)
            sum += (double) wet[n] * wet[n];

        tails[i] = std::sqrt (sum / (double) (end - first)) >= limit;
    }

    return tails;
}

std::vector<TruthFrame> GeneratedVoice::sampleTruth (int hopSize) const
{
    // The frame times come from the length of the audio, so the frames belong to the take as
    // rendered.
    return truth.sampleFrames (VoiceTruth::makeFrameTimes (audio.getNumSamples(), sampleRate, hopSize));
}

} // namespace kaloret::testsignals
