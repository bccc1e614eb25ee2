/*
 * Converts between time-line time and clip frames for one placement, and keeps its shown frame
 * range and end in step. The clip is looked up through the owner on each call, so the conversions
 * read its current working timing. The three update methods build on one another: first and last
 * frame come first, then the length computed from both. In a host-track document the host's end
 * takes the place of the computed one.
 */
#include "model/ClipPlacement.h"

#include "model/EditModel.h"
#include "model/NoteModel.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

ClipPlacement::ClipPlacement (EditModel* ownerModel, int clip, double startTime, double endTime, double clipOffset,
                              double clipSourceEnd, double timeScale, const juce::String& displayName)
    : owner (ownerModel),
      clipId (clip),
      start (startTime),
      end (endTime),
      hostEnd (endTime),
      offset (clipOffset),
      sourceEnd (clipSourceEnd),
      scale (timeScale),
      name (displayName)
{
    // The order matters: updateLength reads both frames, and it replaces the end and source end
    // passed in. hostEnd keeps the end as given.
    updateFrameOffset();
    updateFramePosition();
    updateLength();
}

//==============================================================================
float ClipPlacement::frameToTime (int frame) const
{
    const auto* clip = findClip();
    if (clip == nullptr || clip->frameTimes.empty())
        return 0.0f;

    const auto& frameTimes = clip->frameTimes;
    const auto index = static_cast<size_t> (std::max (frame, 0));
    const float frameTime = index < frameTimes.size() ? frameTimes[index] : frameTimes.back();
    // Frame time 2, clip offset 0.5, offset 1, scale 2 and start 10 give (2 + 0.5 - 1) * 2 + 10 =
    // 13.
    return static_cast<float> ((frameTime + clip->timeOffset - offset) * static_cast<float> (scale) + start);
}

double ClipPlacement::frameGridTime (int frame) const
{
    const auto* clip = findClip();
    if (clip == nullptr || clip->fundamentalBins.empty() || clip->sampleRate <= 0.0)
        return 0.0;

    // Uses the hop grid instead of frameTimes, so timing edits do not show: frame 375 at hop 256
    // and 48000 Hz is 2 s.
    const float clipTime = static_cast<float> (std::max (frame, 0) * clip->hopSize) / static_cast<float> (clip->sampleRate);
    return (static_cast<double> (clipTime) - offset) * static_cast<double> (static_cast<float> (scale)) + start;
}

juce::int64 ClipPlacement::lengthInSamples() const
{
    const auto* clip = findClip();
    if (clip == nullptr)
        return 0;

    auto samples = static_cast<juce::int64> (std::lround (static_cast<float> (clip->sampleRate) * clip->timeOffset));
    // Sums the committed steps, not the working ones a preview changes. Scaling the total once
    // avoids a rounding error per frame.
    for (const auto step : clip->committedFrameSteps)
        samples += step;

    return static_cast<juce::int64> (std::llround (static_cast<double> (samples) * scale));
}

int ClipPlacement::timeToNearestFrame (float time) const
{
    const auto* clip = findClip();
    if (clip == nullptr)
        return 0;

    // The inverse of frameToTime: with the values used there, time 13 gives 3 / 2 + 1 - 0.5 = 2.
    const double clipTime = (time - start) / static_cast<float> (scale) + offset - clip->timeOffset;
    return clip->findNearestFrame (static_cast<float> (clipTime));
}

int ClipPlacement::timeToFrameIndex (float time) const
{
    const auto* clip = findClip();
    if (clip == nullptr)
        return 0;

    const auto x = static_cast<float> ((time - start) / static_cast<float> (scale) + offset);
    const auto frame = std::lround (x * clip->sampleRate / clip->hopSize);
    const auto lastFrame = static_cast<long> (clip->pitch.size()) - 1;
    // Only the upper end is capped, and an empty pitch list gives -1 or less, so callers must
    // check before indexing.
    return static_cast<int> (std::min (frame, lastFrame));
}

float ClipPlacement::getScaledOffset() const
{
    const auto* clip = findClip();
    if (clip == nullptr || clip->frameTimes.empty())
        return 0.0f;

    return static_cast<float> (scale) * clip->timeOffset;
}

float ClipPlacement::frameSpanToTime() const
{
    const auto* clip = findClip();
    if (clip == nullptr)
        return 0.0f;

    const auto& frameTimes = clip->frameTimes;
    const auto isFrame = [&] (int frame) { return frame >= 0 && static_cast<size_t> (frame) < frameTimes.size(); };
    // Both frames are checked because either may lie outside the current frame list, or the list
    // may be empty.
    if (! isFrame (startFrame) || ! isFrame (endFrame))
        return 0.0f;

    return static_cast<float> (start + (frameTimes[static_cast<size_t> (endFrame)]
                                        - frameTimes[static_cast<size_t> (startFrame)] + clip->timeOffset)
                                           * static_cast<float> (scale));
}

int ClipPlacement::getEndFrame() const
{
    if (endsAtHostEnd())
        return timeToNearestFrame (static_cast<float> (hostEnd));

    return endFrame;
}

//==============================================================================
void ClipPlacement::updateFrameOffset()
{
    const auto* clip = findClip();
    startFrame = clip != nullptr ? clip->findNearestFrame (static_cast<float> (offset)) : 0;
}

float ClipPlacement::updateFramePosition()
{
    const auto x = static_cast<float> (endsAtHostEnd() ? hostEnd : end);
    // endFrame has to be set before frameToTime is asked for its time; that time is returned even
    // if endFrame then steps back. With frames at 1.00 and 1.01, an end of 1.007 finds the second
    // and settles on the first.
    endFrame = timeToNearestFrame (x);
    const auto nearestTime = frameToTime (endFrame);

    // The nearest frame may lie after the end; the last shown frame is then the one before.
    if (x < nearestTime && endFrame > 0)
        --endFrame;

    return nearestTime;
}

double ClipPlacement::updateLength()
{
    const auto* clip = findClip();
    // Must come before sourceEnd, which uses the new end outside host-track documents.
    end = frameSpanToTime();
    const double clipTimeOffset = clip != nullptr ? clip->timeOffset : 0.0f;
    // Takes out the clip offset that frameSpanToTime added. At scale 1 with start 10, offset 1,
    // clip offset 0.5 and a span of 4, end is 14.5 and sourceEnd is 5.
    sourceEnd = (endsAtHostEnd() ? hostEnd : end) + offset - start - clipTimeOffset;
    return sourceEnd;
}

//==============================================================================
const NoteModel* ClipPlacement::findClip() const
{
    // Null for a missing owner as well as for an unknown clip, so callers need one check for both.
    return owner != nullptr ? owner->findNoteModel (clipId) : nullptr;
}

bool ClipPlacement::endsAtHostEnd() const
{
    return owner != nullptr && owner->isHostTrackDocument();
}

} // namespace kaloret
