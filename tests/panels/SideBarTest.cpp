/*
 * Tests the side bar inside a document: which controls and commands each kind of document shows,
 * where they sit, and how clicks, commands and stored settings travel. A click or a command
 * changes a toggle, and the change goes on to the canvas or document and to the settings file.
 * applyGlobalSettings carries values the other way, from the file to the toggles and the canvas.
 * SideBarDocument builds the document for a test and gives access to its bar and settings file.
 * The last test reads pixels from a painted bar.
 */
#include "ControlBarTestSupport.h"

#include "panels/SideBarConstants.h"
#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "support/RecordingHostTrack.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaloret
{
namespace
{

using namespace controlbartest;
namespace sb = sidebar;

enum class Kind
{
    standalone,
    plugin,
    hostTrack
};

/** A document of a kind; the host-track kind is a plug-in document a host track took over. */
struct SideBarDocument
{
    // Both flags of DocumentKind come from one question, standalone or not, so a host-track
    // document is first built as a plain plug-in one and turned over in the body.
    explicit SideBarDocument (Kind kind) : shown (DocumentKind { kind == Kind::standalone, kind != Kind::standalone })
    {
        if (kind == Kind::hostTrack)
        {
            // The pointer has to be in place before hostTrackBound(), which takes no argument and
            // so isn't told which track was bound.
            shown.document->hostTrack = &hostTrack;
            bar().hostTrackBound();
        }
    }

    ~SideBarDocument()
    {
        // Runs before the members are destroyed, so the document no longer holds the pointer while
        // it is torn down.
        shown.document->hostTrack = nullptr;
    }

    SideBar& bar()                 { return shown.document->sideBar; }
    juce::PropertiesFile& file()   { return *shown.settings.properties; }

    // Declared ahead of shown, so it is built first and destroyed last: the document goes before
    // the track it pointed to.
    testsignals::RecordingHostTrack hostTrack;
    ShownDocument shown;
};

// True only for a direct child whose own visible flag is set. A control that was never added and
// one that is hidden both give false, and no window on screen is needed.
bool isChild (SideBar& bar, juce::Component& c)
{
    return c.getParentComponent() == &bar && c.isVisible();
}

//==============================================================================
// The controls of each kind of document.

TEST (SideBarKinds, EachKindShowsItsOwnControlsAndCommands)
{
    struct Case
    {
        Kind kind;
        bool pluginRows, transferFiles, hostTrackRows, background;
        int beatRowY;
    };
    const Case cases[] = {
        { Kind::standalone, false, false, false, true, 73 },
        { Kind::plugin, true, true, false, false, 107 },
        { Kind::hostTrack, true, false, true, false, 107 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        SideBarDocument doc (c.kind);
        auto& bar = doc.bar();

        EXPECT_EQ (isChild (bar, bar.useHostTempoToggle), c.pluginRows);
        EXPECT_EQ (isChild (bar, bar.showTrackNameToggle), c.pluginRows);
        EXPECT_EQ (isChild (bar, bar.mouseEnterFocusToggle), c.pluginRows);
        EXPECT_EQ (isChild (bar, bar.transferFilesButton), c.transferFiles);
        EXPECT_EQ (isChild (bar, bar.followHostSelectionToggle), c.hostTrackRows);
        EXPECT_FALSE (isChild (bar, bar.followHostZoomToggle));
        EXPECT_EQ (isChild (bar, bar.backgroundTitle), c.background);
        EXPECT_EQ (isChild (bar, bar.backgroundOpenButton), c.background);
        EXPECT_EQ (isChild (bar, bar.backgroundPanSlider), c.background);
        EXPECT_TRUE (isChild (bar, bar.midiOpenButton));
        EXPECT_TRUE (isChild (bar, bar.showTooltipsToggle));
        EXPECT_FALSE (isChild (bar, bar.sibilantDefaultToggle));

        EXPECT_EQ (bar.beatLabel.getY(), c.beatRowY);
        EXPECT_EQ (bar.beatField.getY(), c.beatRowY - 1);
        EXPECT_EQ (bar.getWidth(), sb::width);

        juce::Array<juce::CommandID> commands;
        bar.getAllCommands (commands);
        // Order counts here as well as content: 28 comes ahead of 27. Only the plug-in kinds offer
        // 32, the command that switches the track name.
        const std::vector<int> expected = c.pluginRows ? std::vector<int> { 23, 24, 25, 26, 28, 27, 29, 30, 31, 32 }
                                                       : std::vector<int> { 23, 24, 25, 26, 28, 27, 29, 30, 31 };
        EXPECT_EQ (std::vector<int> (commands.begin(), commands.end()), expected);
    }
}

TEST (SideBarKinds, TheOptionRowsRunDownFromTheFollowCursorRow)
{
    // Rows 26 px apart below "Follow Cursor"; the buttons and the MIDI section follow the last.
    SideBarDocument standalone (Kind::standalone);
    auto& s = standalone.bar();
    // The first term is the shift of the kind: 38 for standalone, 72 for plug-in documents, the
    // same 34 px by which their beat rows differ. The second is the place in the column: 766, 792
    // and 818 are three rows, and the shortcuts button comes 32 px below the last.
    EXPECT_EQ (s.followCursorToggle.getY(), 38 + 766);
    EXPECT_EQ (s.showPitchLinesToggle.getY(), 38 + 792);
    EXPECT_EQ (s.showTooltipsToggle.getY(), 38 + 818);
    EXPECT_EQ (s.shortcutsButton.getY(), 38 + 818 + 32);
    EXPECT_EQ (s.midiTitle.getY(), 38 + 818 + 32 + 34);
    EXPECT_EQ (s.backgroundPanSlider.getBottom(), 38 + 818 + 32 + 327 + 18);

    SideBarDocument plugin (Kind::plugin);
    auto& p = plugin.bar();
    EXPECT_EQ (p.showTrackNameToggle.getY(), 72 + 792);
    EXPECT_EQ (p.mouseEnterFocusToggle.getY(), 72 + 870);
    EXPECT_EQ (p.transferFilesButton.getY(), 72 + 870 + 60);
    EXPECT_EQ (p.midiTitle.getY(), 72 + 870 + 60 + 34);

    SideBarDocument hostTrack (Kind::hostTrack);
    auto& h = hostTrack.bar();
    // This row comes in first and pushes the track name from 792 to 818 and the last option row
    // from 870 to 896.
    EXPECT_EQ (h.followHostSelectionToggle.getY(), 72 + 792);
    EXPECT_EQ (h.showTrackNameToggle.getY(), 72 + 818);
    EXPECT_EQ (h.shortcutsButton.getY(), 72 + 896 + 32);
}

TEST (SideBarKinds, TheBarFitsTheDocumentsLeastContentHeight)
{
    // The document's least side-bar height holds every control of its kind.
    for (auto kind : { Kind::standalone, Kind::plugin, Kind::hostTrack })
    {
        SCOPED_TRACE ((int) kind);
        SideBarDocument doc (kind);
        int lowest = 0;
        // Hidden children count too, so a control that is shown only later has room as well.
        for (auto* child : doc.bar().getChildren())
            lowest = std::max (lowest, child->getBottom());
        EXPECT_LE (lowest, doc.shown.document->getSideBarMinimumHeight());
        // The least height may exceed the lowest control by 40 px at most, so a needlessly large
        // value fails too.
        EXPECT_GE (lowest + 40, doc.shown.document->getSideBarMinimumHeight());
    }
}

//==============================================================================
// Commands.

TEST (SideBarCommands, CommandsAreNamedTickedAndDisabledWhileAnOverlayIsOpen)
{
    SideBarDocument doc (Kind::plugin);
    auto& bar = doc.bar();

    for (const auto& command : sb::viewCommands)
    {
        juce::ApplicationCommandInfo info (command.id);
        bar.getCommandInfo (command.id, info);
        EXPECT_EQ (info.shortName, command.name);
        EXPECT_EQ (info.categoryName, "View");
        // In a new plug-in document the toggles behind these two are disabled, and the commands
        // take that over. Enabling showScaleColorsToggle further down frees 27.
        const bool disabledToggle = command.id == 27 || command.id == 31;
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0, disabledToggle) << command.id;
    }

    juce::ApplicationCommandInfo tooltips (29);
    bar.getCommandInfo (29, tooltips);
    EXPECT_NE (tooltips.flags & juce::ApplicationCommandInfo::isTicked, 0);

    doc.shown.document->overlayOpen = true;
    for (const auto& command : sb::viewCommands)
    {
        juce::ApplicationCommandInfo info (command.id);
        bar.getCommandInfo (command.id, info);
        EXPECT_NE (info.flags & juce::ApplicationCommandInfo::isDisabled, 0) << command.id;
    }
    // Closed again before the last check, as an open overlay would hide the effect of enabling the
    // toggle.
    doc.shown.document->overlayOpen = false;

    bar.showScaleColorsToggle.setEnabled (true);
    juce::ApplicationCommandInfo colours (27);
    bar.getCommandInfo (27, colours);
    EXPECT_EQ (colours.flags & juce::ApplicationCommandInfo::isDisabled, 0);
}

TEST (SideBarCommands, PerformingACommandClicksItsToggle)
{
    SideBarDocument doc (Kind::plugin);
    auto& bar = doc.bar();
    auto& canvas = doc.shown.document->trackPanel;
    const auto perform = [&] (int id) {
        juce::ApplicationCommandTarget::InvocationInfo info (id);
        EXPECT_TRUE (bar.perform (info));
    };

    perform (28);
    EXPECT_TRUE (bar.showFormantsToggle.getToggleState());
    EXPECT_TRUE (canvas.showFormants);
    EXPECT_TRUE (doc.file().getBoolValue ("ShowFormants"));
    perform (28);
    EXPECT_FALSE (canvas.showFormants);

    // Time and beats exclude each other, and a command can't switch its own choice off: running 23
    // twice leaves time on, and 24 moves the choice to beats.
    perform (23);
    EXPECT_TRUE (bar.timeToggle.getToggleState());
    EXPECT_FALSE (bar.beatsToggle.getToggleState());
    perform (23);
    EXPECT_TRUE (bar.timeToggle.getToggleState());
    perform (24);
    EXPECT_TRUE (bar.beatsToggle.getToggleState());

    perform (32);
    EXPECT_FALSE (canvas.showTrackName);
    perform (29);
    EXPECT_FALSE (doc.shown.document->tooltipsShown);
    perform (30);
    EXPECT_TRUE (canvas.showPitchLines);

    // An id outside 23 to 32 must change nothing the test depends on and is still expected to
    // return true, as the lambda checks.
    perform (999);
}

//==============================================================================
// The settings file.

TEST (SideBarSettings, AFileWithoutKeysLeavesTheBuiltInDefaults)
{
    SideBarDocument doc (Kind::plugin);
    auto& bar = doc.bar();

    EXPECT_TRUE (bar.showTrackNameToggle.getToggleState());
    EXPECT_TRUE (bar.showTooltipsToggle.getToggleState());
    for (auto* toggle : { &bar.mouseEnterFocusToggle, &bar.showScaleColorsToggle, &bar.sibilantsEditingToggle,
                          &bar.showFormantsToggle, &bar.followCursorToggle, &bar.followHostSelectionToggle,
                          &bar.followHostZoomToggle, &bar.snapCycleToggle, &bar.showPitchLinesToggle,
                          &bar.snapToSemitonesToggle, &bar.drawSnapToSemitonesToggle })
        EXPECT_FALSE (toggle->getToggleState()) << toggle->getButtonText();

    // The sibilant default is on while the file has no key for it.
    EXPECT_TRUE (bar.noSibilantsToggle.getToggleState());
    EXPECT_FALSE (doc.shown.document->trackPanel.snapToSemitones);
    EXPECT_EQ (bar.brightnessSlider.getValue(), 0.0);
}

TEST (SideBarSettings, StoredValuesReachTheTogglesAndTheCanvas)
{
    SideBarDocument doc (Kind::plugin);
    auto& file = doc.file();
    file.setValue ("SnapCycle", true);
    file.setValue ("ShowTrackName", false);
    file.setValue ("SibilantsEditingMode", true);
    file.setValue ("SnapToSemitones", true);
    file.setValue ("DrawSnapToSemitones", true);
    file.setValue ("ScrollCursor", true);
    file.setValue ("ShowTooltips", false);
    file.setValue ("PreviewMode", 3);
    file.setValue ("PreviewEditingSound", true);
    // The document was built before these values went in, so this call has to carry them from the
    // file to the toggles, the canvas and the document.
    doc.bar().applyGlobalSettings (false);

    auto& bar = doc.bar();
    auto& canvas = doc.shown.document->trackPanel;
    // Disabled without a host track, the toggle still takes the stored value and says why.
    EXPECT_FALSE (bar.snapCycleToggle.isEnabled());
    EXPECT_EQ (bar.snapCycleToggle.getTooltip(), sb::snapCycleTooltip);
    EXPECT_EQ (bar.snapCycleToggle.getComponentID(), sb::alwaysTooltipId);
    EXPECT_TRUE (bar.snapCycleToggle.getToggleState());
    EXPECT_TRUE (canvas.snapCycle);
    EXPECT_FALSE (canvas.showTrackName);
    EXPECT_TRUE (canvas.sibilantsEditing);
    EXPECT_TRUE (canvas.snapToSemitones);
    EXPECT_TRUE (canvas.drawSnapToSemitones);
    EXPECT_TRUE (canvas.followCursor);
    EXPECT_FALSE (doc.shown.document->tooltipsShown);
    EXPECT_EQ (bar.previewMode, 3);
    EXPECT_EQ (doc.shown.document->previewRangeSettings.previewMode, 3);
    EXPECT_TRUE (canvas.previewEditingSound);
}

TEST (SideBarSettings, AClickInOneDocumentReachesTheOthers)
{
    SideBarDocument first (Kind::standalone);
    // The second document shares the first one's settings file. It is declared later and so
    // destroyed earlier, while the file it points to still exists.
    MainComponent::Setup setup;
    setup.settings = first.shown.settings.properties.get();
    MainComponent second (setup);

    first.bar().showFormantsToggle.setToggleState (true, juce::sendNotification);
    // The change travels by message and not by a direct call, so it isn't there until the message
    // loop has run.
    EXPECT_FALSE (second.sideBar.showFormantsToggle.getToggleState());
    controlbartest::runMessageLoop (100);

    EXPECT_TRUE (second.sideBar.showFormantsToggle.getToggleState());
    EXPECT_TRUE (second.trackPanel.showFormants);
}

TEST (SideBarSettings, TheAutoCycleAdditionsReadTwoNumbers)
{
    struct Case
    {
        const char* text;
        int first, second;
    };
    // The text holds two numbers with a comma between them. Without a comma both fall back to 1
    // and -2, so the 5 is not used. A zero becomes 1, numbers in quotes count, and numbers too
    // large for an int stop at its limits.
    const Case cases[] = {
        { "0,0", 1, 1 },
        { "5", 1, -2 },
        { "3,-4", 3, -4 },
        { "\"2\",\"6\"", 2, 6 },
        { "99999999999999999999,-99999999999999999999", std::numeric_limits<int>::max(), std::numeric_limits<int>::min() },
        { "", 1, -2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SideBarDocument doc (Kind::standalone);
        doc.file().setValue ("PreviewAutoCycleAdd", c.text);
        doc.bar().applyGlobalSettings (false);
        EXPECT_EQ (doc.bar().autoCycleAddFirst, c.first);
        EXPECT_EQ (doc.bar().autoCycleAddSecond, c.second);
    }
}

TEST (SideBarSettings, TheLogicHostKeepsScrollToClipSelectionOff)
{
    // No particular host is set up; the test disables the toggle by hand. The snap-cycle toggle
    // differs: it takes its stored value even while disabled.
    SideBarDocument doc (Kind::hostTrack);
    auto& bar = doc.bar();
    // A stored value reaches the toggle while it is enabled, never while it is disabled.
    bar.followHostSelectionToggle.setEnabled (false);
    doc.file().setValue ("FollowHostSelection", true);
    bar.applyGlobalSettings (false);
    EXPECT_FALSE (bar.followHostSelectionToggle.getToggleState());
    bar.followHostSelectionToggle.setEnabled (true);
    bar.applyGlobalSettings (false);
    EXPECT_TRUE (bar.followHostSelectionToggle.getToggleState());
}

TEST (SideBarSettings, TheSibilantDefaultsMenuHoldsTheDefaultToggle)
{
    SideBarDocument doc (Kind::standalone);
    auto& bar = doc.bar();
    doc.file().setValue ("DefaultNoSibilantsPitchShifting", false);

    // The toggle must show the stored value, off, once the menu is built. The menu's custom
    // component holds the bar's own toggle and not a copy, so it refers to a member of bar;
    // declared after doc, the menu is destroyed before it.
    auto menu = bar.buildSibilantDefaultsMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1);
    EXPECT_EQ (items.getItem().customComponent->getChildComponent (0), &bar.sibilantDefaultToggle);
    EXPECT_FALSE (items.next());
    EXPECT_FALSE (bar.sibilantDefaultToggle.getToggleState());
    EXPECT_EQ (bar.sibilantDefaultToggle.getWidth(), 325);

    // The click stores the default for new documents and leaves this one's switch alone.
    const bool current = bar.noSibilantsToggle.getToggleState();
    bar.sibilantDefaultToggle.setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (doc.file().getBoolValue ("DefaultNoSibilantsPitchShifting"));
    EXPECT_EQ (bar.noSibilantsToggle.getToggleState(), current);
    EXPECT_TRUE (bar.getDefaultNoSibilantsPitchShifting());
}

TEST (SideBarSettings, BrightnessTextsAndTheStoredValue)
{
    // Values above zero get a plus sign, a minus comes with the number, and zero has no sign.
    EXPECT_EQ (SideBar::formatBrightness (0.0), "0 %");
    EXPECT_EQ (SideBar::formatBrightness (12.0), "+12 %");
    EXPECT_EQ (SideBar::formatBrightness (-7.0), "-7 %");

    SideBarDocument doc (Kind::standalone);
    doc.bar().brightnessSlider.setValue (20.0, juce::sendNotificationSync);
    EXPECT_EQ ((double) doc.file().getDoubleValue ("GuiBrightness"), 20.0);
    EXPECT_EQ (doc.bar().brightnessSlider.getTextFromValue (20.0), "+20 %");
    doc.bar().brightnessSlider.setValue (0.0, juce::sendNotificationSync);
}

//==============================================================================
// The toggles that drive the canvas.

TEST (SideBarToggles, FollowCursorScrollsAnUnseenCursorToASixteenth)
{
    SideBarDocument doc (Kind::standalone);
    auto& canvas = doc.shown.document->trackPanel;
    canvas.playCursorTime = 40.0f;
    // The cursor has to lie beyond the right edge of the view. With a cursor in view the toggle
    // would not scroll, and the position check below would prove nothing.
    ASSERT_GT (canvas.playCursorTime, canvas.getVisibleTimeRange().second);

    doc.bar().followCursorToggle.setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (canvas.followCursor);
    EXPECT_TRUE (doc.file().getBoolValue ("ScrollCursor"));
    // The canvas moves left inside its view, so its x is the negative scroll. Adding the cursor's
    // own place, pixelsPerSecond * 40, leaves a sixteenth of the visible width: with 800 px
    // visible, the cursor stands 50 px from the left edge.
    EXPECT_EQ (canvas.getX(), -(int) (canvas.pixelsPerSecond * 40.0f) + canvas.getVisibleWidth() / 16);

    // A cursor in view is left where it is.
    const int x = canvas.getX();
    doc.bar().followCursorToggle.setToggleState (false, juce::sendNotification);
    doc.bar().followCursorToggle.setToggleState (true, juce::sendNotification);
    EXPECT_EQ (canvas.getX(), x);
}

TEST (SideBarToggles, ThePitchDrawingModeSwapsTheSnapToggles)
{
    SideBarDocument doc (Kind::standalone);
    auto& bar = doc.bar();
    auto& controlBar = doc.shown.document->controlBar;

    EXPECT_TRUE (isChild (bar, bar.snapToSemitonesToggle));
    EXPECT_FALSE (isChild (bar, bar.drawSnapToSemitonesToggle));
    // Mode 2 is pitch drawing. It hides one snap toggle and shows the other, so one of the two is
    // on the bar in both modes tested here.
    controlBar.setEditMode (2);
    EXPECT_FALSE (isChild (bar, bar.snapToSemitonesToggle));
    EXPECT_TRUE (isChild (bar, bar.drawSnapToSemitonesToggle));
    EXPECT_EQ (bar.drawSnapToSemitonesToggle.getBounds(), juce::Rectangle<int> (20, 38 + 302, 195, 20));
    controlBar.setEditMode (1);
    EXPECT_TRUE (isChild (bar, bar.snapToSemitonesToggle));
    EXPECT_FALSE (isChild (bar, bar.drawSnapToSemitonesToggle));
}

TEST (SideBarToggles, TheCommandTableIsRebuiltOnlyOnceTheDocumentIsBuilt)
{
    SideBarDocument doc (Kind::standalone);
    auto& document = *doc.shown.document;
    int rebuilds = 0;
    document.commandTableRebuild = [&] { ++rebuilds; };

    // With construction marked as unfinished, a toggle change asks for no rebuild; afterwards each
    // of the three changes asks for exactly one.
    document.constructionFinished = false;
    doc.bar().snapCycleToggle.setToggleState (true, juce::sendNotification);
    EXPECT_EQ (rebuilds, 0);

    document.constructionFinished = true;
    // Inverts the state rather than setting true: snapCycleToggle is already on from the step
    // above, and setting it again would send no notification.
    for (auto* toggle : { &doc.bar().snapCycleToggle, &doc.bar().sibilantsEditingToggle,
                          &doc.bar().snapToSemitonesToggle })
        toggle->setToggleState (! toggle->getToggleState(), juce::sendNotification);
    EXPECT_EQ (rebuilds, 3);
}

TEST (SideBarToggles, ThePreviewPopupDoesNotReopenRightAfterClosing)
{
    SideBarDocument doc (Kind::standalone);
    auto& bar = doc.bar();
    int opened = 0;
    bar.onOpenPreviewChooser = [&] { ++opened; };

    // The bar was just built, which counts as a close.
    bar.previewChooserClosedMs = bar.popupClock->getMilliseconds() - 1000;
    // The last close now lies 1000 ms back, which is long enough for this call to get through.
    bar.openPreviewAutoCycleChooser();
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (bar.previewAutoCycleButton.getToggleState());
    // Refused because the popup is still open: the last close is no nearer in time than at the
    // call that worked.
    bar.openPreviewAutoCycleChooser();
    EXPECT_EQ (opened, 1);

    // The click that closes the popup does not open it again.
    bar.previewChooserClosed();
    // Closing switches the button off and counts as a close at this moment, so the next call is
    // refused for the time and not for the button's state.
    EXPECT_FALSE (bar.previewAutoCycleButton.getToggleState());
    bar.openPreviewAutoCycleChooser();
    EXPECT_EQ (opened, 1);
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

//==============================================================================
// Painting.

TEST (SideBarPaint, SectionsGetBoxesAndTheOutlineFramesTheVisiblePart)
{
    SideBarDocument doc (Kind::standalone);
    auto& bar = doc.bar();
    auto& document = *doc.shown.document;
    document.setShowSidebar (true);
    // Scrolls 100 px down, so the bar moves to y -100 and its rows from 100 onward come into view.
    // The outline checks rely on that, so the position is asserted first.
    document.sideBarViewport.setViewPosition (0, 100);
    ASSERT_EQ (bar.getY(), -100);

    const auto probe = gui::PixelProbe::ofPainting (bar);
    // Painted colours pass through the brightness adjustment, so the expected one has to as well
    // before the two can be compared exactly.
    const auto sectionFill = BrightnessManager::adjust (juce::Colour (sb::sectionFill));

    // Inside the boxes of Time, Main Voice, Midi Reference and Background Track.
    EXPECT_EQ (gui::PixelProbe::difference (probe.at (200, 45), sectionFill), 0);
    EXPECT_EQ (gui::PixelProbe::difference (probe.at (222, bar.mainVoiceSliders[0].getY() - 2), sectionFill), 0);
    EXPECT_EQ (gui::PixelProbe::difference (probe.at (222, bar.midiTrackBox.getY() - 3), sectionFill), 0);
    EXPECT_EQ (gui::PixelProbe::difference (probe.at (222, bar.backgroundPanLabel.getY() - 3), sectionFill), 0);

    // The options between the main voice and the MIDI reference have no box: the gradient shows.
    const auto options = probe.at (222, bar.showFormantsToggle.getY());
    // A gradient has no single colour to compare with, so red has to lie between its two ends, and
    // the colour must differ from the section fill.
    EXPECT_GE (options.getRed(), BrightnessManager::adjust (juce::Colour (sb::gradientBottom)).getRed());
    EXPECT_LE (options.getRed(), BrightnessManager::adjust (juce::Colour (sb::gradientTop)).getRed());
    EXPECT_GT (gui::PixelProbe::difference (options, sectionFill), 0);

    // The outline's left edge runs over the visible part only.
    const int visibleTop = 100, visibleHeight = document.sideBarViewport.getHeight();
    // The middle of the visible part, where the outline darkens the edge. The second point lies 20
    // px below the visible part, still on the bar but outside the outline, so it must be lighter.
    const auto edgeInView = probe.at (0, visibleTop + visibleHeight / 2);
    const auto edgeOutOfView = probe.at (0, visibleTop + visibleHeight + 20);
    EXPECT_LT (edgeInView.getRed(), edgeOutOfView.getRed());
    // At 20 px above the view, the edge pixel matches one 5 px further in, give or take 1, so no
    // outline is drawn there.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (0, visibleTop - 20), probe.at (5, visibleTop - 20)), 1);
}

} // namespace
} // namespace kaloret
