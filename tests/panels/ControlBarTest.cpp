/*
 * Drives the control bar the way a user or its owner would, through simulated clicks, direct calls
 * and hand-built mouse events, then checks that the buttons, canvas, settings, window and painted
 * pixels agree. Most tests build a ShownDocument and reach the bar through its document; the
 * volume-start and window tests build a MainComponent themselves. Tests with a table of cases
 * create a new document for each row, so no state leaks from one row to the next. Input with a
 * delayed effect needs the message loop to run, or the pending messages to be dispatched, before
 * the result is checked.
 */
#include "ControlBarTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RepaintCounter.h"
#include "look/BrightnessManager.h"
#include "panels/ControlBarConstants.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kaloret
{
namespace
{

using namespace controlbartest;
namespace cb = controlbarconstants;

//==============================================================================
// Edit modes.

/** What a user does to switch modes: a mode button, the Notes +/- button, or the "Notes +/-
    Temporary" key going down or up (the document's key handling). */
struct Step
{
    enum Kind { modeButton, notesButton, keyDown, keyUp } kind;
    // Read only for modeButton steps; the other kinds leave it at 0 and the switch in the test
    // ignores it.
    int mode = 0;
};

Step button (int mode)   { return { Step::modeButton, mode }; }
const Step notesClick { Step::notesButton };
const Step keyDown { Step::keyDown };
const Step keyUp { Step::keyUp };

/** The six mode buttons' states, in the order Pitch / Amplitude, Timing, Pitch Drawing,
    Temporary Note, Notes +/-, Harmony. */
using ButtonStates = std::array<bool, 6>;

// Mode numbers match the slots for 0 to 4, but no button has mode 5, so Harmony's mode 6 is moved
// down to slot 5. For example, mode 4 lights slot 4 and mode 6 lights slot 5.
ButtonStates onlyButtonOf (int mode)
{
    ButtonStates states {};
    const int index = mode == cb::harmonyMode ? 5 : mode;
    states[(size_t) index] = true;
    return states;
}

// The order here must match the slots that onlyButtonOf fills, because the two arrays are compared
// as a whole.
ButtonStates buttonStates (ControlBar& bar)
{
    return { bar.pitchAmplitudeButton.getToggleState(), bar.timingButton.getToggleState(),
             bar.pitchDrawingButton.getToggleState(),   bar.temporaryNoteButton.getToggleState(),
             bar.notesPlusMinusButton.getToggleState(), bar.harmonyButton.getToggleState() };
}

// The array is indexed by mode number, and the null entry fills the unused mode 5 so that Harmony
// lands on index 6. Callers must pass 0 to 4 or 6, since the entry is dereferenced without a
// check.
juce::Button& buttonOf (ControlBar& bar, int mode)
{
    juce::Button* buttons[] = { &bar.pitchAmplitudeButton, &bar.timingButton, &bar.pitchDrawingButton,
                                &bar.temporaryNoteButton, &bar.notesPlusMinusButton, nullptr, &bar.harmonyButton };
    return *buttons[mode];
}

/** The document's handling of the "Notes +/- Temporary" key. */
void pressTemporaryKey (ControlBar& bar, bool down)
{
    // A key going down counts only once, so a repeat while it is held does nothing. It is also
    // ignored when Notes +/- is already on; the flag then stays off and the matching release has
    // nothing to undo.
    if (down && ! bar.temporaryNotesMode && ! bar.notesPlusMinusButton.getToggleState())
    {
        // Set before the switch, so setEditMode already runs with the temporary flag on.
        bar.temporaryNotesMode = true;
        bar.setEditMode (cb::notesPlusMinusMode);
    }
    else if (! down && bar.temporaryNotesMode)
    {
        // Cleared first, so the return to the old mode is an ordinary switch. lastEditMode still
        // holds the mode from before the key press, because Notes +/- is not recorded there: from
        // Timing, key down gives mode 4 with last mode 1, and key up calls setEditMode (1).
        bar.temporaryNotesMode = false;
        bar.setEditMode (bar.lastEditMode);
    }
}

// Runs each row's steps on a new document and then compares four views of the mode: the button
// states, the bar's lastEditMode, the canvas's editMode and its temporary flag. Rows that start
// without a mode button begin in mode 0.
TEST (ControlBarModes, EachWayOfSwitchingLeavesButtonsLastModeAndCanvasInStep)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // The mode expected on the buttons and canvas, then the one that Notes +/- would return
        // to. They differ only in rows that end in mode 4.
        int mode, lastEditMode;
        // The canvas's own flag, which differs from the bar's temporaryNotesMode: holding the key
        // from Pitch Drawing sets the bar's flag, yet the canvas is expected to report false.
        bool temporary;
    };

    // In the row with two clicks, button (3) gives mode 3 and last mode 3, the first Notes +/-
    // click gives 4 and 3, and the second goes back to 3 and 3. In the row where the key does
    // nothing, the click goes from 0 to 4, the key down is rejected, and the key up finds no flag,
    // so mode 4 stays with last mode 0.
    const Case cases[] = {
        { "temporary key from Timing", { button (1), keyDown }, 4, 1, true },
        { "temporary key from Pitch / Amplitude", { button (0), keyDown }, 4, 0, true },
        { "temporary key from Pitch Drawing is not temporary", { button (2), keyDown }, 4, 2, false },
        { "releasing the key returns to Pitch Drawing", { button (2), keyDown, keyUp }, 2, 2, false },
        { "releasing the key returns to Timing", { button (1), keyDown, keyUp }, 1, 1, false },
        { "Notes +/- clicked once", { button (3), notesClick }, 4, 3, false },
        { "Notes +/- clicked twice returns to the mode before", { button (3), notesClick, notesClick }, 3, 3, false },
        { "a mode button from Notes +/-", { button (1), notesClick, button (6) }, 6, 6, false },
        { "the key does nothing while Notes +/- is on", { notesClick, keyDown, keyUp }, 4, 0, false },
        { "Harmony", { button (6) }, 6, 6, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShownDocument shown;
        auto& bar = shown.document->controlBar;

        for (const auto& step : c.steps)
        {
            switch (step.kind)
            {
                case Step::modeButton:  shown.click (buttonOf (bar, step.mode)); break;
                case Step::notesButton: shown.click (bar.notesPlusMinusButton); break;
                case Step::keyDown:     pressTemporaryKey (bar, true); break;
                case Step::keyUp:       pressTemporaryKey (bar, false); break;
            }
        }

        EXPECT_EQ (buttonStates (bar), onlyButtonOf (c.mode));
        EXPECT_EQ (bar.lastEditMode, c.lastEditMode);
        // If Notes +/- were ever stored as the last mode, a second click or a key release would
        // return to Notes +/- itself and the user could not get back.
        EXPECT_NE (bar.lastEditMode, cb::notesPlusMinusMode);
        EXPECT_EQ (shown.document->trackPanel.editMode, c.mode);
        EXPECT_EQ (shown.document->trackPanel.temporaryEditMode, c.temporary);
        // The harmony voices show in Harmony mode only.
        EXPECT_EQ (shown.document->showHarmonizerPanel, c.mode == cb::harmonyMode);
    }
}

// Goes from Harmony to each of the other five modes in turn and checks both the document's flag
// and the viewport's real visibility, since one could change without the other.
TEST (ControlBarModes, HarmonyShowsTheVoicesAndLeavingItHidesThem)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& document = *shown.document;

    shown.click (bar.harmonyButton);
    EXPECT_TRUE (document.showHarmonizerPanel);
    EXPECT_TRUE (document.harmonizerViewport.isVisible());

    for (int mode : { 0, 1, 2, 3, 4 })
    {
        // On the first pass Harmony is already on, so this click also checks that pressing the
        // active mode button does not switch it off.
        shown.click (bar.harmonyButton);
        // Stops the test here if Harmony did not come on; otherwise the checks for hidden voices
        // below would pass without proving anything.
        ASSERT_TRUE (document.showHarmonizerPanel);
        shown.click (buttonOf (bar, mode));
        EXPECT_FALSE (document.showHarmonizerPanel) << mode;
        EXPECT_FALSE (document.harmonizerViewport.isVisible()) << mode;
    }
}

