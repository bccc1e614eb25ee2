#pragma once

#include "view/ViewConstants.h"

namespace kaloret
{

/** How far previews and the auto cycle reach beyond the notes, as the settings panel sets it.

    A mode is 0 the notes alone, 1 extended by the first count, 2 by the second count, 3 snapped
    outward to the grid lines, 4 to bar starts. A positive count adds that many neighbouring
    notes of the same placement on each side, a negative one a time margin
    (previewMarginForCount).
*/
struct PreviewRangeSettings
{
    /** The mode of the Preview Sound button. */
    int previewMode = viewconstants::defaultPreviewMode;
    /** The mode of the Auto Cycle button and key. */
    int autoCycleMode = viewconstants::defaultAutoCycleMode;
    /** The mode of previews while editing. */
    int editingPreviewMode = viewconstants::defaultEditingPreviewMode;
    /** The two counts the modes 1 and 2 use. */
    int firstCount = viewconstants::defaultPreviewFirstCount;
    int secondCount = viewconstants::defaultPreviewSecondCount;
    /** The control bar's cycle button is enabled: the document can set the cycle. */
    bool cycleEnabled = true;
};

} // namespace kaloret
