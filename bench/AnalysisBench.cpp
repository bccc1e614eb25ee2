// The analysis job end to end: its CPU time on one minute of audio beside aubiopitch and
// Praat's "To Pitch (ac)" on the same file, and how well its notes match generated melodies
// beside aubionotes.

#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/analysis/NoteBoundaryDetection.h"
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "files/AudioFileFormats.h"
#include "support/AnalyseTool.h"
#include "support/AudioFileIO.h"
#include "support/GeneratedTakes.h"
#include "support/PeerTools.h"
#include "support/PitchMetrics.h"
#include "support/VoiceGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace kaloret::testsignals
{

namespace
{
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
    }

    /** A scratch folder for the benchmark's files, kept for the whole run. */
    const ScratchDirectory& scratch()
    {
        static const ScratchDirectory directory ("kaloret-analysis-bench");
        return directory;
    }

    /** One minute of a clean generated melody at the rate, written once per rate. */
    juce::File oneMinuteFile (double rate)
    {
        static std::map<double, juce::File> files;

        if (auto found = files.find (rate); found != files.end())
            return found->second;

        TakeSpec spec;
        spec.range = VoiceRange::woman;
        spec.sampleRate = rate;
        spec.duration = 60.0;
        spec.seed = heldOutSeedBase + 13;
        const auto take = GeneratedTakes::make (spec);
        const auto file = scratch().getFile ("minute-" + juce::String ((int) rate) + ".wav");
        AudioFileIO::writeWav (file, take.audio, rate, 24);
        return files[rate] = file;
    }

    double ourSecondsAt44100 = 0.0;

    /** Notes the thread's CPU time at every progress step, to split the run into its stages. */
    class StageTimer final  : public AnalysisProgressSink, public PitchTrackResultStore
    {
    public:
        void analysisStarted (ARAAudioSource*) override   { start = threadCpuSeconds(); }
        void analysisCompleted (ARAAudioSource*) override { end = threadCpuSeconds(); }
        void storeResult (ClipAnalysis) override          {}

        void analysisProgressed (ARAAudioSource*, double value) override
        {
            const auto now = threadCpuSeconds();

            if (value < 0.7)
                pass1End = now;
            else if (value < 0.8)
                pass2End = now;
            else if (value < 1.0)
            {
                if (pass3Start == 0.0)
                    pass3Start = now;

                pass3End = now;
            }
        }

        double start = 0.0, pass1End = 0.0, pass2End = 0.0, pass3Start = 0.0, pass3End = 0.0, end = 0.0;
    };

    int hostMarker = 0;
}

// CPU time of our analysis of one minute of mono audio on one core (the job is one thread),
// file reading included, with aubiopitch's and Praat's CPU time on the same file as ratios
// (ours over theirs: below 1 is faster).
static void BM_AnalysisOfOneMinute (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto file = oneMinuteFile (rate);
    double ours = 0.0;
    size_t frames = 0;

    for (auto _ : state)
    {
        const auto start = threadCpuSeconds();
        const auto clip = AnalyseTool::analyseFile (file);
        ours += threadCpuSeconds() - start;
        frames = clip.frameTimes.size();
        benchmark::DoNotOptimize (clip.notes.data());
    }

    ours /= (double) state.iterations();
    state.counters["kaloret_cpu_s"] = ours;

    // Where the time goes: one more run, timed stage by stage (the file is read as it goes).
    {
        juce::AudioFormatManager formats;
        registerAudioFileFormats (formats);
        auto reader = openAudioFile (formats, file);
        ClipAnalysis request;
        request.reader = reader.get();
        request.araController = reinterpret_cast<ARADocumentController*> (&hostMarker);
        StageTimer timer;
        PitchTrackThreadJob job (request, &timer, &timer);
        job.runJob();
        state.counters["pass1_s"] = timer.pass1End - timer.start;
        state.counters["pass2_s"] = timer.pass2End - timer.pass1End;
        state.counters["selection_s"] = timer.pass3Start - timer.pass2End;
        state.counters["pass3_s"] = timer.pass3End - timer.pass3Start;
        state.counters["finish_notes_s"] = timer.end - timer.pass3End;
    }
    state.counters["frames"] = (double) frames;

    if (rate == 44100.0)
        ourSecondsAt44100 = ours;
    else if (ourSecondsAt44100 > 0.0)
        state.counters["ratio_to_44100"] = ours / ourSecondsAt44100;

    const PeerTools tools;
    const auto aubio = tools.runAubioPitch (file);

    if (aubio.run.succeeded())
    {
        state.counters["aubiopitch_cpu_s"] = aubio.run.cpuSeconds;
        state.counters["ratio_aubiopitch"] = ours / aubio.run.cpuSeconds;
    }

    const auto praat = tools.runPraatPitch (file);

    if (praat.run.succeeded())
    {
        state.counters["praat_cpu_s"] = praat.run.cpuSeconds;
        state.counters["ratio_praat"] = ours / praat.run.cpuSeconds;
    }
}
BENCHMARK (BM_AnalysisOfOneMinute)->Arg (44100)->Arg (96000)->Unit (benchmark::kSecond)->Iterations (1);

