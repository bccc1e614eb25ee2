// kaloret-network-trainer: fits the weights of the candidate and continuity networks that
// are not fixed, on generated voices with known f0, and writes them as
// engine/analysis/PitchNetworkFittedTables.h. See tools/README.md for the command line.
//
// The networks' inputs come from the program's own period detector and track-selection
// code (through the test-support PitchTrackRunner), so training and analysis see the same
// features. Everything is deterministic: the material, the initial weights and the order
// of the minibatches follow from the seed.

#include "NetworkFit.h"

#include "engine/analysis/PitchNetworkConstants.h"
#include "engine/analysis/PitchNetworks.h"
#include "engine/analysis/PitchTrackSelection.h"
#include "support/GeneratedTakes.h"
#include "support/PitchMetrics.h"
#include "support/PitchTrackRunner.h"
#include "support/RunInParallel.h"
#include "support/VoiceConstants.h"
#include "support/SeededRandom.h"
#include "support/TableChecksum.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using namespace kaloret;
using namespace kaloret::testsignals;
using namespace kaloret::trainer;

struct Options
{
    int clips = 96;
    int validationClips = 24;
    double duration = 4.0;
    int candidateEpochs = 30;
    int continuityEpochs = 30;
    double learningRate = 0.01;
    std::uint64_t seed = 1;
    int threads = 8;
    std::string output;
};

/** One analysed take with its truth per frame. */
struct ClipData
{
    TakeSpec spec;
    int frameSize = 4096, maxLag = 800;
    std::vector<std::vector<PitchDetector::Candidate>> candidates;
    std::vector<std::vector<PitchDetector::CandidateFeatures>> features;
    std::vector<bool> voiced;        // the voicing network's decision after the short-run rule
    std::vector<float> truthLag;     // 0 where the truth is unvoiced
    std::vector<float> truthF0;
};

//==============================================================================
TwoLayerNetworkTables<12, 12> trainedCandidate = candidateNetworkTables;
TwoLayerNetworkTables<22, 22> trainedContinuity = continuityNetworkTables;

float evaluateTrainedCandidate (const std::array<float, candidateNetworkInputs>& x) noexcept
{
    return evaluateNetwork (trainedCandidate, x.data());
}

float evaluateTrainedContinuity (const std::array<float, continuityNetworkInputs>& x) noexcept
{
    return evaluateNetwork (trainedContinuity, x.data());
}

TrackNetworks trainedNetworks()
{
    TrackNetworks networks;
    networks.candidate = evaluateTrainedCandidate;
    networks.continuity = evaluateTrainedContinuity;
    return networks;
}

template <int N, int H>
void copyToTables (const NetworkFit& fit, TwoLayerNetworkTables<N, H>& tables)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < H; ++j)
            tables.w1[(size_t) (i * H + j)] = (float) fit.parameters[fit.w1 (i, j)];

    for (int j = 0; j < H; ++j)
    {
        tables.b1[(size_t) j] = (float) fit.parameters[fit.b1 (j)];
        tables.b2[(size_t) j] = (float) fit.parameters[fit.b2 (j)];
        tables.v[(size_t) j] = (float) fit.parameters[fit.v (j)];

        for (int k = 0; k < H; ++k)
            tables.w2[(size_t) (j * H + k)] = (float) fit.parameters[fit.w2 (j, k)];
    }

    tables.c = (float) fit.parameters[fit.c()];
}

//==============================================================================
std::vector<float> truthAtFrames (const GeneratedVoice& voice, const std::vector<double>& times)
{
    std::vector<float> f0;

    for (auto t : times)
        f0.push_back (voice.truth.isVoicedAt (t) ? (float) voice.truth.getF0At (t) : 0.0f);

    return f0;
}

