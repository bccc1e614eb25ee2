/*
 * Drives the about panel of a real document: its version text and placement, the ways to close it,
 * its web link and its painting. Each test builds its own document with makeDocument() and reaches
 * the panel through document->aboutPanel. A launcher that records addresses takes the browser's
 * place, so following the link opens no page. Clicks made with triggerClick() are delivered by the
 * message loop, which has to run before their effect can be checked.
 */
#include "PanelTestSupport.h"

#include "gui/PixelProbe.h"
#include "panels/AboutPanel.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace paneltest;

struct RecordingLauncher : BrowserLauncher
{
    // The list belongs to the test and is held by reference, because the launcher itself is handed
    // over to the panel and the test still has to read what was opened.
    explicit RecordingLauncher (juce::StringArray& r) : opened (r) {}
    bool openAddress (const juce::String& address) override { opened.add (address); return true; }
    juce::StringArray& opened;
};

class AboutPanelTest : public PanelTest {};

TEST_F (AboutPanelTest, ShowsTheVersionAndStaysCentredAtItsSize)
{
    auto document = makeDocument();
    document->setSize (1000, 700);
    auto& panel = *document->aboutPanel;

    EXPECT_EQ (panel.getVersionLabel().getText(), "Version 1.1-beta1");
    document->showAboutPanel();
    ASSERT_TRUE (panel.isOpen());
    // Centred in 1000 x 700: (1000 - 460) / 2 = 270 and (700 - 210) / 2 = 245. The panel is still
    // open at the next resize, so it has to move by itself to (700 - 460) / 2 = 120 and (500 -
    // 210) / 2 = 145.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (270, 245, 460, 210));

    document->setSize (700, 500);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (120, 145, 460, 210));
}

TEST_F (AboutPanelTest, EachWayOutCloses)
{
    const struct { const char* name; std::function<void (AboutPanel&)> act; } cases[] = {
        { "Close", [] (AboutPanel& p) { p.getCloseButton().triggerClick(); } },
        { "Return", [] (AboutPanel& p) { p.keyPressed (keyOf (KeyCodes::returnKey)); } },
        { "Escape", [] (AboutPanel& p) { p.keyPressed (keyOf (KeyCodes::escapeKey)); } },
        { "a click outside", [] (AboutPanel& p) { p.inputAttemptWhenModal(); } },
    };

    auto document = makeDocument();
    document->setSize (1000, 700);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        document->showAboutPanel();
        ASSERT_TRUE (document->aboutPanel->isOpen());
        c.act (*document->aboutPanel);
        // The button case only posts its click, so the panel may still be open until the loop has
        // run. The overlay flag is checked too, since the next case opens the panel again on the
        // same document.
        runMessageLoop (20);
        EXPECT_FALSE (document->aboutPanel->isOpen());
        EXPECT_FALSE (document->overlayOpen);
    }
}

TEST_F (AboutPanelTest, TheLinkGoesToTheLauncherAsOneAddress)
{
    auto document = makeDocument();
    auto& panel = *document->aboutPanel;
    juce::StringArray opened;
    panel.setBrowserLauncher (std::make_unique<RecordingLauncher> (opened));

    panel.getWebLink().triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (opened, juce::StringArray (AboutPanel::getWebAddress()));
    EXPECT_TRUE (AboutPanel::getWebAddress().startsWith ("https://"));
}

TEST_F (AboutPanelTest, PaintsTheLogoAndTheWordMark)
{
    auto document = makeDocument();
    auto& panel = *document->aboutPanel;
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());

    // A point near the top right corner, outside both areas sampled below, so neither the logo nor
    // the word mark can brighten it.
    const auto background = image.getPixelAt (440, 10);
    // The logo's amber note bars, left; the word mark's light strokes, right.
    int amber = 0, light = 0;
    for (int y = 30; y < 160; ++y)
        for (int x = 30; x < 150; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            amber += c.getRed() > 180 && c.getGreen() > 110 && c.getBlue() < 110 ? 1 : 0;
        }
    for (int y = 55; y < 115; ++y)
        for (int x = 170; x < 420; ++x)
            light += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

    EXPECT_GT (amber, 100);
    EXPECT_GT (light, 300);
    EXPECT_LT (background.getBrightness(), 0.3f);
}

} // namespace
} // namespace kaloret
