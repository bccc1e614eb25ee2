#pragma once

namespace kaloret::ara
{

/** The host's transport, as far as a plug-in may ask it to move. */
class PlaybackController
{
public:
    virtual ~PlaybackController() = default;

    virtual void requestStartPlayback() = 0;
    virtual void requestStopPlayback() = 0;
    virtual void requestSetPlaybackPosition (double timePosition) = 0;
    virtual void requestSetCycleRange (double startTime, double duration) = 0;
    virtual void requestEnableCycle (bool enable) = 0;
};

} // namespace kaloret::ara