std::vector<ClipData> extract (const std::vector<TakeSpec>& specs, int threads)
{
    std::vector<ClipData> clips (specs.size());

    runInParallel ((int) specs.size(), threads, [&] (int index)
    {
        const auto& spec = specs[(size_t) index];
        const auto voice = GeneratedTakes::make (spec);
        PitchTrackRunner runner (voice.audio, spec.sampleRate);
        runner.detect();

        auto& clip = clips[(size_t) index];
        clip.spec = spec;
        clip.frameSize = runner.frameSize;
        clip.maxLag = runner.maxLag;

        // Voicing as track selection decides it.
        const auto n = runner.numFrames;
        clip.voiced.assign ((size_t) n, false);

        for (int i = 0; i < n; ++i)
            clip.voiced[(size_t) i] = evaluateVoicingNetwork (makeVoicingInputs (runner.detector.voicingFeatures[(size_t) i]))
                                      > voicedScoreThreshold;

        removeShortVoicedRuns (clip.voiced);

        clip.truthF0 = truthAtFrames (voice, runner.getFrameTimes());

        for (auto f0 : clip.truthF0)
            clip.truthLag.push_back (f0 > 0.0f ? (float) (spec.sampleRate / f0) : 0.0f);

        clip.candidates = std::move (runner.detector.candidates);
        clip.features = std::move (runner.detector.candidateFeatures);
    });

    return clips;
}

/** The candidate nearest the true lag when it lies within about 60 cents, else -1. */
int findCorrectCandidate (const std::vector<PitchDetector::Candidate>& candidates, float truthLag)
{
    if (truthLag <= 0.0f)
        return -1;

    int best = -1;
    double distance = 0.035;

    for (size_t j = 0; j < candidates.size(); ++j)
    {
        const auto d = std::abs (std::log ((double) candidates[j].lag / truthLag));

        if (d < distance)
        {
            distance = d;
            best = (int) j;
        }
    }

    return best;
}

/** Groups of the candidate network: the true-voiced frames that have a right candidate. */
void makeCandidateGroups (const std::vector<ClipData>& clips, std::vector<float>& inputs, std::vector<CandidateGroup>& groups)
{
    for (const auto& clip : clips)
    {
        for (size_t i = 0; i < clip.candidates.size(); ++i)
        {
            const auto correct = findCorrectCandidate (clip.candidates[i], clip.truthLag[i]);

            if (correct < 0)
                continue;

            CandidateGroup group;
            group.first = (std::uint32_t) (inputs.size() / candidateNetworkInputs);
            group.count = (std::uint32_t) clip.candidates[i].size();
            group.correct = correct;

            for (const auto& f : clip.features[i])
                inputs.insert (inputs.end(), f.begin(), f.end());

            groups.push_back (group);
        }
    }
}

/** Groups of the continuity network, its inputs made by track selection's own code from the
    lags the (trained) candidate network chooses. */
void makeContinuityGroups (const std::vector<ClipData>& clips, std::vector<float>& inputs, std::vector<CandidateGroup>& groups)
{
    const auto networks = trainedNetworks();

    for (const auto& clip : clips)
    {
        const auto lags = chooseCandidateLags (clip.candidates, clip.features, clip.maxLag, networks);

        for (size_t i = 0; i < clip.candidates.size(); ++i)
        {
            if (clip.truthLag[i] <= 0.0f || clip.candidates[i].empty())
                continue;

            CandidateGroup group;
            group.first = (std::uint32_t) (inputs.size() / continuityNetworkInputs);
            group.count = (std::uint32_t) clip.candidates[i].size();
            group.correct = findCorrectCandidate (clip.candidates[i], clip.truthLag[i]);

            for (size_t j = 0; j < clip.candidates[i].size(); ++j)
            {
                const auto x = makeContinuityInputs (clip.features[i][j], clip.candidates[i][j].lag, (int) i, lags, clip.voiced);
                inputs.insert (inputs.end(), x.begin(), x.end());
            }

            groups.push_back (group);
        }
    }
}

/** Frees W1's rows of inputs 1 and up and all of W2; everything else keeps its value unless
    freed as well. */
void freeRowsAfterInput0AndW2 (NetworkFit& fit)
{
    for (int j = 0; j < fit.hidden; ++j)
    {
        for (int i = 1; i < fit.inputs; ++i)
            fit.trainable[fit.w1 (i, j)] = true;

        for (int k = 0; k < fit.hidden; ++k)
            fit.trainable[fit.w2 (j, k)] = true;
    }
}

