/*
 * Tests the settings panel through a real document in a test window, with simulated clicks, direct
 * key presses and a settings file of its own. The fixture builds the document either as a plug-in
 * or, given an audio host, as the standalone program, and swaps in an update check that the test
 * answers. Opening the panel reads the stored values into the controls. The update interval is
 * stored when the panel is confirmed, while label and view options are stored as they change, so
 * the tests often close and reopen the panel to tell the two apart.
 */
#include "PanelTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "gui/TestDesktopWindow.h"
#include "panels/AudioEngineHost.h"
#include "panels/ManualUpdateCheck.h"
#include "panels/SettingsPanel.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kaloret
{
namespace
{

using namespace paneltest;
using Rect = juce::Rectangle<int>;

/** An update check answered by the test; it notes whether the time of the check was
    written before it was asked. */
struct AnsweringUpdateCheck  : ManualUpdateCheck
{
    bool exists() const override   { return present; }

    int runUpdateCheck() override
    {
        ++checks;
        // True if the key is present at the moment of asking, so a test must remove an older entry
        // first for this to prove anything. Without a settings file it stays false.
        timeWrittenFirst = settings != nullptr && settings->containsKey ("LastUpdateCheck");
        return answer;
    }

    // Counts the request and opens nothing.
    void openUpdateLink() override   { ++linksOpened; }

    bool present = true;
    int answer = 0, checks = 0, linksOpened = 0;
    bool timeWrittenFirst = false;
    juce::PropertiesFile* settings = nullptr;
};

/** A sound card host with no device at all, for the sizes of the standalone panel. */
struct EmptyHost  : AudioEngineHost
{
    // JUCE creates the system's own device types only while the manager's list is empty. Adding
    // this one first keeps the machine's real sound cards out of the test.
    EmptyHost()   { manager.addAudioDeviceType (std::make_unique<EmptyType>()); }

    // Offers no device names, answers -1 for an index and creates no device, so the panel's lists
    // have a driver called "None" and nothing below it.
    struct EmptyType  : juce::AudioIODeviceType
    {
        EmptyType() : juce::AudioIODeviceType ("None") {}
        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool) const override             { return {}; }
        int getDefaultDeviceIndex (bool) const override                     { return -1; }
        int getIndexOfDevice (juce::AudioIODevice*, bool) const override    { return -1; }
        bool hasSeparateInputsAndOutputs() const override                   { return true; }
        juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return nullptr; }
    };

    juce::AudioDeviceManager& getDeviceManager() override   { return manager; }
    juce::String applyAudioDeviceSetup (const juce::AudioDeviceManager::AudioDeviceSetup&) override   { return {}; }

    juce::AudioDeviceManager manager;
};

/** A document with its settings file, the settings panel open over it in a window. */
struct SettingsTest  : PanelTest
{
    void SetUp() override
    {
        PanelTest::SetUp();
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // A negative delay means that changing a value starts no timer to save the file; the tests
        // read the values from memory.
        options.millisecondsBeforeSaving = -1;
        settings = std::make_unique<juce::PropertiesFile> (file.getFile(), options);
        check.settings = settings.get();
    }

    void TearDown() override
    {
        // The window was built around the document, so it goes first, and both are gone before the
        // base fixture is taken down.
        window.reset();
        document.reset();
        PanelTest::TearDown();
    }

    /** A document of the standalone program (with a host) or of a plug-in. */
    void makeDocumentWith (AudioEngineHost* host)
    {
        MainComponent::Setup setup;
        setup.standalone = host != nullptr;
        setup.settings = settings.get();
        setup.audioHost = host;
        document = std::make_unique<MainComponent> (setup);
        // Put in place before the panel is first shown, so no test reaches another update check.
        document->settingsPanel->getContent().setUpdateCheck (check);
        window = std::make_unique<gui::TestDesktopWindow> (*document, Rect (0, 0, 1000, 600));
    }

    SettingsPanel& panel()                { return *document->settingsPanel; }
    SettingsPanelComponent& content()     { return document->settingsPanel->getContent(); }

