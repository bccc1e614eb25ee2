/*
 * Puts a single hand-made undo record on a document that holds no clip, then steps it back and
 * forward once. Undo has to write the record's auxBefore into the matching value and redo its
 * auxAfter, and both report the value they wrote through mainVoiceValueRestored, whose override
 * here collects the calls in order.
 */
#include "engine/document/DocumentCore.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kaloret
{
namespace
{

/** A document that keeps what undo and redo told its side bar. */
struct RecordingDocument : DocumentCore
{
    void mainVoiceValueRestored (int type, float value) override { restored.emplace_back (type, value); }
    std::vector<std::pair<int, float>> restored;
};

EditRecord mainVoiceRecord (int type, float before, float after)
{
    EditRecord record;
    record.type = (std::uint32_t) type;
    record.auxBefore = before;
    record.auxAfter = after;
    return record;
}

TEST (MainVoiceUndo, EachCodeSetsItsValueAndTellsTheSideBar)
{
    struct Case { int type; std::atomic<float> DocumentCore::*value; float before, after; };
    const Case cases[] {
        { mainPitchShift, &DocumentCore::mainPitchShift, 0.0f, 2.5f },
        { mainFormantShift, &DocumentCore::mainFormantShift, 0.0f, -3.0f },
        { mainVolume, &DocumentCore::mainVolume, 100.0f, 70.0f },
        { mainPan, &DocumentCore::mainPan, 0.0f, -30.0f },
    };
    for (const auto& c : cases)
    {
        // A fresh document per case, so restored holds just this case's two calls. The value is
        // set to its after state by hand, because the record describes an edit that never ran.
        RecordingDocument document;
        (document.*c.value) = c.after;
        document.editModel.addUndoStep ({ mainVoiceRecord (c.type, c.before, c.after) }, -1);

        document.undoSteps (1);
        EXPECT_EQ ((document.*c.value).load(), c.before) << c.type;
        document.redo (1);
        EXPECT_EQ ((document.*c.value).load(), c.after) << c.type;

        const std::vector<std::pair<int, float>> expected { { c.type, c.before }, { c.type, c.after } };
        EXPECT_EQ (document.restored, expected) << c.type;
    }
}

TEST (MainVoiceUndo, OtherStepsLeaveTheSideBarAlone)
{
    RecordingDocument document;
    EditRecord record;
    record.type = harmonyVoiceVolume;
    record.auxBefore = 50.0f;
    record.auxAfter = 20.0f;
    document.editModel.addUndoStep ({ record }, -1);

    document.undoSteps (1);
    document.redo (1);
    EXPECT_TRUE (document.restored.empty());
    // Nothing here sets mainVolume, so 100 is the value a new document starts with.
    EXPECT_EQ (document.mainVolume.load(), 100.0f);
}

} // namespace
} // namespace kaloret