// While the mouse is held down on the canvas, setEditMode must be refused as a whole: the buttons,
// the canvas mode and the last mode all stay at Timing, so a gesture in progress keeps the mode it
// began with.
TEST (ControlBarModes, APressHeldOnTheCanvasChangesNothing)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& canvas = shown.document->trackPanel;
    shown.click (bar.timingButton);

    const auto onCanvas = shown.window->centreOf (shown.document->trackViewport);
    // The pointer is moved over the canvas before the press, and the time stamps rise through
    // move, press and release, as with real input.
    shown.window->moveTo (onCanvas, shown.now + 1000);
    shown.window->press (onCanvas, shown.now + 1010);

    // These are all the modes except Timing (1), which is already active and would show no
    // difference.
    for (int mode : { 0, 2, 3, 4, 6 })
    {
        bar.setEditMode (mode);
        EXPECT_EQ (buttonStates (bar), onlyButtonOf (cb::timingMode)) << mode;
        EXPECT_EQ (canvas.editMode, cb::timingMode) << mode;
        EXPECT_EQ (bar.lastEditMode, cb::timingMode) << mode;
    }

    shown.window->release (onCanvas, shown.now + 1100);
    // After the release the same call must work, which shows that the held press was the reason
    // for the refusals above.
    bar.setEditMode (cb::pitchDrawingMode);
    EXPECT_EQ (canvas.editMode, cb::pitchDrawingMode);
}

