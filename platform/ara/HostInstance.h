#pragma once

namespace kaloret::ara
{

class AudioAccessController;
class ArchivingController;
class ContentAccessController;
class ModelUpdateController;
class PlaybackController;

/** The host interfaces a document controller is created with. Audio access and archiving
    are always there; the last three may be null when the host does not offer them. */
struct HostInstance
{
    AudioAccessController* audioAccess = nullptr;
    ArchivingController* archiving = nullptr;
    ContentAccessController* contentAccess = nullptr;
    ModelUpdateController* modelUpdate = nullptr;
    PlaybackController* playback = nullptr;
};

} // namespace kaloret::ara
