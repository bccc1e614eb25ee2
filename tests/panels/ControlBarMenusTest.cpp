/*
 * Checks the menus of the control bar: the line mode, the bypass options and the vertical zoom
 * options. Most tests do not open a menu on screen. They build it and compare its rows as text, or
 * pass an item id to the handler as if the user had chosen it, then check the document's state and
 * the stored settings. Real mouse events are used where the way in matters, such as a right click,
 * a slider drag or a click on an option. The wrapper kind is shared by the whole process, so a
 * test that sets it also clears it.
 */
#include "ControlBarTestSupport.h"

#include "gui/HeadlessWindow.h"
#include "panels/ControlBarConstants.h"
#include "engine/document/HostTrackLink.h"
#include "engine/document/MainComponentManager.h"
#include "panels/VerticalZoomOptions.h"
#include "platform/WrapperKind.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaloret
{
namespace
{

using namespace controlbartest;

/** One row of a menu as the user sees it: "---" for a separator, ">" before a submenu's
    name, "*" after a ticked item. */
std::vector<juce::String> rowsOf (const juce::PopupMenu& menu)
{
    // Rows are listed for one level only: a submenu appears by name, and its own rows are read by
    // passing the result of subMenuNamed() in here. Custom items are shown by id, since what they
    // display is a component and not text.
    std::vector<juce::String> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            rows.push_back ("---");
        else if (item.subMenu != nullptr)
            rows.push_back ("> " + item.text);
        else if (item.customComponent != nullptr)
            rows.push_back ("[custom " + juce::String (item.itemID) + "]");
        else
            rows.push_back (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }
    return rows;
}

// Looks at the top level only. The result points into the given menu, which has to stay alive
// while it is used. Null means that there is no submenu of that name.
const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

//==============================================================================
// The line-mode menu.

TEST (LineModeMenu, ListsBothColourRulesWithTheCurrentOneTicked)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& canvas = shown.document->trackPanel;

    // The first argument chooses the line view and the second the colouring relative to the note.
    // The menu is built anew after each change, as its ticks are set at building time.
    canvas.setDisplayOption (false, true);
    EXPECT_EQ (rowsOf (bar.buildLineModeMenu()),
               (std::vector<juce::String> { "1 Color relative to Note *", "2 Color relative to Pitch" }));
    canvas.setDisplayOption (false, false);
    EXPECT_EQ (rowsOf (bar.buildLineModeMenu()),
               (std::vector<juce::String> { "1 Color relative to Note", "2 Color relative to Pitch *" }));
}

TEST (LineModeMenu, AChoiceSwitchesToThePitchTrackViewAndDismissalChangesNeitherButton)
{
    struct Case
    {
        int result;
        bool lineView, relativeToNote;
    };

    // From the note view, colouring relative to the note.
    const Case cases[] = {
        { 2, true, false },
        { 1, true, true },
        { 0, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        ShownDocument shown;
        auto& bar = shown.document->controlBar;
        auto& canvas = shown.document->trackPanel;
        canvas.setDisplayOption (false, true);

        bar.handleLineModeResult (c.result);
        EXPECT_EQ (bar.lineViewButton.getToggleState(), c.lineView);
        EXPECT_EQ (bar.noteViewButton.getToggleState(), ! c.lineView);
        EXPECT_EQ (canvas.lineMode, c.lineView);
        EXPECT_EQ (canvas.colourRelativeToNote, c.relativeToNote);
    }
}

TEST (LineModeMenu, ARightClickOpensItAndDismissingItChangesNeitherButton)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;

    // The menu opens at the release; the test dismisses it before any of its timers can.
    shown.click (bar.lineViewButton, true);
    // Returns true only if a menu was open, so this line also proves that the right click opened
    // one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // The dismissal reaches the menu's callback through the message loop. Without this run the
    // checks below would come before the result has been handled.
    runMessageLoop (20);

    EXPECT_TRUE (bar.noteViewButton.getToggleState());
    EXPECT_FALSE (bar.lineViewButton.getToggleState());
    EXPECT_FALSE (shown.document->trackPanel.lineMode);

    // The bypass button opens its options the same way.
    shown.click (bar.bypassButton, true);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    runMessageLoop (20);
    EXPECT_FALSE (bar.bypassButton.getToggleState());
}

//==============================================================================
// The bypass options.

TEST (BypassOptionsMenu, ThePluginsMenuLeadsWithApplyToAllTheStandalonesWithTheOverlays)
{
    const std::vector<juce::String> overlays { "> Pitch/Amplitude Modes Overlay", "> Timing Mode Overlay", "---", "[custom 2]" };

    ShownDocument standalone;
    EXPECT_EQ (rowsOf (standalone.document->controlBar.buildBypassOptionsMenu()), overlays);

    // The first flag is standalone, so this document runs as a plug-in. Its option is set directly
    // in the document to show the tick, without going through the handler.
    ShownDocument plugin ({ false, true });
    plugin.document->bypassSettings.applyToAllTracks = true;
    auto rows = rowsOf (plugin.document->controlBar.buildBypassOptionsMenu());
    // The plug-in's menu is its own two rows followed by exactly the rows of the standalone menu,
    // so a change to the overlay part has to show up in both.
    auto expected = std::vector<juce::String> { "1 Apply Bypass State To All Tracks *", "---" };
    expected.insert (expected.end(), overlays.begin(), overlays.end());
    EXPECT_EQ (rows, expected);
}

TEST (BypassOptionsMenu, TheSubmenusTickTheDocumentsOverlaysAndTheSliderShowsItsTransparency)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& bypass = shown.document->bypassSettings;
    // The item ids carry the overlay values: 10 + 2 is "Pitch Track" and 20 + 2 is "Notes +
    // Timing-Markers". The two hide options are ticked independently, and one is off and the other
    // on here so that a mix-up would be noticed.
    bypass.pitchModesOverlay = 2;
    bypass.hideActualPitchTrack = false;
    bypass.timingModeOverlay = 2;
    bypass.hideActualTimingMarkers = true;
    bypass.overlayTransparency = 35.0;

    // Kept in a variable because the submenu pointers below refer into it.
    const auto menu = bar.buildBypassOptionsMenu();
    const auto* pitch = subMenuNamed (menu, "Pitch/Amplitude Modes Overlay");
    const auto* timing = subMenuNamed (menu, "Timing Mode Overlay");
    ASSERT_NE (pitch, nullptr);
    ASSERT_NE (timing, nullptr);
    EXPECT_EQ (rowsOf (*pitch), (std::vector<juce::String> { "11 Notes", "12 Pitch Track *", "13 Notes + Pitch-Track", "---",
                                                             "14 Hide Actual Pitch-Track" }));
    EXPECT_EQ (rowsOf (*timing), (std::vector<juce::String> { "21 Notes", "22 Notes + Timing-Markers *", "---",
                                                              "23 Hide Actual Timing-Markers *" }));

    juce::PopupMenu::MenuItemIterator it (menu);
    // The empty loop stops at the first item with a custom component, which is the row holding the
    // transparency slider. Its text is empty because the slider takes the place of a label.
    while (it.next() && it.getItem().customComponent == nullptr) {}
    EXPECT_EQ (it.getItem().itemID, 2);
    EXPECT_EQ (it.getItem().text, "");
    EXPECT_DOUBLE_EQ (bar.transparencySlider.getValue(), 35.0);
    // Showing the value stores nothing.
    EXPECT_FALSE (shown.settings.properties->containsKey ("BypassOverlayTransparency"));
}

