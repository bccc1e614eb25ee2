/*
 * Checks how a vertical handle drag becomes an edit value and how that value is written as text.
 * The first test feeds each drag distance through valueFor and passes the result on to valueLabel,
 * so a wrong value also shows in the label; the second covers centLabel alone. Nothing here needs
 * a canvas or a document.
 */
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

TEST (HandleDragValues, DragDistancesMapToValuesAndLabels)
{
    struct Case
    {
        int handle;
        float dy;
        bool snapped;
        float value;
        const char* label;
    };

    // 35 px per semitone on a 2100 px canvas.
    for (const auto& c : { Case { HandleDrag::formants, -35.0f, false, 1.0f, "+1.0 st" },
                           Case { HandleDrag::formants, 17.5f, false, -0.5f, "-0.5 st" },
                           Case { HandleDrag::level, -6.0f, false, 0.2f, "+0.2 dB" },
                           Case { HandleDrag::level, 2.0f, false, -2.0f / 30.0f, "0.0 dB" },
                           Case { HandleDrag::level, 90.0f, false, -3.0f, "-3.0 dB" },
                           Case { HandleDrag::vibrato, -14.0f, false, 1.1f, "110 %" },
                           Case { HandleDrag::vibrato, 140.0f, false, 0.0f, "0 %" },
                           Case { HandleDrag::body, -14.0f, true, 0.0f, "0 st" },
                           Case { HandleDrag::body, -17.5f, true, 1.0f, "+1 st" },
                           Case { HandleDrag::body, 60.0f, true, -2.0f, "-2 st" },
                           Case { HandleDrag::body, -14.0f, false, 0.4f, "+0.4 st" },
                           Case { HandleDrag::body, -1.0f, false, 1.0f / 35.0f, "0.0 st" } })
    {
        // Up is negative dy and raises the value. Level moves 1 dB per 30 px here, so -6 px gives
        // +0.2 dB; vibrato starts at 1.0 and moves 0.1 per 14 px. Snapping rounds to whole
        // semitones: -17.5 px is 0.5 st and becomes 1, while -14 px is 0.4 st and becomes 0.
        const float value = HandleDrag::valueFor (c.handle, c.dy, 35.0f, 2100.0f, c.snapped);
        EXPECT_NEAR (value, c.value, 1.0e-5) << c.handle << " " << c.dy;
        EXPECT_EQ (HandleDrag::valueLabel (c.handle, value, c.snapped), c.label) << c.handle << " " << c.dy;
    }

    // Fine pitch moves a tenth as far as the slope for the same 35 px.
    EXPECT_NEAR (HandleDrag::valueFor (HandleDrag::finePitch, -35.0f, 35.0f, 2100.0f, false), 0.1f, 1.0e-6);
    EXPECT_NEAR (HandleDrag::valueFor (HandleDrag::leftSlope, -35.0f, 35.0f, 2100.0f, false), 1.0f, 1.0e-6);
    EXPECT_EQ (HandleDrag::neutralValue (HandleDrag::vibrato), 1.0f);
    EXPECT_EQ (HandleDrag::neutralValue (HandleDrag::body), 0.0f);
}

TEST (HandleDragValues, CentLabels)
{
    struct Case
    {
        float pitch;
        const char* label;
    };

    // The label gives the distance to the nearest semitone. A half rounds up, so 60.5 counts from
    // 61 and reads -50, and 59.996 is -0.4 cent, which must print as a plain 0 without a sign.
    for (const auto& c : { Case { 60.23f, "+23 cent" }, Case { 59.996f, "0 cent" }, Case { 60.5f, "-50 cent" },
                           Case { 61.49f, "+49 cent" }, Case { 57.0f, "0 cent" } })
        EXPECT_EQ (HandleDrag::centLabel (c.pitch), c.label) << c.pitch;
}

} // namespace
} // namespace kaloret
