#pragma once

#include "platform/ara/EditorRenderer.h"

namespace kaloret
{

/** The editor-renderer role. An editor opened before the host named its region sequence
    shows a track of its own; the first sequence the host names takes that track over, so
    the editor keeps the document it shows. */
class ARAEditorRenderer  : public ara::EditorRenderer
{
public:
    using ara::EditorRenderer::EditorRenderer;

    void didAddRegionSequence (ara::RegionSequence* sequence) override;
};

} // namespace kaloret
