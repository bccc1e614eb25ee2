#include "CanvasModelSupport.h"

#include "model/EditModel.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (AmplitudeFit, TheFirstAnalysedClipMakesTheBoxesAtLeastSixPixelsHighAverageThreeQuartersOfARow)
{
    NoteDocument doc;
    auto& clip = doc.addClip (1, 3, 1.0, 1000, { { 100, 300, 57.0f }, { 400, 600, 60.0f }, { 700, 900, 62.0f } });
    // Loud, half as loud and nearly silent notes: the last box stays below 6 px.
    for (size_t f = 0; f < clip.loudness.size(); ++f)
        clip.loudness[f] = f < 350 ? 0.4f : f < 650 ? 0.2f : 0.0f;
    auto& panel = doc.panel;

    panel.rebuildNoteBoxes();
    ASSERT_EQ (panel.noteBoxes.size(), 3u);
    double sum = 0.0;
    int count = 0;
    for (const auto& box : panel.noteBoxes)
        if (box.getHeight() >= 6)
        {
            sum += box.getHeight();
            ++count;
        }
    ASSERT_EQ (count, 2) << "the quiet note's box is left out";
    const double slider = panel.amplitudeZoomSlider.getValue();
    const double expected = slider * panel.pixelsPerSemitone * 0.75 / (sum / count);
    ASSERT_GT (std::abs (expected - slider), 1.0);

    doc.document->refreshAfterAnalysis();
    // The slider keeps to its own steps.
    EXPECT_NEAR (panel.amplitudeZoomSlider.getValue(), expected, panel.amplitudeZoomSlider.getInterval() / 2.0 + 1.0e-9);
    EXPECT_NEAR (panel.noteAmplitudeScale, (2.0 * panel.amplitudeZoomSlider.getValue() / 1000.0 + 0.35) * panel.pixelsPerSemitone,
                 1.0e-3);

    // Once per panel: a later analysis with louder notes keeps the fitted zoom.
    const double fitted = panel.amplitudeZoomSlider.getValue();
    for (auto& value : clip.loudness)
        value *= 2.0f;
    doc.document->refreshAfterAnalysis();
    EXPECT_EQ (panel.amplitudeZoomSlider.getValue(), fitted);
}

} // namespace
} // namespace kaloret
