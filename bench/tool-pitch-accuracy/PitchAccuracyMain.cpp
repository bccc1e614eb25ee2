// kaloret-pitch-accuracy: how well the pitch track follows held-out generated voices (never
// the network trainer's material), per voice range and noise level, with aubiopitch
// (yinfft) on the same files beside it.
//
//   kaloret-pitch-accuracy [--takes N] [--duration S] [--threads N] [--noise white|pink] [--no-peer]
//
// The targets are for white noise; --noise pink measures the same takes with pink noise.
//
// Raw pitch accuracy: share of voiced reference frames whose estimate (voiced or not) lies
// within 50 cents. Octave errors: share of voiced reference frames off by whole octaves.
// Voicing recall: share of voiced reference frames called voiced. False alarms: share of
// unvoiced reference frames called voiced.
//
// The reference is built from the notes and calls a frame voiced while the note's envelope
// is within 20 dB of its level. Where that is no sound answer the frame is undecided: left
// out of every figure, the "undecided" column giving its share of the frames. Undecided are
// frames whose level window (the 2G samples around the centre) straddles a change of the
// reference voicing, frames in a note's attack or release between -20 and -40 dB (clean
// periodic sound, however soft), and frames where a room still rings with the voice within
// 40 dB of its level after the reference calls it over. The "strict" lines score every frame
// as the reference calls it.

#include "support/AudioFileIO.h"
#include "support/GeneratedTakes.h"
#include "support/PeerTools.h"
#include "support/PitchMetrics.h"
#include "support/PitchTrackRunner.h"
#include "support/RunInParallel.h"
#include "support/VoiceConstants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace kaloret::testsignals;

/** Kaloret's figures and the peer's. */
using TallyPair = std::pair<PitchTrackTally, PitchTrackTally>;

bool meetsTargets (const PitchTrackTally& t)
{
    return t.rawPitchAccuracy() >= 0.98 && t.octaveErrorRate() <= 0.005 && t.voicingRecall() >= 0.95
           && t.voicingFalseAlarmRate() <= 0.05;
}

struct TakeResult
{
    TakeSpec spec;
    PitchTrackScores ours, peer, oursStrict, peerStrict;
    bool peerRan = false;
    std::string peerProblem;
};

std::string snrName (double snr)
{
    return std::isfinite (snr) ? std::to_string ((int) snr) + " dB" : "clean";
}

constexpr double undecidedFloorDb = -40.0;

std::vector<float> truthAt (const GeneratedVoice& voice, const std::vector<double>& times, double halfWindowSeconds,
                            bool strict = false)
{
    const auto roomTails = voice.findRoomTails (times, halfWindowSeconds, undecidedFloorDb);
    std::vector<float> f0;

    for (size_t i = 0; i < times.size(); ++i)
    {
        const auto t = times[i];
        const bool undecided = roomTails[i] || voice.truth.straddlesVoicingChange (t, halfWindowSeconds)
                               || voice.truth.isFadingAt (t, undecidedFloorDb);

        if (undecided && ! strict)
            f0.push_back (std::numeric_limits<float>::quiet_NaN());
        else
            f0.push_back (voice.truth.isVoicedAt (t) ? (float) voice.truth.getF0At (t) : 0.0f);
    }

    return f0;
}

TakeResult measure (const TakeSpec& spec, const ScratchDirectory& scratch, const PeerTools* peer, int index)
{
    TakeResult result;
    result.spec = spec;
    const auto voice = GeneratedTakes::make (spec, true);

    PitchTrackRunner runner (voice.audio, spec.sampleRate);
    const auto ours = runner.run();
    // The detector's level window: the 2G samples around a frame's centre.
    const auto levelHalfWindow = runner.hopSize / spec.sampleRate;
    result.ours = scorePitchTrack (truthAt (voice, ours.times, levelHalfWindow), ours.f0);
    result.oursStrict = scorePitchTrack (truthAt (voice, ours.times, levelHalfWindow, true), ours.f0);

    if (peer != nullptr)
    {
        const auto file = scratch.getFile ("take" + juce::String (index) + ".wav");
        const auto error = AudioFileIO::writeWav (file, voice.audio, spec.sampleRate, 24);

        if (error.isNotEmpty())
        {
            result.peerProblem = error.toStdString();
            return result;
        }

        AubioPitchOptions options;
        const auto scale = spec.sampleRate > 60000.0 ? 2 : 1;
        options.bufferSize = 2048 * scale;
        options.hopSize = 256 * scale;
        const auto aubio = peer->runAubioPitch (file, options);
        file.deleteFile();

        if (! aubio.run.succeeded())
        {
            result.peerProblem = aubio.run.problem.toStdString();
            return result;
        }

        // aubio prints the centre of each analysis window (a test pins this down).
        const auto& centres = aubio.track.times;
        result.peer = scorePitchTrack (truthAt (voice, centres, levelHalfWindow), aubio.track.f0);
        result.peerStrict = scorePitchTrack (truthAt (voice, centres, levelHalfWindow, true), aubio.track.f0);
        result.peerRan = true;
    }

    return result;
}

void printHeader()
{
    std::printf ("%-22s %5s %9s | %7s %7s %7s %7s | %7s %7s %7s %7s\n", "", "takes", "undecided", "RPA", "octave",
                 "recall", "falseA", "RPA", "octave", "recall", "falseA");
    std::printf ("%-22s %5s %9s | %-31s | %-31s\n", "", "", "", "Kaloret", "aubiopitch (yinfft)");
}

