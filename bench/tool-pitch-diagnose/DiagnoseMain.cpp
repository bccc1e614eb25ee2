// kaloret-pitch-diagnose: sorts the pitch track's errors on held-out generated takes (clean
// to 20 dB) by where they lie: distance to the reference's voicing edges (in frames), peak
// level, voicing score, whether track selection's lag was right before finishing bridged
// the frame, and the voicing features of missed against recalled voiced frames. Frames are
// scored as the reference calls them (the accuracy benchmark's strict figures).
//
//   kaloret-pitch-diagnose [--takes N] [--duration S] [--threads N]

#include "support/GeneratedTakes.h"
#include "support/PitchTrackRunner.h"
#include "support/RunInParallel.h"
#include "support/VoiceConstants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using namespace kaloret::testsignals;

// Tallies keyed by a text label, which is also what gets printed. measure fills one for a take,
// and main merges them into one for each group. A new category needs no declaration, since a label
// that has not been seen starts at zero. The ordered map keeps labels with a common prefix next to
// each other in the report.
struct Counts
{
    std::map<std::string, long> c;
    void add (const std::string& k, long n = 1) { c[k] += n; }
    void merge (const Counts& o) { for (auto& [k, v] : o.c) c[k] += v; }
};

// Distances start at 1 for a frame right beside a voicing change, so "edge<=2" takes the two
// frames on either side of it.
std::string band (int d)
{
    if (d <= 2) return "edge<=2";
    if (d <= 8) return "edge3-8";
    return "inside";
}

// Scores one take frame by frame. The runner's stages build on each other: detect, then select,
// then refineAndFinish. The detector's and the track's arrays are read with the same frame index
// as the finished pitch.
Counts measure (const TakeSpec& spec)
{
    Counts counts;
    const auto voice = GeneratedTakes::make (spec);
    PitchTrackRunner runner (voice.audio, spec.sampleRate);
    runner.detect();
    runner.select();
    // A copy taken before finishing, so that a voiced flag lost later can be told apart from one
    // that selection had already cleared.
    const auto selectedVoicing = runner.track.voicedFlags;
    const auto ours = runner.toHz (runner.refineAndFinish());
    const auto n = (int) ours.times.size();
    std::vector<int> refVoiced ((size_t) n);
    std::vector<float> refF0 ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        refVoiced[(size_t) i] = voice.truth.isVoicedAt (ours.times[(size_t) i]);
        refF0[(size_t) i] = (float) voice.truth.getF0At (ours.times[(size_t) i]);
    }

    // Searches outwards on both sides for the nearest frame whose reference voicing differs. With
    // voicing starting at frame 10, frame 12 gets 3, because frame 9 is the first that differs.
    // The ends of the take are no edges, and a take without any change gives n, which lands in
    // "inside".
    auto distanceToEdge = [&] (int i)
    {
        for (int d = 1; d < n; ++d)
            if ((i - d >= 0 && refVoiced[(size_t) (i - d)] != refVoiced[(size_t) i])
                || (i + d < n && refVoiced[(size_t) (i + d)] != refVoiced[(size_t) i]))
                return d;
        return n;
    };

    const auto fs = spec.sampleRate;
    const auto& track = runner.track;

    for (int i = 0; i < n; ++i)
    {
        const auto t = ours.times[(size_t) i];
        const bool oursVoiced = ours.f0[(size_t) i] > 0.0f;
        const auto d = distanceToEdge (i);
        // The lower limit keeps a silent frame near -180 dB; minus infinity could not be turned
        // into a band number below.
        const auto peakDb = 20.0 * std::log10 (std::max (1e-9f, runner.detector.peakLevel[(size_t) i]));
        const auto idx = voice.truth.findNoteAt (t);

        if (refVoiced[(size_t) i])
        {
            counts.add ("voiced");
            // Frames we call unvoiced may still carry a pitch with a negative sign, so the
            // magnitude is compared and pitch is judged apart from voicing. A pitch of zero gives
            // an infinite distance and counts as wrong by more than 600 cents.
            const auto cents = 1200.0 * std::log2 (std::abs (ours.f0[(size_t) i]) / refF0[(size_t) i]);
            const bool ok = std::abs (cents) <= 50.0;
            // The lag is in samples: at 44100 Hz, a lag of 200 is 220.5 Hz. Without a lag the
            // frequency is 0, which makes the distance infinite and trackOk false.
            const auto trackHz = track.trackLag[(size_t) i] > 0 ? fs / track.trackLag[(size_t) i] : 0.0;
            const bool trackOk = std::abs (1200.0 * std::log2 (trackHz / refF0[(size_t) i])) <= 50.0;

            // Sums of the voicing features over the missed and the recalled voiced frames.
            const std::string features = oursVoiced ? "hitf:" : "missf:";
            const auto& f = runner.detector.voicingFeatures[(size_t) i];
            counts.add (features + "n");
            // The tallies are whole numbers, so features are summed in thousandths: 0.1234 adds
            // 123. main divides by 1000 and by the "n" tally of the same prefix.
            counts.add (features + "zcr x1000", std::lround (1000 * f.zeroCrossingRate));
            counts.add (features + "hlr x1000", std::lround (1000 * f.highLowRatio));
            counts.add (features + "mind x1000", std::lround (1000 * f.minDifference));
            counts.add (features + "crest x1000", std::lround (1000 * f.spectralCrest));

            if (! oursVoiced)
            {
                counts.add ("miss:unvoiced " + band (d));
                const auto s = track.voicingScore[(size_t) i];
                counts.add (std::string ("miss:unvoiced score") + (s > 0.65f ? ">0.65(removed later)" : s > 0.4f ? "0.4-0.65" : "<0.4"));
                // A score above 0.65 with no voicing at the end means a later step took it away;
                // the flags saved after selection tell which one.
                if (s > 0.65f)
                    counts.add (selectedVoicing[(size_t) i] ? "miss:removed by finishing (range check, short runs)"
                                                            : "miss:removed by selection (short runs)");
                // Bands are 6 dB wide and named by their lower end: -20 dB gives floor(-3.33) * 6,
                // so "-24dB" covers -24 up to -18.
                counts.add ("miss:unvoiced peak " + std::to_string ((int) std::floor (peakDb / 6.0) * 6) + "dB");
            }

            // Not exclusive with the misses above: a missed frame with the wrong pitch is counted
            // in both families, so their shares must not be added up.
            if (! ok)
            {
                counts.add (std::string ("wrong:") + (oursVoiced ? "voiced " : "unvoiced ") + band (d));
                counts.add (std::string ("wrong:trackLag ") + (trackOk ? "was right" : "wrong too"));
                if (! oursVoiced && ! trackOk)
                    counts.add ("wrong:unvoiced, bridged lag wrong");
                if (std::abs (cents) > 600.0)
                    counts.add ("wrong:|cents|>600");
                else if (std::abs (cents) > 100.0)
                    counts.add ("wrong:100-600 cents");
                else
                    counts.add ("wrong:50-100 cents");
            }
        }
        else
        {
            counts.add ("unvoiced");

            if (oursVoiced)
            {
                counts.add ("fa:" + band (d));
                if (idx >= 0)
                    counts.add ("fa:inside a note (envelope below threshold)");
                else
                    counts.add ("fa:outside notes");
                counts.add ("fa:peak " + std::to_string ((int) std::floor (peakDb / 6.0) * 6) + "dB");
            }
        }
    }

    return counts;
}
} // namespace

