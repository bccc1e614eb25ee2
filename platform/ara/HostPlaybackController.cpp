/*
 * Passes transport requests on to the host's playback controller, testing the pointer in each
 * call, so callers can send a request without asking isAvailable first.
 */
#include "platform/ara/HostPlaybackController.h"

#include "platform/ara/PlaybackController.h"

namespace kaloret::ara
{

void HostPlaybackController::requestStartPlayback() const
{
    if (playback != nullptr)
        playback->requestStartPlayback();
}

void HostPlaybackController::requestStopPlayback() const
{
    if (playback != nullptr)
        playback->requestStopPlayback();
}

void HostPlaybackController::requestSetPlaybackPosition (double timePosition) const
{
    if (playback != nullptr)
        playback->requestSetPlaybackPosition (timePosition);
}

// The cycle goes as a start and a length: a range from 4.0 to 10.0 is sent as 4.0 and 6.0.
void HostPlaybackController::requestSetCycleRange (double startTime, double duration) const
{
    if (playback != nullptr)
        playback->requestSetCycleRange (startTime, duration);
}

void HostPlaybackController::requestEnableCycle (bool enable) const
{
    if (playback != nullptr)
        playback->requestEnableCycle (enable);
}

} // namespace kaloret::ara