    /** Clicks a control of the panel, scrolling it into view first. */
    void click (juce::Component& control)
    {
        auto& viewport = panel().getViewport();
        // Direct children of the content may lie outside the visible part. A control at y 44
        // scrolls the view to 24, leaving 20 pixels above it, and the lower limit of 0 serves
        // controls near the top. OK and Cancel are outside the viewport and need no scrolling.
        if (control.getParentComponent() == &content())
            viewport.setViewPosition (0, juce::jmax (0, control.getY() - 20));
        const auto at = window->centreOf (control);
        // The shared clock moves on with each event, so times keep rising over several clicks: the
        // first press is at 1100, its release at 1150.
        window->press (at, time += 100);
        window->release (at, time += 50);
    }

    // Hands the key straight to the panel, independent of keyboard focus. The result tells whether
    // the panel used the key.
    bool press (int key, int modifiers = 0)   { return panel().keyPressed (keyOf (key, modifiers)); }

    // Declared before the settings, so it is destroyed after them: a PropertiesFile may still save
    // when it is destroyed, and the temporary file is deleted after that.
    juce::TemporaryFile file { ".settings" };
    std::unique_ptr<juce::PropertiesFile> settings;
    AnsweringUpdateCheck check;
    std::unique_ptr<MainComponent> document;
    std::unique_ptr<gui::TestDesktopWindow> window;
    juce::int64 time = 1000;
};

//==============================================================================
TEST_F (SettingsTest, TheIntervalIsShownAsStoredAndStoredOnlyByOkOrReturn)
{
    makeDocumentWith (nullptr);
    // The same box is used across closing and reopening, as the panel's content lives as long as
    // the document.
    auto& box = content().intervalBox;

    document->showSettingsPanel();
    EXPECT_TRUE (document->overlayOpen);
    EXPECT_EQ (box.getText(), "1 day") << "no key";
    EXPECT_EQ (box.getNumItems(), 7);

    // "Never", then Cancel: nothing stored.
    box.setSelectedId (-1);
    click (panel().getCancelButton());
    EXPECT_FALSE (panel().isOpen());
    EXPECT_FALSE (document->overlayOpen);
    EXPECT_FALSE (settings->containsKey ("UpdateCheckInterval"));

    // "Never", then OK: -1.
    document->showSettingsPanel();
    // The box is filled from the settings again on opening, so the "Never" given up by Cancel has
    // not lingered.
    EXPECT_EQ (box.getText(), "1 day");
    box.setSelectedId (-1);
    click (panel().getOkButton());
    EXPECT_FALSE (panel().isOpen());
    EXPECT_EQ (settings->getValue ("UpdateCheckInterval"), "-1");

    // "Every Start" with Shift+Return: 0, and it opens as "Every Start" again.
    document->showSettingsPanel();
    EXPECT_EQ (box.getText(), "Never");
    // The item's id and the stored value differ here: id -2 is stored as 0. In a JUCE combo box id
    // 0 means that nothing is selected.
    box.setSelectedId (-2);
    EXPECT_TRUE (press (KeyCodes::returnKey, KeyCodes::shiftModifier));
    EXPECT_FALSE (panel().isOpen());
    EXPECT_EQ (settings->getValue ("UpdateCheckInterval"), "0");
    document->showSettingsPanel();
    EXPECT_EQ (box.getText(), "Every Start");

    // Escape closes without storing; other keys pass.
    box.setSelectedId (14);
    // False lets the key travel on to other handlers, and the panel stays open for the Escape that
    // follows, which works with Ctrl held too.
    EXPECT_FALSE (press ('x'));
    EXPECT_TRUE (press (KeyCodes::escapeKey, KeyCodes::ctrlModifier));
    EXPECT_FALSE (panel().isOpen());
    EXPECT_EQ (settings->getValue ("UpdateCheckInterval"), "0");

    // A stored interval the list does not offer stays as it is.
    settings->setValue ("UpdateCheckInterval", 5);
    document->showSettingsPanel();
    // Return stores the interval, but with no item matching 5 there is no choice to store, and the
    // old value must not be overwritten.
    EXPECT_TRUE (press (KeyCodes::returnKey));
    EXPECT_EQ (settings->getValue ("UpdateCheckInterval"), "5");
}

