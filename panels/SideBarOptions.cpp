/*
 * Runs the side bar's option switches, its preview settings and its brightness slider. A click
 * reaches a handler with storing on, which writes the settings key and passes the new state to the
 * canvas or the document. applyGlobalSettings goes the other way: it reads the keys, compares them
 * with the controls and applies what differs with storing off. The preview values are held in
 * members of the side bar, and pushPreviewSettings hands them on together, so they must be changed
 * before it is called. The settings pointer may be null.
 */
#include "panels/SideBar.h"

#include "look/BrightnessSetting.h"
#include "panels/SideBarConstants.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

#include <limits>

namespace kaloret
{

namespace sb = sidebar;

namespace
{

/** The leading integer of a text, as getIntValue reads it, held within the int range however
    many digits it has. */
int readBoundedInt (const juce::String& text)
{
    auto t = text.trimStart();
    bool negative = false;
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
    {
        negative = t[0] == '-';
        t = t.substring (1);
    }

    std::int64_t value = 0;
    for (auto c : t)
    {
        // Reading stops at the first character that is no digit: "12abc" gives 12, and "abc" gives
        // 0.
        if (! juce::CharacterFunctions::isDigit (c))
            break;
        // Holding the value after each digit at 2147483648, one above the largest int, keeps a
        // long run of digits from overflowing the 64-bit sum. The extra one is needed for the
        // negative side: "-2147483648" comes through exactly, while the same digits without the
        // sign are cut to 2147483647 at the end.
        value = std::min<std::int64_t> (value * 10 + (c - '0'), (std::int64_t) std::numeric_limits<int>::max() + 1);
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit<std::int64_t> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

} // namespace

//==============================================================================
bool SideBar::parseAutoCycleAdd (const juce::String& text, int& first, int& second)
{
    // A comma inside quotation marks does not split the text; the marks are taken off each part
    // afterwards.
    const auto tokens = juce::StringArray::fromTokens (text, ",", "\"");
    // On failure both results are left untouched. Parts after the second are ignored, so "4,8,9"
    // gives 4 and 8.
    if (tokens.size() < 2)
        return false;
    first = readBoundedInt (tokens[0].unquoted());
    second = readBoundedInt (tokens[1].unquoted());
    return true;
}

juce::String SideBar::formatBrightness (double value)
{
    // The sign is written by hand so that positive values show one too: 12 gives "+12 %", -7 gives
    // "-7 %". Zero is handled apart and has no sign.
    if (value > 0.0)
        return juce::String::formatted ("+%.0f", value) + " %";
    if (value < 0.0)
        return juce::String::formatted ("-%.0f", -value) + " %";
    return "0 %";
}

bool SideBar::getDefaultNoSibilantsPitchShifting() const
{
    // A missing key counts as on. Reading it with getBoolValue alone would give false.
    if (settings == nullptr || ! settings->containsKey (sb::defaultNoSibilantsKey))
        return true;
    return settings->getBoolValue (sb::defaultNoSibilantsKey);
}

//==============================================================================
void SideBar::applyGlobalSettings (bool initial)
{
    // The default reference frequency and the default sibilant switch are taken over only when
    // initial is set, so a later change of the settings leaves the values in use alone. This part
    // stands before the null test because both defaults can also be had without settings.
    if (initial)
    {
        const auto reference = juce::String (getDefaultReferenceFrequency());
        if (referenceField.getText() != reference)
        {
            referenceField.setText (reference, juce::dontSendNotification);
            applyReferenceFrequency (false);
        }
        noSibilantsToggle.setToggleState (getDefaultNoSibilantsPitchShifting(), juce::dontSendNotification);
    }

    if (settings == nullptr)
        return;

    const auto has = [this] (const char* key) { return settings->containsKey (key); };

    // Sets a toggle from its key when the key is there and differs; then runs what follows.
    const auto applyToggle = [&] (juce::ToggleButton& toggle, const char* key, std::function<void()> then) {
        if (! has (key))
            return;
        const bool stored = settings->getBoolValue (key);
        if (toggle.getToggleState() == stored)
            return;
        // Without a notification the toggle's click handler does not run, so the value just read
        // is not stored again; the follow-up is called directly instead.
        toggle.setToggleState (stored, juce::dontSendNotification);
        if (then)
            then();
    };

    // The stored brightness may also turn out to hold no value; the slider then stays where it is.
    if (has (sb::guiBrightnessKey))
        if (const auto stored = BrightnessSetting::readStoredValue (*settings);
            stored && *stored != brightnessSlider.getValue())
        {
            brightnessSlider.setValue (*stored, juce::dontSendNotification);
            applyBrightness (false);
        }

    applyToggle (showTooltipsToggle, sb::showTooltipsKey, [this] { showTooltipsToggled (false); });
    applyToggle (mouseEnterFocusToggle, sb::mouseEnterFocusKey, nullptr);
    applyToggle (showScaleColorsToggle, sb::showScaleColorsKey, [this] { applyScale (false, false); });

    // Changes to the preview values are only noted at first and pushed once at the end, however
    // many keys differ.
    bool previewChanged = false;
    const auto applyInt = [&] (int& held, const char* key) {
        if (! has (key))
            return;
        const int stored = readBoundedInt (settings->getValue (key));
        if (stored != held)
        {
            held = stored;
            previewChanged = true;
        }
    };
    if (has (sb::previewEditingSoundKey))
        if (const bool stored = settings->getBoolValue (sb::previewEditingSoundKey); stored != previewEditingSound)
        {
            previewEditingSound = stored;
            previewChanged = true;
        }
    applyInt (previewMode, sb::previewModeKey);
    applyInt (autoCycleMode, sb::autoCycleModeKey);
    applyInt (previewEditingMode, sb::previewEditingModeKey);

    int first = 0, second = 0;
    if (has (sb::previewAutoCycleAddKey)
        && parseAutoCycleAdd (settings->getValue (sb::previewAutoCycleAddKey), first, second)
        && (first != autoCycleAddFirst || second != autoCycleAddSecond))
    {
        // A count of 0 is raised to 1, as in setPreviewAutoCycleRanges: a stored "0,4" is held as
        // 1 and 4.
        autoCycleAddFirst = first == 0 ? 1 : first;
        autoCycleAddSecond = second == 0 ? 1 : second;
        previewChanged = true;
    }
    if (previewChanged)
        pushPreviewSettings();

    applyToggle (sibilantsEditingToggle, sb::sibilantsEditingKey, [this] { sibilantsEditingModeToggled (false); });
    applyToggle (showFormantsToggle, sb::showFormantsKey, [this] { showFormantsToggled (false); });
    applyToggle (followCursorToggle, sb::scrollCursorKey, [this] { scrollCursorToggled (false, false); });
    // While this toggle is disabled, its stored value is not applied.
    if (followHostSelectionToggle.isEnabled())
        applyToggle (followHostSelectionToggle, sb::followHostSelectionKey, nullptr);
    applyToggle (followHostZoomToggle, sb::followHostZoomKey, nullptr);
    applyToggle (showTrackNameToggle, sb::showTrackNameKey, [this] { showTrackNameToggled (false); });
    applyToggle (snapCycleToggle, sb::snapCycleKey, [this] { snapCycleToggled (false); });
    applyToggle (showPitchLinesToggle, sb::showPitchLinesKey, [this] { showPitchLinesToggled (false); });
    applyToggle (snapToSemitonesToggle, sb::snapToSemitonesKey, [this] { snapToSemitonesToggled (false); });
    applyToggle (drawSnapToSemitonesToggle, sb::drawSnapToSemitonesKey, [this] { drawSnapToSemitonesToggled (false); });
}

void SideBar::togglePreviewEditingSound()
{
    previewEditingSound = ! previewEditingSound;
    if (settings != nullptr)
        settings->setValue (sb::previewEditingSoundKey, previewEditingSound);
    pushPreviewSettings();
}

void SideBar::pushPreviewSettings()
{
    auto& preview = document.previewRangeSettings;
    preview.previewMode = previewMode;
    preview.autoCycleMode = autoCycleMode;
    preview.editingPreviewMode = previewEditingMode;
    preview.firstCount = autoCycleAddFirst;
    preview.secondCount = autoCycleAddSecond;
    canvas.previewEditingSound = previewEditingSound;
    // The hook is optional. It runs last, when the document and the canvas already hold the new
    // values.
    if (onPreviewSettingsChanged)
        onPreviewSettingsChanged();
}

//==============================================================================
void SideBar::connectOptionHandlers()
{
    snapCycleToggle.onClick = [this] { snapCycleToggled (true); };
    showScaleColorsToggle.onClick = [this] {
        storeBool (sb::showScaleColorsKey, showScaleColorsToggle.getToggleState());
        applyScale (false, false);
    };
    snapToSemitonesToggle.onClick = [this] { snapToSemitonesToggled (true); };
    drawSnapToSemitonesToggle.onClick = [this] { drawSnapToSemitonesToggled (true); };
    brightnessSlider.onValueChange = [this] { applyBrightness (true); };
    uiScaleButton.onClick = [this] {
        // The menu belongs to whoever set the hook; without one the click does nothing. The
        // shortcuts and transfer buttons work the same way.
        if (onShowGuiScaleMenu)
            onShowGuiScaleMenu (uiScaleButton);
    };
    previewAutoCycleButton.onClick = [this] { openPreviewAutoCycleChooser(); };
    sibilantsEditingToggle.setTooltip (sb::sibilantsEditingTooltip);
    sibilantsEditingToggle.onClick = [this] { sibilantsEditingModeToggled (true); };
    // The rendering reads the document's copy of the switch.
    noSibilantsToggle.onClick = [this] { document.sibilantDefault = noSibilantsToggle.getToggleState(); };
    sibilantDefaultsButton.onClick = [this] { showSibilantDefaultsMenu(); };
    // This toggle sits in the defaults menu and changes only the stored default. The document's
    // present state belongs to noSibilantsToggle and is not touched.
    sibilantDefaultToggle.onClick = [this] {
        storeBool (sb::defaultNoSibilantsKey, sibilantDefaultToggle.getToggleState());
    };
    showFormantsToggle.onClick = [this] { showFormantsToggled (true); };
    followCursorToggle.onClick = [this] { scrollCursorToggled (true, true); };
    followHostSelectionToggle.onClick = [this] {
        storeBool (sb::followHostSelectionKey, followHostSelectionToggle.getToggleState());
    };
    followHostZoomToggle.onClick = [this] { storeBool (sb::followHostZoomKey, followHostZoomToggle.getToggleState()); };
    showTrackNameToggle.onClick = [this] { showTrackNameToggled (true); };
    showPitchLinesToggle.onClick = [this] { showPitchLinesToggled (true); };
    showTooltipsToggle.onClick = [this] { showTooltipsToggled (true); };
    mouseEnterFocusToggle.setTooltip (sb::mouseEnterFocusTooltip);
    mouseEnterFocusToggle.onClick = [this] {
        storeBool (sb::mouseEnterFocusKey, mouseEnterFocusToggle.getToggleState());
    };
    shortcutsButton.onClick = [this] {
        if (onShowShortcutsPanel)
            onShowShortcutsPanel();
    };
    transferFilesButton.onClick = [this] {
        if (onShowTransferFilesPanel)
            onShowTransferFilesPanel();
    };
}

//==============================================================================
void SideBar::scrollCursorToggled (bool store, bool scroll)
{
    const bool on = followCursorToggle.getToggleState();
    if (store)
        storeBool (sb::scrollCursorKey, on);
    canvas.followCursor = on;
    // Applying the settings passes scroll as false, so the view does not jump when a stored value
    // is read.
    if (! on || ! scroll)
        return;

    const auto [from, to] = canvas.getVisibleTimeRange();
    const double cursor = canvas.playCursorTime;
    // A cursor that is already visible leaves the canvas in place. Otherwise the canvas is moved
    // so that the cursor stands a sixteenth of the visible width from the left edge: at 100 pixels
    // per second, with the cursor at 20 s and a width of 800, x is -2000 + 50 = -1950.
    if (cursor < from || cursor > to)
    {
        const int x = -(int) (canvas.pixelsPerSecond * cursor) + (int) (canvas.getVisibleWidth() / 16);
        canvas.setTopLeftPosition (x, canvas.getY());
    }
    // This runs whether or not the canvas had to move, and after the move, so the zoom meets the
    // final position.
    canvas.autoZoomIfToggled (sb::followCursorZoomOption);
}

void SideBar::showPitchLinesToggled (bool store)
{
    const bool on = showPitchLinesToggle.getToggleState();
    if (store)
        storeBool (sb::showPitchLinesKey, on);
    canvas.showPitchLines = on;
    canvas.repaint();
    document.triggerAsyncRefresh();
}

void SideBar::showTrackNameToggled (bool store)
{
    const bool on = showTrackNameToggle.getToggleState();
    if (store)
        storeBool (sb::showTrackNameKey, on);
    canvas.showTrackName = on;
    canvas.repaint();
    document.triggerAsyncRefresh();
}

void SideBar::showFormantsToggled (bool store)
{
    const bool on = showFormantsToggle.getToggleState();
    if (store)
        storeBool (sb::showFormantsKey, on);
    canvas.showFormants = on;
    canvas.repaint();
    document.triggerAsyncRefresh();
}

void SideBar::sibilantsEditingModeToggled (bool store)
{
    const bool on = sibilantsEditingToggle.getToggleState();
    if (store)
        storeBool (sb::sibilantsEditingKey, on);
    canvas.sibilantsEditing = on;
    canvas.repaint();
    rebuildCommandTable();
}

void SideBar::snapCycleToggled (bool store)
{
    const bool on = snapCycleToggle.getToggleState();
    if (store)
        storeBool (sb::snapCycleKey, on);
    canvas.snapCycle = on;
    // Only a click moves the cycle onto the grid; a switch set from the settings leaves the cycle
    // where it is.
    if (on && store)
        document.timeBar.snapCycleToGrid();
    rebuildCommandTable();
}

void SideBar::snapToSemitonesToggled (bool store)
{
    const bool on = snapToSemitonesToggle.getToggleState();
    if (store)
        storeBool (sb::snapToSemitonesKey, on);
    canvas.snapToSemitones = on;
    rebuildCommandTable();
}

void SideBar::drawSnapToSemitonesToggled (bool store)
{
    const bool on = drawSnapToSemitonesToggle.getToggleState();
    if (store)
        storeBool (sb::drawSnapToSemitonesKey, on);
    canvas.drawSnapToSemitones = on;
    rebuildCommandTable();
}

void SideBar::showTooltipsToggled (bool store)
{
    const bool on = showTooltipsToggle.getToggleState();
    if (store)
        storeBool (sb::showTooltipsKey, on);
    document.tooltipsShown = on;
    document.triggerAsyncRefresh();
}

void SideBar::applyEditMode (int mode)
{
    // The two snap toggles take turns: the Pitch Drawing mode shows the drawing one, and every
    // other mode shows the plain one.
    const bool drawing = mode == sb::pitchDrawingMode;
    auto& shown = drawing ? drawSnapToSemitonesToggle : snapToSemitonesToggle;
    auto& hidden = drawing ? snapToSemitonesToggle : drawSnapToSemitonesToggle;
    // Testing the parent first means that a repeated call with the same mode neither removes nor
    // adds a toggle again.
    if (hidden.getParentComponent() == this)
        removeChildComponent (&hidden);
    if (shown.getParentComponent() != this)
        addAndMakeVisible (shown);
    // The children may have changed, so the layout is worked out anew.
    resized();
}

void SideBar::applyBrightness (bool store)
{
    const double value = brightnessSlider.getValue();
    if (store && settings != nullptr)
        settings->setValue (sb::guiBrightnessKey, value);
    // The brightness takes effect even when it is not stored or there are no settings.
    BrightnessSetting::apply (value, false);
}

//==============================================================================
void SideBar::openPreviewAutoCycleChooser()
{
    // A toggled button means that the popup is open. The click that closes the popup can also
    // reach this button, so clicks up to 300 ms after closing are ignored: closed at 1000, a click
    // at 1300 does nothing and one at 1301 opens it.
    if (previewAutoCycleButton.getToggleState()
        || juce::Time::currentTimeMillis() - previewChooserClosedMs <= sb::popupReopenDelayMs)
        return;
    // This test must come before the button is switched on, or the button would stay on with no
    // popup to release it.
    if (! onOpenPreviewChooser)
        return;

    previewAutoCycleButton.setToggleState (true, juce::dontSendNotification);
    onOpenPreviewChooser();
}

// Has to be called when the popup closes. Otherwise the button stays on, and
// openPreviewAutoCycleChooser turns away every further click.
void SideBar::previewChooserClosed()
{
    previewAutoCycleButton.setToggleState (false, juce::dontSendNotification);
    previewChooserClosedMs = juce::Time::currentTimeMillis();
}

void SideBar::setPreviewAutoCycleRanges (int first, int second, bool store, bool refresh)
{
    autoCycleAddFirst = first == 0 ? 1 : first;
    autoCycleAddSecond = second == 0 ? 1 : second;
    // The raised numbers are stored, not the ones passed in: 0 and 4 are written as "1,4", the
    // form that parseAutoCycleAdd reads back.
    if (store && settings != nullptr)
        settings->setValue (sb::previewAutoCycleAddKey, juce::String (autoCycleAddFirst) + "," + juce::String (autoCycleAddSecond));

    if (refresh)
    {
        pushPreviewSettings();
        return;
    }

    // The canvas takes the values; the popup is left as it is.
    auto popupHook = std::move (onPreviewSettingsChanged);
    pushPreviewSettings();
    // The hook has to return to its member, or later changes would no longer be reported.
    onPreviewSettingsChanged = std::move (popupHook);
}

void SideBar::publishPreviewValues()
{
    pushPreviewSettings();
}

juce::PopupMenu SideBar::buildSibilantDefaultsMenu()
{
    // The toggle is a member that is used again for each menu, so it is set from the stored
    // default every time one is built.
    sibilantDefaultToggle.setToggleState (getDefaultNoSibilantsPitchShifting(), juce::dontSendNotification);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupMenuLookAndFeel);
    // The menu refers to the toggle but does not own it, so the side bar must outlive the menu.
    // The false leaves clicks to the toggle itself instead of treating them as the choice of a
    // menu item.
    menu.addCustomItem (1, sibilantDefaultToggle, sb::sibilantDefaultItemWidth, sb::sibilantDefaultItemHeight, false);
    return menu;
}

void SideBar::showSibilantDefaultsMenu()
{
    // The call returns at once. No result callback is needed, as the toggle's own click handler
    // stores the choice.
    buildSibilantDefaultsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&sibilantDefaultsButton));
}

} // namespace kaloret
