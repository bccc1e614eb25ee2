/*
 * Checks the markers drawn at note boundaries, from the arithmetic that picks their colour to the
 * pixels on screen. The distance from the nearest grid line, as a share of the interval, becomes a
 * colour between blue and red; the canvas then paints a shadow and a marker over it for each
 * visible boundary. Most canvas tests read the recorded fills, where even indices are shadows and
 * odd ones markers. Brightness and GUI scale come from global instances, so small guard types
 * create them for a test and delete them again.
 */
#include "CanvasPaintFixture.h"

#include "gui/PixelProbe.h"

#include "look/BrightnessManager.h"
#include "view/GuiScaleRegistry.h"
#include "view/TimingMarkerMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Operation = gui::RecordingGraphicsContext::Operation;

/** Brightness factor 0.75, so that colours are drawn as written (multiplier 1). */
struct PlainBrightness
{
    // Without an instance the default brightening applies, which would shift the exact colours
    // that the tests compare.
    PlainBrightness()
    {
        BrightnessManager::createInstance();
        BrightnessManager::getInstance()->setFactor (0.75f);
    }
    ~PlainBrightness() { BrightnessManager::deleteInstance(); }
};

/** A GUI scale in force while it lives. */
struct GuiScale
{
    // The scale has to be in force before the markers are painted, as their widths depend on it.
    explicit GuiScale (float scale)
    {
        GuiScaleRegistry::createInstance (nullptr);
        GuiScaleRegistry::getInstance()->applyScale (scale);
    }
    ~GuiScale() { GuiScaleRegistry::deleteInstance(); }
};

/** A canvas whose boundary table holds one placement's boundaries at these times (-1:
    hidden), the box before boundary i being box i. */
struct MarkerCanvas : PaintCanvas
{
    explicit MarkerCanvas (const std::vector<float>& times, const std::vector<bool>& masked = {})
    {
        panel.showTempoGrid = false;
        // This list tells the panel which entries of the shared tables belong to placement 0.
        auto& list = panel.placementBoundaryIndices[0];
        for (size_t i = 0; i < times.size(); ++i)
        {
            // The tables are parallel: entry i of each describes boundary i, so they must grow
            // together.
            panel.boundaryTimes.push_back (times[i]);
            panel.boundaryClipIds.push_back (1);
            panel.boundaryNoteIndices.push_back ((int) i);
            panel.boundaryPlacementIds.push_back (0);
            panel.boundaryBoxBefore.push_back ((int) i);
            // A mask list shorter than the times leaves the remaining boundaries unmasked.
            panel.boundaryMaskedBits.push_back (i < masked.size() && masked[i]);
            list.push_back ((int) i);
        }
    }

    std::vector<Operation> markers()
    {
        // The clip is as tall as the canvas, so a marker's full height can be checked.
        const auto context = record ({ 0, 0, 1000, 600 }, [this] (juce::Graphics& g) { panel.paintTimingMarkers (g); });
        return context->getFills();
    }
};

juce::String rgb (juce::Colour c)
{
    // Alpha is left out; tests that care about it compare whole colours.
    return juce::String (c.getRed()) + ", " + juce::String (c.getGreen()) + ", " + juce::String (c.getBlue());
}

//==============================================================================
TEST (TimingMarkerMath, TheGridDistanceIsAShareOfTheIntervalAndStaysInsideIt)
{
    struct Case
    {
        const char* what;
        std::vector<float> grid;
        float t, distance;
    };

    const std::vector<float> beats { 0.0f, 0.5f, 1.0f, 1.5f };
    // At 0.6 the interval is 0.5 to 1.0, and 0.1 of 0.5 gives 0.2. Times outside the grid count as
    // on a line. With fewer than two lines there is no interval, so whole seconds serve instead:
    // 2.3 gives 0.3. Two equal lines form an interval of length zero and yield 0.
    for (const auto& c : { Case { "on a line", beats, 0.5f, 0.0f }, Case { "half-way", beats, 0.25f, 0.5f },
                           Case { "a fifth past", beats, 0.6f, 0.2f }, Case { "a fifth before", beats, 1.4f, 0.2f },
                           Case { "past the last line", beats, 2.2f, 0.0f },
                           Case { "before the first line", { 1.0f, 2.0f }, 0.4f, 0.0f },
                           Case { "no grid: half a second", {}, 2.5f, 0.5f }, Case { "no grid: whole", {}, 3.0f, 0.0f },
                           Case { "no grid: 0.2 s", {}, 2.2f, 0.2f }, Case { "one line: whole seconds", { 1.0f }, 2.3f, 0.3f },
                           Case { "two equal lines", { 1.0f, 1.0f }, 1.0f, 0.0f } })
    {
        SCOPED_TRACE (c.what);
        // The search position is both input and output; each case starts from the beginning.
        std::size_t position = 0;
        EXPECT_NEAR (TimingMarkerMath::gridDistance (c.t, c.grid, position), c.distance, 1.0e-5f);
    }
}

