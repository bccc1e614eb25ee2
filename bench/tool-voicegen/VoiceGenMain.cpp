// kaloret-voicegen: a generated singing voice with known notes and f0, for listening and for
// other tools.
//
//   kaloret-voicegen OUT.wav [--json TRUTH.json] [--seed N] [--range man|woman|child]
//                    [--rate HZ] [--channels 1|2] [--snr DB] [--duration S] [--tempo BPM]
//                    [--reverb MIX] [--hop N] [--bits 16|24|32]
//   kaloret-voicegen OUT.wav --hard KIND [--melody I] [--rate HZ] [--json TRUTH.json] [--hop N] [--bits 16|24|32]
//
// The second form sings melody I (0 unless given) of one kind of hard material of the onset
// benchmarks, its name with "-" for spaces ("bass", "repeat-deep-dip", "semitone-steps"...).

#include "support/AudioFileIO.h"
#include "support/GeneratedTakes.h"
#include "support/JsonNumber.h"
#include "support/MelodyMaker.h"
#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
using namespace kaloret::testsignals;

// Returns the exit code, so that main can report and leave in one statement. Messages go to the
// error stream because standard output may be carrying the JSON.
int fail (const std::string& message)
{
    std::cerr << "kaloret-voicegen: " << message << "\n";
    return 1;
}

// Builds the truth file by hand. "frameTimes", "f0" and "voicing" are parallel arrays: index i in
// each describes the same frame, which is why all three loops run over one sampled list. Names are
// written between quotes without escaping, so those getName returns must not contain quotes or
// backslashes.
std::string makeJson (const GeneratedVoice& voice, const VoiceSettings& settings, int hop)
{
    const auto frames = voice.sampleTruth (hop);
    std::ostringstream json;
    json << "{\n  \"sampleRate\": " << formatJsonNumber (voice.sampleRate) << ",\n  \"channels\": " << settings.numChannels
         << ",\n  \"seed\": " << settings.seed << ",\n  \"range\": \"" << getName (settings.range)
         << "\",\n  \"snrDb\": " << formatJsonNumber (settings.snrDb) << ",\n  \"hop\": " << hop << ",\n  \"frameTimes\": [";
    // The separator goes before each element except the first, so no trailing comma appears and an
    // empty list still gives valid JSON.
    for (size_t i = 0; i < frames.size(); ++i)
        json << (i ? ", " : "") << formatJsonNumber (frames[i].time);
    json << "],\n  \"f0\": [";
    for (size_t i = 0; i < frames.size(); ++i)
        json << (i ? ", " : "") << formatJsonNumber (frames[i].f0);
    json << "],\n  \"voicing\": [";
    for (size_t i = 0; i < frames.size(); ++i)
        json << (i ? ", " : "") << (frames[i].voiced ? 1 : 0);
    json << "],\n  \"notes\": [";
    const auto notes = voice.truth.getNotes();
    for (size_t i = 0; i < notes.size(); ++i)
        json << (i ? ",\n    " : "\n    ") << "{\"onset\": " << formatJsonNumber (notes[i].onset) << ", \"offset\": "
             << formatJsonNumber (notes[i].offset) << ", \"pitch\": " << formatJsonNumber (notes[i].pitch) << "}";
    json << "],\n  \"unvoiced\": [";
    const auto& sounds = voice.truth.getUnvoicedSounds();
    for (size_t i = 0; i < sounds.size(); ++i)
        json << (i ? ",\n    " : "\n    ") << "{\"onset\": " << formatJsonNumber (sounds[i].onset) << ", \"offset\": "
             << formatJsonNumber (sounds[i].offset) << ", \"kind\": \"" << getName (sounds[i].kind) << "\"}";
    json << "]\n}\n";
    return json.str();
}

// Compares with the names getName gives, so the option accepts the same spelling that the JSON
// writes. The match is case-sensitive, and range is left untouched when nothing matches.
bool parseRange (const std::string& text, VoiceRange& range)
{
    for (auto r : { VoiceRange::man, VoiceRange::woman, VoiceRange::child })
        if (text == getName (r))
        {
            range = r;
            return true;
        }
    return false;
}

bool parseHardMaterial (const std::string& text, HardMaterial& kind)
{
    // Spaces in the known name become dashes before comparing, so that a kind can be typed as one
    // shell word: "repeat deep dip" is matched by "repeat-deep-dip".
    for (auto k : hardMaterials)
        if (juce::String (getName (k)).replace (" ", "-") == juce::String (text))
        {
            kind = k;
            return true;
        }
    return false;
}

bool parseNumber (const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod (text.c_str(), &end);
    // The whole text has to be a number: "44100Hz" stops at the H and is refused, and an empty
    // text is refused because nothing was read. strtod also takes "inf" and "nan", so the range
    // checks in main have to cope with those.
    return end != text.c_str() && *end == '\0';
}
} // namespace

