/*
 * Sets up the per-frame curves and note layout of one clip and derives what each depends on.
 * Building from an analysis turns fundamental bins into Hz and semitones, then gives the analysed,
 * committed and working lists the same starting values. The short constructor leaves the lists
 * empty: they have to be filled before deriveUnstoredState copies the working values into the
 * committed ones and rebuilds the rest. Both paths end with one set of fades per note, computed
 * from its bounds.
 */
#include "model/NoteModel.h"

#include "model/ClipAnalysis.h"
#include "engine/dsp/SincLowPass.h"
#include "model/BoundaryZone.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    /** Fundamental in Hz of a value in bins of a frameSize-point transform at sampleRate. */
    float binsToFrequency (float bins, std::int32_t frameSize, double sampleRate) noexcept
    {
        return bins / static_cast<float> (frameSize) * static_cast<float> (sampleRate);
    }

    // The reference frequency lands on 69 and each octave adds 12, so 880 Hz against a 440 Hz
    // reference gives 81. A frequency of 0 gives minus infinity.
    float frequencyToPitch (float frequency, float referenceFrequency) noexcept
    {
        return (std::log2 (frequency) - std::log2 (referenceFrequency)) * 12.0f + 69.0f;
    }
}

//==============================================================================
NoteModel::NoteModel (EditModel* ownerToUse, std::int32_t id, const ClipAnalysis& analysis, float referenceFrequency)
    : owner (ownerToUse), clipId (id)
{
    // A stored result keeps its version: what a later format added it lacks, and an
    // additional analysis fills in.
    stateVersion = analysis.storedVersion;
    frameSize = analysis.frameSize;
    hopSize = analysis.hopSize;
    isStereo = analysis.isStereo;
    sampleRate = analysis.analysisRate;

    fundamentalBins = analysis.fundamentalBins;
    notes = analysis.notes;
    boundaryStrength = analysis.boundaryStrength;
    boundaryStrengthAlt = analysis.boundaryStrengthAlt;

    // Has to be set before getInternalRateRatio runs below, since that divides by the rate this
    // flag selects.
    isHighRate = sampleRate > 60000.0;

    const auto numFrames = fundamentalBins.size();

    // Without frames there is no mean to take, and the division below would be by zero.
    if (numFrames == 0)
    {
        isHighVoice = true;
    }
    else
    {
        float sum = 0.0f;

        for (auto bins : fundamentalBins)
            sum += bins;

        // Scaling to the internal rate makes the threshold independent of the clip's rate: a mean
        // of 24 bins at 48000 Hz becomes about 26.1 and passes.
        isHighVoice = (sum / static_cast<float> (numFrames)) * getInternalRateRatio() > 25.0f;
    }

    pitch.reserve (numFrames);
    frequency.reserve (numFrames);

    for (auto bins : fundamentalBins)
    {
        const auto f = binsToFrequency (bins, frameSize, sampleRate);
        frequency.push_back (f);
        pitch.push_back (frequencyToPitch (f, referenceFrequency));
    }

    committedPitch = pitch;
    analysedPitch = pitch;

    committedFormantShift.assign (numFrames, 0.0f);
    formantShift.assign (numFrames, 0.0f);

    const auto kernel = makeWindowedSincLowPass (30, 0.25f);
    amplitude = convolveSame (convolveSame (analysis.peakLevelCopy, kernel, true), kernel, true);

    // A sinc kernel has negative lobes, so smoothing can dip below zero beside steep level
    // changes. Clamping comes before the analysed and committed copies are taken.
    for (auto& value : amplitude)
        if (value < 0.0f)
            value = 0.0f;

    peakLevel = analysis.peakLevel;
    voicedFlags = analysis.voicedFlags;
    silentFlags = analysis.silentFlags;
    unvoicedSegments = analysis.unvoicedSegments;
    sibilantHarmonics = analysis.sibilantHarmonics;

    analysedAmplitude = amplitude;
    committedAmplitude = amplitude;
    muteGain.assign (numFrames, 1.0f);
    editCounts.assign (numFrames, 0);

    updateAmplitudeCurve (-1, -1);

    frameTimes.resize (numFrames);
    frameSteps.assign (numFrames, hopSize);

    // Each time is computed from the frame index in double, so rounding does not add up along the
    // clip. Frame 100 with hop 256 at 44100 Hz falls at about 0.580 s.
    for (size_t j = 0; j < numFrames; ++j)
        frameTimes[j] = static_cast<float> (static_cast<double> (j) * hopSize / sampleRate);

    committedFrameTimes = frameTimes;
    committedFrameSteps = frameSteps;

    // The order matters: notes are picked for a pitch update by their working bounds, and
    // analysedNotes must copy the notes after their pitches are set.
    buildNoteBounds();
    updateNotePitches (0, getFrameCount());
    analysedNotes = notes;

    pitchColour.assign (numFrames, 1.0f);
    updateNoteDeviation (-1, -1);

    liveEditStart = -1;
    liveEditEnd = -1;
    frameDuration = static_cast<float> (hopSize / sampleRate);
}