/** Small random weights for the free parameters, scaled by each input's spread. */
void initialise (NetworkFit& fit, const std::vector<float>& inputs, std::uint64_t seed)
{
    const auto n = fit.inputs;
    std::vector<double> sum ((size_t) n, 0.0), squares ((size_t) n, 0.0);
    const auto samples = inputs.size() / (size_t) n;

    for (size_t s = 0; s < samples; ++s)
        for (int i = 0; i < n; ++i)
        {
            const auto x = (double) inputs[s * (size_t) n + (size_t) i];
            sum[(size_t) i] += x;
            squares[(size_t) i] += x * x;
        }

    SeededRandom random (seed);

    for (int i = 0; i < n; ++i)
    {
        const auto mean = sum[(size_t) i] / (double) std::max<size_t> (1, samples);
        const auto spread = std::sqrt (std::max (1.0e-6, squares[(size_t) i] / (double) std::max<size_t> (1, samples) - mean * mean));

        for (int j = 0; j < fit.hidden; ++j)
            if (fit.trainable[fit.w1 (i, j)])
                fit.parameters[fit.w1 (i, j)] = random.nextGaussian() * 0.5 / (spread * std::sqrt ((double) n));
    }

    for (int j = 0; j < fit.hidden; ++j)
        for (int k = 0; k < fit.hidden; ++k)
            if (fit.trainable[fit.w2 (j, k)])
                fit.parameters[fit.w2 (j, k)] = random.nextGaussian() * 1.5 / std::sqrt ((double) fit.hidden);
}

//==============================================================================
std::string describe (const PitchTrackTally& t)
{
    char text[200];
    std::snprintf (text, sizeof (text), "RPA %.4f  octave %.4f  recall %.4f  false alarms %.4f  (%d takes)", t.rawPitchAccuracy(),
                   t.octaveErrorRate(), t.voicingRecall(), t.voicingFalseAlarmRate(), t.takes);
    return text;
}

void validate (const std::vector<TakeSpec>& specs, const TrackNetworks& networks, int threads, const char* title)
{
    std::vector<PitchTrackScores> scores (specs.size());

    runInParallel ((int) specs.size(), threads, [&] (int index)
    {
        const auto& spec = specs[(size_t) index];
        const auto voice = GeneratedTakes::make (spec);
        PitchTrackRunner runner (voice.audio, spec.sampleRate);
        runner.detect();
        runner.select (networks);
        const auto result = runner.toHz (runner.refineAndFinish());
        scores[(size_t) index] = scorePitchTrack (truthAtFrames (voice, result.times), result.f0);
    });

    std::map<std::string, PitchTrackTally> byKind;
    PitchTrackTally all;

    for (size_t i = 0; i < specs.size(); ++i)
    {
        all.add (scores[i]);
        byKind[getName (specs[i].range)].add (scores[i]);
        byKind[std::isfinite (specs[i].snrDb) ? std::to_string ((int) specs[i].snrDb) + " dB" : "clean"].add (scores[i]);
    }

    std::cout << title << ": " << describe (all) << "\n";

    for (const auto& [kind, tally] : byKind)
        std::cout << "    " << kind << ": " << describe (tally) << "\n";
}

//==============================================================================
std::string literal (float value)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    std::string s = text;

    if (s.find_first_of (".en") == std::string::npos)
        s += ".0";

    return s + "f";
}

void writeArray (std::ostream& out, const char* name, const float* values, size_t count)
{
    out << "inline constexpr std::array<float, " << count << "> " << name << " {\n";

    for (size_t i = 0; i < count; ++i)
        out << (i % 6 == 0 ? "    " : " ") << literal (values[i]) << (i + 1 < count ? "," : "") << (i % 6 == 5 || i + 1 == count ? "\n" : "");

    out << "};\n\n";
}