TEST (TimingMarkerMath, TheSearchRunsOnFromBoundaryToBoundary)
{
    const std::vector<float> grid { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };
    std::size_t position = 0;
    // The times rise and the position is carried over, so each search continues where the last one
    // ended.
    for (const auto& [t, distance] : std::vector<std::pair<float, float>> { { 0.5f, 0.5f }, { 1.1f, 0.1f }, { 3.75f, 0.25f },
                                                                            { 3.9f, 0.1f } })
        EXPECT_NEAR (TimingMarkerMath::gridDistance (t, grid, position), distance, 1.0e-5f) << t;
    EXPECT_EQ (position, 3u);

    // A position left too far on by a longer grid is brought back into this one.
    position = 40;
    EXPECT_NEAR (TimingMarkerMath::gridDistance (3.5f, grid, position), 0.5f, 1.0e-5f);
}

TEST (TimingMarkerMath, TheColourRunsFromBlueOnTheGridToRedHalfWayAndNeverWraps)
{
    struct Case
    {
        float distance;
        int red, blue;
    };

    // Halfway along the scale, at 0.25, red is 56 + 61 = 117 and blue about 138. Distances below 0
    // or above 0.5 are held at the ends, and a NaN is treated as 0.
    for (const auto& c : { Case { 0.0f, 56, 234 }, Case { 0.5f, 178, 43 }, Case { 0.25f, 117, 138 },
                           Case { -0.4f, 56, 234 }, Case { 0.9f, 178, 43 }, Case { std::nanf (""), 56, 234 } })
    {
        const auto colour = TimingMarkerMath::markerColour (c.distance);
        EXPECT_EQ (colour.getRed(), c.red) << c.distance;
        EXPECT_EQ (colour.getGreen(), 0) << c.distance;
        EXPECT_EQ (colour.getBlue(), c.blue) << c.distance;
        EXPECT_EQ (colour.getAlpha(), 255) << c.distance;
    }
}

//==============================================================================
TEST (TimingMarkers, WithoutAGridTheyShowTheDistanceFromWholeSecondsAndSkipHiddenAndCoveredBoundaries)
{
    PlainBrightness plain;
    // Of these four, the third is hidden by its time of -1 and the last is masked, so two are
    // drawn.
    MarkerCanvas canvas ({ 2.5f, 3.0f, -1.0f, 4.0f }, { false, false, false, true });

    const auto fills = canvas.markers();

    // A shadow and a marker per drawn boundary.
    ASSERT_EQ (fills.size(), 4u);
    EXPECT_EQ (fills[0].getColour(), juce::Colour (0x80141414));
    // 2.5 s is as far from a whole second as possible, hence red; 3 s is on one, hence blue.
    EXPECT_EQ (rgb (fills[1].getColour()), "178, 0, 43");
    EXPECT_NEAR (fills[1].bounds.getCentreX(), 250.0f, 0.01f);
    EXPECT_EQ (fills[2].getColour(), juce::Colour (0x80141414));
    EXPECT_EQ (rgb (fills[3].getColour()), "56, 0, 234");
    EXPECT_NEAR (fills[3].bounds.getCentreX(), 300.0f, 0.01f);
    EXPECT_FLOAT_EQ (fills[3].bounds.getHeight(), 600.0f);
}

TEST (TimingMarkers, OnScreenTheMarkerCoversItsShadowAndTheShadowShowsBesideIt)
{
    PlainBrightness plain;
    MarkerCanvas canvas ({ 2.5f });
    canvas.panel.pixelsPerSecond = 300.0f;

    const gui::PixelProbe probe (canvas.paint ({ 0, 0, 1000, 600 }, [&] (juce::Graphics& g)
                                               {
                                                   g.fillAll (juce::Colours::white);
                                                   canvas.panel.paintTimingMarkers (g);
                                               }));

    // At 300 px/s the marker spans 748.5 .. 751.5 and its half opaque shadow 747.5 .. 752.5,
    // over white: pixel 752 is half covered by the shadow alone.
    EXPECT_EQ (rgb (probe.at (750, 300)), "178, 0, 43");
    EXPECT_EQ (rgb (probe.at (749, 10)), "178, 0, 43");
    // Half coverage of a half opaque shadow leaves a quarter of its colour over the white.
    const auto shadowEdge = juce::Colours::white.interpolatedWith (juce::Colour (0xff141414), 0.25f);
    EXPECT_LE (gui::PixelProbe::difference (probe.at (752, 300), shadowEdge), 3);
    EXPECT_EQ (probe.at (754, 300), juce::Colours::white);
    EXPECT_EQ (probe.at (650, 300), juce::Colours::white);
}

