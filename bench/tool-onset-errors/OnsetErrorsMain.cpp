// kaloret-onset-errors: where the analysis puts note onsets on the generated melodies of the
// note-onset benchmark. For every known note, the signed error (estimate minus truth) of the
// nearest sung note of its pitch, summed up by how the note begins; how far the pitch track
// lags the truth; with -v every note; with -c the boundary curves of one melody frame by frame.
// A note glided into from the note before is known to begin halfway through its glide; the F
// measure with such notes beginning where their glide starts is printed beside. Then the
// onset F and the sung notes per known note on each kind of hard material (MELODIES of each,
// 6 unless given): bass notes, tremolo, a doubled take, consonant onsets, notes repeated on
// one pitch after a deep or a shallow level dip, an l, n or m, or a glottal re-attack,
// legato steps of a semitone and of 0.5 to 1 semitone, and slow attacks; with -h the
// boundary curves of one melody of one kind of hard material (its place in that list,
// from 0).
//
//   kaloret-onset-errors [-v] [RATE [MELODIES]]
//   kaloret-onset-errors -c MELODY FROM TO
//   kaloret-onset-errors -h KIND MELODY FROM TO

#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/analysis/NoteBoundaryDetection.h"
#include "engine/dsp/ResampledClipReader.h"
#include "files/AudioFileFormats.h"
#include "support/AnalyseTool.h"
#include "support/AudioFileIO.h"
#include "support/GeneratedTakes.h"
#include "support/PitchMetrics.h"
#include "support/VoiceConstants.h"
#include "support/VoiceGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kaloret::testsignals;

namespace
{
    // These counts do more than end loops: melodyCount is also the highest melody -c accepts plus
    // one, and the divisor that averages lagError. hardMelodyCount is the default for MELODIES,
    // but -b uses it whatever is asked for.
    constexpr int melodyCount = 12;
    constexpr int hardMelodyCount = 6;
    // Indexed by the value of a note's start kind cast to int, as tallies is, so the order here
    // must follow the order of that enumeration.
    const char* const startNames[] = { "separate", "consonant", "glide" };

    // One tally is filled note by note in main and read once by print. Every known note raises
    // notes, and then either raises missing or adds one entry to errors, so the two together
    // always make up notes.
    struct Tally
    {
        std::vector<double> errors;         // seconds, of the notes that found a sung note
        // Only notes with a glide add an entry. It is measured from where the glide starts, so 0.5
        // is the halfway point at which such a note is known to begin.
        std::vector<double> glideFractions; // error over glide length
        // within100 includes the notes of within50. Both bounds are inclusive.
        int notes = 0, within50 = 0, within100 = 0, missing = 0;
    };

    // Sorts the tally's vectors in place, which is why it takes a reference that is not const.
    // Call it once the tally is complete, as the order in which notes were added is lost.
    void print (const char* name, Tally& t)
    {
        auto& e = t.errors;
        std::sort (e.begin(), e.end());
        double mean = 0.0;
        for (auto v : e)
            mean += v;
        mean = e.empty() ? 0.0 : mean / (double) e.size();
        // The quantile by nearest rank, from a sorted vector: with 11 values, q = 0.1 takes index
        // 1 and q = 0.5 index 5. With 4 values the median is index 2, since 1.5 rounds up. An
        // empty vector gives 0.
        const auto at = [] (const std::vector<double>& v, double q) { return v.empty() ? 0.0 : v[(size_t) std::lround (q * (double) (v.size() - 1))]; };
        // The share within 50 ms is taken of all known notes, so missing ones lower it, while the
        // mean and the quantiles cover only the notes that found a sung one.
        std::printf ("%-10s notes %3d  within 50 ms %3d (%.2f)  within 100 ms %3d  none %2d  error mean %+6.1f  median %+6.1f  p10 %+6.1f  p90 %+6.1f ms",
                     name, t.notes, t.within50, t.notes > 0 ? (double) t.within50 / t.notes : 0.0, t.within100, t.missing,
                     mean * 1000.0, at (e, 0.5) * 1000.0, at (e, 0.1) * 1000.0, at (e, 0.9) * 1000.0);
        if (! t.glideFractions.empty())
        {
            std::sort (t.glideFractions.begin(), t.glideFractions.end());
            std::printf ("  (median %.2f of the glide)", at (t.glideFractions, 0.5));
        }
        std::printf ("\n");
    }