//==============================================================================
// Layout and tooltips.

TEST (ControlBarLayout, GroupsMoveWithTheMenuButtonAndTheHostTransferButton)
{
    struct Case
    {
        const char* name;
        DocumentKind kind;
        int pitchAmplitudeX;
        bool hostTransferShown, volumeShown, menuShown;
    };

    // The menu button shifts the groups right by 18 (254 to 272), and the host-transfer button by
    // another 30 (272 to 302).
    const Case cases[] = {
        { "standalone", { true, false }, 254, false, true, false },
        { "standalone with the menu button", { true, true }, 272, false, true, true },
        { "plug-in without a host track", { false, true }, 302, true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShownDocument shown (c.kind);
        auto& bar = shown.document->controlBar;

        EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1000, 90));
        EXPECT_EQ (bar.pitchAmplitudeButton.getBounds(), juce::Rectangle<int> (c.pitchAmplitudeX, 14, 28, 24));
        // The distances between groups are fixed, so the whole row moves together: standalone
        // gives 254, 366 and 733, and the plug-in gives 302, 414 and 781.
        EXPECT_EQ (bar.harmonyButton.getX(), c.pitchAmplitudeX + 112);
        EXPECT_EQ (bar.bypassButton.getX(), c.pitchAmplitudeX + 112 + 367);
        EXPECT_EQ (bar.hostTransferButton.getParentComponent() == &bar, c.hostTransferShown);
        EXPECT_EQ (bar.volumeSlider.getParentComponent() == &bar, c.volumeShown);
        EXPECT_EQ (bar.menuButton.getParentComponent() == &bar, c.menuShown);
        EXPECT_EQ (bar.linkPlaybackButton.getParentComponent(), nullptr);
        // The volume slider and side bar button keep the same place in all three cases. The slider
        // has these bounds even in the plug-in case, where it is not a child of the bar.
        EXPECT_EQ (bar.volumeSlider.getBounds(), juce::Rectangle<int> (820, 19, 120, 14));
        EXPECT_EQ (bar.sideBarButton.getBounds(), juce::Rectangle<int> (962, 13, 26, 26));
    }
}