namespace
{
    double medianOf (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;

        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    /** The one-minute load average of the machine, which the ratios below are to be read with. */
    double loadAverage()
    {
        const auto text = juce::File ("/proc/loadavg").loadFileAsString();
        return text.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
    }

    /** Wall-clock and CPU seconds of the runs of one program. */
    struct RunTimes
    {
        std::vector<double> wall, cpu;
        bool failed = false;

        void add (const ProcessRun& run)
        {
            if (! run.succeeded())
            {
                failed = true;
                return;
            }

            wall.push_back (run.wallSeconds);
            cpu.push_back (run.cpuSeconds);
        }

        bool usable() const { return ! failed && ! wall.empty(); }
    };
}

// Whole processes on the same minute of generated melody: kaloret-analyse with its default
// thread count (one per logical processor) and with one thread, Praat's "To Pitch (ac)" and
// aubiopitch -p yinfft, run in turn five times over so that the machine's load falls alike on
// all of them. Medians of wall-clock and CPU (user + system) seconds, ours over theirs as
// ratios (below 1 is faster), and the load average before and after. The machine's FFTW
// wisdom is measured first (once per machine; later runs find it complete), so that our runs
// use measured plans as the program does after its first start.
static void BM_AnalysisProcessesAgainstPeers (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto file = oneMinuteFile (rate);
    const auto json = scratch().getFile ("minute-" + juce::String ((int) rate) + ".json").getFullPathName();
    const PeerTools peers;
    const PeerTools ourTool (juce::StringArray { juce::File (KALORET_ANALYSE_PROGRAM).getParentDirectory().getFullPathName() });
    constexpr int rounds = 5;
    RunTimes ours, oursAlone, praat, aubio;
    const bool wisdom = ourTool.run ("kaloret-analyse", { "--measure-plans" }).succeeded();
    state.SetLabel (wisdom ? "FFTW wisdom in use" : "no FFTW wisdom: estimated plans");
    const auto loadBefore = loadAverage();

    for (auto _ : state)
    {
        for (int r = 0; r < rounds; ++r)
        {
            ours.add (ourTool.run ("kaloret-analyse", { file.getFullPathName(), "--json", json }));
            oursAlone.add (ourTool.run ("kaloret-analyse", { file.getFullPathName(), "--json", json, "--threads", "1" }));
            praat.add (peers.runPraatPitch (file).run);
            aubio.add (peers.runAubioPitch (file).run);
        }
    }

    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
    state.counters["threads"] = (double) juce::SystemStats::getNumCpus();
    state.counters["fftw_wisdom"] = wisdom ? 1.0 : 0.0;

    if (! ours.usable() || ! oursAlone.usable())
    {
        state.SkipWithError ("kaloret-analyse did not run");
        return;
    }

    const auto wall = medianOf (ours.wall), cpu = medianOf (ours.cpu);
    const auto aloneWall = medianOf (oursAlone.wall), aloneCpu = medianOf (oursAlone.cpu);
    state.counters["kaloret_wall_s"] = wall;
    state.counters["kaloret_cpu_s"] = cpu;
    state.counters["kaloret_1thread_wall_s"] = aloneWall;
    state.counters["kaloret_1thread_cpu_s"] = aloneCpu;

    if (praat.usable())
    {
        state.counters["praat_wall_s"] = medianOf (praat.wall);
        state.counters["praat_cpu_s"] = medianOf (praat.cpu);
        state.counters["wall_ratio_praat"] = wall / medianOf (praat.wall);
        state.counters["cpu_ratio_praat"] = cpu / medianOf (praat.cpu);
        state.counters["1thread_cpu_ratio_praat"] = aloneCpu / medianOf (praat.cpu);
    }

    if (aubio.usable())
    {
        state.counters["aubiopitch_wall_s"] = medianOf (aubio.wall);
        state.counters["aubiopitch_cpu_s"] = medianOf (aubio.cpu);
        state.counters["wall_ratio_aubiopitch"] = wall / medianOf (aubio.wall);
        state.counters["cpu_ratio_aubiopitch"] = cpu / medianOf (aubio.cpu);
        state.counters["1thread_cpu_ratio_aubiopitch"] = aloneCpu / medianOf (aubio.cpu);
    }
}
BENCHMARK (BM_AnalysisProcessesAgainstPeers)->Arg (44100)->Arg (96000)->Unit (benchmark::kSecond)->Iterations (1);

// The delay of aubionotes' onsets on these melodies (its buffer of 512 and its onset detector).
constexpr double aubioNotesDelay = 0.064;

namespace
{
    constexpr NoteStart noteStarts[] = { NoteStart::separate, NoteStart::consonant, NoteStart::glide };
    const char* const noteStartNames[] = { "separate", "consonant", "glide" };

