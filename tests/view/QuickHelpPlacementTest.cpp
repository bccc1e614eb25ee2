/*
 * Checks where the canvas paints its quick help panel at three window heights. The test rebuilds
 * the expected rectangle from the help rows and the positions of the corner buttons and zoom
 * sliders, then compares it with the background found in a recorded paint. The document must be
 * resized and laid out before either rectangle is taken.
 */
#include "ViewTestSupport.h"

#include "commands/ShortcutsPanel.h"
#include "gui/RecordingGraphicsContext.h"
#include "look/BrightnessManager.h"
#include "view/CanvasPaintConstants.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The bounds of the quick help's background in a paint of the visible canvas, or empty. */
juce::Rectangle<float> quickHelpPanel (TrackPanel& panel)
{
    // The panel lies at a negative offset inside its viewport when scrolled, so the negated
    // position is the visible part's corner in panel coordinates.
    const juce::Rectangle<int> visible (-panel.getX(), -panel.getY(), panel.getVisibleWidth(), panel.getVisibleHeight());
    gui::RecordingGraphicsContext context (panel.getLocalBounds());
    {
        juce::Graphics g (context);
        g.reduceClipRegion (visible);
        panel.paint (g);
    }
    // The background is recognised by its gradient's first colour, which is drawn adjusted for
    // brightness and so has to be adjusted here too.
    const auto top = BrightnessManager::adjust (juce::Colour (paintconstants::quickHelpTopColour));
    for (const auto& op : context.getFills())
        if (op.isGradient() && op.fill.gradient->getColour (0) == top)
            return op.bounds;
    return {};
}

TEST (QuickHelp, MovesLeftOfTheCornerButtonsWhenTooTallAndDropsTheRowsThatReachTheZoomSlider)
{
    struct Case
    {
        const char* what;
        int documentHeight;
        bool left, dropped;
    };

    TemporarySettings settings;
    MainComponent::Setup setup;
    setup.settings = settings.properties.get();
    MainComponent document (setup);
    auto& shortcuts = *document.shortcutsPanel;
    shortcuts.getQuickHelpToggle().setToggleState (true, juce::dontSendNotification);
    shortcuts.quickHelpToggled (true);
    auto& panel = document.trackPanel;
    const auto& rows = panel.quickHelpRows;
    ASSERT_GT (rows.size(), 2u);

    // Row tops from 6: a spacer row adds 9 px, any other 16.
    std::vector<int> tops;
    // Three ordinary rows start at 6, 22 and 38; if the third is a spacer, the fourth starts at
    // 47.
    int bottom = 6;
    for (const auto& row : rows)
    {
        tops.push_back (bottom);
        bottom += row.first.isEmpty() ? 9 : 16;
    }
    const int fullHeight = bottom + 6;

    for (const auto& c : { Case { "room below the buttons", 1000, false, false },
                           Case { "too tall below them: left of them", 700, true, false },
                           Case { "too tall beside them: rows dropped", 300, true, true } })
    {
        SCOPED_TRACE (c.what);
        document.setSize (900, c.documentHeight);
        runMessageLoop (30);
        ASSERT_TRUE (panel.autoPitchCorrectButton.isVisible());
        const auto corner = panel.autoPitchCorrectButton.getBounds();
        const auto help = quickHelpPanel (panel);
        ASSERT_FALSE (help.isEmpty());
        const int width = (int) help.getWidth();

        const int belowTop = corner.getBottom() + 7;
        // Confirms that the layout really produces the case named in the table, so a changed
        // button or slider position cannot leave a case untested.
        ASSERT_EQ (fullHeight > panel.amplitudeZoomSlider.getY() - belowTop - 14, c.left);
        const int limit = panel.horizontalZoomSlider.getY() - corner.getY() - 14;
        ASSERT_EQ (c.left && fullHeight > limit, c.dropped);

        int height = fullHeight;
        if (c.dropped)
        {
            size_t kept = rows.size();
            // Drops rows from the end while they are spacers or their bottom reaches the limit.
            // With a limit of 100, a row at 86 ends at 102 and goes, one at 70 ends at 86 and
            // stays, and the panel becomes 70 + 16 + 6 = 92 high.
            while (kept > 0 && (rows[kept - 1].first.isEmpty() || tops[kept - 1] + 16 >= limit))
                --kept;
            ASSERT_GT (kept, 0u);
            height = tops[kept - 1] + 16 + 6;
        }

        const auto expected = c.left ? juce::Rectangle<int> (corner.getX() - width - 9, corner.getY() + 1, width, height)
                                     : juce::Rectangle<int> (corner.getRight() - width, belowTop, width, height);
        EXPECT_EQ (help.toNearestInt(), expected);
    }
}

} // namespace
} // namespace kaloret
