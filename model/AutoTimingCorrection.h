#pragma once

#include "model/TimingCorrectionItem.h"

#include <map>
#include <set>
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

/** Takes the working timing (frame times, frame steps and time offset) of each clip back to
    its committed timing, throwing away what an earlier preview showed there. A clip that
    gets no moves in the next preview would otherwise keep the old preview. Clip ids without
    a note model are skipped. Message thread only.
*/
void restoreWorkingTimingOfClips (EditModel& model, const std::set<int>& clipIds);

} // namespace kaloret
