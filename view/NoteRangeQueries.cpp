/*
 * Finds the notes holding two frames, searching forwards for the first and backwards for the last;
 * end frames are exclusive, and a clip without notes yields {0, -1}.
 */
#include "view/NoteRangeQueries.h"

#include "model/NoteModel.h"

namespace kaloret
{

std::pair<int, int> findTimeRangeIndices (const NoteModel& model, int a, int b)
{
    const auto& notes = model.notes;
    int first = 0, last = (int) notes.size() - 1;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].start <= a && a < notes[i].end)
        {
            first = (int) i;
            break;
        }
    for (size_t i = notes.size(); i-- > 0;)
        if (notes[i].start <= b && b < notes[i].end)
        {
            last = (int) i;
            break;
        }
    return { first, last };
}

} // namespace kaloret
