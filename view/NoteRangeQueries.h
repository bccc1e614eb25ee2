#pragma once

#include <utility>

namespace kaloret
{

class NoteModel;

/** The notes of a clip around the frames a and b: {the first note whose frames hold a, 0 when
    none does; the last note whose frames hold b, the clip's last note when none does}. */
std::pair<int, int> findTimeRangeIndices (const NoteModel& model, int a, int b);

} // namespace kaloret
