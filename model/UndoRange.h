#pragma once

namespace kaloret
{

/** What the view brings into sight after an undo or redo: a time-line range, and whether the
    clip's pitch curve should be shown as well. */
struct UndoRange
{
    /** Start of the range in seconds; negative means there is no range. */
    float startTime = -1.0f;
    /** End of the range in seconds. */
    float endTime = -1.0f;
    /** The view also scrolls to the clip's pitch curve. */
    bool showPitch = true;
};

} // namespace kaloret
