#pragma once

#include <vector>

namespace kaloret::ara
{

class DocumentController;
class PlaybackRegion;

/** The playback-renderer role of a plug-in instance: the playback regions the host asks it
    to render. The host changes the list on the message thread while the instance does not
    render; the audio threads read it while rendering. */
class PlaybackRenderer
{
public:
    explicit PlaybackRenderer (DocumentController& controllerToUse) : controller (controllerToUse) {}
    virtual ~PlaybackRenderer() = default;

    DocumentController& getDocumentController() const noexcept { return controller; }
    const std::vector<PlaybackRegion*>& getPlaybackRegions() const noexcept { return playbackRegions; }

    /** Host entry points. */
    void addPlaybackRegion (PlaybackRegion* region);
    void removePlaybackRegion (PlaybackRegion* region);

    /** Hooks around the host's changes. */
    virtual void willAddPlaybackRegion (PlaybackRegion*) {}
    virtual void didAddPlaybackRegion (PlaybackRegion*) {}
    virtual void willRemovePlaybackRegion (PlaybackRegion*) {}
    virtual void didRemovePlaybackRegion (PlaybackRegion*) {}

    PlaybackRenderer (const PlaybackRenderer&) = delete;
    PlaybackRenderer& operator= (const PlaybackRenderer&) = delete;

private:
    friend class DocumentController;

    DocumentController& controller;
    std::vector<PlaybackRegion*> playbackRegions;
};

} // namespace kaloret::ara
