#pragma once

namespace kaloret::ara
{

class PlaybackController;

/** The plug-in's requests to the host's transport. When the host offers no playback
    control every request does nothing. */
class HostPlaybackController
{
public:
    explicit HostPlaybackController (PlaybackController* playbackToUse) : playback (playbackToUse) {}

    bool isAvailable() const noexcept { return playback != nullptr; }

    void requestStartPlayback() const;
    void requestStopPlayback() const;
    void requestSetPlaybackPosition (double timePosition) const;
    void requestSetCycleRange (double startTime, double duration) const;
    void requestEnableCycle (bool enable) const;

private:
    PlaybackController* playback;
};

} // namespace kaloret::ara
