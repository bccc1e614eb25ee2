#pragma once

#include "platform/ara/ContentRecords.h"
#include "platform/ara/HostRefs.h"

namespace kaloret::ara
{

/** Where the plug-in tells the host what changed in its model. The host accepts these
    calls only while it is inside the document controller's notifyModelUpdates. */
class ModelUpdateController
{
public:
    virtual ~ModelUpdateController() = default;

    virtual void notifyAudioSourceAnalysisProgress (AudioSourceHostRef source, AnalysisProgressState state, float value) = 0;
    virtual void notifyAudioSourceContentChanged (AudioSourceHostRef source, ContentUpdateScopes scopes) = 0;
    virtual void notifyAudioModificationContentChanged (AudioModificationHostRef modification, ContentUpdateScopes scopes) = 0;
    virtual void notifyPlaybackRegionContentChanged (PlaybackRegionHostRef region, ContentUpdateScopes scopes) = 0;

    /** The plug-in's document data changed, so the host's project needs saving. */
    virtual void notifyDocumentDataChanged() = 0;
};

} // namespace kaloret::ara
