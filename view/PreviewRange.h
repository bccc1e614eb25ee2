#pragma once

namespace kaloret
{

/** What a note preview plays: its first and last note box, its clip frames and the placement
    that shows them; every field is -1 when there is nothing to preview. */
struct PreviewRange
{
    int firstBox = -1, lastBox = -1;
    int startFrame = -1, endFrame = -1;
    int placementId = -1;

    /** True when the range has a first box. */
    bool hasNotes() const noexcept { return firstBox >= 0; }
};

} // namespace kaloret
