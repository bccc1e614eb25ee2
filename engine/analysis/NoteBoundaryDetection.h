#pragma once

#include "model/Note.h"

#include <cstdint>
#include <vector>

namespace kaloret
{

/** A stretch of frames around a long silence: from the non-silent frame before it to the
    first non-silent frame after it (or the last frame), both inclusive. */
struct SilenceRegion
{
    int32_t first = 0;
    int32_t last = 0;

    bool operator== (const SilenceRegion& other) const noexcept { return first == other.first && last == other.last; }
};

/** The strongly and the lightly smoothed boundary strength of every frame the network saw. */
struct BoundaryStrengthCurves
{
    std::vector<float> strong;
    std::vector<float> light;
};

/** The thresholds and kernels of note boundary detection. */
namespace boundaryConstants
{
    /** A strength peak must rise above this to become a boundary. */
    constexpr float peakThreshold = 0.1668896f;
    /** Peaks with a valley at least this deep between them may lie closer together. */
    constexpr float deepValley = 0.07f;
    /** Closest distance of two peaks with a shallow valley, and with a deep one. */
    constexpr int shallowValleyDistance = 14;
    constexpr int deepValleyDistance = 12;
    /** A silence edge closer than this to a boundary is dropped. */
    constexpr int silenceEdgeDistance = 30;
    /** Longest voiced onset a boundary is pulled back over. */
    constexpr int longestPulledOnset = 15;
    /** Shortest note that pulling back or splitting may leave. */
    constexpr int shortestNote = 12;
    /** A boundary closer than this to the last frame gives way to it. */
    constexpr int shortestLastNote = 18;
    /** Gaps between silences no louder than this join the silences. */
    constexpr float silenceJoinLevel = 0.025f;
    /** Sung stretches on either side of a peak whose pitches (the mean of their middle
        eight tenths) lie closer than this, in semitones, hold one note. */
    constexpr float steadyPitchDifference = 0.5f;
    /** A level falling below this share of the quieter side's median level, from
        steadyDipReach frames before a peak to steadyDipAfter frames after it, is a new onset
        on the same pitch (a release after the peak is not). */
    constexpr float steadyLevelDip = 0.25f;
    constexpr int steadyDipReach = 12;
    constexpr int steadyDipAfter = 3;
    /** Longest unvoiced run between sung frames of one pitch, its level not dipping, that
        counts as voicing lost for a moment rather than a gap between notes. */
    constexpr int steadyGapFrames = 8;
    /** Frames on either side of such a run whose pitches are compared: a vibrato's cycle. */
    constexpr int steadyPitchReach = 40;
    /** Farthest frame from a peak that its sides are read over. */
    constexpr int steadySideFrames = 80;
    /** A singer who sings one pitch again dips the level once: at least reArticulationDepth
        dB below the highest level within reArticulationShoulders frames on either side, the
        two sides within reArticulationSideDifference dB (or that share of the depth) of each
        other, the level below reArticulationLowShare of the depth above the dip's floor for
        no more than reArticulationWidth frames, and, over reArticulationReachPerWidth times
        that many frames on either side (from reArticulationShortestReach to
        reArticulationReach), at most reArticulationOtherLows of the sung frames that low
        besides. A tremolo or the beating of a doubled voice dips again and again; syllables
        sung quickly one after another dip no closer than their own length. */
    constexpr float reArticulationDepth = 3.0f;
    /** A dip with other low frames around is still single when they are no more than
        reArticulationSyllableLows of the sung frames, the level falls into it and rises out of
        it by at least reArticulationSyllableSlope dB a frame on average, and on either side,
        from reArticulationHeldNear to reArticulationHeldFar frames beyond its low frames, it
        holds within reArticulationHeldRange dB: syllables sung quickly one after another. */
    constexpr float reArticulationSyllableLows = 0.3f;
    constexpr float reArticulationSyllableSlope = 0.6f;
    constexpr int reArticulationHeldNear = 4;
    constexpr int reArticulationHeldFar = 12;
    constexpr float reArticulationHeldRange = 1.0f;
    /** A dip less than reArticulationBeatDepth dB deep whose level falls into it or rises out
        of it by less than reArticulationBeatSlope dB a frame on average, beside a level that
        moves by more than reArticulationBeatHeldRange dB on either side (read as for a
        syllable's), is a beat, never single. */
    constexpr float reArticulationBeatDepth = 5.0f;
    constexpr float reArticulationBeatSlope = 0.7f;
    constexpr float reArticulationBeatHeldRange = 1.1f;
    /** The dip's floor is the lowest level this many frames either way. */
    constexpr int reArticulationFloorReach = 6;
    constexpr int reArticulationShoulders = 20;
    constexpr float reArticulationSideDifference = 1.5f;
    constexpr float reArticulationSideShare = 0.25f;
    constexpr float reArticulationLowShare = 0.7f;
    constexpr int reArticulationWidth = 18;
    constexpr int reArticulationReach = 30;
    constexpr int reArticulationShortestReach = 20;
    constexpr float reArticulationReachPerWidth = 2.5f;
    constexpr float reArticulationOtherLows = 0.08f;
    /** Frames on either side of a dip (the closest reArticulationPitchGap left out) whose median pitches
        must lie within steadyPitchDifference for it to repeat one pitch. */
    constexpr int reArticulationPitchReach = 25;
    constexpr int reArticulationPitchGap = 2;
    /** A single dip with more than reArticulationUnevenDips other dips within
        reArticulationUnevenReach frames that are not single is taken for a beat. */
    constexpr int reArticulationUnevenReach = 120;
    constexpr int reArticulationUnevenDips = 1;
    /** A dip at least reArticulationBeatWidth frames wide and less than
        reArticulationConsonantDepth dB deep is a beat beside any uneven dip. */
    constexpr int reArticulationBeatWidth = 16;
    constexpr float reArticulationConsonantDepth = 9.0f;
    /** A strength peak this many frames after a re-articulation or fewer marks it late. */
    constexpr int reArticulationPeakReach = 20;
    /** A legato step: the pitches (trimmed means) of the pitchStepReach frames on either side
        of a frame, the closest pitchStepGap left out, differ by steadyPitchDifference or
        more, and no frame within pitchStepSpacing differs more. Both sides must be sung over
        at least pitchStepSungShare of their frames, and the step lies pitchStepReach frames
        or more from every boundary. */
    constexpr int pitchStepReach = 30;
    constexpr int pitchStepGap = 4;
    constexpr float pitchStepSungShare = 0.9f;
    constexpr int pitchStepSpacing = 12;
    /** Half a side before and after a step, the difference (where both sides are sung) keeps
        at least this share of the step, in its direction. */
    constexpr float pitchStepHoldShare = 0.4f;
}

//==============================================================================
/** The summed level change over the next nine frames relative to each frame's level
    (at most 2), five zeros appended, smoothed twice: n - 5 values for n > 10, else 5. */
std::vector<float> computeLevelRoughness (const std::vector<float>& peakLevel);

/** The level the roughness reads: per frame the peak level over at least one period of the
    frame's own pitch. A voiced frame whose period (frameSize / fundamental bins samples) is
    longer than the two hops its peak level spans takes the largest peak level of as many
    frames on either side as the period needs; every other frame keeps its peak level. Below
    that pitch a frame's peak level depends on whether a pulse falls in it, and its swings
    would read as a rough level. */
std::vector<float> computeRoughnessLevel (const std::vector<float>& peakLevel, const std::vector<float>& fundamentalBins,
                                          const std::vector<bool>& voicedFlags, int frameSize, int hopSize);

/** How fast the smoothed fundamental moves over the next seven frames, eight zeros
    appended, smoothed twice and made positive: n values for n > 8, else 8. */
std::vector<float> computePitchVariation (const std::vector<float>& fundamentalBins);

/** The boundary network's answer for every frame that all curves cover, smoothed strongly
    (for the boundaries) and lightly (stored for the note model). */
BoundaryStrengthCurves computeBoundaryStrength (const std::vector<float>& spectralChange,
                                                const std::vector<float>& energyChange,
                                                const std::vector<float>& pitchVariation,
                                                const std::vector<float>& levelRoughness,
                                                const std::vector<bool>& voicedFlags,
                                                const std::vector<float>& peakLevelCopy);

/** The regions around runs of silent frames, neighbours joined when the frames between
    them stay quiet. */
std::vector<SilenceRegion> findSilentRegions (const std::vector<bool>& silentFlags, const std::vector<float>& peakLevel);

/** The peaks that begin a new note. A peak inside a sung stretch (voiced frames with a
    pitch, over voicing dropouts of at most steadyGapFrames) goes when the sung frames back to
    the peak before it (or the stretch's start, more than a pulled-back onset away) and on to
    the peak after it (or the stretch's end, at least a shortest note away), each read no
    further than steadySideFrames, hold pitches closer than steadyPitchDifference, and the
    level just before it never falls below steadyLevelDip of the quieter side's median level:
    such a peak is a swell of tremolo or the beating of a doubled voice, not a new note. The
    closest pair is joined first. The first and the last peak always stay; without pitches
    (an empty list) every peak does. */
std::vector<int32_t> dropPeaksWithinSteadyNotes (const std::vector<int32_t>& peaks, const std::vector<float>& fundamentalBins,
                                                 const std::vector<bool>& voicedFlags, const std::vector<float>& peakLevel);

/** Where a singer sings one pitch again inside a sung stretch, ascending: each a single dip
    of the level between sung frames of one pitch (see reArticulationDepth), at the frame
    halfway from the dip's first low frame to its floor. Empty without pitches. */
std::vector<int32_t> findReArticulations (const std::vector<float>& fundamentalBins, const std::vector<bool>& voicedFlags,
                                          const std::vector<float>& peakLevel);

/** The middles of legato steps of steadyPitchDifference or more inside sung stretches,
    ascending (see pitchStepReach). */
std::vector<int32_t> findPitchSteps (const std::vector<float>& fundamentalBins, const std::vector<bool>& voicedFlags);

/** The note boundaries of a clip of numFrames frames, ascending and without repeats: the
    thinned strength peaks that begin a new note (a peak up to reArticulationPeakReach frames
    after a re-articulation moved to it, and after any other dip of reArticulationConsonantDepth
    dB or more where the pitch after the peak is the one before the dip), the other
    re-articulations that lie a shortest note from them, and the silence edges, pulled back to
    voicing onsets and split at unvoiced gaps other than voicing dropouts; then pitch steps
    that lie pitchStepReach frames from all of these. The first entry is 0 and the last
    numFrames - 1 whenever there are two or more; a clip too short for a note gives one entry
    (none for an empty clip). */
std::vector<int32_t> detectNoteBoundaries (const std::vector<float>& strong, const std::vector<float>& peakLevel,
                                           const std::vector<bool>& voicedFlags, const std::vector<bool>& silentFlags,
                                           const std::vector<float>& fundamentalBins, int numFrames);

/** One note per pair of consecutive boundaries, flags set, pitch 0 (the note model
    measures it). */
std::vector<Note> makeAnalysedNotes (const std::vector<int32_t>& boundaries);

/** The strong curve scaled to 0..1 by its smallest and largest value (the largest taken no
    lower than the smallest positive normal float), zeros when every value is the same,
    with one 0 appended. */
std::vector<float> normaliseBoundaryStrength (const std::vector<float>& strong);

} // namespace kaloret
