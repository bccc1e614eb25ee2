/*
 * Sends keys and table commands to whole documents and checks what they change, from command
 * dispatch and keys that act while held to interface scaling, the fading focus notice and the side
 * bar's toggles. Keys go in through keyPressed() or the window's peer, commands through
 * runTableCommand(); a result of false lets the key travel on to the host or the next handler.
 * Tests that need a peer or real keyboard focus put their document on the desktop first. The scale
 * registry is a singleton, so the scaling tests create and delete it themselves.
 */
#include "CanvasModelSupport.h"

#include "commands/ShortcutsPanel.h"
#include "engine/document/MainComponentManager.h"
#include "gui/PixelProbe.h"
#include "gui/TemporarySettings.h"
#include "look/BrightnessManager.h"
#include "model/EditModel.h"
#include "model/SelectionCommands.h"
#include "platform/KeyCodes.h"
#include "view/BaseScaleComponent.h"
#include "view/GuiScaleRegistry.h"

#include <gtest/gtest.h>

#include <set>

namespace kaloret
{
namespace
{

using namespace viewtest;

constexpr int shift = KeyCodes::shiftModifier, ctrl = KeyCodes::ctrlModifier;

/** JUCE's key press for one of our keys, typing its character as a keyboard does. */
juce::KeyPress key (int code, int modifiers = 0, juce::juce_wchar text = 0)
{
    return ShortcutKey (code, modifiers, text).toKeyPress();
}

/** Gives a row of the document's table another key. */
void bind (MainComponent& document, int command, ShortcutKey newKey)
{
    // Only this row changes. Another row that holds the same key keeps it, so a test that wants a
    // key for one command alone must move the other row itself.
    auto* row = document.shortcutsPanel->commandTable.findRow (command);
    ASSERT_NE (row, nullptr) << command;
    row->currentKey = newKey;
}

//==============================================================================
TEST (DocumentKeys, KeysMatchTheirRowsAsTheTableSays)
{
    // Both kinds are needed because some rows answer in one of them only: the same r key is
    // refused by the standalone and taken by the plug-in.
    auto standalone = makeDocument (true, nullptr);
    auto plugIn = makeDocument (false, nullptr);

    // An upper-case key fires its lower-case row: "o" flips the overview.
    ASSERT_FALSE (standalone->showOverview);
    EXPECT_TRUE (standalone->keyPressed (key ('O', 0, 'O')));
    EXPECT_TRUE (standalone->showOverview);
    EXPECT_TRUE (standalone->keyPressed (key ('o', 0, 'o')));
    EXPECT_FALSE (standalone->showOverview);

    // Return is the drawing's confirm; the correction panels' Return is theirs alone.
    const auto* returnRow = standalone->shortcutsPanel->commandTable.findCommandForKeyPress (key (KeyCodes::returnKey));
    ASSERT_NE (returnRow, nullptr);
    EXPECT_EQ (returnRow->id, 2153);
    EXPECT_TRUE (standalone->keyPressed (key (KeyCodes::returnKey)));

    // "Reference To Front" exists only in plug-ins.
    EXPECT_FALSE (standalone->keyPressed (key ('r', 0, 'r')));
    EXPECT_FALSE (standalone->trackPanel.referenceToFront);
    EXPECT_TRUE (plugIn->keyPressed (key ('r', 0, 'r')));
    EXPECT_TRUE (plugIn->trackPanel.referenceToFront);

    // "Play/Pause" goes on to the host; a key that is nobody's goes on too.
    EXPECT_FALSE (plugIn->keyPressed (key (KeyCodes::spaceKey, 0, ' ')));
    // No row takes k by default, which leaves it free for the tests that bind it to command 1540.
    EXPECT_FALSE (plugIn->keyPressed (key ('k', 0, 'k')));
    // The menu commands' keys are the command manager's, never the table dispatch's.
    EXPECT_FALSE (standalone->keyPressed (key ('z', ctrl)));
}

TEST (DocumentKeys, NoteCommandKeysGoOnWhileBypassed)
{
    for (const bool standalone : { true, false })
    {
        EditingDocument doc (35.0f, standalone);
        auto& document = *doc.document;
        bind (document, 1540, ShortcutKey ('k'));
        // The hovered note is set directly, without a mouse move. It is the second note, so an
        // edit that fell back to the first one would be noticed.
        doc.panel.hoveredNote = 1;

        document.bypassSettings.bypassed = true;
        EXPECT_FALSE (document.keyPressed (key ('k', 0, 'k'))) << standalone;
        // -1 means that no edit has been recorded; the first edit moves the position to 0. The
        // refused key must therefore leave no undo step behind.
        EXPECT_EQ (doc.model.currentStep, -1);

        document.bypassSettings.bypassed = false;
        EXPECT_TRUE (document.keyPressed (key ('k', 0, 'k'))) << standalone;
        // Nothing selected: the key mutes the hovered note.
        ASSERT_EQ (doc.model.currentStep, 0);
        const auto record = doc.model.peekUndoRecord();
        // The record has to start after the end of note 0 and no later than the start of note 1.
        // That ties the edit to the hovered note and still allows it to begin somewhat earlier, in
        // the gap before it.
        EXPECT_GT (record.startFrame, doc.clip().notes[0].end);
        EXPECT_LE (record.startFrame, doc.clip().notes[1].start);
    }
}

TEST (DocumentKeys, CtrlZFromTheWindowUndoesOneStepUnlessTheCanvasIsHeld)
{
    juce::ApplicationCommandManager commands;
    MainComponent::Setup setup;
    setup.commandManager = &commands;
    MainComponent document (setup);
    // The manager finds the undo command through its first target, so the document is registered
    // before any key is sent.
    commands.setFirstCommandTarget (&document);
    document.addToDesktop (0);
    document.setVisible (true);

    addVoicedClip (document, 1, 0, 0.0, 1000);
    auto& model = document.editModel;
    NoteDocument::setNotes (*model.noteModels[1], { { 100, 300, 57.0f }, { 400, 600, 57.0f } });
    // Three separate mutes give undo steps 0, 1 and 2. The two undos below use up two of them and
    // leave one for the check with the button held.
    for (int note : { 0, 1, 0 })
        toggleMuteOfSelection (model, { { 1, { note } } }, 0);
    ASSERT_EQ (model.currentStep, 2);

    auto* peer = document.getPeer();
    ASSERT_NE (peer, nullptr);

    // A keyboard may report ctrl+z with the letter or with control character 26. Either must undo
    // exactly one step, 2 to 1 and then 1 to 0; a drop of two would mean that the key was handled
    // twice.
    for (const juce::juce_wchar typed : { (juce::juce_wchar) 'z', (juce::juce_wchar) 26 })
    {
        const int before = model.currentStep;
        peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, typed));
        EXPECT_EQ (model.currentStep, before - 1) << (int) typed;
    }