    /** The inputs of the boundary network, frame by frame, as the analysis job computes them. */
    struct BoundaryInputs
    {
        std::vector<float> spectral, energy, roughness, variation, strong;
    };

    // Reads the audio a second time to rebuild the curves. Frame size, hop and rate come from the
    // clip's own analysis, so that frame k here is the same frame as entry k of its pitch and
    // voicing.
    BoundaryInputs computeBoundaryInputs (const juce::File& file, const AnalysedClip& clip)
    {
        juce::AudioFormatManager formats;
        kaloret::registerAudioFileFormats (formats);
        // The reader stays owned here, and the clip reader below gets the bare pointer. It is
        // declared first so that it is destroyed after its user.
        auto reader = kaloret::openAudioFile (formats, file);
        const auto& a = clip.analysis;
        const int frameSize = a.frameSize;
        const int hop = a.hopSize;
        kaloret::ResampledClipReader main (frameSize, hop, a.analysisRate);
        main.setReader (reader.get(), false);
        main.prepare();
        kaloret::FrameFeatureAnalyser features (a.analysisRate > 60000.0 ? 2 : 1);
        juce::AudioBuffer<float> frame (1, frameSize);
        const auto n = (int) a.fundamentalBins.size();

        // Frames go in once each and in rising order, one for each entry of the pitch track. Both
        // calls must see the same samples, so they share the buffer before the next read
        // overwrites it.
        for (int k = 0; k < n; ++k)
        {
            main.readFrame (frame, k * hop);
            features.addFrameSpectrum (frame.getReadPointer (0), frameSize);
            features.addCentreEnergy (frame.getReadPointer (0), frameSize);
        }

        BoundaryInputs in;
        // The change curves are asked for only after the last frame has been added. Their length
        // need not be the frame count, so users of these curves check the index.
        in.spectral = features.spectralChange();
        in.energy = features.energyChange();
        in.roughness = kaloret::computeLevelRoughness (
            kaloret::computeRoughnessLevel (a.peakLevel, a.fundamentalBins, a.voicedFlags, frameSize, hop));
        in.variation = kaloret::computePitchVariation (a.fundamentalBins);
        // All four curves are float vectors, so the compiler cannot notice two that are exchanged.
        // The order here has variation before roughness, unlike the fields of BoundaryInputs.
        in.strong = kaloret::computeBoundaryStrength (in.spectral, in.energy, in.variation, in.roughness, a.voicedFlags,
                                                      a.peakLevelCopy).strong;
        return in;
    }

    /** Prints the boundary curves of an analysed file frame by frame between two times. */
    void printCurves (const juce::File& file, const VoiceTruth& truth, double from, double to)
    {
        // The file is analysed first because the curves need the clip's frame layout. The strong
        // column is the curve computed here, while peak and light are read from the analysis
        // itself.
        const auto clip = AnalyseTool::analyseFile (file);
        const auto& a = clip.analysis;
        const auto in = computeBoundaryInputs (file, clip);
        const auto& spectral = in.spectral;
        const auto& energy = in.energy;
        const auto& roughness = in.roughness;
        const auto& variation = in.variation;
        const auto n = (int) a.fundamentalBins.size();
        // One flag per frame plus one, so that a note starting at the very end, at index n, still
        // has a place.
        std::vector<bool> boundary ((size_t) n + 1, false);
        for (const auto& note : a.notes)
            boundary[(size_t) note.start] = true;

        // Gives 0 beyond the end of a curve, so a curve shorter than the pitch track prints as
        // zeros there.
        const auto at = [] (const std::vector<float>& c, int i) { return i < (int) c.size() ? c[(size_t) i] : 0.0f; };
        std::printf ("frame time truth f0 voiced spectral energy pitchvar roughness peak light strong\n");

        for (int k = 0; k < n; ++k)
        {
            const auto t = clip.frameTimes[(size_t) k];
            // Both ends are included. If FROM is later than TO, just the heading is printed.
            if (t >= from && t <= to)
                std::printf ("%5d %.4f %6.2f %7.2f %d %7.3f %7.3f %6.3f %6.3f %6.3f %7.3f %6.3f%s\n", k, t, truth.getPitchAt (t),
                             clip.f0[(size_t) k], (int) clip.voiced[(size_t) k], at (spectral, k), at (energy, k), at (variation, k),
                             at (roughness, k), at (a.peakLevel, k), at (a.boundaryStrengthAlt, k), at (in.strong, k),
                             boundary[(size_t) k] ? "  <- boundary" : "");
        }
    }
}

