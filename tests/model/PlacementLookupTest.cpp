/*
 * Checks two lookups that read the model. One finds the placement at a given time where placements
 * overlap, and the other summarises the sibilant modes of the selected notes as three independent
 * flags.
 */
#include "NoteValueEditFixture.h"

#include "model/SelectionCommands.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

TEST (PlacementAtTime, TheFirstUncoveredPlacementHoldingTheTime)
{
    ModelFixture fixture;
    fixture.addClip (0, 300);
    fixture.addClip (1, 300);
    fixture.addPlacement (2, 0, 0.0, 3.0);
    fixture.addPlacement (4, 1, 2.0, 5.0);
    // Clip 0's frames from 2.5 s on lie under placement 4.
    fixture.model.placements.at (2)->coveredFrames = { { 250, 299 } };

    struct Case
    {
        float time;
        int placement;
    };

    // At 2.2 both placements hold the time and the first wins; at 2.5 frame 250 is covered, so 4
    // takes over. The end is exclusive, so 5.0 finds nothing and gives -1.
    for (const auto& c : { Case { -0.1f, -1 }, Case { 0.0f, 2 }, Case { 2.2f, 2 }, Case { 2.6f, 4 }, Case { 2.5f, 4 },
                           Case { 4.9f, 4 }, Case { 5.0f, -1 }, Case { 7.0f, -1 } })
        EXPECT_EQ (fixture.model.getPlacementAtTime (c.time), c.placement) << c.time;
}

TEST (SibilantShiftStates, TellWhichModesTheSelectionHolds)
{
    ModelFixture fixture;
    auto& clip = addEditableClip (fixture, 0, 120, fiveTestNotes());
    clip.notes[1].sibilantMode = 1;
    clip.notes[3].sibilantMode = -1;

    struct Case
    {
        SelectionMap selection;
        bool followsDefault, shifted, notShifted;
    };

    // A mixed selection sets several flags at once. Clip 7 and note 9 do not exist and count as
    // not selected.
    for (const auto& c : { Case { { { 0, { 0 } } }, true, false, false }, Case { { { 0, { 1, 3 } } }, false, true, true },
                           Case { { { 0, { 0, 1, 3 } } }, true, true, true },
                           Case { { { 7, { 0 } }, { 0, { 9 } } }, false, false, false }, Case { {}, false, false, false } })
    {
        const auto states = getSibilantShiftStates (fixture.model, c.selection);
        EXPECT_EQ (states.followsDefault, c.followsDefault);
        EXPECT_EQ (states.shifted, c.shifted);
        EXPECT_EQ (states.notShifted, c.notShifted);
    }
    // Asking about an unknown clip must not insert an entry for it in the map.
    EXPECT_EQ (fixture.model.noteModels.count (7), 0u);
}

} // namespace
} // namespace kaloret