void printRow (const std::string& name, const PitchTrackTally& ours, const PitchTrackTally& peer)
{
    std::printf ("%-22s %5d %9.4f | %7.4f %7.4f %7.4f %7.4f |", name.c_str(), ours.takes, ours.undecidedShare(),
                 ours.rawPitchAccuracy(), ours.octaveErrorRate(), ours.voicingRecall(), ours.voicingFalseAlarmRate());

    if (peer.takes > 0)
        std::printf (" %7.4f %7.4f %7.4f %7.4f\n", peer.rawPitchAccuracy(), peer.octaveErrorRate(), peer.voicingRecall(),
                     peer.voicingFalseAlarmRate());
    else
        std::printf ("     (not run)\n");
}

} // namespace

int main (int argc, char** argv)
{
    int takes = 72;
    double duration = 4.0;
    int threads = 8;
    bool runPeer = true;
    auto colour = NoiseColour::white;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        if (arg == "--no-peer")
            runPeer = false;
        else if (arg == "--takes" && i + 1 < argc)
            takes = std::atoi (argv[++i]);
        else if (arg == "--duration" && i + 1 < argc)
            duration = std::atof (argv[++i]);
        else if (arg == "--threads" && i + 1 < argc)
            threads = std::atoi (argv[++i]);
        else if (arg == "--noise" && i + 1 < argc && (std::string (argv[i + 1]) == "white" || std::string (argv[i + 1]) == "pink"))
            colour = std::string (argv[++i]) == "pink" ? NoiseColour::pink : NoiseColour::white;
        else
        {
            std::cerr << "usage: kaloret-pitch-accuracy [--takes N] [--duration S] [--threads N] [--noise white|pink] [--no-peer]\n";
            return 2;
        }
    }


    const PeerTools tools;
    const bool peerAvailable = runPeer && tools.isInstalled ("aubiopitch");

    if (runPeer && ! peerAvailable)
        std::cout << "aubiopitch is not installed: only Kaloret's figures are printed\n";

    auto specs = GeneratedTakes::makeSet (std::max (1, takes), heldOutSeedBase, duration);
    for (auto& spec : specs)
        spec.noiseColour = colour;
    const ScratchDirectory scratch ("kaloret-pitch-accuracy");
    std::vector<TakeResult> results (specs.size());

    runInParallel ((int) specs.size(), threads, [&] (int i)
    {
        results[(size_t) i] = measure (specs[(size_t) i], scratch, peerAvailable ? &tools : nullptr, i);
    });

    std::map<std::string, TallyPair> byRangeAndNoise, byRange, byNoise, byRate, byRoom, byNoiseAndRoom, strictByNoise;
    TallyPair all;

    for (const auto& r : results)
    {
        auto add = [&r] (TallyPair& pair)
        {
            pair.first.add (r.ours);

            if (r.peerRan)
                pair.second.add (r.peer);
        };

        const std::string range = getName (r.spec.range);
        const std::string room = r.spec.reverbMix > 0.0 ? "with room" : "dry";
        add (byRangeAndNoise[range + ", " + snrName (r.spec.snrDb)]);
        add (byRange[range]);
        add (byNoise[snrName (r.spec.snrDb)]);
        add (byRate[std::to_string ((int) r.spec.sampleRate) + " Hz"]);
        add (byRoom[room]);
        add (byNoiseAndRoom[snrName (r.spec.snrDb) + ", " + room]);
        add (all);

        auto& strict = strictByNoise[snrName (r.spec.snrDb) + ", strict"];
        strict.first.add (r.oursStrict);

        if (r.peerRan)
            strict.second.add (r.peerStrict);

        if (! r.peerProblem.empty())
            std::cout << "aubiopitch on " << r.spec.describe() << ": " << r.peerProblem << "\n";
    }

    std::printf ("Held-out generated takes: %d of %.1f s (seeds from %llu), %s noise\n\n", (int) specs.size(), duration,
                 (unsigned long long) heldOutSeedBase, colour == NoiseColour::pink ? "pink" : "white");
    printHeader();

    for (const auto* group : { &byRangeAndNoise, &byRange, &byNoise, &byNoiseAndRoom, &byRate, &byRoom, &strictByNoise })
    {
        std::printf ("\n");

        for (const auto& [name, pair] : *group)
            printRow (name, pair.first, pair.second);
    }

    std::printf ("\n");
    printRow ("all", all.first, all.second);

    // The targets hold for clean and for 20 dB material each, rooms included.
    std::printf ("\nTargets (RPA >= 0.98, octave errors <= 0.005, recall >= 0.95, false alarms <= 0.05):\n");

    for (const auto* level : { "clean", "20 dB" })
    {
        const auto& t = byNoise[level].first;
        auto mark = [] (bool ok) { return ok ? "met" : "NOT met"; };
        std::printf ("  %-6s RPA %.4f %s, octave %.4f %s, recall %.4f %s, false alarms %.4f %s: %s\n", level,
                     t.rawPitchAccuracy(), mark (t.rawPitchAccuracy() >= 0.98), t.octaveErrorRate(),
                     mark (t.octaveErrorRate() <= 0.005), t.voicingRecall(), mark (t.voicingRecall() >= 0.95),
                     t.voicingFalseAlarmRate(), mark (t.voicingFalseAlarmRate() <= 0.05), meetsTargets (t) ? "all met" : "NOT all met");
    }

    return 0;
}
