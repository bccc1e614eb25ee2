#pragma once

#include "model/TimingCorrectionItem.h"

#include <map>
#include <vector>

namespace kaloret
{

class EditModel;

/** Applies the auto timing correction ("Auto Timing Correct") to several clips: each clip of
    the targets, in ascending clip id order, applies its moves. With commit off the clips only
    show the result; with commit on every clip's record goes into one undo step under
    placement -1. Clip ids without a note model are skipped. Message thread only.
*/
void applyAutoTimingCorrection (EditModel& model, const std::map<int, std::vector<TimingCorrectionItem>>& targets, bool commit);

} // namespace kaloret
