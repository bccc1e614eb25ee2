#include "support/GeneratedTakes.h"

#include "support/MelodyMaker.h"
#include "support/SeededRandom.h"
#include "support/VoiceConstants.h"

#include <cmath>

namespace kaloret::testsignals
{

std::string TakeSpec::describe() const
{
    std::string text = getName (range);
    text += " " + std::to_string ((int) sampleRate) + " Hz ";
    text += std::isfinite (snrDb) ? std::to_string ((int) snrDb) + " dB" : std::string ("clean");

    if (std::isfinite (snrDb) && noiseColour == NoiseColour::pink)
        text += " pink";

    if (reverbMix > 0.0)
        text += " reverb";

    return text;
}

GeneratedVoice GeneratedTakes::make (const TakeSpec& spec, bool keepRoomSignal)
{
    SeededRandom random (SeededRandom::deriveSeed (spec.seed, 77));

    MelodySettings melody;
    melody.range = spec.range;
    melody.duration = spec.duration;
    melody.seed = spec.seed;
    melody.tempo = random.nextRange (70.0, 150.0);
    melody.detuneCents = random.nextRange (0.0, 40.0);
    melody.vibratoChance = 0.6;
    melody.fricativeChance = 0.6;
    melody.breathChance = 0.4;

    VoiceSettings voice;
    voice.sampleRate = spec.sampleRate;
    voice.range = spec.range;
    voice.seed = spec.seed;
    voice.jitter = random.nextRange (0.002, 0.012);
    voice.shimmer = random.nextRange (0.01, 0.08);
    voice.breathiness = random.nextRange (0.01, 0.08);
    voice.openQuotient = random.nextRange (0.45, 0.75);
    voice.speedQuotient = random.nextRange (1.5, 3.5);
    voice.reverbMix = spec.reverbMix;
    voice.reverbTime = random.nextRange (0.3, 0.8);
    voice.snrDb = spec.snrDb;
    voice.noiseColour = spec.noiseColour;
    voice.peakLevelDb = random.nextRange (-12.0, -1.0);
    voice.keepRoomSignal = keepRoomSignal;

    return VoiceGenerator::generate (MelodyMaker::makeMelody (melody), voice);
}

std::vector<TakeSpec> GeneratedTakes::makeSet (int count, std::uint64_t seedBase, double duration)
{
    const VoiceRange ranges[] = { VoiceRange::man, VoiceRange::woman, VoiceRange::child };
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double noise[] = { std::numeric_limits<double>::infinity(), 40.0, 20.0, 10.0 };

    std::vector<TakeSpec> set;

    for (int i = 0; i < count; ++i)
    {
        TakeSpec spec;
        spec.range = ranges[i % 3];
        spec.snrDb = noise[(i / 3) % 4];
        spec.sampleRate = rates[(i / 12) % 3];
        spec.reverbMix = (i / 36) % 2 == 1 ? 0.25 : ((i % 5) == 4 ? 0.15 : 0.0);
        spec.duration = duration;
        spec.seed = seedBase + (std::uint64_t) i;
        set.push_back (spec);
    }

    return set;
}

GeneratedVoice GeneratedTakes::makeOnsetMelody (int i, double sampleRate)
{
    const VoiceRange ranges[] = { VoiceRange::man, VoiceRange::woman, VoiceRange::child };
    MelodySettings melody;
    melody.range = ranges[i % 3];
    melody.seed = heldOutSeedBase + 100 + (std::uint64_t) i;
    melody.duration = 10.0;
    VoiceSettings settings;
    settings.range = melody.range;
    settings.seed = melody.seed;
    settings.sampleRate = sampleRate;
    return VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);
}

} // namespace kaloret::testsignals