TEST (TimingMarkers, TheirWidthsFollowTheZoomAndTheGuiScale)
{
    struct Case
    {
        const char* what;
        float pixelsPerSecond, guiScale;
        bool hovered;
        float shadow, marker;
    };

    // From 125 px/s upwards the widths are full; below it they shrink in proportion, so 100 px/s
    // gives 0.8 and a shadow of 4. The factor does not fall below 0.6, which is why 50 px/s gives
    // 3 rather than 2. A GUI scale under 1 divides the widths, 5 / 0.75 = 6.67, while one above 1
    // leaves them alone.
    for (const auto& c : { Case { "300 px/s", 300.0f, 1.0f, false, 5.0f, 3.0f },
                           Case { "300 px/s, hovered", 300.0f, 1.0f, true, 7.0f, 4.0f },
                           Case { "125 px/s: still full", 125.0f, 1.0f, false, 5.0f, 3.0f },
                           Case { "100 px/s", 100.0f, 1.0f, false, 4.0f, 2.4f },
                           Case { "50 px/s", 50.0f, 1.0f, false, 3.0f, 1.8f },
                           Case { "50 px/s, hovered", 50.0f, 1.0f, true, 4.2f, 2.4f },
                           Case { "300 px/s at GUI scale 0.75", 300.0f, 0.75f, false, 20.0f / 3.0f, 4.0f },
                           Case { "300 px/s at GUI scale 0.75, hovered", 300.0f, 0.75f, true, 28.0f / 3.0f, 16.0f / 3.0f },
                           Case { "300 px/s at GUI scale 1.5", 300.0f, 1.5f, false, 5.0f, 3.0f } })
    {
        SCOPED_TRACE (c.what);
        GuiScale scale (c.guiScale);
        MarkerCanvas canvas ({ 1.0f });
        canvas.panel.pixelsPerSecond = c.pixelsPerSecond;
        canvas.panel.hoveredBoundary = c.hovered ? 0 : -1;

        const auto fills = canvas.markers();

        ASSERT_EQ (fills.size(), 2u);
        EXPECT_NEAR (fills[0].bounds.getWidth(), c.shadow, 0.01f);
        EXPECT_NEAR (fills[1].bounds.getWidth(), c.marker, 0.01f);
        // The boundary is at 1 s, so its x equals the pixels per second.
        EXPECT_NEAR (fills[1].bounds.getCentreX(), c.pixelsPerSecond, 0.01f);
    }
}

TEST (TimingMarkers, ANoteTheCorrectionsLeaveAloneHasItsMarkerAtHalfBrightness)
{
    for (const bool brightened : { false, true })
    {
        SCOPED_TRACE (brightened ? "default brightness" : "plain");
        // Stays null for the default brightness; otherwise it holds the plain setting until the
        // round ends.
        std::unique_ptr<PlainBrightness> plain;
        if (! brightened)
            plain = std::make_unique<PlainBrightness>();

        MarkerCanvas canvas ({ 2.0f, 3.0f });
        const auto normal = canvas.markers();
        // Boundary 1 lies before box 2.
        canvas.panel.correctionMask = { 2 };
        const auto masked = canvas.markers();

        ASSERT_EQ (normal.size(), 4u);
        ASSERT_EQ (masked.size(), 4u);
        // Boundary 0 lies before box 1, which is not in the mask, so its marker must not change.
        EXPECT_EQ (masked[1].getColour(), normal[1].getColour());
        // Blue on the grid has brightness 234 / 255; the markers brighten by 1.25^0.6 by default.
        const float expected = 0.5f * (brightened ? std::pow (1.25f, 0.6f) : 1.0f) * 234.0f / 255.0f;
        EXPECT_NEAR (masked[3].getColour().getBrightness(), expected, 0.01f);
        // Only the brightness drops; the hue still tells the distance from the grid.
        EXPECT_NEAR (masked[3].getColour().getHue(), normal[3].getColour().getHue(), 0.01f);
        // The shadows keep their brightness.
        EXPECT_EQ (masked[2].getColour(), normal[2].getColour());
    }
}

TEST (TimingMarkers, OnTheTempoGridTheyShowTheDistanceFromTheBeats)
{
    PlainBrightness plain;
    // 120 BPM: a beat every 0.5 s.
    MarkerCanvas canvas ({ 1.0f, 1.25f, 2.125f });
    canvas.panel.showTempoGrid = true;
    canvas.panel.tempo = 120.0;
    canvas.panel.gridType = 1;

    const auto fills = canvas.markers();

    ASSERT_EQ (fills.size(), 6u);
    EXPECT_EQ (rgb (fills[1].getColour()), "56, 0, 234");
    EXPECT_EQ (rgb (fills[3].getColour()), "178, 0, 43");
    // 2.125 lies 0.125 s past the beat at 2.0, a quarter of the 0.5 s interval.
    EXPECT_EQ (fills[5].getColour(), TimingMarkerMath::markerColour (0.25f));
}

} // namespace
} // namespace kaloret