    // Stands for a mouse button held on the canvas. One step is still left, so an undo that got
    // through would move the position from 0 to -1.
    document.trackPanel.buttonDown = true;
    peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z'));
    EXPECT_EQ (model.currentStep, 0);
    document.trackPanel.buttonDown = false;

    // The manager keeps a plain pointer to its target and outlives the document, which is declared
    // after it, so the pointer is cleared first.
    commands.setFirstCommandTarget (nullptr);
    document.removeFromDesktop();
}

TEST (DocumentKeys, SpaceDuringAPreviewStopsEveryPreviewWhateverSpaceIsBoundTo)
{
    // Created before the documents and so destroyed after them. The key is pressed in the first
    // document, yet the preview of the second has to stop as well.
    MainComponentManager manager;
    auto first = makeDocument (true, nullptr);
    auto second = makeDocument (true, nullptr);
    // Space now belongs to command 1040. A running preview still takes the key first, and the
    // press is spent on stopping it: playing stays 0.
    bind (*first, 1000, ShortcutKey ('p'));
    bind (*first, 1040, ShortcutKey (KeyCodes::spaceKey));

    first->previewActive = true;
    second->previewActive = true;
    EXPECT_TRUE (first->keyPressed (key (KeyCodes::spaceKey, 0, ' ')));
    EXPECT_FALSE (first->previewActive.load());
    EXPECT_FALSE (second->previewActive.load());
    EXPECT_EQ (first->playing.load(), 0);
}