TEST (BypassOptionsMenu, EachResultChangesItsSettingAndStoresItsKey)
{
    struct Case
    {
        int result;
        // Null when the result must store nothing.
        const char* key;
        juce::var stored;
        std::function<bool (const BypassSettings&)> changed;
    };

    // From the document's first settings: overlays 3 and 1, the pitch track hidden, the
    // timing markers shown, apply-to-all off.
    const Case cases[] = {
        { 1, "BypassAllTracks", true, [] (auto& b) { return b.applyToAllTracks; } },
        { 11, "BypassPitchModesOverlay", 1, [] (auto& b) { return b.pitchModesOverlay == 1; } },
        { 12, "BypassPitchModesOverlay", 2, [] (auto& b) { return b.pitchModesOverlay == 2; } },
        { 13, "BypassPitchModesOverlay", 3, [] (auto& b) { return b.pitchModesOverlay == 3; } },
        { 14, "BypassPitchModesHideActualPitchTrack", false, [] (auto& b) { return ! b.hideActualPitchTrack; } },
        { 21, "BypassTimingModeOverlay", 1, [] (auto& b) { return b.timingModeOverlay == 1; } },
        { 22, "BypassTimingModeOverlay", 2, [] (auto& b) { return b.timingModeOverlay == 2; } },
        { 23, "BypassTimingModeHideActualTimingMarkers", true, [] (auto& b) { return b.hideActualTimingMarkers; } },
        { 0, nullptr, {}, [] (auto& b) { return b.pitchModesOverlay == 3 && b.timingModeOverlay == 1 && b.hideActualPitchTrack
                                                    && ! b.hideActualTimingMarkers && ! b.applyToAllTracks; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        // A new document for each case, so every result is applied to the first settings and no
        // case depends on the one before.
        ShownDocument shown ({ false, true });
        auto& settings = *shown.settings.properties;
        // A copy and not a reference, as it has to keep the state from before the handler runs.
        const auto before = settings.getAllProperties();

        shown.document->controlBar.handleBypassOptionsResult (c.result);
        EXPECT_TRUE (c.changed (shown.document->bypassSettings));

        auto stored = settings.getAllProperties();
        if (c.key != nullptr)
        {
            // Properties are kept as strings, so the expected value is compared in its text form:
            // true becomes "1" and false becomes "0".
            EXPECT_EQ (stored[c.key], c.stored.toString());
            // With the expected key taken out, the rest must equal the copy made before. This
            // relies on the key not being stored beforehand.
            stored.remove (c.key);
        }
        // Nothing else is stored.
        EXPECT_EQ (stored, before);
    }
}

TEST (BypassOptionsMenu, TurningApplyToAllOnGivesTheOthersThisBypassStateTurningItOffChangesNone)
{
    // Declared first, so it exists before both documents and is destroyed after them.
    MainComponentManager manager;
    ShownDocument shown ({ false, true }), other ({ false, true });
    auto& bar = shown.document->controlBar;
    shown.document->setBypassState (true, false);

    bar.handleBypassOptionsResult (1);
    EXPECT_TRUE (other.document->bypassed.load());
    EXPECT_TRUE (other.document->controlBar.bypassButton.getToggleState());
    EXPECT_TRUE (shown.document->bypassSettings.applyToAllTracks);

    // Makes the two documents differ again: this one is still bypassed and the other is not. If
    // turning the option off also passed the state on, the other would become bypassed and the
    // check below would fail.
    other.document->setBypassState (false, false);
    bar.handleBypassOptionsResult (1);
    EXPECT_FALSE (other.document->bypassed.load());
    EXPECT_FALSE (shown.document->bypassSettings.applyToAllTracks);
}

TEST (BypassOptionsMenu, WithApplyToAllOnTheBypassButtonReachesTheOtherDocuments)
{
    MainComponentManager manager;
    ShownDocument shown ({ false, true }), other ({ false, true });
    auto& bar = shown.document->controlBar;

    shown.click (bar.bypassButton);
    EXPECT_TRUE (shown.document->bypassSettings.bypassed);
    EXPECT_FALSE (other.document->bypassed.load());

    // Both documents are now bypassed, so the next click has something to change in the other one.
    // Had it been left off, it would be off after the click with or without the option. The option
    // is then set directly, as the handler would already pass the state on.
    other.document->setBypassState (true, false);
    shown.document->bypassSettings.applyToAllTracks = true;
    shown.click (bar.bypassButton);
    EXPECT_FALSE (shown.document->bypassSettings.bypassed);
    EXPECT_FALSE (other.document->bypassed.load());
}

TEST (BypassOptionsMenu, DraggingTheTransparencySliderToItsEndStoresNinetyAtMost)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& item = bar.transparencyItem;
    // The item belongs to the control bar and is only lent to this window, which is why it is
    // taken out again at the end.
    gui::HeadlessWindow window ({ 0, 0, 300, 60 });
    window.addAndMakeVisible (item);
    item.setTopLeftPosition (0, 0);

    // From the slider's track far beyond its right end.
    const auto& slider = bar.transparencySlider;
    // The item sits at the window's origin, so positions inside it are also window positions. The
    // press lands 60 pixels into the slider.
    const juce::Point<float> start { (float) slider.getX() + 60.0f, (float) slider.getBounds().getCentreY() };
    window.moveTo (start, 1000);
    window.press (start, 1010);
    // Ten steps of 60 pixels end 600 pixels to the right of the press, well outside the 300 pixel
    // wide window, so the value has to stop at the end of the range. The times rise with each
    // event, from 1010 at the press to 1300 at the release.
    for (int step = 1; step <= 10; ++step)
        window.drag (start + juce::Point<float> (60.0f * (float) step, 0.0f), 1010 + 20 * step);
    window.release (start + juce::Point<float> (600.0f, 0.0f), 1300);

    EXPECT_DOUBLE_EQ (slider.getValue(), 90.0);
    EXPECT_DOUBLE_EQ (shown.document->bypassSettings.overlayTransparency, 90.0);
    EXPECT_DOUBLE_EQ (shown.settings.properties->getDoubleValue ("BypassOverlayTransparency"), 90.0);

    // Values outside the range reaching the document are kept within it.
    bar.hooks.setOverlayTransparency (120.0, true);
    EXPECT_DOUBLE_EQ (shown.settings.properties->getDoubleValue ("BypassOverlayTransparency"), 90.0);
    bar.hooks.setOverlayTransparency (2.0, true);
    EXPECT_DOUBLE_EQ (shown.settings.properties->getDoubleValue ("BypassOverlayTransparency"), 10.0);

    window.removeChildComponent (&item);
}

//==============================================================================
// The vertical-zoom options.

/** A host track that answers nothing. */
struct StandInHostTrack : HostTrackLink
{
    juce::String getSourcePersistentId (const void*) const override   { return {}; }
    void notifyNotesChanged (const void*) override                     {}
    bool requestPlayback (bool) override                               { return false; }
    void requestPlaybackPosition (double) override                     {}
    void requestCycleRange (double, double) override                   {}
    void requestCycleEnabled (bool) override                           {}
    Cycle getHostCycle() const override                                { return {}; }
    double getRecordedPlayPosition() const override                    { return 0.0; }
    void setRecordedPlayPosition (double) override                     {}
    // Says yes in every case, also in the VST3 one. There "Follow Host Zoom" must stay away
    // because of the wrapper kind alone.
    bool isAaxHost() const override                                    { return true; }
    int getGeneration() const override                                 { return 0; }
    void queueRegionContentChanged (const void*, int) override         {}
    void queueModificationContentChanged (const void*, int, bool) override {}
    void queueSourceContentChanged (const void*, int) override         {}
    void notifyAllContentChanged (bool, bool) override                 {}
    void refreshAllTrackPanels() override                              {}
    void markModificationPlaced (const void*) override                 {}
    void syncRegionsFromHost() override                                {}
};

TEST (VerticalZoomOptionsMenu, ListsTheOptionsThatApplyToTheDocument)
{
    struct Case
    {
        const char* name;
        bool standalone;
        WrapperKind wrapper;
        bool hostTrack;
        std::vector<juce::String> listed;
    };

    const std::vector<juce::String> everywhere { "Overview", "Switch Tracks Via Key", "Follow Cursor", "Left/Right Keys",
                                                 "Resize Window", "Shift + Scroll" };
    auto withTrackSwitcher = everywhere;
    // The later position depends on this insertion. In the list of seven, index 4 lies after
    // "Follow Cursor", so "Follow Host Zoom" ends up between it and "Left/Right Keys", making
    // eight.
    withTrackSwitcher.insert (withTrackSwitcher.begin() + 1, "TrackSwitcher");

    auto all = withTrackSwitcher;
    all.insert (all.begin() + 4, "Follow Host Zoom");

    const Case cases[] = {
        { "standalone", true, WrapperKind::standalone, false, everywhere },
        { "VST3 plug-in", false, WrapperKind::vst3, false, withTrackSwitcher },
        { "VST3 host track", false, WrapperKind::vst3, true, withTrackSwitcher },
        { "AAX plug-in without a host track", false, WrapperKind::aax, false, withTrackSwitcher },
        { "AAX host track", false, WrapperKind::aax, true, all },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set before the document is built, so that the document sees this wrapper kind from its
        // construction on.
        setWrapperKindForTesting (c.wrapper);
        ShownDocument shown ({ c.standalone, ! c.standalone });
        StandInHostTrack hostTrack;
        if (c.hostTrack)
            shown.document->hostTrack = &hostTrack;
        auto& canvas = shown.document->trackPanel;

        // The menu itself has a single item, a custom component. The options are toggle buttons
        // inside the canvas's options panel, so that is where the list is read from.
        const auto menu = VerticalZoomOptions::build (canvas);
        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().itemID, 1);
        EXPECT_EQ (it.getItem().customComponent.get() != nullptr, true);
        EXPECT_FALSE (it.next());

        std::vector<juce::String> listed;
        // The children come in the order they were added, which gives the order of the options.
        // The cast skips the ones that are not toggle buttons.
        for (auto* child : canvas.autoZoomOptionsPanel.getChildren())
            if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
                listed.push_back (toggle->getButtonText());
        EXPECT_EQ (listed, c.listed);

        // 36 pixels plus 20 for each option: 156 for the six of the standalone, 176 for seven and
        // 196 for all eight.
        const int height = 36 + 20 * (int) c.listed.size();
        EXPECT_EQ (canvas.autoZoomOptionsPanel.getBounds(), juce::Rectangle<int> (0, 0, 195, height));
        EXPECT_EQ (canvas.autoZoomOptionsLabel.getBounds(), juce::Rectangle<int> (8, 8, 170, 18));

        shown.document->hostTrack = nullptr;
        clearWrapperKindForTesting();
    }
}