    /** Onset counts summed over several takes, overall and by how the reference notes begin. */
    struct OnsetTally
    {
        int reference = 0, found = 0, matched = 0;
        int kindReference[3] {}, kindFound[3] {}, kindMatched[3] {};
        std::vector<double> kindErrors[3];  // signed onset errors, seconds

        /** Adds one take; the estimates are split by the reference note nearest to each. */
        void add (const VoiceTruth& truth, const std::vector<NoteEvent>& estimate)
        {
            const auto notes = truth.getNotes();
            const auto starts = truth.getNoteStarts();
            const auto all = scoreNoteOnsets (notes, estimate);
            reference += all.referenceNotes;
            found += all.estimatedNotes;
            matched += all.matchedNotes;
            const auto nearest = findNearestReferenceNotes (notes, estimate);

            for (int k = 0; k < 3; ++k)
            {
                std::vector<NoteEvent> kindNotes, kindEstimate;

                for (size_t r = 0; r < notes.size(); ++r)
                    if (starts[r] == noteStarts[k])
                        kindNotes.push_back (notes[r]);

                for (size_t e = 0; e < estimate.size(); ++e)
                    if (nearest[e] >= 0 && starts[(size_t) nearest[e]] == noteStarts[k])
                        kindEstimate.push_back (estimate[e]);

                const auto scores = scoreNoteOnsets (kindNotes, kindEstimate);
                kindReference[k] += scores.referenceNotes;
                kindFound[k] += scores.estimatedNotes;
                kindMatched[k] += scores.matchedNotes;

                // The signed error of each note's nearest estimate of its pitch, within 250 ms.
                for (const auto& note : kindNotes)
                    if (const auto best = findNearestEstimateOfPitch (note, kindEstimate); best >= 0)
                        kindErrors[k].push_back (kindEstimate[(size_t) best].onset - note.onset);
            }
        }
    };

    double fMeasure (int reference, int found, int matched) { return scoreNoteCounts (reference, found, matched).fMeasure; }

    double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;

        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }
}

// Onset F-measure (onset within 50 ms, pitch within 50 cents) of our sung notes and of
// aubionotes' notes against the known notes of clean generated melodies (a glided note
// beginning halfway through its glide; beside it, ours with such notes beginning where their
// glide starts); then the same by
// how the reference notes begin (after a rest or dip, after a fricative, glided from the
// note before), each estimate counted with the reference note nearest to it, with the median
// signed onset error of each kind (positive: late).
static void BM_NoteOnsetsAgainstAubioNotes (benchmark::State& state)
{
    const PeerTools tools;
    const bool haveAubio = tools.isInstalled ("aubionotes");
    OnsetTally ours, theirs;
    int ourLooseMatched = 0, ourGlideStartMatched = 0, theirShiftedMatched = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < 12; ++i)
        {
            const auto voice = GeneratedTakes::makeOnsetMelody (i);
            const auto file = scratch().getFile ("melody-" + juce::String (i) + ".wav");
            AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
            const auto truth = voice.truth.getNotes();

            const auto sung = AnalyseTool::analyseFile (file).getSungNotes();
            ours.add (voice.truth, sung);
            ourLooseMatched += scoreNoteOnsets (truth, sung, 0.1).matchedNotes;
            ourGlideStartMatched += scoreNoteOnsets (voice.truth.getScoreNoteEvents(), sung).matchedNotes;

            if (haveAubio)
            {
                const auto aubio = tools.runAubioNotes (file);
                theirs.add (voice.truth, aubio.notes);

                // aubionotes reports its onsets late by a steady delay; with it taken off:
                auto shifted = aubio.notes;
                for (auto& note : shifted)
                    note.onset -= aubioNotesDelay;
                theirShiftedMatched += scoreNoteOnsets (truth, shifted).matchedNotes;
            }
        }
    }

    const auto reference = ours.reference;
    state.counters["reference_notes"] = reference;
    state.counters["kaloret_notes"] = ours.found;
    const auto oursScores = scoreNoteCounts (reference, ours.found, ours.matched);
    state.counters["kaloret_precision"] = oursScores.precision;
    state.counters["kaloret_recall"] = oursScores.recall;
    state.counters["kaloret_f"] = oursScores.fMeasure;
    state.counters["kaloret_f_100ms"] = fMeasure (reference, ours.found, ourLooseMatched);
    state.counters["kaloret_f_from_glide_starts"] = fMeasure (reference, ours.found, ourGlideStartMatched);

    for (int k = 0; k < 3; ++k)
    {
        const juce::String kind (noteStartNames[k]);
        state.counters[(kind + "_notes").toStdString()] = ours.kindReference[k];
        state.counters[("kaloret_f_" + kind).toStdString()] = fMeasure (ours.kindReference[k], ours.kindFound[k], ours.kindMatched[k]);
        state.counters[("kaloret_median_error_ms_" + kind).toStdString()] = 1000.0 * median (ours.kindErrors[k]);
    }

    if (haveAubio)
    {
        state.counters["aubionotes_notes"] = theirs.found;
        state.counters["aubionotes_f"] = fMeasure (reference, theirs.found, theirs.matched);
        state.counters["aubionotes_f_delay_removed"] = fMeasure (reference, theirs.found, theirShiftedMatched);

        for (int k = 0; k < 3; ++k)
            state.counters[("aubionotes_f_" + juce::String (noteStartNames[k])).toStdString()]
                = fMeasure (theirs.kindReference[k], theirs.kindFound[k], theirs.kindMatched[k]);
    }
}
BENCHMARK (BM_NoteOnsetsAgainstAubioNotes)->Unit (benchmark::kSecond)->Iterations (1);