// Checks the five transport buttons in both kinds of document, then brings a plug-in's transport
// back and checks that the explanation, the component ID and the host-transfer button are gone.
TEST (ControlBarLayout, WithoutTransportThePluginsTransportTooltipsExplainWhyEvenWithTooltipsOff)
{
    struct Case
    {
        bool standalone;
        std::array<const char*, 5> tooltips;
        // Expected on all five buttons together with the tooltips; the explaining text comes with
        // the alwaysToolTip ID, and the plain names come without it.
        const char* componentId;
    };

    const char* unavailable = "Transport controls not available without ARA";
    const Case cases[] = {
        { true, { "Stop", "Rewind", "Play/Pause", "Forward", "Cycle On/Off" }, "" },
        { false, { unavailable, unavailable, unavailable, unavailable, unavailable }, "alwaysToolTip" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.standalone ? "standalone" : "plug-in");
        ShownDocument shown ({ c.standalone, ! c.standalone });
        auto& bar = shown.document->controlBar;
        // Must be in the same order as the tooltips in each case, because both are read with the
        // same index.
        juce::Button* transport[] = { &bar.stopButton, &bar.rewindButton, &bar.playButton, &bar.forwardButton, &bar.cycleButton };
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ (transport[i]->getTooltip(), c.tooltips[i]);
            EXPECT_EQ (transport[i]->getComponentID(), c.componentId);
        }
    }

    // A host track taking the document over brings the transport back.
    ShownDocument plugin ({ false, true });
    auto& bar = plugin.document->controlBar;
    bar.updateTransportTooltips (true);
    bar.removeHostTransferButton();
    EXPECT_EQ (bar.stopButton.getTooltip(), "Stop");
    EXPECT_EQ (bar.stopButton.getComponentID(), "");
    EXPECT_EQ (bar.hostTransferButton.getParentComponent(), nullptr);
    // Without the host-transfer button the groups close up by 30, from 302 to 272, the same place
    // as in a standalone document with the menu button.
    EXPECT_EQ (bar.pitchAmplitudeButton.getX(), 272);
}

// Fixes the starting point that other tests build on, such as mode 0 being active and the cycle
// button being off, so that one click turns it on.
TEST (ControlBarLayout, ButtonsStartInTheDocumentsFirstState)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;

    EXPECT_EQ (buttonStates (bar), onlyButtonOf (0));
    EXPECT_TRUE (bar.noteViewButton.getToggleState());
    EXPECT_FALSE (bar.lineViewButton.getToggleState());
    // The casts give the braced list a single element type; pointers to different button classes
    // would not let the loop deduce one.
    for (juce::Button* off : { static_cast<juce::Button*> (&bar.cycleButton), static_cast<juce::Button*> (&bar.bypassButton),
                               static_cast<juce::Button*> (&bar.sideBarButton), static_cast<juce::Button*> (&bar.historyButton),
                               static_cast<juce::Button*> (&bar.playButton) })
        EXPECT_FALSE (off->getToggleState());
    // The volume starts at 1.0 but the slider goes up to 1.2, so there is room to go above the
    // starting gain.
    EXPECT_DOUBLE_EQ (bar.volumeSlider.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (bar.volumeSlider.getMaximum(), 1.2);
}

//==============================================================================
// Views, side bar, transport hooks.

TEST (ControlBarSwitches, ViewButtonsChooseTheCanvasDrawingAndKeepExactlyOneOn)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& canvas = shown.document->trackPanel;

    // Line view comes first because note view is on at the start; a click on the active view would
    // show no change.
    shown.click (bar.lineViewButton);
    EXPECT_TRUE (canvas.lineMode);
    EXPECT_TRUE (bar.lineViewButton.getToggleState());
    EXPECT_FALSE (bar.noteViewButton.getToggleState());

    shown.click (bar.noteViewButton);
    EXPECT_FALSE (canvas.lineMode);
    EXPECT_FALSE (bar.lineViewButton.getToggleState());
    EXPECT_TRUE (bar.noteViewButton.getToggleState());
}

TEST (ControlBarSwitches, TheSideBarButtonShowsTheSideBarAndStoresIt)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& settings = *shown.settings.properties;

    shown.click (bar.sideBarButton);
    EXPECT_TRUE (shown.document->showSidebar);
    EXPECT_TRUE (shown.document->sideBarViewport.isVisible());
    EXPECT_TRUE (settings.getBoolValue ("ShowSidebar"));

    shown.click (bar.sideBarButton);
    EXPECT_FALSE (shown.document->showSidebar);
    // The key must exist after hiding, and the read below passes true as its default, so a false
    // result can only come from a stored value and not from a missing key.
    EXPECT_TRUE (settings.containsKey ("ShowSidebar"));
    EXPECT_FALSE (settings.getBoolValue ("ShowSidebar", true));
}