TEST_F (SettingsTest, CheckNowNotesTheTimeFirstAndShowsTheAnswer)
{
    // The framework's date text in a fixed time zone.
    const juce::String zone = std::getenv ("TZ") != nullptr ? std::getenv ("TZ") : "";
    setenv ("TZ", "UTC", 1);
    // Makes the C library read the changed variable; date texts would otherwise depend on the
    // machine's zone.
    tzset();

    makeDocumentWith (nullptr);
    document->showSettingsPanel();
    EXPECT_EQ (content().lastCheckLabel.getText(), "Last Check: Never");
    EXPECT_EQ (content().statusLabel.getText(), "Status: -");
    EXPECT_FALSE (content().downloadButton.isEnabled());
    panel().close();

    // Milliseconds since 1970: 1709672647 seconds is 5 March 2024, 21:04:07 in UTC, shown with a
    // 12-hour clock.
    settings->setValue ("LastUpdateCheck", (juce::int64) 1709672647000);
    document->showSettingsPanel();
    EXPECT_EQ (content().lastCheckLabel.getText(), "Last Check: 5 Mar 2024 9:04:07pm");

    struct Row { int answer; const char* status; bool download; };
    // The -7 row shows that a negative answer other than -1 also counts as a connection error.
    for (const auto& row : { Row { -1, "Status: Connection Error", false }, Row { 1, "Status: Available", true },
                             Row { 0, "Status: No update available", false }, Row { -7, "Status: Connection Error", false } })
    {
        check.answer = row.answer;
        // Clears the time left by the previous row, or timeWrittenFirst would be true even if the
        // click wrote it too late.
        settings->removeValue ("LastUpdateCheck");
        // The exact time of the click is unknown, so the stored one is checked to lie between a
        // reading before and one after.
        const auto before = juce::Time::currentTimeMillis();
        click (content().checkNowButton);
        EXPECT_TRUE (check.timeWrittenFirst) << row.answer;
        const auto written = settings->getValue ("LastUpdateCheck").getLargeIntValue();
        EXPECT_GE (written, before);
        EXPECT_LE (written, juce::Time::currentTimeMillis());
        EXPECT_EQ (content().lastCheckLabel.getText(), "Last Check: " + juce::Time (written).toString (true, true, true, false));
        EXPECT_EQ (content().statusLabel.getText(), row.status);
        EXPECT_EQ (content().downloadButton.isEnabled(), row.download);

        if (row.download)
        {
            click (content().downloadButton);
            // One row allows the download, so the running count is exactly 1 here.
            EXPECT_EQ (check.linksOpened, 1);
        }
    }

    // Reopened after a check: the status is forgotten.
    check.answer = 1;
    click (content().checkNowButton);
    panel().close();
    document->showSettingsPanel();
    EXPECT_EQ (content().statusLabel.getText(), "Status: -");
    EXPECT_FALSE (content().downloadButton.isEnabled());

    // Without an update check: no update, and no time noted.
    check.present = false;
    settings->removeValue ("LastUpdateCheck");
    const auto asked = check.checks;
    click (content().checkNowButton);
    EXPECT_EQ (check.checks, asked);
    EXPECT_EQ (content().statusLabel.getText(), "Status: No update available");
    EXPECT_FALSE (settings->containsKey ("LastUpdateCheck"));

    // The zone belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECTs, which carry on after a failure; a failing ASSERT would return
    // early and skip this.
    if (zone.isEmpty())
        unsetenv ("TZ");
    else
        setenv ("TZ", zone.toRawUTF8(), 1);
    tzset();
}