// Onset F-measure and sung notes per known note on each kind of hard material (bass notes,
// tremolo, a doubled take, consonant onsets, pitches repeated after a dip, a voiced consonant
// or a glottal re-attack, legato steps of a semitone and less, slow attacks), six clean 10 s
// melodies of each.
static void BM_NoteOnsetsOnHardMaterial (benchmark::State& state)
{
    for (auto _ : state)
    {
        for (auto kind : hardMaterials)
        {
            int known = 0, found = 0, matched = 0;

            for (int i = 0; i < 6; ++i)
            {
                const auto voice = GeneratedTakes::makeHardMelody (kind, i);
                const auto file = scratch().getFile ("hard-" + juce::String ((int) kind) + "-" + juce::String (i) + ".wav");
                AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
                const auto scores = scoreNoteOnsets (voice.truth.getNotes(), AnalyseTool::analyseFile (file).getSungNotes());
                known += scores.referenceNotes;
                found += scores.estimatedNotes;
                matched += scores.matchedNotes;
            }

            const auto name = juce::String (getName (kind)).replace (" ", "_");
            state.counters[("kaloret_f_" + name).toStdString()] = fMeasure (known, found, matched);
            state.counters[("notes_per_known_" + name).toStdString()] = known > 0 ? (double) found / known : 0.0;
        }
    }
}
BENCHMARK (BM_NoteOnsetsOnHardMaterial)->Unit (benchmark::kSecond)->Iterations (1);

// Note boundaries of one unbroken sung note with tremolo, a strength peak at every swell:
// every peak is weighed and dropped, the worst case for the steady-note step. Arg: frames
// (100000 are about ten minutes).
static void BM_NoteBoundariesOfALongTremoloNote (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    constexpr double twoPi = 6.283185307179586;
    std::vector<float> strong ((size_t) n), level ((size_t) n), bins ((size_t) n);
    std::vector<bool> voiced ((size_t) n, true), silent ((size_t) n, false);

    for (int k = 0; k < n; ++k)
    {
        strong[(size_t) k] = (float) (0.2 + 0.1 * std::sin (twoPi * k / 30.0));
        level[(size_t) k] = (float) (0.3 * std::pow (10.0, 3.0 / 20.0 * std::sin (twoPi * k / 30.0)));
        bins[(size_t) k] = (float) (20.0 * std::pow (2.0, 0.6 / 12.0 * std::sin (twoPi * k / 33.0)));
    }

    size_t notes = 0;

    for (auto _ : state)
    {
        const auto boundaries = detectNoteBoundaries (strong, level, voiced, silent, bins, n);
        notes = boundaries.size() - 1;
        benchmark::DoNotOptimize (boundaries.data());
    }

    state.counters["notes"] = (double) notes;
    state.SetItemsProcessed ((int64_t) state.iterations() * n);
}
BENCHMARK (BM_NoteBoundariesOfALongTremoloNote)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

} // namespace kaloret::testsignals