TEST (ControlBarSwitches, TransportButtonsReachTheirHooksAndThePluginsPlayButtonDoesNotToggleItself)
{
    for (bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        ShownDocument shown ({ standalone, ! standalone });
        auto& bar = shown.document->controlBar;
        std::vector<juce::String> calls;
        // Each hook only logs its call, so the list records both which buttons arrived and in what
        // order.
        bar.hooks.stop = [&] { calls.push_back ("stop"); };
        bar.hooks.rewind = [&] { calls.push_back ("rewind"); };
        bar.hooks.togglePlayback = [&] { calls.push_back ("play"); };
        bar.hooks.forward = [&] { calls.push_back ("forward"); };
        bar.hooks.setCycle = [&] (bool on) { calls.push_back (on ? "cycle on" : "cycle off"); };

        // The cycle button appears twice because its hook receives the new state: the first click
        // must report on and the second off.
        for (juce::Button* b : { static_cast<juce::Button*> (&bar.stopButton), static_cast<juce::Button*> (&bar.rewindButton),
                                 static_cast<juce::Button*> (&bar.playButton), static_cast<juce::Button*> (&bar.forwardButton),
                                 static_cast<juce::Button*> (&bar.cycleButton), static_cast<juce::Button*> (&bar.cycleButton) })
            shown.click (*b);

        EXPECT_EQ (calls, (std::vector<juce::String> { "stop", "rewind", "play", "forward", "cycle on", "cycle off" }));
        // The plug-in's button shows the host's play state, which the periodic update sets.
        EXPECT_EQ (bar.playButton.getToggleState(), standalone);
    }
}

TEST (ControlBarSwitches, TheVolumeReachesTheGainOnceAtTheStartAndOnEveryChange)
{
    // The start value is delivered asynchronously, after the owner has set the hook.
    MainComponent::Setup setup;
    // Built directly so that the hook can be put in place before the message loop is run below and
    // the starting value is delivered.
    auto document = std::make_unique<MainComponent> (setup);
    std::vector<float> gains;
    document->controlBar.hooks.setOutputGain = [&] (float gain) { gains.push_back (gain); };
    // Lets the queued start value arrive. The list must then hold exactly one 1.0, which also
    // rules out a second delivery.
    runMessageLoop (20);
    EXPECT_EQ (gains, std::vector<float> { 1.0f });

    // A synchronous notification calls the listeners inside setValue, so the new gain can be
    // checked without running the message loop.
    document->controlBar.volumeSlider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (gains, (std::vector<float> { 1.0f, 0.5f }));
}

// Sends levels above, near and below the meter's range. A repaint is expected only when the number
// of lit bars changes, which keeps frequent level updates cheap.
TEST (ControlBarSwitches, TheLevelLightsTheMeterAndRepaintsOnlyTheSliderWhenItsBarsChange)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    gui::RepaintCounter sliderRepaints (bar.volumeSlider);

    // A level above 1 lights 23 bars, the same number as 0.99 below, and a negative level lights
    // none, so values outside the range are accepted.
    bar.setLevel (1.5f);
    EXPECT_EQ (bar.volumeSlider.getLitSegments(), 23);
    // Kept as a baseline because the first change may cause more than one repaint; the later
    // checks compare with this count instead of a fixed number.
    const int afterFirst = sliderRepaints.getWholeRepaints();
    EXPECT_GE (afterFirst, 1);

    bar.setLevel (0.99f);   // still 23 bars
    EXPECT_EQ (sliderRepaints.getWholeRepaints(), afterFirst);

    bar.setLevel (-1.0f);
    EXPECT_EQ (bar.volumeSlider.getLitSegments(), 0);
    EXPECT_GT (sliderRepaints.getWholeRepaints(), afterFirst);
}

// Installs no hooks of its own, so it checks the document's own connections: slider to output
// gain, cycle button to document and time ruler, and ruler back to button.
TEST (ControlBarSwitches, TheDocumentPlaysWithTheVolumeAndCyclesWithTheCycleButton)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& document = *shown.document;
    EXPECT_FLOAT_EQ (document.outputGain.load(), 1.0f);

    bar.volumeSlider.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (document.outputGain.load(), 0.25f);
    // The slider's maximum must reach the gain unchanged and not be cut to 1.
    bar.volumeSlider.setValue (1.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (document.outputGain.load(), 1.2f);

    shown.click (bar.cycleButton);
    EXPECT_TRUE (document.cycleEnabled);
    EXPECT_TRUE (document.timeBar.cycleOn);
    shown.click (bar.cycleButton);
    EXPECT_FALSE (document.cycleEnabled);
    EXPECT_FALSE (document.timeBar.cycleOn);

    // A cycle switched from the time ruler shows on the button.
    document.timeBar.setCycle (1.0f, 2.0f, true);
    // Delivers the ruler's change notification at once; otherwise the button would be updated only
    // when the message loop next ran.
    document.timeBar.dispatchPendingMessages();
    EXPECT_TRUE (bar.cycleButton.getToggleState());
}