TEST_F (SettingsTest, PitchLabelAndViewOptionsAreWrittenAsTheyChangeAndStayAfterCancel)
{
    makeDocumentWith (nullptr);
    document->showSettingsPanel();

    auto& hidePitchTrack = content().viewToggles[2];
    // Pins the index to its option, so a reordered list stops the test here and not in a puzzling
    // check later.
    ASSERT_EQ (hidePitchTrack.getButtonText(), "Timing Mode: Hide Pitch-Track");
    click (hidePitchTrack);
    EXPECT_TRUE (hidePitchTrack.getToggleState());
    EXPECT_TRUE (settings->getBoolValue ("TimingModeHidePitchTrack"));
    click (panel().getCancelButton());
    EXPECT_TRUE (settings->getBoolValue ("TimingModeHidePitchTrack")) << "Cancel undoes nothing written";

    // "Flat" for the scale labels writes all three keys.
    document->showSettingsPanel();
    EXPECT_FALSE (settings->containsKey ("ChromaticPitchLabels"));
    // The synchronous notification runs the change handler inside this call, so the settings can
    // be read on the next line.
    content().scaleBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (settings->getValue ("ScalePitchLabels"), "3");
    EXPECT_EQ (settings->getValue ("ChromaticPitchLabels"), "1");
    // Presence is checked separately, because getBoolValue also gives false for a missing key.
    EXPECT_TRUE (settings->containsKey ("LatinPitchLabels"));
    EXPECT_FALSE (settings->getBoolValue ("LatinPitchLabels"));
    panel().close();

    // Showing the panel reads what another document wrote; missing keys leave the controls.
    settings->setValue ("ChromaticPitchLabels", 2);
    settings->setValue ("LatinPitchLabels", true);
    settings->setValue ("DrawingSineModeShowOriginalPitchTrack", false);
    document->showSettingsPanel();
    // "Flat" is stored as 2 for the chromatic labels but as 3 for the scale labels, so the two
    // numbers are not interchangeable.
    EXPECT_EQ (content().chromaticBox.getText(), "Flat");
    EXPECT_EQ (content().scaleBox.getText(), "Flat");
    EXPECT_TRUE (content().latinToggle.getToggleState());
    EXPECT_FALSE (content().viewToggles[4].getToggleState());
    // Still on from the click at the start of the test; toggle 0 below has had no key written and
    // stays off.
    EXPECT_TRUE (content().viewToggles[2].getToggleState());
    EXPECT_FALSE (content().viewToggles[0].getToggleState());
}

TEST_F (SettingsTest, SizesAndPlacesWithAndWithoutTheAudioGroup)
{
    struct Row { bool audio; int panelHeight; int contentHeight; int intervalY; };
    for (const auto& row : { Row { true, 425, 570, 180 }, Row { false, 420, 405, 16 } })
    {
        // Lives for one pass of the loop, so the document that refers to it must be gone before
        // the pass ends.
        EmptyHost host;
        makeDocumentWith (row.audio ? &host : nullptr);
        document->showSettingsPanel();

        // Centred in 1000 by 600, with the half height rounded down: 425 / 2 = 212 puts the top at
        // 88, and 420 / 2 = 210 puts it at 90.
        EXPECT_EQ (panel().getBounds(), Rect (325, 300 - row.panelHeight / 2, 350, row.panelHeight));
        // The viewport positions the content, so its origin is dropped and the size alone
        // compared.
        EXPECT_EQ (content().getBounds().withZeroOrigin(), Rect (0, 0, 350, row.contentHeight));
        // The 64 pixels are 24 for the title above and 40 for the buttons below. That leaves 361
        // or 356 visible, less than the content's 570 or 405, so both forms scroll.
        EXPECT_EQ (panel().getViewport().getBounds(), Rect (0, 24, 350, row.panelHeight - 64));
        EXPECT_EQ (panel().getCancelButton().getBounds(), Rect (208, row.panelHeight - 30, 60, 20));
        EXPECT_EQ (panel().getOkButton().getBounds(), Rect (278, row.panelHeight - 30, 60, 20));

        // The shared controls are placed relative to the interval row, so the audio group shifts
        // them all by the same 180 - 16 = 164 pixels.
        const auto y0 = row.intervalY;
        EXPECT_EQ (content().intervalLabel.getBounds(), Rect (14, y0, 310, 18));
        EXPECT_EQ (content().intervalBox.getBounds(), Rect (180, y0, 152, 18));
        EXPECT_EQ (content().checkNowButton.getBounds(), Rect (252, y0 + 28, 80, 20));
        EXPECT_EQ (content().downloadButton.getBounds(), Rect (252, y0 + 58, 80, 20));
        EXPECT_EQ (content().scaleBox.getBounds(), Rect (180, y0 + 129, 152, 18));
        EXPECT_EQ (content().latinToggle.getBounds(), Rect (15, y0 + 156, 130, 20));
        EXPECT_EQ (content().viewToggles[0].getBounds(), Rect (15, y0 + 202, 165, 20));
        // Toggles are 25 pixels apart: 202 + 6 * 25 = 352.
        EXPECT_EQ (content().viewToggles[6].getBounds(), Rect (15, y0 + 352, 250, 20));

        // Without a host the audio controls are not hidden but have no parent at all.
        EXPECT_EQ (content().driverBox.getParentComponent() != nullptr, row.audio);
        EXPECT_EQ (content().controlPanelButton.getParentComponent() != nullptr, row.audio);
        if (row.audio)
        {
            EXPECT_EQ (content().driverBox.getBounds(), Rect (150, 16, 182, 18));
            // Narrower than the driver box to make room for the button: 150 + 160 = 310, a gap of
            // 6, then 16 pixels up to the same right edge of 332.
            EXPECT_EQ (content().outputDeviceBox.getBounds(), Rect (150, 46, 160, 18));
            EXPECT_EQ (content().controlPanelButton.getBounds(), Rect (316, 46, 16, 18));
            EXPECT_EQ (content().outputChannelsBox.getBounds(), Rect (150, 136, 182, 18));
            EXPECT_EQ (content().driverBox.getText(), "None");
        }

        panel().close();
        // The window goes before the document, and both before the host at the end of the pass.
        // Otherwise the next makeDocumentWith would replace the document under a window still
        // referring to it.
        window.reset();
        document.reset();
    }
}