TEST (DocumentKeys, EachCommandReachesItsPartOfTheDocument)
{
    auto document = makeDocument (false, nullptr);
    auto& panel = document->trackPanel;
    std::vector<int> sideBarCommands;
    int editingSoundToggles = 0;
    // Both hooks are replaced by recorders, so commands 1090 and 1080 are checked by their arrival
    // here and not by a change in the side bar.
    document->sideBarHooks.runTableCommand = [&sideBarCommands] (int command) { sideBarCommands.push_back (command); };
    document->sideBarHooks.togglePreviewEditingSound = [&editingSoundToggles] { ++editingSoundToggles; };

    struct Case
    {
        int command;
        bool consumed;
        std::function<bool (MainComponent&)> took;
    };
    // The cases share one document and run in this order, each starting from what the last one
    // left. The first 1051 opens the pitch panel and the second closes it, 1600 turns bypass on
    // and then off, and 2151 needs the pen that 2152 switched on. The predicate for 1090 expects a
    // list of one entry, so no earlier case may reach that hook.
    const Case cases[] = {
        { 1051, true, [] (MainComponent& d) { return d.trackPanel.autoPitchCorrectPanel.isVisible(); } },
        { 1051, true, [] (MainComponent& d) { return ! d.trackPanel.autoPitchCorrectPanel.isVisible(); } },
        { 1230, true, [] (MainComponent& d) { return d.trackPanel.zoomAnimationIn && d.trackPanel.zoomAnimateTime && ! d.trackPanel.zoomAnimatePitch; } },
        { 1280, true, [] (MainComponent& d) { return ! d.trackPanel.zoomAnimationIn && d.trackPanel.zoomAnimateTime && d.trackPanel.zoomAnimatePitch; } },
        { 1600, true, [] (MainComponent& d) { return d.bypassSettings.bypassed && d.controlBar.bypassButton.getToggleState(); } },
        { 1600, true, [] (MainComponent& d) { return ! d.bypassSettings.bypassed; } },
        { 1620, true, [] (MainComponent& d) { return d.bypassSettings.pitchModesOverlay == 2; } },
        { 1650, true, [] (MainComponent& d) { return d.bypassSettings.timingModeOverlay == 2; } },
        { 1670, true, [] (MainComponent& d) { return d.bypassSettings.overlayTransparency == 45.0; } },
        { 1220, true, [] (MainComponent& d) { return d.showSidebar; } },
        { 2152, true, [] (MainComponent& d) { return d.trackPanel.editMode == 2 && d.trackPanel.editControlBar.isPenToolOn(); } },
        { 2151, true, [] (MainComponent& d) { return ! d.trackPanel.editControlBar.isPenToolOn(); } },
        { 1090, true, [&sideBarCommands] (MainComponent&) { return sideBarCommands == std::vector<int> { 1090 }; } },
        { 1080, true, [&editingSoundToggles] (MainComponent&) { return editingSoundToggles == 1; } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (document->runTableCommand (c.command), c.consumed) << c.command;
        EXPECT_TRUE (c.took (*document)) << c.command;
    }

    // A gesture on the canvas holds back the commands that would disturb it.
    panel.editGestureActive = true;
    // The count is still 1 from the table above, which shows that the held back command did
    // nothing, besides returning false.
    EXPECT_FALSE (document->runTableCommand (1080));
    EXPECT_FALSE (document->runTableCommand (1060));
    EXPECT_EQ (editingSoundToggles, 1);
}

//==============================================================================
TEST (MomentaryKeys, ReleasingTheModifierEndsACommandOnModifierAndKey)
{
    auto document = makeDocument (false, nullptr);
    // held.keys and held.modifiers say what counts as physically down. They must be updated before
    // each event, because the document decides from them whether a momentary command goes on.
    HeldKeys held (*document);
    bind (*document, 1110, ShortcutKey ('r', ctrl, 0));
    auto& panel = document->trackPanel;

    held.keys = { 'r' };
    held.modifiers = ctrl;
    ASSERT_TRUE (document->keyPressed (key ('r', ctrl)));
    EXPECT_TRUE (panel.referenceToFront);

    // Another key's release leaves it while both are held.
    EXPECT_FALSE (document->keyStateChanged (false));
    EXPECT_TRUE (panel.referenceToFront);

    // Letting ctrl go ends it though r is still down.
    held.modifiers = 0;
    document->modifierKeysChanged ({});
    EXPECT_FALSE (panel.referenceToFront);

    // Letting the key itself go ends it too.
    held.modifiers = ctrl;
    // The command has already ended, so it is started again; otherwise the release of r would have
    // nothing left to end.
    ASSERT_TRUE (document->keyPressed (key ('r', ctrl)));
    held.keys.clear();
    document->keyStateChanged (false);
    EXPECT_FALSE (panel.referenceToFront);
}

TEST (MomentaryKeys, FocusInsideKeepsThemAndFocusElsewhereEndsThem)
{
    auto document = makeDocument (false, nullptr);
    HeldKeys held (*document);
    auto& panel = document->trackPanel;
    auto& bar = document->controlBar;

    // Three momentary commands are held together, so the loss of focus has to end all of them and
    // not just the latest.
    held.keys = { 'r', 'm', 'n' };
    ASSERT_TRUE (document->keyPressed (key ('r', 0, 'r')));
    ASSERT_TRUE (document->keyPressed (key ('m', 0, 'm')));
    ASSERT_TRUE (document->keyPressed (key ('n', 0, 'n')));
    ASSERT_EQ (panel.editMode, 4);
    ASSERT_TRUE (bar.temporaryNotesMode);

    // Focus on the document itself or on a child such as the canvas counts as inside, and neither
    // call may end a command.
    document->globalFocusChanged (&panel);
    document->globalFocusChanged (document.get());
    EXPECT_TRUE (panel.referenceToFront);
    EXPECT_TRUE (panel.midiNotesToFront);
    EXPECT_EQ (panel.editMode, 4);

    // Has no parent and lies outside the document's tree, which is what makes it count as
    // elsewhere.
    juce::Component elsewhere;
    document->globalFocusChanged (&elsewhere);
    EXPECT_FALSE (panel.referenceToFront);
    EXPECT_FALSE (panel.midiNotesToFront);
    EXPECT_FALSE (bar.temporaryNotesMode);
    // The temporary mode 4 gives way to mode 0 again when its key command ends.
    EXPECT_EQ (panel.editMode, 0);
}

TEST (MomentaryKeys, PreviewSoundIsNotThereUnderLogicWithoutAraOrGarageBand)
{
    EditingDocument doc (35.0f, false);
    auto& document = *doc.document;
    doc.panel.hoveredNote = 0;

    for (const auto host : { HostKind::logic, HostKind::garageBand })
    {
        // The host is changed on a finished document, so the table has to be rebuilt before its
        // rows fit the new host.
        document.hostKind = host;
        document.shortcutsPanel->buildCommandTable();
        EXPECT_FALSE (document.keyPressed (key ('s', 0, 's')));
        // Calls the panel directly, past the table: the panel must refuse the preview by itself,
        // even if no row stood in the way.
        doc.panel.setPreviewKeyDown (true);
        EXPECT_FALSE (doc.panel.previewKeyDown);
        EXPECT_FALSE (doc.panel.previewByKey);
    }

    // The counter-check: with an unknown host and a rebuilt table, the same key on the same
    // hovered note starts the preview.
    document.hostKind = HostKind::unknown;
    document.shortcutsPanel->buildCommandTable();
    EXPECT_TRUE (document.keyPressed (key ('s', 0, 's')));
    EXPECT_TRUE (doc.panel.previewKeyDown);

    // The preview the key asked for starts after its delay: no timer outlives the test.
    runMessageLoop (450);
}

//==============================================================================
/** A scale container whose content fits up to a fixed scale. */
struct FixedScaleContainer : BaseScaleComponent
{
    float getMaximumFitScale() const override   { return fit; }
    float fit = 1.5f;
};

TEST (InterfaceScaleKeys, StepsStayInsideTheLimitsAndTheAskedPercentIsStored)
{
    gui::TemporarySettings settings;
    // The registry stores into these properties, so the settings are declared first and the
    // registry is deleted while they still exist.
    GuiScaleRegistry::createInstance (settings.properties.get());
    auto document = makeDocument (true, nullptr);
    auto& registry = *GuiScaleRegistry::getInstance();

    struct Case { double from; int command; float scale; double stored; };
    // A step is 5 percent. From 198 it would reach 203, and both the applied scale and the stored
    // value stop at 200. From 78 it reaches 73: the applied scale stops at 0.75, but 73 is stored
    // as asked.
    const Case cases[] = {
        { 198.0, 1283, 2.0f, 200.0 },
        { 100.0, 1283, 1.05f, 105.0 },
        { 78.0, 1284, 0.75f, 73.0 },
        { 200.0, 1284, 1.95f, 195.0 },
    };
    for (const auto& c : cases)
    {
        setUIScale (c.from);
        EXPECT_TRUE (document->runTableCommand (c.command));
        EXPECT_FLOAT_EQ (registry.getScale(), c.scale) << c.from << " " << c.command;
        EXPECT_DOUBLE_EQ (settings.properties->getDoubleValue ("UIScale"), c.stored) << c.from << " " << c.command;
    }

    // Inside a container the container's fit is the ceiling.
    FixedScaleContainer container;
    container.addChildComponent (*document);
    // The container's fit of 1.5 becomes a ceiling of 150 percent. A step from 148 would give 153
    // and is cut to 1.5; once the document is taken out, the ceiling is 200 again.
    EXPECT_DOUBLE_EQ (document->getMaxUIScale(), 150.0);
    setUIScale (148.0);
    document->runTableCommand (1283);
    EXPECT_FLOAT_EQ (registry.getScale(), 1.5f);
    container.removeChildComponent (document.get());
    EXPECT_DOUBLE_EQ (document->getMaxUIScale(), 200.0);

    GuiScaleRegistry::deleteInstance();
}

TEST (InterfaceScaleKeys, ScalingAppliesToEveryContainerWithinItsOwnFit)
{
    gui::TemporarySettings settings;
    GuiScaleRegistry::createInstance (settings.properties.get());
    FixedScaleContainer wide, narrow;
    narrow.fit = 1.2f;
    registerComponentInScaleRegistry (&wide);
    registerComponentInScaleRegistry (&narrow);

    setUIScale (60.0);
    // 60 percent lies below the lower limit, so 0.75 is applied while 60 stays in the settings.
    EXPECT_FLOAT_EQ (wide.getUserScale(), 0.75f);
    EXPECT_DOUBLE_EQ (settings.properties->getDoubleValue ("UIScale"), 60.0);

    setUIScale (180.0);
    EXPECT_FLOAT_EQ (wide.getUserScale(), 1.8f);
    // The user scale is the same for both containers. The fit of 1.2 does not lower what
    // getUserScale() returns, even for the narrow one.
    EXPECT_FLOAT_EQ (narrow.getUserScale(), 1.8f);

    // The registry was given the addresses of these local containers, so both are taken out before
    // it is deleted.
    removeComponentFromScaleRegistry (&wide);
    removeComponentFromScaleRegistry (&narrow);
    GuiScaleRegistry::deleteInstance();

    // Without a registry nothing is applied or stored.
    setUIScale (120.0);
    EXPECT_FLOAT_EQ (wide.getUserScale(), 1.8f);
}

//==============================================================================
TEST (FocusNotice, PaintsWhileItFadesAndGoesWhenTheFocusLeaves)
{
    auto document = makeDocument (false, nullptr);
    const int w = document->getWidth();
    // The probe lies 173 pixels in from the right edge and 26 down. All three paints read this
    // same point, so their colours can be compared.
    const juce::Point<int> insideBox (w - 177 + 4, 26);

    // Each call paints into a new, cleared image, so nothing of an earlier paint shows through. No
    // window is needed for this.
    const auto paintAt = [&document, insideBox]
    {
        juce::Image image (juce::Image::ARGB, document->getWidth(), document->getHeight(), true);
        juce::Graphics g (image);
        document->paintEntireComponent (g, true);
        return image.getPixelAt (insideBox.x, insideBox.y);
    };

    const auto hidden = paintAt();
    document->focusBoxAlpha = 1.0f;
    const auto shown = paintAt();
    // The expected colour passes through the brightness adjustment too, and a difference of 2
    // levels is allowed for rounding.
    const auto fill = BrightnessManager::adjust (juce::Colour (0xff2a2a2a));
    EXPECT_NE (shown, hidden);
    EXPECT_NEAR (shown.getRed(), fill.getRed(), 2);
    EXPECT_NEAR (shown.getGreen(), fill.getGreen(), 2);

    // Fading: at 0.1 the box is drawn at half strength, so it lies between the two.
    document->focusBoxAlpha = 0.1f;
    const auto faded = paintAt();
    EXPECT_GT (std::abs ((int) faded.getRed() - (int) fill.getRed()), 0);

    // The focus is elsewhere: the notice goes at the next update.
    document->focusBoxAlpha = 1.0f;
    document->focusGrabTime = 1000;
    // Only 100 ms have passed since the grab, far less than the fade takes. It is the missing
    // focus that hides the notice, and -1 is its hidden value.
    document->updateFocusBox (1100);
    EXPECT_EQ (document->focusBoxAlpha, -1.0f);
}

TEST (FocusNotice, FadesOverOneAndAHalfSecondsWhileTheDocumentHasTheFocus)
{
    auto document = makeDocument (false, nullptr);
    // A component can take keyboard focus only when it is showing in a window, so both calls come
    // before the grab.
    document->addToDesktop (0);
    document->setVisible (true);
    document->grabKeyboardFocus();
    if (! document->hasKeyboardFocus (true))
        GTEST_SKIP() << "the display gives no keyboard focus";

    document->focusGrabTime = 1000;
    document->focusBoxAlpha = 1.0f;
    // 750 of the 1500 ms have passed, which leaves an alpha of 0.5. At 2500 the whole time is
    // over, and the value becomes -1 instead of resting at 0.
    document->updateFocusBox (1750);
    EXPECT_NEAR (document->focusBoxAlpha, 0.5f, 1.0e-6f);
    document->updateFocusBox (2500);
    EXPECT_EQ (document->focusBoxAlpha, -1.0f);
    document->removeFromDesktop();
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

TEST (FocusNotice, APlugInTakesTheFocusFromAnotherWindowOnlyWhenAsked)
{
    using namespace viewtest;

    /** Another program's window holding the focus. */
    struct HostWindow : juce::Component
    {
        HostWindow()
        {
            setWantsKeyboardFocus (true);
            setBounds (1200, 0, 100, 100);
            addToDesktop (0);
            setVisible (true);
        }
        ~HostWindow() override   { removeFromDesktop(); }
    } host;

    auto document = makeDocument (false, nullptr);
    document->setTopLeftPosition (0, 0);
    document->addToDesktop (0);
    document->setVisible (true);
    bool option = false;
    // The hook reads option by reference, so setting the variable later changes its answer without
    // a new hook.
    document->sideBarHooks.keyboardFocusOnMouseEnter = [&option] { return option; };

    host.grabKeyboardFocus();
    if (! host.hasKeyboardFocus (false))
        GTEST_SKIP() << "the display gives no keyboard focus";

    // Hands the document a made-up event, so the test does not depend on where the real mouse
    // pointer is.
    const auto enter = [&document]
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, document.get(), document.get(), juce::Time(), {}, juce::Time(), 1, false);
        document->mouseEnter (event);
    };

    // With the option off, entering must leave the focus with the other window and the notice
    // hidden.
    enter();
    EXPECT_TRUE (host.hasKeyboardFocus (false));
    EXPECT_EQ (document->focusBoxAlpha, -1.0f);

    option = true;
    enter();
    EXPECT_TRUE (document->hasKeyboardFocus (true));
    EXPECT_EQ (document->focusBoxAlpha, 1.0f);

    // Focus already inside the document is left where it is.
    document->focusBoxAlpha = -1.0f;
    // The alpha was set back to -1 by hand, so a second grab would give itself away by raising it
    // to 1.
    enter();
    EXPECT_EQ (document->focusBoxAlpha, -1.0f);
    document->removeFromDesktop();
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

// The side bar's own hooks stay in place here, so a command has to go all the way from the table
// to the real control.
TEST (SideBarKeys, TheKeysOfSideBarOptionsClickTheirControls)
{
    auto document = viewtest::makeDocument (true, nullptr);
    auto& sideBar = document->sideBar;

    const struct { int command; juce::ToggleButton* toggle; } cases[] = {
        { 1090, &sideBar.followCursorToggle },
        { 1340, &sideBar.showFormantsToggle },
        { 1380, &sideBar.showPitchLinesToggle },
    };
    for (const auto& c : cases)
    {
        // Only the change is checked, so the test holds whatever state a toggle starts in.
        const bool before = c.toggle->getToggleState();
        EXPECT_TRUE (document->runTableCommand (c.command)) << c.command;
        EXPECT_NE (c.toggle->getToggleState(), before) << c.command;
    }

    // "Editing Sound on/off" reaches the canvas.
    const bool editingSound = document->trackPanel.previewEditingSound;
    EXPECT_TRUE (document->runTableCommand (1080));
    EXPECT_NE (document->trackPanel.previewEditingSound, editingSound);

    // The time and beats pair: the one that is off comes on.
    const bool beats = sideBar.beatsToggle.getToggleState();
    document->runTableCommand (1290);
    EXPECT_NE (sideBar.beatsToggle.getToggleState(), beats);
    // Beats has flipped, and the two must still differ: this fails if the command left both on or
    // both off.
    EXPECT_NE (sideBar.beatsToggle.getToggleState(), sideBar.timeToggle.getToggleState());
}

} // namespace
} // namespace kaloret