bool writeTables (const std::string& path, const Options& options)
{
    const auto& cand = trainedCandidate;
    const auto& cont = trainedContinuity;
    const float* candidateRows = cand.w1.data() + 12;
    const float* continuityRows = cont.w1.data() + 22;

    auto hash = tableChecksumStart;
    hash = addToTableChecksum (hash, candidateRows, 132);
    hash = addToTableChecksum (hash, cand.w2.data(), 144);
    hash = addToTableChecksum (hash, continuityRows, 462);
    hash = addToTableChecksum (hash, cont.b1.data(), 22);
    hash = addToTableChecksum (hash, cont.w2.data(), 484);
    hash = addToTableChecksum (hash, cont.b2.data(), 22);

    std::ostringstream out;
    out << "// Generated by tools/network-trainer: do not edit by hand.\n"
        << "// kaloret-network-trainer --clips " << options.clips << " --validation " << options.validationClips
        << " --duration " << options.duration << " --candidate-epochs " << options.candidateEpochs
        << " --continuity-epochs " << options.continuityEpochs << " --seed " << options.seed << "\n";
    char hashText[40];
    std::snprintf (hashText, sizeof (hashText), "0x%016llx", (unsigned long long) hash);
    out << "// Checksum of the tables below (FNV-1a over their float bits, in order): " << hashText << "\n"
        << "#pragma once\n\n#include <array>\n\nnamespace kaloret::pitchnetworks\n{\n\n"
        << "// Candidate network: W1 rows of inputs 1 to 11, then W2.\n";
    writeArray (out, "candidateFittedW1Inputs1To11", candidateRows, 132);
    writeArray (out, "candidateFittedW2", cand.w2.data(), 144);
    out << "// Continuity network: W1 rows of inputs 1 to 21, b1, W2 and b2.\n";
    writeArray (out, "continuityFittedW1Inputs1To21", continuityRows, 462);
    writeArray (out, "continuityFittedB1", cont.b1.data(), 22);
    writeArray (out, "continuityFittedW2", cont.w2.data(), 484);
    writeArray (out, "continuityFittedB2", cont.b2.data(), 22);
    out << "} // namespace kaloret::pitchnetworks\n";

    std::ofstream file (path);
    file << out.str();
    file.close();

    if (file.fail())
        return false;

    std::cout << "wrote " << path << " (checksum " << hashText << ")\n";
    return true;
}

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        auto next = [&] () -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* value = nullptr;

        if (arg == "--help" || arg == "-h")
            return false;

        if ((value = next()) == nullptr)
            return false;

        if (arg == "--clips") options.clips = std::atoi (value);
        else if (arg == "--validation") options.validationClips = std::atoi (value);
        else if (arg == "--duration") options.duration = std::atof (value);
        else if (arg == "--candidate-epochs") options.candidateEpochs = std::atoi (value);
        else if (arg == "--continuity-epochs") options.continuityEpochs = std::atoi (value);
        else if (arg == "--learning-rate") options.learningRate = std::atof (value);
        else if (arg == "--seed") options.seed = (std::uint64_t) std::strtoull (value, nullptr, 10);
        else if (arg == "--threads") options.threads = std::atoi (value);
        else if (arg == "--output") options.output = value;
        else return false;
    }

    return options.clips > 0 && options.duration > 0.5 && options.threads > 0;
}

} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: kaloret-network-trainer [--output engine/analysis/PitchNetworkFittedTables.h] [--clips N]\n"
                     "         [--validation N] [--duration S] [--candidate-epochs N] [--continuity-epochs N]\n"
                     "         [--learning-rate X] [--seed N] [--threads N]\n";
        return 2;
    }

    const auto seedBase = trainingSeedBase + options.seed * 100000;
    const auto training = GeneratedTakes::makeSet (options.clips, seedBase, options.duration);
    const auto validation = GeneratedTakes::makeSet (options.validationClips, seedBase + 50000, options.duration);

    std::cout << "extracting " << training.size() << " training takes\n";
    const auto clips = extract (training, options.threads);

    // The candidate network.
    std::vector<float> candidateInputs;
    std::vector<CandidateGroup> candidateGroups;
    makeCandidateGroups (clips, candidateInputs, candidateGroups);
    std::cout << "candidate network: " << candidateGroups.size() << " frames, "
              << candidateInputs.size() / candidateNetworkInputs << " candidates\n";

    NetworkFit candidate (12, 12);

    for (int j = 0; j < 12; ++j)
    {
        candidate.parameters[candidate.w1 (0, j)] = pitchnetworks::candidateW1Input0[(size_t) j];
        candidate.parameters[candidate.b1 (j)] = pitchnetworks::candidateB1[(size_t) j];
        candidate.parameters[candidate.b2 (j)] = pitchnetworks::candidateB2[(size_t) j];
        candidate.parameters[candidate.v (j)] = pitchnetworks::candidateV[(size_t) j];
    }

    freeRowsAfterInput0AndW2 (candidate);

    candidate.parameters[candidate.c()] = pitchnetworks::candidateC;
    initialise (candidate, candidateInputs, options.seed * 7 + 1);

    auto candidateAccuracy = [&]
    {
        copyToTables (candidate, trainedCandidate);
        return rankAccuracy (candidateInputs, candidateGroups, 12,
                             [] (const float* x) { return evaluateNetwork (trainedCandidate, x); });
    };

    std::cout << "  first-choice accuracy before: " << candidateAccuracy() << "\n";
    FitObjective candidateObjective;
    fitNetwork (candidate, candidateInputs, candidateGroups, candidateObjective, options.candidateEpochs,
                options.learningRate, options.seed * 7 + 2, [&] (int epoch, double loss)
                {
                    if (epoch % 5 == 4 || epoch + 1 == options.candidateEpochs)
                        std::cout << "  epoch " << epoch + 1 << " loss " << loss << " accuracy " << candidateAccuracy() << "\n";
                });
    copyToTables (candidate, trainedCandidate);

    // The continuity network, on the lags the fitted candidate network chooses.
    std::vector<float> continuityInputs;
    std::vector<CandidateGroup> continuityGroups;
    makeContinuityGroups (clips, continuityInputs, continuityGroups);
    std::cout << "continuity network: " << continuityGroups.size() << " frames, "
              << continuityInputs.size() / continuityNetworkInputs << " candidates\n";

    NetworkFit continuity (22, 22);

    for (int j = 0; j < 22; ++j)
    {
        continuity.parameters[continuity.w1 (0, j)] = pitchnetworks::continuityW1Input0[(size_t) j];
        continuity.parameters[continuity.v (j)] = pitchnetworks::continuityV[(size_t) j];
        continuity.trainable[continuity.b1 (j)] = true;
        continuity.trainable[continuity.b2 (j)] = true;
    }

    freeRowsAfterInput0AndW2 (continuity);

    continuity.parameters[continuity.c()] = pitchnetworks::continuityC;
    initialise (continuity, continuityInputs, options.seed * 7 + 3);

    auto continuityAccuracy = [&]
    {
        copyToTables (continuity, trainedContinuity);
        return rankAccuracy (continuityInputs, continuityGroups, 22,
                             [] (const float* x) { return evaluateNetwork (trainedContinuity, x); });
    };

    FitObjective continuityObjective;
    continuityObjective.logisticOnAll = true;
    continuityObjective.logisticWeight = 1.0;
    continuityObjective.margin = 0.0;
    std::cout << "  first-choice accuracy before: " << continuityAccuracy() << "\n";
    fitNetwork (continuity, continuityInputs, continuityGroups, continuityObjective, options.continuityEpochs,
                options.learningRate, options.seed * 7 + 4, [&] (int epoch, double loss)
                {
                    if (epoch % 5 == 4 || epoch + 1 == options.continuityEpochs)
                        std::cout << "  epoch " << epoch + 1 << " loss " << loss << " accuracy " << continuityAccuracy() << "\n";
                });
    copyToTables (continuity, trainedContinuity);

    if (! validation.empty())
    {
        validate (validation, TrackNetworks {}, options.threads, "validation, tables built in");
        validate (validation, trainedNetworks(), options.threads, "validation, fitted tables");
    }

    if (! options.output.empty() && ! writeTables (options.output, options))
    {
        std::cerr << "kaloret-network-trainer: could not write " << options.output << "\n";
        return 1;
    }

    return 0;
}