TEST (ControlBarSwitches, ThePeriodicUpdateShowsThePlayStateAndSilenceWhileNothingPlays)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto& document = *shown.document;

    document.playing = 1;
    document.outputLevel = 0.5f;
    // Called directly so that the test does not depend on a timer firing.
    document.timerUpdate();
    EXPECT_TRUE (bar.playButton.getToggleState());
    EXPECT_GT (bar.volumeSlider.getLitSegments(), 0);

    document.playing = 0;
    // The same level as before, so the dark meter below can only come from nothing playing.
    document.outputLevel = 0.5f;
    document.timerUpdate();
    EXPECT_FALSE (bar.playButton.getToggleState());
    EXPECT_EQ (bar.volumeSlider.getLitSegments(), 0);
}

TEST (ControlBarSwitches, ASavedStateComesBackWithTheCanvasViewAndTheGain)
{
    ShownDocument saved;
    auto& from = saved.document->controlBar;
    saved.click (from.cycleButton);
    saved.click (from.lineViewButton);
    // Set without a notification, so only the button's state changes and no click handling runs.
    from.linkPlaybackButton.setToggleState (true, juce::dontSendNotification);
    from.volumeSlider.setValue (0.7, juce::sendNotificationSync);
    const auto state = from.getSavedState();
    EXPECT_TRUE (state.cycle);
    EXPECT_TRUE (state.linkedPlayback);
    EXPECT_FALSE (state.noteView);
    EXPECT_DOUBLE_EQ (state.volume, 0.7);

    ShownDocument restored;
    auto& to = restored.document->controlBar;
    // The new document starts with cycle off, note view on and volume 1.0, so each value checked
    // below differs from its default and must have come from the saved state.
    to.restoreSavedState (state);
    EXPECT_TRUE (to.cycleButton.getToggleState());
    EXPECT_TRUE (to.linkPlaybackButton.getToggleState());
    EXPECT_TRUE (to.lineViewButton.getToggleState());
    EXPECT_FALSE (to.noteViewButton.getToggleState());
    EXPECT_TRUE (restored.document->trackPanel.lineMode);
    // The restored volume may reach the gain through a queued message, so the loop runs before the
    // check.
    runMessageLoop (20);
    EXPECT_FLOAT_EQ (restored.document->outputGain.load(), 0.7f);
}

//==============================================================================
// The undo-history popup.

/** Stands in for the history list: closes itself on any press outside it, telling the bar
    whether that press was on the history button, as the list does. */
struct StandInHistory : ControlBar::HistoryPopup
{
    // Keeps a reference to the bar, which must therefore outlive the popup.
    explicit StandInHistory (ControlBar& owner) : bar (owner) {}

    // Counts its calls, which lets the tests tell a popup that stayed closed from one that was
    // closed and opened again.
    void updateLayout() override
    {
        ++layouts;
        setSize (width, 200);
    }

    // Presses elsewhere arrive with eventComponent naming the component that was hit. A press on
    // the popup or one of its children is skipped, so using the list does not close it.
    void mouseDown (const juce::MouseEvent& event) override
    {
        if (event.eventComponent != this && ! isParentOf (event.eventComponent))
            bar.closeHistoryPopup (event.eventComponent == &bar.historyButton);
    }

    ControlBar& bar;
    int layouts = 0;
    // Read by updateLayout, so a test must change it before the popup is opened.
    int width = 200;
};