TEST (VerticalZoomOptionsMenu, ClickingTheOptionsStoresThePositionsOfThoseThatAreOn)
{
    // An AAX plug-in with a host track is the case that lists all eight options.
    setWrapperKindForTesting (WrapperKind::aax);
    ShownDocument shown ({ false, true });
    StandInHostTrack hostTrack;
    shown.document->hostTrack = &hostTrack;
    auto& canvas = shown.document->trackPanel;
    auto& settings = *shown.settings.properties;
    // Called for its effect on the options panel, which it fills and lays out. The returned menu
    // is not needed, because the panel is put into a window of its own below.
    VerticalZoomOptions::build (canvas);

    gui::HeadlessWindow window ({ 0, 0, 200, 240 });
    window.addAndMakeVisible (canvas.autoZoomOptionsPanel);
    canvas.autoZoomOptionsPanel.setTopLeftPosition (0, 0);

    juce::int64 now = 1000;
    const auto click = [&] (int option)
    {
        // A full second between clicks keeps two of them from being taken for a double click.
        now += 1000;
        window.click (*canvas.autoZoomOptions[(size_t) option], now);
    };

    for (int option : { 0, 3, 4 })
        click (option);
    EXPECT_EQ (settings.getValue ("VerticalAutoZoom"), "0,3,4");

    // The same three options again, which turns them off. The key has to stay in the settings with
    // nothing listed, so that all options off can be told from never having been set; the fallback
    // "unset" would appear if it were gone.
    for (int option : { 0, 3, 4 })
        click (option);
    EXPECT_TRUE (settings.containsKey ("VerticalAutoZoom"));
    EXPECT_EQ (settings.getValue ("VerticalAutoZoom", "unset"), "");

    window.removeChildComponent (&canvas.autoZoomOptionsPanel);
    shown.document->hostTrack = nullptr;
    clearWrapperKindForTesting();
}

} // namespace
} // namespace kaloret