int main (int argc, char** argv)
{
    int takes = 144, threads = 8;
    double duration = 4.0;

    // Options are read in pairs; an unknown pair is skipped, and so is a last option without its
    // value.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];
        if (arg == "--takes") takes = std::atoi (argv[i + 1]);
        else if (arg == "--duration") duration = std::atof (argv[i + 1]);
        else if (arg == "--threads") threads = std::atoi (argv[i + 1]);
    }

    const auto specs = GeneratedTakes::makeSet (takes, heldOutSeedBase, duration);
    std::map<std::string, Counts> groups;
    std::mutex lock;

    runInParallel ((int) specs.size(), threads, [&] (int i)
    {
        const auto& spec = specs[(size_t) i];
        // Clean takes have a signal-to-noise ratio that is not finite, so they pass this test and
        // stay in.
        if (std::isfinite (spec.snrDb) && spec.snrDb < 20.0)
            return;
        const auto c = measure (spec);
        const std::string group = std::string (spec.reverbMix > 0.0 ? "room" : "dry") + " " + std::to_string ((int) spec.sampleRate) + " "
                                  + (std::isfinite (spec.snrDb) ? std::to_string ((int) spec.snrDb) + "dB" : "clean");
        // Measuring runs outside the lock, and merging is plain addition, so the order in which
        // threads finish does not change the totals.
        std::lock_guard<std::mutex> hold (lock);
        groups[group].merge (c);
    });

    for (auto& [name, counts] : groups)
    {
        // These lookups also create the two totals if they are missing, before the loop below
        // walks the same map.
        std::printf ("== %s: voiced %ld unvoiced %ld\n", name.c_str(), counts.c["voiced"], counts.c["unvoiced"]);
        for (auto& [k, v] : counts.c)
        {
            if (k == "voiced" || k == "unvoiced" || k == "missf:n" || k == "hitf:n")
                continue;

            // "missf:zcr x1000" finds its frame count under "missf:n" and is printed as
            // "missf:zcr". A sum of 61700 over 500 frames prints 0.1234.
            if (k.rfind ("missf:", 0) == 0 || k.rfind ("hitf:", 0) == 0)
            {
                // Feature sums (times 1000) over the missed or the recalled voiced frames: print the mean.
                const auto frames = counts.c[k.substr (0, k.find (':')) + ":n"];
                std::printf ("   %-45s mean %9.4f\n", k.substr (0, k.rfind (' ')).c_str(), (double) v / 1000.0 / (double) std::max (1L, frames));
                continue;
            }

            // False alarms are a share of the unvoiced frames, all other tallies a share of the
            // voiced ones; the minimum of 1 avoids dividing by zero.
            std::printf ("   %-45s %7ld  (%.4f)\n", k.c_str(), v,
                         (double) v / (double) std::max (1L, k.rfind ("fa:", 0) == 0 ? counts.c["unvoiced"] : counts.c["voiced"]));
        }
    }
    return 0;
}
