/*
 * Sends a pinch of factor 1.25 to the canvas and checks that both zooms scale by it while the spot
 * under the pointer stays where it was on screen.
 */
#include "CanvasModelSupport.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (Magnify, APinchScalesBothZoomsAndKeepsThePointUnderThePointer)
{
    EditingDocument doc;
    doc.document->setSize (900, 600);
    auto& panel = doc.panel;
    panel.zoomToMousePosition = true;
    panel.horizontalZoomSlider.setValue (300.0, juce::sendNotificationSync);
    panel.verticalZoomSlider.setValue (300.0, juce::sendNotificationSync);
    doc.document->trackViewport.setViewPosition (400, 300);

    // A scrolled panel has a negative position, so this point lies 200 px right of and 150 px
    // below the corner of the visible part.
    const juce::Point<float> at ((float) -panel.getX() + 200.0f, (float) -panel.getY() + 150.0f);
    doc.pointer.move (at, 0);
    const float time = at.x / panel.pixelsPerSecond, rowsFromTop = at.y / panel.pixelsPerSemitone;
    const auto onScreen = at + panel.getPosition().toFloat();
    const float ppsBefore = panel.pixelsPerSecond, ppstBefore = panel.pixelsPerSemitone;

    panel.mouseMagnify (doc.pointer.event (at, 10, 0), 1.25f);

    // 300 * 1.25 = 375 on both sliders.
    EXPECT_DOUBLE_EQ (panel.horizontalZoomSlider.getValue(), 375.0);
    EXPECT_DOUBLE_EQ (panel.verticalZoomSlider.getValue(), 375.0);
    EXPECT_GT (panel.pixelsPerSecond, ppsBefore);
    EXPECT_GT (panel.pixelsPerSemitone, ppstBefore);
    // The old time, drawn at the new scale, must land on the old screen position. Component
    // positions are whole pixels, hence the 2 px tolerance.
    EXPECT_NEAR ((float) panel.getX() + time * panel.pixelsPerSecond, onScreen.x, 2.0f);
    EXPECT_NEAR ((float) panel.getY() + rowsFromTop * panel.pixelsPerSemitone, onScreen.y, 2.0f);
}

} // namespace
} // namespace kaloret
