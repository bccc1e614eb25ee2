#pragma once

#include "model/SelectionMap.h"

#include <map>
#include <set>
#include <vector>

namespace kaloret
{

class EditModel;

/** The element of an ascending, non-empty list of note numbers nearest to x; an exact tie goes
    to the upper neighbour. An empty list gives the nearest semitone. */
float nearestTargetNote (float x, const std::vector<int>& targets);

/** Runs the automatic pitch correction over the selected notes of every clip, in ascending
    clip id order ("Auto Pitch Correct"). Each clip's corrected note indices replace its entry
    in correctedNotes (clips without a note model get an empty entry). With apply off this is a
    preview of the working curves; with apply on the clips' records become one undo step under
    the placement id. Message thread only. */
void applyAutoPitchCorrectionToSelection (EditModel& model, const SelectionMap& selection, float minDeviation,
                                          float maxDeviation, float minLength, float amount,
                                          const std::vector<int>& allowedPitches, bool snapToMidiReference,
                                          int placementId, bool apply, std::map<int, std::set<int>>& correctedNotes);

} // namespace kaloret
