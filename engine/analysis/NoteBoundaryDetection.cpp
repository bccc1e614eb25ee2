#include "engine/analysis/NoteBoundaryDetection.h"

#include "engine/analysis/PitchNetworks.h"
#include "engine/dsp/SincLowPass.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace kaloret
{

namespace
{
    std::vector<float> smoothTwice (std::vector<float> curve, int taps, float cutoff)
    {
        const auto kernel = makeWindowedSincLowPass (taps, cutoff);
        curve = convolveSame (curve, kernel, false);
        return convolveSame (curve, kernel, false);
    }

    bool flagAt (const std::vector<bool>& flags, int32_t index)
    {
        return index >= 0 && (size_t) index < flags.size() && flags[(size_t) index];
    }

    float levelAt (const std::vector<float>& level, int32_t index)
    {
        return index >= 0 && (size_t) index < level.size() ? level[(size_t) index] : 0.0f;
    }

    std::vector<int32_t> findStrengthPeaks (const std::vector<float>& s)
    {
        const auto m = (int32_t) s.size();
        std::vector<int32_t> peaks { 0 };

        for (int32_t i = 1; i + 1 < m; ++i)
            if (s[(size_t) i] > s[(size_t) i - 1] && s[(size_t) i] > s[(size_t) i + 1]
                && s[(size_t) i] > boundaryConstants::peakThreshold)
                peaks.push_back (i);

        if (m > 0)
            peaks.push_back (m - 1);

        return peaks;
    }

    // Pairs of the unthinned list are examined in order, marked members included; the
    // pair with frame 0 is never examined.
    std::vector<int32_t> thinPeaks (const std::vector<int32_t>& peaks, const std::vector<float>& s)
    {
        std::vector<bool> removed (peaks.size(), false);

        for (size_t i = 1; i + 1 < peaks.size(); ++i)
        {
            const auto a = peaks[i], b = peaks[i + 1];

            if (b <= a)
                continue;

            const auto valley = *std::min_element (s.begin() + a, s.begin() + b);
            const auto depth = std::min (s[(size_t) a], s[(size_t) b]) - valley;
            const auto distance = b - a;
            const bool tooClose = depth < boundaryConstants::deepValley
                                      ? distance < boundaryConstants::shallowValleyDistance
                                      : distance < boundaryConstants::deepValleyDistance;

            if (tooClose)
                removed[s[(size_t) b] > s[(size_t) a] ? i : i + 1] = true;
        }

        std::vector<int32_t> kept;

        for (size_t i = 0; i < peaks.size(); ++i)
            if (! removed[i])
                kept.push_back (peaks[i]);

        return kept;
    }

    float medianOf (std::vector<float> values)
    {
        if (values.empty())
            return 0.0f;

        const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
        std::nth_element (values.begin(), middle, values.end());
        return *middle;
    }

    // The mean of the values without their highest and lowest tenth: a vibrato's centre even
    // over a cycle and a bit, and deaf to a stray octave.
    float trimmedMeanOfSorted (const std::vector<float>& values)
    {
        if (values.empty())
            return 0.0f;

        const auto cut = values.size() / 10;
        double sum = 0.0;

        for (auto i = cut; i < values.size() - cut; ++i)
            sum += values[i];

        return (float) (sum / (double) (values.size() - 2 * cut));
    }

    float trimmedMeanOf (std::vector<float> values)
    {
        std::sort (values.begin(), values.end());
        return trimmedMeanOfSorted (values);
    }

    bool isSung (const std::vector<float>& bins, const std::vector<bool>& voiced, int32_t k)
    {
        return flagAt (voiced, k) && k < (int32_t) bins.size() && bins[(size_t) k] > 0.0f;
    }

    float semitonesAt (const std::vector<float>& bins, int32_t k)
    {
        return 12.0f * std::log2 (bins[(size_t) k]);
    }

    // The pitch (a trimmed mean) and the median level of the sung frames of [from, to).
    struct SungMeasure
    {
        int32_t frames = 0;
        float pitch = 0.0f, level = 0.0f;
    };

    SungMeasure measureSung (int32_t from, int32_t to, const std::vector<float>& bins, const std::vector<bool>& voiced,
                             const std::vector<float>& level)
    {
        std::vector<float> pitches, levels;

        for (auto k = from; k < to; ++k)
        {
            if (isSung (bins, voiced, k))
            {
                pitches.push_back (semitonesAt (bins, k));
                levels.push_back (levelAt (level, k));
            }
        }

        return { (int32_t) pitches.size(), trimmedMeanOf (std::move (pitches)), medianOf (std::move (levels)) };
    }

    // A short unvoiced run [from, to) inside (lo, hi) between sung frames of one pitch, whose
    // level does not dip: the voicing lost for a moment, as at the beat nulls of a doubled
    // voice, not a consonant or a breath between two notes. The pitch on either side is read
    // over a vibrato's cycle.
    bool isVoicingDropout (int32_t from, int32_t to, int32_t lo, int32_t hi, const std::vector<float>& bins,
                           const std::vector<bool>& voiced, const std::vector<float>& level)
    {
        if (from <= lo || to >= hi || to <= from || to - from > boundaryConstants::steadyGapFrames)
            return false;

        const auto reach = boundaryConstants::steadyPitchReach;
        const auto before = measureSung (std::max (lo, from - reach), from, bins, voiced, level);
        const auto after = measureSung (to, std::min (hi, to + reach), bins, voiced, level);

        if (before.frames < boundaryConstants::shortestNote / 2 || after.frames < boundaryConstants::shortestNote / 2
            || ! (std::abs (after.pitch - before.pitch) < boundaryConstants::steadyPitchDifference))
            return false;

        const auto floor = boundaryConstants::steadyLevelDip * std::min (before.level, after.level);

        for (auto k = from; k < to; ++k)
            if (! (levelAt (level, k) >= floor))
                return false;

        return true;
    }

    // The sung stretch around a peak, within (previous, next), over voicing dropouts: false
    // when the peak lies in an unvoiced run that is not one.
    bool findSungStretch (int32_t previous, int32_t peak, int32_t next, const std::vector<float>& bins,
                          const std::vector<bool>& voiced, const std::vector<float>& level, int32_t& first, int32_t& end)
    {
        const auto limit = boundaryConstants::steadyGapFrames;
        first = peak;
        end = peak + 1;

        if (! isSung (bins, voiced, peak))
        {
            while (first > previous && peak - first < limit && ! isSung (bins, voiced, first - 1))
                --first;

            while (end < next && end - peak < limit && ! isSung (bins, voiced, end))
                ++end;

            if (! isVoicingDropout (first, end, previous, next, bins, voiced, level))
                return false;
        }

        while (first > previous)
        {
            if (isSung (bins, voiced, first - 1))
            {
                --first;
                continue;
            }

            auto gap = first - 1;

            while (gap > previous && first - gap <= limit && ! isSung (bins, voiced, gap - 1))
                --gap;

            if (! isVoicingDropout (gap, first, previous, next, bins, voiced, level))
                break;

            first = gap;
        }

        while (end < next)
        {
            if (isSung (bins, voiced, end))
            {
                ++end;
                continue;
            }

            auto gapEnd = end + 1;

            while (gapEnd < next && gapEnd - end <= limit && ! isSung (bins, voiced, gapEnd))
                ++gapEnd;

            if (! isVoicingDropout (end, gapEnd, previous, next, bins, voiced, level))
                break;

            end = gapEnd;
        }

        return true;
    }

    // The sung stretches on either side of a peak and what they hold; usable only when the
    // peak lies inside one with enough of it on both sides to measure.
    struct SteadySides
    {
        bool usable = false;
        float pitchDifference = 0.0f;
        bool levelDips = false;
    };

    SteadySides measureSides (int32_t previous, int32_t peak, int32_t next, const std::vector<float>& bins,
                              const std::vector<bool>& voiced, const std::vector<float>& level)
    {
        SteadySides sides;
        int32_t first = 0, end = 0;

        // Each side is read no further than a few vibrato cycles from the peak: a long note's
        // slow drift is no step, and a long take stays quick to cut.
        const auto reach = boundaryConstants::steadySideFrames;

        if (peak <= previous || peak >= next
            || ! findSungStretch (std::max (previous, peak - reach), peak, std::min (next, peak + reach), bins, voiced, level,
                                  first, end))
            return sides;

        // A peak this close to its voicing is that voicing's onset.
        if (peak - first <= boundaryConstants::longestPulledOnset || end - peak < boundaryConstants::shortestNote)
            return sides;

        const auto before = measureSung (first, peak, bins, voiced, level);
        const auto after = measureSung (peak, end, bins, voiced, level);

        if (before.frames == 0 || after.frames == 0)
            return sides;

        sides.usable = true;
        sides.pitchDifference = std::abs (after.pitch - before.pitch);

        const auto quieter = std::min (before.level, after.level);
        auto lowest = quieter;

        for (auto k = std::max (first, peak - boundaryConstants::steadyDipReach);
             k < std::min (end, peak + boundaryConstants::steadyDipAfter + 1); ++k)
            lowest = std::min (lowest, levelAt (level, k));

        sides.levelDips = lowest < boundaryConstants::steadyLevelDip * quieter;
        return sides;
    }

    // The level in dB, each frame the mean of itself and its neighbours: a single pulse's
    // swing is not a dip.
    std::vector<float> smoothedLevelDb (const std::vector<float>& level)
    {
        const auto n = (int32_t) level.size();
        std::vector<float> db (level.size()), smoothed (level.size());

        for (size_t k = 0; k < level.size(); ++k)
            db[k] = 20.0f * std::log10 (std::max (0.0f, level[k]) + 0.00001f);

        for (int32_t k = 0; k < n; ++k)
        {
            const auto from = std::max (0, k - 1), to = std::min (n - 1, k + 1);
            float sum = 0.0f;

            for (auto j = from; j <= to; ++j)
                sum += db[(size_t) j];

            smoothed[(size_t) k] = sum / (float) (to - from + 1);
        }

        return smoothed;
    }

    float medianSemitones (int32_t from, int32_t to, const std::vector<float>& bins, const std::vector<bool>& voiced,
                           int32_t& count)
    {
        std::vector<float> pitches;

        for (auto k = std::max (0, from); k < std::min ((int32_t) bins.size(), to); ++k)
            if (isSung (bins, voiced, k))
                pitches.push_back (semitonesAt (bins, k));

        count = (int32_t) pitches.size();
        return medianOf (std::move (pitches));
    }

    // A dip of the level with its floor at frame d between sung frames of one pitch (db is
    // the smoothed level): whether it is single, as when a singer sings the pitch again, and
    // where the new note then begins. A voiced consonant holds the floor after the note has
    // begun, so the note begins where the level falls into the dip, halfway from its first
    // low frame to the floor.
    struct LevelDip
    {
        bool found = false, single = false;
        int32_t onset = -1, width = 0;
        float depth = 0.0f;
    };

    LevelDip measureLevelDip (int32_t d, const std::vector<float>& db, const std::vector<float>& bins,
                              const std::vector<bool>& voiced)
    {
        namespace c = boundaryConstants;
        const auto n = (int32_t) db.size();
        const auto shoulders = c::reArticulationShoulders;
        const auto floor = db[(size_t) d];
        LevelDip dip;

        if (d < shoulders || d + shoulders >= n || ! isSung (bins, voiced, d))
            return dip;

        for (auto k = d - c::reArticulationFloorReach; k <= d + c::reArticulationFloorReach; ++k)
            if (db[(size_t) k] < floor)
                return dip;

        auto left = floor, right = floor;

        for (auto k = d - shoulders; k < d; ++k)
            left = std::max (left, db[(size_t) k]);

        for (auto k = d + 1; k <= d + shoulders; ++k)
            right = std::max (right, db[(size_t) k]);

        const auto depth = std::min (left, right) - floor;

        if (depth < c::reArticulationDepth)
            return dip;

        const auto low = floor + c::reArticulationLowShare * depth;
        auto first = d, last = d;

        while (first > 0 && db[(size_t) first - 1] < low)
            --first;

        while (last + 1 < n && db[(size_t) last + 1] < low)
            ++last;

        const auto reach = std::min (c::reArticulationReach,
                                     std::max (c::reArticulationShortestReach,
                                               (int32_t) std::ceil (c::reArticulationReachPerWidth * (float) (last - first + 1))));
        int32_t sung = 0, otherLows = 0;

        for (auto k = std::max (0, d - reach); k <= std::min (n - 1, d + reach); ++k)
        {
            if (! isSung (bins, voiced, k))
                continue;

            ++sung;
            otherLows += (k < first || k > last) && db[(size_t) k] < low ? 1 : 0;
        }

        if (sung < reach)
            return dip;

        // One pitch either side.
        int32_t before = 0, after = 0;
        const auto pitchBefore = medianSemitones (d - c::reArticulationPitchReach, d - c::reArticulationPitchGap, bins, voiced, before);
        const auto pitchAfter = medianSemitones (d + c::reArticulationPitchGap + 1, d + c::reArticulationPitchReach + 1, bins,
                                                 voiced, after);

        if (before < c::shortestNote / 2 || after < c::shortestNote / 2
            || ! (std::abs (pitchAfter - pitchBefore) < c::steadyPitchDifference))
            return dip;

        // Single: the level comes back to where it was, narrow, and the only dip around.
        dip.found = true;
        const bool even = std::abs (left - right) <= std::max (c::reArticulationSideDifference, c::reArticulationSideShare * depth)
                          && last - first + 1 <= c::reArticulationWidth;
        dip.single = even && (float) otherLows <= c::reArticulationOtherLows * (float) sung;

        // A syllable sung quickly after another dips close to its neighbours' dips, but its
        // level falls and rises steeply and holds steady between them; a tremolo's swells
        // and a beat's nulls never hold.
        const auto rangeOf = [&db, n] (int32_t from, int32_t to)
        {
            auto lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();

            for (auto k = std::max (0, from); k <= std::min (n - 1, to); ++k)
            {
                lo = std::min (lo, db[(size_t) k]);
                hi = std::max (hi, db[(size_t) k]);
            }

            return hi - lo;
        };
        const auto fall = (left - floor) / (float) (d - first + 1), rise = (right - floor) / (float) (last - d + 1);
        const auto held = std::max (rangeOf (first - c::reArticulationHeldFar, first - c::reArticulationHeldNear),
                                    rangeOf (last + c::reArticulationHeldNear, last + c::reArticulationHeldFar));
        dip.single = dip.single
                     || (even && (float) otherLows <= c::reArticulationSyllableLows * (float) sung
                         && std::min (fall, rise) >= c::reArticulationSyllableSlope && held <= c::reArticulationHeldRange);

        // A doubled voice's beat nulls the level slowly and shallowly, and the level beside
        // it wavers; a syllable's dip, however shallow, has a steady level on both sides.
        if (depth < c::reArticulationBeatDepth && std::min (fall, rise) < c::reArticulationBeatSlope
            && held > c::reArticulationBeatHeldRange)
            dip.single = false;

        dip.onset = (first + d) / 2;
        dip.width = last - first + 1;
        dip.depth = depth;
        return dip;
    }

    // Per sung frame, the pitch after it less the pitch before it, both trimmed means over
    // sung sides; zero where a side is not sung enough to tell. Each side is kept sorted as
    // it slides, a frame in and a frame out per step.
    std::vector<float> measurePitchSteps (const std::vector<float>& bins, const std::vector<bool>& voiced)
    {
        namespace c = boundaryConstants;
        const auto n = (int32_t) bins.size();
        const auto sideFrames = c::pitchStepReach - c::pitchStepGap;
        const auto needed = (int32_t) std::ceil (c::pitchStepSungShare * (float) sideFrames);
        std::vector<float> steps (bins.size(), 0.0f), semitones (bins.size(), 0.0f);
        std::vector<bool> sung (bins.size(), false);

        for (int32_t k = 0; k < n; ++k)
        {
            sung[(size_t) k] = isSung (bins, voiced, k);
            semitones[(size_t) k] = sung[(size_t) k] ? semitonesAt (bins, k) : 0.0f;
        }

        std::vector<float> before, after;

        const auto add = [&] (std::vector<float>& side, int32_t j)
        {
            if (j >= 0 && j < n && sung[(size_t) j])
                side.insert (std::upper_bound (side.begin(), side.end(), semitones[(size_t) j]), semitones[(size_t) j]);
        };

        const auto remove = [&] (std::vector<float>& side, int32_t j)
        {
            if (j >= 0 && j < n && sung[(size_t) j])
                side.erase (std::lower_bound (side.begin(), side.end(), semitones[(size_t) j]));
        };

        // Before frame k: frames k - reach .. k - gap - 1; after it: k + gap + 1 .. k + reach.
        for (auto j = c::pitchStepGap + 1; j < c::pitchStepReach; ++j)
            add (after, j);

        for (int32_t k = 0; k < n; ++k)
        {
            add (before, k - c::pitchStepGap - 1);
            remove (before, k - c::pitchStepReach - 1);
            add (after, k + c::pitchStepReach);

            if (k > 0)
                remove (after, k + c::pitchStepGap);

            if (sung[(size_t) k] && (int32_t) before.size() >= needed && (int32_t) after.size() >= needed)
                steps[(size_t) k] = trimmedMeanOfSorted (after) - trimmedMeanOfSorted (before);
        }

        return steps;
    }

    // Onsets within sung stretches are added only the given distance away from every boundary.
    void addOnsetsWithinSungStretches (std::vector<int32_t>& boundaries, const std::vector<int32_t>& onsets, int32_t distance)
    {
        for (const auto onset : onsets)
        {
            const bool farFromBoundaries = std::none_of (boundaries.begin(), boundaries.end(), [onset, distance] (int32_t b)
                                                         { return std::abs (onset - b) < distance; });

            if (farFromBoundaries)
                boundaries.insert (std::upper_bound (boundaries.begin(), boundaries.end(), onset), onset);
        }
    }

    // The strength peak of a re-articulation comes where the voice changes most, after a
    // voiced consonant; the note begins at the dip. A peak that close moves there.
    void moveOrAddReArticulations (std::vector<int32_t>& boundaries, const std::vector<int32_t>& onsets)
    {
        for (const auto onset : onsets)
        {
            // The first and the last boundary stay where they are.
            const auto after = std::lower_bound (boundaries.begin(), boundaries.end(), onset);

            if (after != boundaries.end() && after != boundaries.begin() && after + 1 != boundaries.end()
                && *after - onset <= boundaryConstants::reArticulationPeakReach
                && onset - *(after - 1) >= boundaryConstants::shortestNote)
                *after = onset;
            else
                addOnsetsWithinSungStretches (boundaries, { onset }, boundaryConstants::shortestNote);
        }
    }

    // The onsets of single dips (re-articulations), and of the other dips deep enough for a
    // voiced consonant.
    struct LevelDipOnsets
    {
        std::vector<int32_t> reArticulations, consonants;
    };

    LevelDipOnsets findLevelDips (const std::vector<float>& fundamentalBins, const std::vector<bool>& voicedFlags,
                                  const std::vector<float>& peakLevel)
    {
        LevelDipOnsets found;
        auto& onsets = found.reArticulations;

        if (fundamentalBins.empty())
            return found;

        const auto n = std::min (fundamentalBins.size(), peakLevel.size());
        const auto db = smoothedLevelDb (std::vector<float> (peakLevel.begin(), peakLevel.begin() + (std::ptrdiff_t) n));
        const auto bins = std::vector<float> (fundamentalBins.begin(), fundamentalBins.begin() + (std::ptrdiff_t) n);

        std::vector<int32_t> floors;
        std::vector<LevelDip> dips;

        for (int32_t d = 0; d < (int32_t) n; ++d)
        {
            if (const auto dip = measureLevelDip (d, db, bins, voicedFlags); dip.found)
            {
                floors.push_back (d);
                dips.push_back (dip);
            }
        }

        // Where the level keeps dipping unevenly, as a doubled voice's beating makes it, a single
        // dip is one more beat.
        const auto reach = boundaryConstants::reArticulationUnevenReach;

        for (size_t j = 0; j < dips.size(); ++j)
        {
            const auto consonant = dips[j].depth >= boundaryConstants::reArticulationConsonantDepth;

            if (! dips[j].single || (! onsets.empty() && dips[j].onset - onsets.back() < boundaryConstants::shortestNote))
            {
                if (consonant)
                    found.consonants.push_back (dips[j].onset);

                continue;
            }

            int uneven = 0;

            for (auto i = (size_t) (std::lower_bound (floors.begin(), floors.end(), floors[j] - reach) - floors.begin());
                 i < floors.size() && floors[i] <= floors[j] + reach; ++i)
                uneven += dips[i].single ? 0 : 1;

            // A slow, shallow dip beside any uneven one is a beat too; a consonant dips deeper.
            const auto slowAndShallow = dips[j].width >= boundaryConstants::reArticulationBeatWidth
                                        && dips[j].depth < boundaryConstants::reArticulationConsonantDepth;

            if (uneven <= (slowAndShallow ? 0 : boundaryConstants::reArticulationUnevenDips))
                onsets.push_back (dips[j].onset);
            else if (consonant)
                found.consonants.push_back (dips[j].onset);
        }

        return found;
    }

    // A voiced consonant between syllables of one pitch dips the level deeply, but among
    // quick syllables or swells its dip need not be single. The strength peak at the
    // consonant's end then marks the new note, which begins at the dip: it moves there when
    // the pitch after it is the one before the dip (no change of note just after a dip).
    void moveLatePeaksToConsonants (std::vector<int32_t>& boundaries, const std::vector<int32_t>& onsets,
                                    const std::vector<float>& bins, const std::vector<bool>& voiced)
    {
        namespace c = boundaryConstants;

        for (const auto onset : onsets)
        {
            const auto after = std::lower_bound (boundaries.begin(), boundaries.end(), onset);

            if (after == boundaries.end() || after == boundaries.begin() || after + 1 == boundaries.end()
                || *after - onset > c::reArticulationPeakReach || onset - *(after - 1) < c::shortestNote)
                continue;

            int32_t before = 0, later = 0;
            const auto pitchBefore = medianSemitones (onset - c::reArticulationPitchReach, onset - c::reArticulationPitchGap,
                                                      bins, voiced, before);
            const auto pitchAfter = medianSemitones (*after + c::reArticulationPitchGap, *after + c::reArticulationPitchReach,
                                                     bins, voiced, later);

            if (before >= c::shortestNote / 2 && later >= c::shortestNote / 2
                && std::abs (pitchAfter - pitchBefore) < c::steadyPitchDifference)
                *after = onset;
        }
    }

    void addSilenceEdges (std::vector<int32_t>& boundaries, const std::vector<SilenceRegion>& regions)
    {
        const auto farFromBoundaries = [&boundaries] (int32_t edge)
        {
            return std::none_of (boundaries.begin(), boundaries.end(), [edge] (int32_t t)
                                 { return std::abs (edge - t) < boundaryConstants::silenceEdgeDistance; });
        };

        std::vector<int32_t> edges;

        for (const auto& region : regions)
        {
            if (farFromBoundaries (region.first))
                edges.push_back (region.first);

            if (farFromBoundaries (region.last))
                edges.push_back (region.last);
        }

        boundaries.insert (boundaries.end(), edges.begin(), edges.end());
        std::sort (boundaries.begin(), boundaries.end());
    }

    void pullBackToVoicingOnsets (std::vector<int32_t>& boundaries, const std::vector<bool>& voiced)
    {
        for (size_t j = 0; j + 1 < boundaries.size(); ++j)
        {
            const auto a = boundaries[j], b = boundaries[j + 1];
            int32_t run = 0;

            for (auto f = b; f > a && flagAt (voiced, f); --f)
                ++run;

            if (run >= 1 && run <= boundaryConstants::longestPulledOnset && run < b - a
                && b - run - a >= boundaryConstants::shortestNote)
                boundaries[j + 1] = b - run;
        }
    }

    // A note that follows a silence starts where its voice does, not where the consonant
    // before it does: a boundary inside the unvoiced sound between a silence and the voice
    // moves over at most a short run to the unvoiced frame just before the voicing.
    void moveSilenceEndsToVoicingOnsets (std::vector<int32_t>& boundaries, const std::vector<bool>& voiced,
                                         const std::vector<bool>& silent)
    {
        for (size_t j = 0; j + 1 < boundaries.size(); ++j)
        {
            const auto a = boundaries[j], b = boundaries[j + 1];

            if (a <= 0 || flagAt (silent, a) || flagAt (voiced, a))
                continue;

            // Only a consonant that rises out of a silence: back from a, nothing but
            // unvoiced sound until a silent frame.
            auto first = a;

            while (first > 0 && ! flagAt (voiced, first - 1) && ! flagAt (silent, first - 1))
                --first;

            if (! flagAt (silent, first - 1))
                continue;

            auto last = a;

            while (last + 1 < b && ! flagAt (voiced, last + 1) && ! flagAt (silent, last + 1))
                ++last;

            if (last > a && last + 1 < b && flagAt (voiced, last + 1)
                && last - a <= boundaryConstants::longestPulledOnset && b - last >= boundaryConstants::shortestNote)
                boundaries[j] = last;
        }
    }

    // A voicing dropout inside a note is no gap to split at.
    void splitAtUnvoicedGaps (std::vector<int32_t>& boundaries, const std::vector<bool>& voiced,
                              const std::vector<float>& peakLevel, const std::vector<float>& bins)
    {
        const auto shortest = boundaryConstants::shortestNote;

        for (size_t j = 0; j + 1 < boundaries.size(); ++j)
        {
            const auto a = boundaries[j], b = boundaries[j + 1];
            int32_t gapStart = -1, gapEnd = -1;
            bool seenVoiced = false;

            for (auto k = a + 1; k <= b - 2; ++k)
            {
                const bool isVoiced = flagAt (voiced, k);

                if (gapStart < 0)
                {
                    if (! isVoiced && seenVoiced)
                        gapStart = k;

                    seenVoiced = seenVoiced || isVoiced;
                }
                else if (isVoiced)
                {
                    if (isVoicingDropout (gapStart, k, a, b, bins, voiced, peakLevel))
                    {
                        gapStart = -1;
                        continue;
                    }

                    gapEnd = k;
                    break;
                }
            }

            if (gapEnd < 0)
                continue;

            // The quieter of the gap's first frame and the voiced frame after it.
            const auto w = levelAt (peakLevel, gapEnd) > levelAt (peakLevel, gapStart) ? gapStart : gapEnd;

            if (w - a >= shortest && b - w >= shortest)
                boundaries.insert (boundaries.begin() + (std::ptrdiff_t) j + 1, w);
            else if (w - a >= shortest)
                boundaries[j + 1] = w;
            else if (b - w >= shortest)
                boundaries[j] = w;
        }
    }

    // Sorted, first entry 0, last entry numFrames - 1. Repeated entries are dropped, so a
    // clip too short for a note (two frames give the peaks 0 and 0) keeps no empty note.
    void finishBoundaries (std::vector<int32_t>& boundaries, int numFrames)
    {
        std::sort (boundaries.begin(), boundaries.end());
        boundaries.erase (std::unique (boundaries.begin(), boundaries.end()), boundaries.end());

        if (boundaries.empty())
            return;

        boundaries.front() = 0;
        const auto lastFrame = numFrames - 1;

        if (boundaries.back() != lastFrame)
        {
            if (lastFrame - boundaries.back() < boundaryConstants::shortestLastNote)
                boundaries.pop_back();

            boundaries.push_back (lastFrame);
        }
    }
}

//==============================================================================
std::vector<float> computeLevelRoughness (const std::vector<float>& a)
{
    const auto n = (int) a.size();
    std::vector<float> roughness;

    for (int i = 0; i + 10 < n; ++i)
    {
        float change = 0.0f;

        for (int t = i; t < i + 9; ++t)
            change += std::abs (a[(size_t) t + 1] - a[(size_t) t]);

        roughness.push_back (std::min (2.0f, change / 10.0f / (a[(size_t) i] + 0.00001f)));
    }

    roughness.insert (roughness.end(), 5, 0.0f);
    return smoothTwice (std::move (roughness), 20, 0.2f);
}

std::vector<float> computeRoughnessLevel (const std::vector<float>& peakLevel, const std::vector<float>& fundamentalBins,
                                          const std::vector<bool>& voicedFlags, int frameSize, int hopSize)
{
    auto level = peakLevel;
    const auto n = (int) peakLevel.size();
    const auto frames = std::min ({ peakLevel.size(), fundamentalBins.size(), voicedFlags.size() });

    if (hopSize <= 0 || frameSize <= 0)
        return level;

    for (size_t k = 0; k < frames; ++k)
    {
        const auto bins = fundamentalBins[k];

        if (! voicedFlags[k] || ! (bins > 0.0f))
            continue;

        // Frames k - reach .. k + reach span 2 (reach + 1) hops of samples.
        const auto period = (double) frameSize / (double) bins;
        const auto reach = std::min (frameSize / hopSize, (int) std::ceil (period / (2.0 * hopSize)) - 1);

        for (int j = std::max (0, (int) k - reach); j <= std::min (n - 1, (int) k + reach); ++j)
            level[k] = std::max (level[k], peakLevel[(size_t) j]);
    }

    return level;
}

std::vector<float> computePitchVariation (const std::vector<float>& fundamentalBins)
{
    const auto n = (int) fundamentalBins.size();
    const auto s = smoothTwice (fundamentalBins, 60, 0.035f);
    std::vector<float> variation;

    if (n > 8)
    {
        for (int i = 0; i + 8 < n; ++i)
        {
            float change = 0.0f;

            for (int t = i; t < i + 7; ++t)
                change += std::abs (s[(size_t) t + 1] - s[(size_t) t]);

            variation.push_back (0.125f * change);
        }
    }

    variation.insert (variation.end(), 8, 0.0f);
    variation = smoothTwice (std::move (variation), 60, 0.2f);

    for (auto& v : variation)
        v = std::abs (v);

    return variation;
}

BoundaryStrengthCurves computeBoundaryStrength (const std::vector<float>& spectralChange,
                                                const std::vector<float>& energyChange,
                                                const std::vector<float>& pitchVariation,
                                                const std::vector<float>& levelRoughness,
                                                const std::vector<bool>& voicedFlags,
                                                const std::vector<float>& peakLevelCopy)
{
    // The level copy is one value per frame and so never shorter; taking it into the
    // minimum only guards against a caller whose lists disagree.
    const auto m = std::min ({ voicedFlags.size(), spectralChange.size(), energyChange.size(),
                               pitchVariation.size(), levelRoughness.size(), peakLevelCopy.size() });

    std::vector<float> raw (m);

    for (size_t i = 0; i < m; ++i)
        raw[i] = evaluateBoundaryNetwork ({ spectralChange[i], energyChange[i], pitchVariation[i], levelRoughness[i],
                                            peakLevelCopy[i], voicedFlags[i] ? 1.0f : -1.0f });

    BoundaryStrengthCurves curves;
    curves.strong = smoothTwice (raw, 20, 0.09f);
    curves.light = smoothTwice (std::move (raw), 10, 0.5f);
    return curves;
}

std::vector<SilenceRegion> findSilentRegions (const std::vector<bool>& silentFlags, const std::vector<float>& peakLevel)
{
    const auto n = (int32_t) silentFlags.size();
    std::vector<SilenceRegion> regions;
    int32_t start = 0;
    bool previous = false;

    for (int32_t i = 0; i < n; ++i)
    {
        const bool silent = silentFlags[(size_t) i];

        if (! silent)
        {
            if (previous)
                regions.push_back ({ start, i });
            else
                start = i;
        }

        previous = silent;
    }

    if (n > 0 && silentFlags.back())
        regions.push_back ({ start, n - 1 });

    for (auto k = (int) regions.size() - 2; k >= 0; --k)
    {
        auto& region = regions[(size_t) k];
        const auto& next = regions[(size_t) k + 1];
        bool quiet = true;

        for (auto f = region.last; f < next.first && quiet; ++f)
            quiet = levelAt (peakLevel, f) <= boundaryConstants::silenceJoinLevel;

        if (quiet)
        {
            region.last = next.last;
            regions.erase (regions.begin() + k + 1);
        }
    }

    return regions;
}

std::vector<int32_t> dropPeaksWithinSteadyNotes (const std::vector<int32_t>& peaks, const std::vector<float>& fundamentalBins,
                                                 const std::vector<bool>& voicedFlags, const std::vector<float>& peakLevel)
{
    auto kept = peaks;

    if (kept.size() <= 2 || fundamentalBins.empty())
        return kept;

    // The pitch difference across every inner peak that may go, infinity for one that stays;
    // dropping a peak changes only its two neighbours' sides.
    constexpr auto stays = std::numeric_limits<float>::infinity();

    const auto differenceAt = [&] (size_t j)
    {
        if (j == 0 || j + 1 >= kept.size())
            return stays;

        const auto sides = measureSides (kept[j - 1], kept[j], kept[j + 1], fundamentalBins, voicedFlags, peakLevel);
        return sides.usable && ! sides.levelDips && sides.pitchDifference < boundaryConstants::steadyPitchDifference
                   ? sides.pitchDifference
                   : stays;
    };

    std::vector<float> differences (kept.size());

    for (size_t j = 0; j < kept.size(); ++j)
        differences[j] = differenceAt (j);

    while (true)
    {
        const auto closest = (size_t) (std::min_element (differences.begin(), differences.end()) - differences.begin());

        if (! (differences[closest] < stays))
            break;

        kept.erase (kept.begin() + (std::ptrdiff_t) closest);
        differences.erase (differences.begin() + (std::ptrdiff_t) closest);
        differences[closest - 1] = differenceAt (closest - 1);
        differences[closest] = differenceAt (closest);
    }

    return kept;
}

std::vector<int32_t> findReArticulations (const std::vector<float>& fundamentalBins, const std::vector<bool>& voicedFlags,
                                          const std::vector<float>& peakLevel)
{
    return findLevelDips (fundamentalBins, voicedFlags, peakLevel).reArticulations;
}

std::vector<int32_t> findPitchSteps (const std::vector<float>& fundamentalBins, const std::vector<bool>& voicedFlags)
{
    namespace c = boundaryConstants;
    const auto steps = measurePitchSteps (fundamentalBins, voicedFlags);
    const auto n = (int32_t) steps.size();
    std::vector<int32_t> onsets;

    // A step is taken where the pitch difference across it is largest.
    for (int32_t k = 0; k < n; ++k)
    {
        const auto size = std::abs (steps[(size_t) k]);

        if (! (size >= c::steadyPitchDifference) || (! onsets.empty() && k - onsets.back() <= c::pitchStepSpacing))
            continue;

        bool largest = true;

        for (auto j = std::max (0, k - c::pitchStepSpacing); j <= std::min (n - 1, k + c::pitchStepSpacing) && largest; ++j)
            largest = std::abs (steps[(size_t) j]) <= size;

        // A vibrato's swing, read over less than a cycle, shows a step that is gone half a
        // side further on; a step holds there.
        const auto holds = [&] (int32_t j)
        {
            return j < 0 || j >= n || steps[(size_t) j] == 0.0f
                   || steps[(size_t) j] * steps[(size_t) k] >= c::pitchStepHoldShare * steps[(size_t) k] * steps[(size_t) k];
        };
        const auto half = (c::pitchStepReach - c::pitchStepGap) / 2;

        if (largest && holds (k - half) && holds (k + half))
            onsets.push_back (k);
    }

    return onsets;
}

std::vector<int32_t> detectNoteBoundaries (const std::vector<float>& strong, const std::vector<float>& peakLevel,
                                           const std::vector<bool>& voicedFlags, const std::vector<bool>& silentFlags,
                                           const std::vector<float>& fundamentalBins, int numFrames)
{
    if (numFrames <= 0)
        return {};

    auto boundaries = dropPeaksWithinSteadyNotes (thinPeaks (findStrengthPeaks (strong), strong), fundamentalBins,
                                                  voicedFlags, peakLevel);
    const auto dips = findLevelDips (fundamentalBins, voicedFlags, peakLevel);
    moveOrAddReArticulations (boundaries, dips.reArticulations);
    moveLatePeaksToConsonants (boundaries, dips.consonants, fundamentalBins, voicedFlags);
    addSilenceEdges (boundaries, findSilentRegions (silentFlags, peakLevel));
    pullBackToVoicingOnsets (boundaries, voicedFlags);
    moveSilenceEndsToVoicingOnsets (boundaries, voicedFlags, silentFlags);
    splitAtUnvoicedGaps (boundaries, voicedFlags, peakLevel, fundamentalBins);
    // The pitch a note's first frames are tracked at (a consonant's, a scoop's) is no step,
    // whether the note begins at a peak, a silence's end or a voicing onset.
    addOnsetsWithinSungStretches (boundaries, findPitchSteps (fundamentalBins, voicedFlags), boundaryConstants::pitchStepReach);
    finishBoundaries (boundaries, numFrames);
    return boundaries;
}

std::vector<Note> makeAnalysedNotes (const std::vector<int32_t>& boundaries)
{
    std::vector<Note> notes;

    for (size_t j = 0; j + 1 < boundaries.size(); ++j)
    {
        Note note;
        note.start = boundaries[j];
        note.end = boundaries[j + 1];
        note.pitch = 0.0f;
        note.flag1 = true;
        note.flag2 = true;
        note.sibilantMode = 0;
        notes.push_back (note);
    }

    return notes;
}

std::vector<float> normaliseBoundaryStrength (const std::vector<float>& strong)
{
    std::vector<float> result;
    result.reserve (strong.size() + 1);

    if (! strong.empty())
    {
        auto lo = std::numeric_limits<float>::max();
        auto hi = std::numeric_limits<float>::min();

        for (auto v : strong)
        {
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }

        // Equal values (or a range too small to invert) give zeros.
        const auto scale = 1.0f / (hi - lo);
        const bool usable = hi > lo && std::isfinite (scale);

        for (auto v : strong)
            result.push_back (usable ? (v - lo) * scale : 0.0f);
    }

    result.push_back (0.0f);
    return result;
}

} // namespace kaloret