int main (int argc, char** argv)
{
    VoiceSettings settings;
    MelodySettings melody;
    std::string outPath, jsonPath;
    int hop = 256;
    int bits = 24;
    bool hard = false;
    HardMaterial hardKind = HardMaterial::bass;
    int hardMelody = 0;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help")
        {
            std::cout << "usage: kaloret-voicegen OUT.wav [--json TRUTH.json] [--seed N] [--range man|woman|child]\n"
                         "       [--rate HZ] [--channels 1|2] [--snr DB] [--duration S] [--tempo BPM]\n"
                         "       [--reverb MIX] [--hop N] [--bits 16|24|32]\n"
                         "       kaloret-voicegen OUT.wav --hard KIND [--melody I] [--rate HZ] [--json TRUTH.json]\n"
                         "       [--hop N] [--bits 16|24|32]\n";
            return 0;
        }
        // Anything that does not begin with two dashes is the output path. Negative values such as
        // the -5 in "--snr -5" do not end up here, because the option before them has already
        // consumed them.
        if (arg.rfind ("--", 0) != 0)
        {
            if (! outPath.empty())
                return fail ("more than one output file given");
            outPath = arg;
            continue;
        }
        if (i + 1 >= argc)
            return fail ("missing value after " + arg);
        // Advancing i here makes the loop step over the value, whatever it looks like.
        const std::string value = argv[++i];
        // Options that take text come first in the chain below. All others pass through
        // parseNumber before their name is looked at, so a new text option must go ahead of that
        // step, and an unknown option with a value that is no number is reported as "not a
        // number".
        double n = 0.0;
        if (arg == "--json")
            jsonPath = value;
        else if (arg == "--range")
        {
            if (! parseRange (value, settings.range))
                return fail ("unknown range " + value);
        }
        else if (arg == "--hard")
        {
            if (! parseHardMaterial (value, hardKind))
                return fail ("unknown kind of hard material " + value);
            hard = true;
        }
        else if (! parseNumber (value, n))
            return fail ("not a number: " + value);
        else if (arg == "--seed")
            settings.seed = (std::uint64_t) n;
        else if (arg == "--rate")
            settings.sampleRate = n;
        else if (arg == "--channels")
            settings.numChannels = (int) n;
        else if (arg == "--snr")
            settings.snrDb = n;
        else if (arg == "--duration")
            melody.duration = n;
        else if (arg == "--tempo")
            melody.tempo = n;
        else if (arg == "--reverb")
            settings.reverbMix = n;
        else if (arg == "--hop")
            hop = (int) n;
        else if (arg == "--melody")
            hardMelody = (int) n;
        else if (arg == "--bits")
            bits = (int) n;
        else
            return fail ("unknown option " + arg);
    }

    if (outPath.empty())
        return fail ("no output file given (see --help)");
    // Written as a negated range because comparisons with NaN are false: "--rate nan" fails here,
    // whereas testing for too low or too high would let it through. The duration check below works
    // the same way.
    if (! (settings.sampleRate >= 8000.0 && settings.sampleRate <= 384000.0))
        return fail ("sample rate out of range");
    if (settings.numChannels < 1 || settings.numChannels > 2)
        return fail ("channels must be 1 or 2");
    if (hop < 1 || ! (melody.duration > 0.0 && melody.duration <= 3600.0))
        return fail ("hop or duration out of range");

    // Copied once all options are read, so their order on the command line does not matter and the
    // melody is made for the same range and seed as the voice.
    melody.range = settings.range;
    melody.seed = settings.seed;
    if (hardMelody < 0)
        return fail ("melody out of range");
    // The hard form takes just the kind, the melody index and the sample rate; the tempo,
    // duration, noise and reverb options shape the other form.
    const auto voice = hard ? GeneratedTakes::makeHardMelody (hardKind, hardMelody, settings.sampleRate)
                            : VoiceGenerator::generate (MelodyMaker::makeMelody (melody), settings);

    // A relative path is resolved against the working directory, while an absolute one is used as
    // it is.
    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    const auto error = AudioFileIO::writeWav (outFile, voice.audio, voice.sampleRate, bits);
    if (error.isNotEmpty())
        return fail (error.toStdString());

    // Made after the audio has been written, so a failed WAV produces no truth output.
    const auto json = makeJson (voice, settings, hop);
    if (jsonPath.empty())
    {
        // Without --json the truth goes to standard output, where another tool can read it through
        // a pipe; nothing else is printed there on this path.
        std::cout << json;
    }
    else if (! juce::File::getCurrentWorkingDirectory().getChildFile (jsonPath).replaceWithText (json))
    {
        // The WAV is already on disk at this point and stays there, though the exit code reports
        // failure.
        return fail ("cannot write " + jsonPath);
    }
    return 0;
}