int main (int argc, char** argv)
{
    const ScratchDirectory scratch ("kaloret-onset-errors");

    if (argc > 1 && std::string (argv[1]) == "-c")
    {
        if (argc != 5)
        {
            std::fprintf (stderr, "usage: kaloret-onset-errors [-v] [RATE] | -c MELODY FROM TO\n");
            return 2;
        }

        // A melody number outside the range is moved to the nearest valid one: 40 becomes 11. Text
        // that is no number reads as 0.
        const auto voice = GeneratedTakes::makeOnsetMelody (std::clamp (std::atoi (argv[2]), 0, melodyCount - 1));
        const auto file = scratch.getFile ("melody.wav");
        AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
        printCurves (file, voice.truth, std::atof (argv[3]), std::atof (argv[4]));
        return 0;
    }

    if (argc > 1 && std::string (argv[1]) == "-h")
    {
        if (argc != 6)
        {
            std::fprintf (stderr, "usage: kaloret-onset-errors -h KIND MELODY FROM TO\n");
            return 2;
        }

        // KIND is held within the list, but MELODY only has a lower limit of 0. The cast to int is
        // needed because std::clamp wants all its arguments of one type.
        const auto kind = hardMaterials[std::clamp (std::atoi (argv[2]), 0, (int) std::size (hardMaterials) - 1)];
        const auto voice = GeneratedTakes::makeHardMelody (kind, std::max (0, std::atoi (argv[3])));
        const auto file = scratch.getFile ("hard.wav");
        AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
        printCurves (file, voice.truth, std::atof (argv[4]), std::atof (argv[5]));
        return 0;
    }

    if (argc > 1 && std::string (argv[1]) == "-b")
    {
        // Every boundary inside a sung stretch, with what tells a note change from a swell.
        std::printf ("set melody frame time truthms strong pitchbefore pitchafter dpitch voicedrun dipdb spectralmax\n");
        // Set 0 is the onset melodies and set s above 0 is hardMaterials[s - 1], hence the loop up
        // to and including the size of the list.
        for (int set = 0; set <= (int) std::size (hardMaterials); ++set)
        {
            for (int i = 0; i < (set == 0 ? melodyCount : hardMelodyCount); ++i)
            {
                const auto voice = set == 0 ? GeneratedTakes::makeOnsetMelody (i) : GeneratedTakes::makeHardMelody (hardMaterials[set - 1], i);
                // One name serves every melody, so the analysis and the boundary inputs must both
                // be done before the next melody is written.
                const auto file = scratch.getFile ("b.wav");
                AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
                const auto clip = AnalyseTool::analyseFile (file);
                const auto in = computeBoundaryInputs (file, clip);
                const auto& a = clip.analysis;
                const auto truthNotes = voice.truth.getNotes();
                const auto n = (int) a.fundamentalBins.size();
                // The median pitch of the voiced frames in [from, to), in semitones above bin 1.
                // The absolute value depends on the bin width, but differences do not: bins 20 and
                // 40 give 51.86 and 63.86, an octave apart. Without a voiced frame it is 0.
                const auto medianPitch = [&] (int from, int to)
                {
                    std::vector<float> p;
                    for (int k = std::max (0, from); k < std::min (n, to); ++k)
                        if (a.voicedFlags[(size_t) k] && a.fundamentalBins[(size_t) k] > 0.0f)
                            p.push_back (12.0f * std::log2 (a.fundamentalBins[(size_t) k]));
                    if (p.empty())
                        return 0.0f;
                    // Only the middle element has to be in its place, so a full sort is not
                    // needed. With an even count this is the upper of the two middle values.
                    std::nth_element (p.begin(), p.begin() + (std::ptrdiff_t) p.size() / 2, p.end());
                    return p[p.size() / 2];
                };
                // Starts at the second note because each boundary is compared with the note before
                // it.
                for (size_t j = 1; j < a.notes.size(); ++j)
                {
                    const auto b = a.notes[j].start;
                    // Skips boundaries whose first frame is unvoiced, such as the start of a rest.
                    // Where singing sets in after an unvoiced frame the boundary stays, with a
                    // voiced run of 0.
                    if (! a.voicedFlags[(size_t) b])
                        continue;
                    const auto t = clip.frameTimes[(size_t) b];
                    // Keeps the sign while comparing sizes: a boundary at 1.03 s with a true onset
                    // at 1.00 s prints 30 ms, one at 0.97 s prints -30.
                    double nearest = 1e9;
                    for (const auto& tn : truthNotes)
                        if (std::abs (tn.onset - t) < std::abs (nearest))
                            nearest = t - tn.onset;
                    // Counts voiced frames back from the boundary without stopping at earlier note
                    // starts, so the run can be longer than the previous note.
                    int run = 0;
                    for (int k = b - 1; k >= 0 && a.voicedFlags[(size_t) k]; --k)
                        ++run;
                    // The lowest peak level of the 25 frames before the boundary and the highest
                    // of the 25 from it on. Frame b is in both, so after is never below before and
                    // the dip is never negative. A rise from 0.1 to 0.2 prints 6.0 dB.
                    float before = 1e9f, after = 0.0f, spectralMax = 0.0f;
                    for (int k = std::max (0, b - 25); k <= b; ++k)
                        before = std::min (before, a.peakLevel[(size_t) k]);
                    for (int k = b; k < std::min (n, b + 25); ++k)
                        after = std::max (after, a.peakLevel[(size_t) k]);
                    for (int k = std::max (0, b - 10); k < std::min ((int) in.spectral.size(), b + 10); ++k)
                        spectralMax = std::max (spectralMax, std::abs (in.spectral[(size_t) k]));
                    // A neighbour without voiced frames has pitch 0 here, and dpitch then holds
                    // the other note's whole pitch instead of a step.
                    const auto pb = medianPitch (a.notes[j - 1].start, b), pa = medianPitch (b, a.notes[j].end);
                    std::printf ("%d %d %d %.3f %.0f %.3f %.2f %.2f %.2f %d %.1f %.3f\n", set, i, b, t, nearest * 1000.0,
                                 b < (int) in.strong.size() ? in.strong[(size_t) b] : 0.0f, pb, pa, pa - pb, run,
                                 20.0 * std::log10 ((after + 1e-6) / (before + 1e-6)), spectralMax);
                }
            }
        }
        return 0;
    }

    const bool verbose = argc > 1 && std::string (argv[1]) == "-v";
    // With -v in first place, RATE and MELODIES each move one argument to the right.
    const auto first = verbose ? 2 : 1;
    const auto rate = argc > first ? std::atof (argv[first]) : 44100.0;
    const auto hardMelodies = argc > first + 1 ? std::atoi (argv[first + 1]) : hardMelodyCount;

    // Written as a negated range so that NaN, which atof can return, is refused too. Text that is
    // no number gives 0 and fails the same test.
    if (! (rate >= 8000.0 && rate <= 384000.0) || hardMelodies < 1)
    {
        std::fprintf (stderr, "usage: kaloret-onset-errors [-v] [RATE [MELODIES]] | -c MELODY FROM TO | -h KIND MELODY FROM TO\n");
        return 2;
    }
    Tally tallies[4]; // by note start, then all
    // Counts are summed over all melodies and scored once at the end, so a melody with many notes
    // weighs more in F than one with few.
    int reference = 0, found = 0, matched = 0, matchedFromGlideStarts = 0;
    constexpr int shifts = 4;
    // Index shift + shifts maps -4..4 to 0..8.
    double lagError[2 * shifts + 1] {};

    for (int i = 0; i < melodyCount; ++i)
    {
        const auto voice = GeneratedTakes::makeOnsetMelody (i, rate);
        const auto file = scratch.getFile ("melody-" + juce::String (i) + ".wav");
        AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
        const auto clip = AnalyseTool::analyseFile (file);
        const auto sung = clip.getSungNotes();
        const auto referenceNotes = voice.truth.getNotes();
        const auto scores = scoreNoteOnsets (referenceNotes, sung);
        reference += scores.referenceNotes;
        found += scores.estimatedNotes;
        matched += scores.matchedNotes;
        matchedFromGlideStarts += scoreNoteOnsets (voice.truth.getScoreNoteEvents(), sung).matchedNotes;

        // The pitch error with the truth read some half hops later than the frame times.
        for (int shift = -shifts; shift <= shifts; ++shift)
        {
            double sum = 0.0;
            int count = 0;
            for (size_t k = 0; k < clip.f0.size(); ++k)
            {
                // A shift is half a hop: with a hop of 256 at 44100 Hz, shift 2 reads the truth
                // 5.8 ms later.
                const auto t = clip.frameTimes[k] + shift * 0.5 * clip.analysis.hopSize / clip.analysis.analysisRate;
                // The truth must be voiced at both the frame's time and the shifted one, since it
                // is the pitch that is compared, not the voicing.
                if (clip.f0[k] <= 0.0f || ! voice.truth.isVoicedAt (t) || ! voice.truth.isVoicedAt (clip.frameTimes[k]))
                    continue;
                // Limits the error to one semitone, so an octave slip adds 1 to the sum instead of
                // 144 and does not drown the small differences a lag makes.
                const auto e = std::min (1.0, std::abs (hzToPitch (clip.f0[k]) - voice.truth.getPitchAt (t)));
                sum += e * e;
                ++count;
            }
            // Each melody's mean square gets the same weight, however many frames it has. A melody
            // with no usable frame adds 0.
            lagError[shift + shifts] += sum / std::max (1, count) / melodyCount;
        }

        const auto& notes = voice.truth.getScoreNotes();
        const auto starts = voice.truth.getNoteStarts();

        if (verbose)
        {
            std::printf ("melody %d: %zu notes, %zu sung\n", i, notes.size(), sung.size());
            const auto nearest = findNearestReferenceNotes (referenceNotes, sung);
            for (size_t e = 0; e < sung.size() && ! referenceNotes.empty(); ++e)
            {
                const auto& n = sung[e];
                const auto& near = referenceNotes[(size_t) nearest[e]];
                // Looks at each sung note by itself, with limits of 50 ms and half a semitone. It
                // does not consult the matching behind the scores.
                if (std::abs (near.onset - n.onset) > 0.05 || std::abs (near.pitch - n.pitch) > 0.5)
                    std::printf ("  unmatched sung note %.3f..%.3f pitch %.2f (nearest known note %.3f pitch %.1f)\n", n.onset,
                                 n.offset, n.pitch, near.onset, near.pitch);
            }
        }

        for (size_t j = 0; j < notes.size(); ++j)
        {
            const auto& note = notes[j];
            // The score notes, the reference notes and the start kinds are read side by side by
            // index, so the three must keep the same order and length.
            const auto onset = referenceNotes[j].onset;
            const auto kind = (int) starts[j];
            // This found is an index that hides the running total of the same name. Below 0 it
            // means that no sung note was found.
            const auto found = findNearestEstimateOfPitch (referenceNotes[j], sung);
            const NoteEvent* best = found >= 0 ? &sung[(size_t) found] : nullptr;

            if (verbose)
                std::printf ("  %-9s onset %.3f pitch %.1f attack %.3f glide %.3f vibrato %2.0f cents: %s %+.1f ms\n", startNames[kind],
                             onset, note.pitch, note.attack, note.glideDuration, note.vibratoDepth,
                             best != nullptr ? "sung" : "none", best != nullptr ? (best->onset - onset) * 1000.0 : 0.0);

            // Each note is entered twice, under its own start kind and under all, so the last
            // tally needs no adding up afterwards.
            for (auto* t : { &tallies[kind], &tallies[3] })
            {
                ++t->notes;
                if (best == nullptr)
                {
                    ++t->missing;
                    continue;
                }
                const auto error = best->onset - onset;
                t->errors.push_back (error);
                t->within50 += std::abs (error) <= 0.05 ? 1 : 0;
                t->within100 += std::abs (error) <= 0.1 ? 1 : 0;
                // The test also keeps notes without a glide from dividing by zero. note.onset is
                // used in place of onset because the fraction counts from the glide's start.
                if (note.glideDuration > 0.0)
                    t->glideFractions.push_back ((best->onset - note.onset) / note.glideDuration);
            }
        }
    }

    const auto all = scoreNoteCounts (reference, found, matched);
    std::printf ("known notes %d, sung %d, matched %d: precision %.3f recall %.3f F %.3f\n", reference, found, matched,
                 all.precision, all.recall, all.fMeasure);
    std::printf ("with glided notes beginning where their glide starts: matched %d, F %.3f\n", matchedFromGlideStarts,
                 scoreNoteCounts (reference, found, matchedFromGlideStarts).fMeasure);
    std::printf ("pitch error (mean square, semitones) with the truth read s half hops later:");
    // A pitch track that lags shows the pitch of an earlier moment, so its smallest error lies at
    // a negative shift. The smallest at 0 means no lag to within half a hop.
    for (int shift = -shifts; shift <= shifts; ++shift)
        std::printf (" %+d: %.5f", shift, lagError[shift + shifts]);
    std::printf ("\n");

    for (int k = 0; k < 3; ++k)
        print (startNames[k], tallies[k]);
    print ("all", tallies[3]);

    std::printf ("\n%-17s %6s %6s %8s %7s %15s\n", "hard material", "known", "sung", "matched", "F", "notes per known");
    for (auto kind : hardMaterials)
    {
        int known = 0, sungCount = 0, hits = 0;
        for (int i = 0; i < hardMelodies; ++i)
        {
            const auto voice = GeneratedTakes::makeHardMelody (kind, i, rate);
            const auto file = scratch.getFile ("hard-" + juce::String ((int) kind) + "-" + juce::String (i) + ".wav");
            AudioFileIO::writeWav (file, voice.audio, voice.sampleRate, 24);
            const auto sung = AnalyseTool::analyseFile (file).getSungNotes();
            const auto scores = scoreNoteOnsets (voice.truth.getNotes(), sung);
            if (verbose)
            {
                const auto reference = voice.truth.getNotes();
                const auto nearest = findNearestReferenceNotes (reference, sung);
                for (size_t e = 0; e < sung.size() && ! reference.empty(); ++e)
                {
                    const auto& near = reference[(size_t) nearest[e]];
                    // The same limits as in the listing for the onset melodies.
                    if (std::abs (near.onset - sung[e].onset) > 0.05 || std::abs (near.pitch - sung[e].pitch) > 0.5)
                        std::printf ("  %s %d: unmatched sung note %.3f..%.3f pitch %.2f (nearest known note %.3f..%.3f pitch %.1f)\n",
                                     getName (kind), i, sung[e].onset, sung[e].offset, sung[e].pitch, near.onset, near.offset, near.pitch);
                }
            }
            known += scores.referenceNotes;
            sungCount += scores.estimatedNotes;
            hits += scores.matchedNotes;
        }
        // Notes per known shows splitting or merging: 12 sung for 10 known gives 1.20. Extra and
        // lost notes can cancel out in it, so read it beside F.
        std::printf ("%-17s %6d %6d %8d %7.3f %15.2f\n", getName (kind), known, sungCount, hits,
                     scoreNoteCounts (known, sungCount, hits).fMeasure, known > 0 ? (double) sungCount / known : 0.0);
    }
    // The figures do not affect the exit code. Only wrong arguments give another one, 2.
    return 0;
}
