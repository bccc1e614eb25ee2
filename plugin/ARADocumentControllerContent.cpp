/*
 * Gives the host readers for the notes found in sources, modifications and playback regions. A
 * source is served when its content is reported as available; modifications and regions are served
 * for the notes content type alone, and only if some track holds a clip for them. In every other
 * case an empty pointer is returned, which means there is no content to read.
 */
#include "plugin/ARADocumentController.h"

#include "plugin/ARANoteContentReader.h"
#include "plugin/ARATrack.h"

namespace kaloret
{

// Modifications and regions share this lookup: the address is searched in both of a track's maps
// and is never dereferenced. The first track with a match wins, and null means that no track has a
// clip for the object.
ARATrack* ARADocumentController::findTrackWithClipFor (const void* hostObject) const
{
    for (auto& [sequence, track] : tracks)
        if (track->document.araObjectClipIds.count (hostObject) != 0 || track->document.hostPlacementIds.count (hostObject) != 0)
            return track.get();
    return nullptr;
}

std::unique_ptr<ara::ContentReader> ARADocumentController::doCreateAudioSourceContentReader (ara::AudioSource* source,
                                                                                              ara::ARAContentType type,
                                                                                              const ara::ARAContentTimeRange* range)
{
    // Without a stored analysis the host has been told there is nothing to read.
    if (! doIsAudioSourceContentAvailable (source, type))
        return {};

    return std::make_unique<ARANoteContentReader> (*source, range);
}

std::unique_ptr<ara::ContentReader> ARADocumentController::doCreateAudioModificationContentReader (ara::AudioModification* modification,
                                                                                                    ara::ARAContentType type,
                                                                                                    const ara::ARAContentTimeRange* range)
{
    // The type is tested first, so a request for other content, such as tempo, ends without
    // searching the tracks.
    auto* track = type == ara::kARAContentTypeNotes ? findTrackWithClipFor (modification) : nullptr;
    if (track == nullptr)
        return {};

    return std::make_unique<ARANoteContentReader> (*track, *modification, range);
}

std::unique_ptr<ara::ContentReader> ARADocumentController::doCreatePlaybackRegionContentReader (ara::PlaybackRegion* region,
                                                                                                 ara::ARAContentType type,
                                                                                                 const ara::ARAContentTimeRange* range)
{
    auto* track = type == ara::kARAContentTypeNotes ? findTrackWithClipFor (region) : nullptr;
    if (track == nullptr)
        return {};

    return std::make_unique<ARANoteContentReader> (*track, *region, range);
}

} // namespace kaloret