NoteModel::NoteModel (EditModel* ownerToUse, std::int32_t id)
    : owner (ownerToUse), clipId (id)
{
}

//==============================================================================
float NoteModel::getInternalRateRatio() const noexcept
{
    return static_cast<float> (sampleRate / (isHighRate ? 88200.0 : 44100.0));
}

void NoteModel::deriveUnstoredState (std::int32_t version)
{
    blockSize = 4096;
    blockHop = 256;
    committedTimeOffset = timeOffset;

    committedAmplitude = amplitude;
    loudness.clear();
    analysedLoudness.clear();
    updateAmplitudeCurve (-1, -1);

    // Rebuilt from the analysed bins, not from pitch, so pitch edits held in the stored state do
    // not show up in frequency.
    frequency.clear();
    frequency.reserve (fundamentalBins.size());

    for (auto bins : fundamentalBins)
        frequency.push_back (binsToFrequency (bins, frameSize, sampleRate));

    committedPitch = pitch;
    committedFrameTimes = frameTimes;
    committedFrameSteps = frameSteps;
    committedNoteBounds = noteBounds;

    noteFades.clear();
    noteFades.reserve (noteBounds.size());

    for (const auto& bounds : noteBounds)
        noteFades.push_back (makeNoteFades (bounds));

    // Frames outside the notes keep this 1, because the update below covers only the frames of
    // notes.
    pitchColour.assign (pitch.size(), 1.0f);
    updateNoteDeviation (-1, -1);

    committedOvertoneMagnitudes = overtoneMagnitudes;
    committedFormantShift = formantShift;
    frameDuration = static_cast<float> (hopSize / sampleRate);
    stateVersion = version;

    liveEditStart = liveEditEnd = -1;
    drawStart = drawEnd = -1;
    tempNote = {};
    tempNoteBounds = {};
    tempNoteFades = {};
}

//==============================================================================
void NoteModel::buildNoteBounds()
{
    noteBounds = makeNoteBounds (pitch);
    committedNoteBounds = noteBounds;

    noteFades.clear();
    noteFades.reserve (noteBounds.size());

    for (const auto& bounds : noteBounds)
        noteFades.push_back (makeNoteFades (bounds));
}

// Neighbours read the same zone, so their fades overlap on the same frames. With a crossing of 95
// to 105 inside a zone of 90 to 110, the earlier note gets fadeOutStart 95, boundsEnd 105 and
// pitchWindowEnd 90, the later one boundsStart 95, fadeInEnd 105 and pitchWindowStart 110, before
// repairSpacing.
std::vector<NoteBounds> NoteModel::makeNoteBounds (const std::vector<float>& x) const
{
    const auto numNotes = notes.size();

    // zones[i] lies between notes i - 1 and i; the first entry is unused.
    std::vector<BoundaryZone> zones (numNotes);

    for (size_t i = 1; i < numNotes; ++i)
        zones[i] = refineNoteBoundary (x, voicedFlags, notes[i].start,
                                       notes[i - 1].getLength(), notes[i].getLength());

    std::vector<NoteBounds> result;
    result.reserve (numNotes);

    for (size_t k = 0; k < numNotes; ++k)
    {
        const auto s = notes[k].start, e = notes[k].end;
        // The first note's start and the last note's end have no neighbour, so a zone of zero
        // width stands there and leaves no fade length.
        const auto before = k >= 1 ? zones[k] : BoundaryZone { s, s, s, s };
        const auto after = k + 1 < numNotes ? zones[k + 1] : BoundaryZone { e, e, e, e };

        NoteBounds bounds;
        // The minimum here and the maximum for boundsEnd keep the whole note inside its bounds,
        // even when the refined crossing lies within the note.
        bounds.boundsStart = std::min (s, before.crossStart);
        bounds.fadeInEnd = before.crossEnd;
        bounds.fadeOutStart = after.crossStart;
        bounds.boundsEnd = std::max (e, after.crossEnd);
        bounds.pitchWindowStart = before.zoneEnd;
        bounds.pitchWindowEnd = after.zoneStart;
        bounds.repairSpacing();

        result.push_back (bounds);
    }

    return result;
}

} // namespace kaloret
