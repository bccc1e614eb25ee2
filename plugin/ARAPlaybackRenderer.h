#pragma once

#include "platform/ara/PlaybackRenderer.h"

namespace kaloret
{

/** The playback-renderer role: the host's regions that one plug-in instance renders. Under
    AAX a region it gets makes its track rebuild its render engines. */
class ARAPlaybackRenderer  : public ara::PlaybackRenderer
{
public:
    using ara::PlaybackRenderer::PlaybackRenderer;

    void didAddPlaybackRegion (ara::PlaybackRegion* region) override;
};

} // namespace kaloret