TEST_F (SettingsTest, PaintsItsBandFrameAndGroupsInTheAdjustedGreys)
{
    makeDocumentWith (nullptr);
    document->showSettingsPanel();
    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };

    for (const float factor : { 1.0f, 0.5f })
    {
        // Set before painting and before the expected greys are worked out, as both depend on the
        // current factor.
        BrightnessManager::getInstance()->setFactor (factor);
        const auto probe = gui::PixelProbe::ofPainting (panel());
        EXPECT_EQ (probe.at (0, 0), adjusted (0xff242424)) << "frame, factor " << factor;
        EXPECT_EQ (probe.at (5, 10), adjusted (0xff2d2d2d)) << "title band";
        // The viewport starts at y 24, so 23 is the last row above it. Below, it ends at 420 - 40
        // = 380, the first row of the lower line.
        EXPECT_EQ (probe.at (5, 23), adjusted (0xff242424)) << "line above the viewport";
        EXPECT_EQ (probe.at (5, 380), adjusted (0xff242424)) << "line below the viewport";
        EXPECT_EQ (probe.at (5, 400), adjusted (0xff323232)) << "the buttons' band";
        EXPECT_EQ (probe.at (5, 30), adjusted (0xff323232)) << "the content shows the panel's grey";
        // 24 for the viewport's top, 16 for the interval row and 24 further down: y 40 in the
        // content, in the gap between that row's end at 34 and the button at 44. This counts on
        // the view not being scrolled.
        EXPECT_EQ (probe.at (200, 24 + 16 + 24), adjusted (0xff2e2e2e)) << "inside the update group";
    }

    gui::RecordingGraphicsContext context (panel().getLocalBounds());
    {
        juce::Graphics g (context);
        panel().paintEntireComponent (g, false);
    }
    // Text is recorded in the order it is drawn, so the title has to come before the labels of the
    // controls.
    EXPECT_TRUE (context.getText().startsWith ("Settings")) << context.getText();
}

TEST_F (SettingsTest, AClickOutsideLeavesThePanelOpen)
{
    makeDocumentWith (nullptr);
    document->showSettingsPanel();
    // The panel begins at x 325, so x 20 is well to its left but still inside the window.
    window->press ({ 20.0f, 300.0f }, time += 100);
    window->release ({ 20.0f, 300.0f }, time += 50);
    EXPECT_TRUE (panel().isOpen());
    EXPECT_TRUE (document->overlayOpen);

    // Opened twice: still one panel.
    document->showSettingsPanel();
    // A second modal entry would need a second close before the document could be used again.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
}

} // namespace
} // namespace kaloret