// A click on the button while the popup is open does two things: the press closes the popup
// through its mouseDown, and the click that follows would open it again. The bar's
// historyClosedByClick flag has to absorb that one click and no more.
TEST (ControlBarHistory, TheClickThatClosesThePopupDoesNotReopenItTheNextClickDoes)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto popup = std::make_unique<StandInHistory> (bar);
    // Ownership moves to the bar below, so this reference is how the test still reaches the popup,
    // including while it is closed and has no parent.
    auto& history = *popup;
    bar.setHistoryPopup (std::move (popup));

    shown.click (bar.historyButton);
    EXPECT_EQ (history.getParentComponent(), shown.document.get());
    EXPECT_TRUE (history.isVisible());
    EXPECT_TRUE (bar.historyButton.getToggleState());
    EXPECT_EQ (history.layouts, 1);
    // The popup's position is relative to the document and the button's is relative to the bar.
    // They can be compared directly because the bar sits at the document's origin.
    EXPECT_EQ (history.getPosition(), juce::Point<int> (bar.historyButton.getX(), bar.historyButton.getBottom()));

    shown.click (bar.historyButton);
    EXPECT_EQ (history.getParentComponent(), nullptr);
    EXPECT_FALSE (bar.historyButton.getToggleState());
    // Must be cleared again once the click has been absorbed, or the next click would be swallowed
    // too and the popup would not open.
    EXPECT_FALSE (bar.historyClosedByClick);
    // Still 1, so the popup was not laid out again in between.
    EXPECT_EQ (history.layouts, 1);

    shown.click (bar.historyButton);
    EXPECT_EQ (history.getParentComponent(), shown.document.get());
    EXPECT_EQ (history.layouts, 2);

    // A click elsewhere closes it, and the next click on the button opens it again.
    shown.click (bar.noteViewButton);
    EXPECT_EQ (history.getParentComponent(), nullptr);
    EXPECT_FALSE (bar.historyButton.getToggleState());
    shown.click (bar.historyButton);
    EXPECT_EQ (history.getParentComponent(), shown.document.get());
    EXPECT_EQ (history.layouts, 3);
}

TEST (ControlBarHistory, AWidePopupIsMovedLeftToEndTenPixelsInsideTheDocument)
{
    ShownDocument shown;
    auto& bar = shown.document->controlBar;
    auto popup = std::make_unique<StandInHistory> (bar);
    popup->width = 400;
    auto& history = *popup;
    bar.setHistoryPopup (std::move (popup));

    shown.click (bar.historyButton);
    // The right edge is limited to 990 in a document 1000 wide, which puts the left edge of the
    // 400-wide popup at 590 instead of under the button.
    EXPECT_EQ (history.getRight(), 1000 - 10);
    EXPECT_EQ (history.getY(), bar.historyButton.getBottom());
}

//==============================================================================
// The window drag of the standalone program.

/** A main window that counts its maximise-button actions. */
struct CountingWindow : juce::DocumentWindow
{
    // Asks for no title bar buttons and does not add the window to the desktop.
    CountingWindow() : juce::DocumentWindow ("test", juce::Colours::black, 0, false) {}
    // Replaces the default action, so the window is counted as maximised but keeps its size.
    void maximiseButtonPressed() override   { ++maximises; }
    int maximises = 0;
};

// Builds a left-button event on the bar, with both positions in the bar's own coordinates. It
// counts as dragged only when the position differs from the press position, so passing the same
// point twice gives a plain press or click.
juce::MouseEvent barEvent (ControlBar& bar, juce::Point<float> position, juce::Point<float> pressPosition, int clicks)
{
    const auto time = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar, time, pressPosition, time, clicks,
             position != pressPosition };
}

// The window starts at (100, 100) and must move by the bar's distance times the scale. At 150 %
// the drag of 40 and 10 becomes 60 and 15, giving (160, 115); at 75 % it becomes 30 and 7.5,
// giving (130, 108) after rounding. A press at y 60 or a plug-in document leaves the window where
// it was.
TEST (ControlBarWindow, TheWindowFollowsThePointersScreenDistanceAtEveryScale)
{
    struct Case
    {
        const char* name;
        bool standalone;
        float scale;
        float pressY;
        juce::Point<int> expected;
    };

    // The press at (300, y) moves 40 right and 10 down in the bar's own coordinates.
    const Case cases[] = {
        { "100 %", true, 1.0f, 20.0f, { 140, 110 } },
        { "150 %", true, 1.5f, 20.0f, { 160, 115 } },
        { "75 %", true, 0.75f, 20.0f, { 130, 108 } },
        { "a press below the controls", true, 1.5f, 60.0f, { 100, 100 } },
        { "plug-in", false, 1.5f, 20.0f, { 100, 100 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MainComponent::Setup setup;
        setup.standalone = c.standalone;
        MainComponent document (setup);
        juce::Component scaled;
        scaled.addAndMakeVisible (document);
        // The scale is applied to the document inside an unscaled holder, so the bar's coordinates
        // differ from the screen's while the window itself is not transformed.
        document.setTransform (juce::AffineTransform::scale (c.scale));
        CountingWindow window;
        window.setContentNonOwned (&scaled, false);
        window.setBounds (100, 100, 1200, 800);
        auto& bar = document.controlBar;

        const juce::Point<float> press { 300.0f, c.pressY };
        const auto moved = press + juce::Point<float> { 40.0f, 10.0f };
        bar.mouseDown (barEvent (bar, press, press, 1));
        bar.mouseDrag (barEvent (bar, moved, press, 1));
        EXPECT_EQ (window.getPosition(), c.expected);
        // The drag must move the window without resizing it.
        EXPECT_EQ (window.getWidth(), 1200);

        // The window and the holder do not own what they show, so the links are undone before
        // these local objects are destroyed.
        window.clearContentComponent();
        scaled.removeChildComponent (&document);
    }
}

TEST (ControlBarWindow, ADoubleClickMaximisesTheStandaloneWindowOnly)
{
    for (bool standalone : { true, false })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        MainComponent::Setup setup;
        setup.standalone = standalone;
        MainComponent document (setup);
        CountingWindow window;
        window.setContentNonOwned (&document, false);
        auto& bar = document.controlBar;

        const juce::Point<float> at { 700.0f, 20.0f };
        // A single click ends with the same mouseUp call, so the click count is what must decide;
        // only a count of 2 may maximise, and only in the standalone case.
        bar.mouseUp (barEvent (bar, at, at, 1));
        EXPECT_EQ (window.maximises, 0);
        bar.mouseUp (barEvent (bar, at, at, 2));
        EXPECT_EQ (window.maximises, standalone ? 1 : 0);

        window.clearContentComponent();
    }
}

//==============================================================================
// Painting.

TEST (ControlBarPaint, TheGroupPlatesLieOverTheGradient)
{
    struct Case
    {
        const char* name;
        DocumentKind kind;
        // The sums give neighbouring pixels: 395 and 396 for the modes plate, and 241 and 242 for
        // the plug-in's transport plate. An edge off by a single pixel therefore fails one of the
        // two checks.
        int plateX, outsideX;
    };

    // The last pixel of a plate and the one right of it: the modes plate, and in the plug-in
    // the transport plate, wider by the host-transfer button.
    const Case cases[] = {
        { "modes plate end, standalone", { true, false }, 12 + 40 + 200 + 143, 12 + 40 + 200 + 144 },
        { "transport plate end, plug-in", { false, true }, 30 + 26 + 185, 30 + 26 + 186 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShownDocument shown (c.kind);
        auto& bar = shown.document->controlBar;
        const auto probe = gui::PixelProbe::ofPainting (bar);

        // The expected colours go through the same brightness adjustment as the painted ones, so
        // the comparison does not depend on the current brightness setting.
        const auto plate = BrightnessManager::adjust (juce::Colour (cb::groupPlateColour));
        // Row 26 is the middle of the mode buttons, which start at y 14 and are 24 high. The small
        // tolerance allows for rounding when the colours are blended.
        EXPECT_LE (gui::PixelProbe::difference (probe.at (c.plateX, 26), plate), 2);
        EXPECT_GT (gui::PixelProbe::difference (probe.at (c.outsideX, 26), plate), 1);

        // The gradient runs from the top colour to the bottom one.
        const auto top = BrightnessManager::adjust (juce::Colour (cb::barTopColour));
        const auto bottom = BrightnessManager::adjust (juce::Colour (cb::barBottomColour));
        // Column 5 lies left of the groups, so only the gradient is there; rows 0 and 89 are the
        // first and last of the 90-pixel bar.
        EXPECT_LE (gui::PixelProbe::difference (probe.at (5, 0), top), 1);
        EXPECT_LE (gui::PixelProbe::difference (probe.at (5, 89), bottom), 1);
    }
}

} // namespace
} // namespace kaloret
