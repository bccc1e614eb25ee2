/*
 * Builds the top bar, turns its clicks into calls on the document, the canvas or a set of optional
 * hooks, and lays out and paints its groups of buttons. Mode changes meet in setEditMode(), which
 * lights the buttons and then passes the mode to the canvas, the side bar and the layout. The
 * history popup is owned here but shown as a child of the document, and its button's toggle state
 * tells whether it is open. Outside a plug-in the bar also moves and maximises the window.
 * Painting and layout share the same two shifts, one for the menu button and one for the host
 * transfer button, so plates and buttons stay aligned.
 */
#include "panels/ControlBar.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/ControlBarConstants.h"
#include "panels/UndoRedoHistory.h"
#include "view/MainComponent.h"
#include "view/MouseHold.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cb = controlbarconstants;

// The popup comes last because it is given the bar, its history button, the document and the
// canvas.
ControlBar::ControlBar (MainComponent& owner, TrackPanel& canvas, bool plugin, bool menuButtonShown)
    : document (owner), trackPanel (canvas), isPlugin (plugin), showMenuButton (menuButtonShown)
{
    setUpControls();
    setUpCaptions();
    setUpTransparencyItem();
    updateTransportTooltips (! isPlugin);
    setHistoryPopup (std::make_unique<UndoRedoHistory> (*this, historyButton, document, trackPanel));
}

// The popup may still be registered with the desktop as a global mouse listener, so it is closed
// before the members go. The slider likewise drops its look-and-feel first.
ControlBar::~ControlBar()
{
    closeHistoryPopup (false);
    transparencySlider.setLookAndFeel (nullptr);
}

void ControlBar::setUpControls()
{
    if (showMenuButton)
        addAndMakeVisible (menuButton);
    // Hooks are looked up at the click, not now, so they can be set after construction. The test
    // is needed because calling an empty std::function throws.
    menuButton.onClick = [this] { if (hooks.showMainMenu) hooks.showMainMenu(); };

    for (auto* button : std::initializer_list<juce::Button*> { &stopButton, &rewindButton, &playButton, &forwardButton, &cycleButton })
        addAndMakeVisible (button);
    stopButton.onClick = [this] { if (hooks.stop) hooks.stop(); };
    rewindButton.onClick = [this] { if (hooks.rewind) hooks.rewind(); };
    forwardButton.onClick = [this] { if (hooks.forward) hooks.forward(); };
    // A plug-in's play button shows the host's play state, which its click only asks to change.
    playButton.setClickingTogglesState (! isPlugin);
    playButton.onClick = [this] { if (hooks.togglePlayback) hooks.togglePlayback(); };
    cycleButton.setClickingTogglesState (true);
    // A button that toggles on click has already changed when onClick runs, so the hook receives
    // the new state.
    cycleButton.onClick = [this] { if (hooks.setCycle) hooks.setCycle (cycleButton.getToggleState()); };

    hostTransferButton.setClickingTogglesState (true);
    hostTransferButton.setTooltip (cb::hostTransferTooltip);
    hostTransferButton.onClick = [this]
    {
        if (hooks.setHostTransferRecording)
            hooks.setHostTransferRecording (hostTransferButton.getToggleState());
    };
    // The button becomes a child only here; later calls can remove it but do not add it back.
    if (isHostTransferShown())
        addAndMakeVisible (hostTransferButton);

    // The linked-playback state lives only in the document state; its button never shows.
    linkPlaybackButton.setClickingTogglesState (true);

    const std::pair<juce::Button*, const char*> modes[] = {
        { &pitchAmplitudeButton, cb::pitchAmplitudeTooltip }, { &timingButton, cb::timingTooltip },
        { &pitchDrawingButton, cb::pitchDrawingTooltip },     { &temporaryNoteButton, cb::temporaryNoteTooltip },
        { &harmonyButton, cb::harmonyTooltip },               { &notesPlusMinusButton, cb::notesPlusMinusTooltip },
    };
    for (const auto& [button, tooltip] : modes)
    {
        // Only setEditMode switches them.
        button->setClickingTogglesState (false);
        button->setTooltip (tooltip);
        addAndMakeVisible (button);
    }
    // Set directly, not through setEditMode(), so that building the bar does not yet reach the
    // canvas, the side bar or the layout.
    pitchAmplitudeButton.setToggleState (true, juce::dontSendNotification);
    pitchAmplitudeButton.onClick = [this] { setEditMode (cb::pitchAmplitudeMode); };
    timingButton.onClick = [this] { setEditMode (cb::timingMode); };
    pitchDrawingButton.onClick = [this] { setEditMode (cb::pitchDrawingMode); };
    temporaryNoteButton.onClick = [this] { setEditMode (cb::temporaryNoteMode); };
    harmonyButton.onClick = [this] { setEditMode (cb::harmonyMode); };
    notesPlusMinusButton.onClick = [this] { notesPlusMinusClicked(); };

    // Serves both view buttons by reading just the line button, as the radio group keeps them
    // exclusive. The canvas's own colour option is passed back as it stands, so switching the view
    // leaves it unchanged.
    const auto viewSwitch = [this]
    {
        trackPanel.setDisplayOption (lineViewButton.getToggleState(), trackPanel.colourRelativeToNote);
        document.triggerAsyncRefresh();
    };
    for (auto* button : { static_cast<juce::Button*> (&noteViewButton), static_cast<juce::Button*> (&lineViewButton) })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (cb::viewRadioGroup);
        button->onClick = viewSwitch;
        addAndMakeVisible (button);
    }
    noteViewButton.setTooltip (cb::noteViewTooltip);
    lineViewButton.setTooltip (cb::lineViewTooltip);
    noteViewButton.setToggleState (true, juce::dontSendNotification);
    lineViewButton.onOptionsRequested = [this] { showLineModeMenu(); };

    // The toggle state means "popup open" and is set by opening and closing the popup, so a click
    // must not flip it.
    historyButton.setClickingTogglesState (false);
    historyButton.setTooltip (cb::historyTooltip);
    historyButton.onClick = [this] { historyButtonClicked(); };
    addAndMakeVisible (historyButton);

    bypassButton.setClickingTogglesState (true);
    bypassButton.setTooltip (cb::bypassTooltip);
    bypassButton.onClick = [this] { if (hooks.setBypassState) hooks.setBypassState (bypassButton.getToggleState(), true); };
    bypassButton.onOptionsRequested = [this] { showBypassOptionsMenu(); };
    addAndMakeVisible (bypassButton);

    // An interval of 0 lets the slider take any value in the range without snapping.
    volumeSlider.setRange (0.0, cb::volumeMaximum, 0.0);
    volumeSlider.setTooltip (cb::volumeTooltip);
    volumeSlider.onValueChange = [this] { if (hooks.setOutputGain) hooks.setOutputGain ((float) volumeSlider.getValue()); };
    // Delivered once the document has set its hooks, so the start value reaches its gain.
    volumeSlider.setValue (cb::volumeDefault, juce::sendNotificationAsync);
    // In a plug-in the slider stays hidden, but it still sends its start value and takes restored
    // ones.
    if (! isPlugin)
        addAndMakeVisible (volumeSlider);

    sideBarButton.setClickingTogglesState (true);
    sideBarButton.setTooltip (cb::sideBarTooltip);
    sideBarButton.onClick = [this] { document.setShowSidebar (sideBarButton.getToggleState()); };
    addAndMakeVisible (sideBarButton);
}

void ControlBar::setUpCaptions()
{
    const std::pair<juce::Label*, const char*> captions[] = {
        { &modeCaption, cb::modeCaption }, { &viewCaption, cb::viewCaption }, { &notesCaption, cb::notesCaption },
        { &editCaption, cb::editCaption }, { &bypassCaption, cb::bypassCaption },
    };
    for (const auto& [label, text] : captions)
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (LookFonts::arialWithoutKerning (cb::captionFontHeight).withExtraKerningFactor (cb::captionKerning));
        label->setJustificationType (juce::Justification::right);
        label->setColour (juce::Label::textColourId, juce::Colour (cb::captionColour));
        // Clicks pass through the captions to the bar beneath, so a window drag can also start on
        // a caption.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
}

// The item has a fixed size and its children fixed bounds, so resized() leaves it out. It is not
// made a child of the bar here.
void ControlBar::setUpTransparencyItem()
{
    transparencyItem.setSize (cb::transparencyItemWidth, cb::transparencyItemHeight);

    transparencyLabel.setText (cb::transparencyLabelText, juce::dontSendNotification);
    transparencyLabel.setFont (LookFonts::arial (cb::transparencyLabelFontHeight));
    transparencyLabel.setColour (juce::Label::textColourId, juce::Colour (cb::transparencyLabelColour));
    transparencyLabel.setBounds (cb::transparencyLabelX, cb::transparencyLabelY, cb::transparencyLabelWidth, cb::transparencyLabelHeight);
    transparencyItem.addAndMakeVisible (transparencyLabel);

    auto& slider = transparencySlider;
    slider.setLookAndFeel (&transparencySliderLookAndFeel);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (cb::transparencyMinimum, cb::transparencyMaximum, cb::transparencyInterval);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, cb::transparencyTextBoxWidth, cb::transparencyTextBoxHeight);
    slider.setTextValueSuffix (cb::transparencySuffix);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (cb::transparencyThumbColour));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (cb::transparencyTrackColour));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (cb::transparencyBackgroundColour));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (cb::transparencyTextColour));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (cb::transparencyTextOutlineColour));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (cb::transparencyTextBackgroundColour));
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (cb::transparencyTextHighlightColour));
    slider.setColour (juce::CaretComponent::caretColourId, juce::Colour (cb::transparencyCaretColour));
    slider.setBounds (cb::transparencySliderX, cb::transparencySliderY, cb::transparencySliderWidth, cb::transparencySliderHeight);
    slider.onValueChange = [this] { transparencyChanged(); };
    transparencyItem.addAndMakeVisible (slider);
}

//==============================================================================
std::array<juce::Button*, 6> ControlBar::modeButtons()
{
    // The order must match buttonModes in setEditMode(), which pairs the two by index. It differs
    // from the left-to-right order in resized(), where harmony is placed with the modes and notes
    // has its own group.
    return { &pitchAmplitudeButton, &timingButton, &pitchDrawingButton, &temporaryNoteButton, &notesPlusMinusButton, &harmonyButton };
}

// Lights the button of the mode, remembers the mode for the way back from note editing, then tells
// the canvas, the side bar and the layout in turn. The refresh is requested last, once all three
// have the new mode.
void ControlBar::setEditMode (int mode)
{
    // A mode change is refused while the mouse is held over the canvas, so a gesture there ends in
    // the mode it began in. The buttons do not toggle themselves, so nothing has to be reverted.
    if (isMouseButtonHeldOver (trackPanel))
        return;

    static constexpr int buttonModes[] = { cb::pitchAmplitudeMode, cb::timingMode, cb::pitchDrawingMode,
                                           cb::temporaryNoteMode, cb::notesPlusMinusMode, cb::harmonyMode };
    const auto buttons = modeButtons();
    // The states are set silently. A mode that is not in the table would leave all six buttons
    // off.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (buttonModes[i] == mode, juce::dontSendNotification);

    // lastEditMode is never overwritten by the notes mode, so it still names the mode that was
    // left. Going from timing to notes keeps timing there and passes temporaryNotesMode on as the
    // flag; coming from harmony, the flag is false whatever temporaryNotesMode says.
    bool temporary = false;
    if (mode != cb::notesPlusMinusMode)
        lastEditMode = mode;
    else
        temporary = temporaryNotesMode && (lastEditMode == cb::pitchAmplitudeMode || lastEditMode == cb::timingMode);

    trackPanel.setEditMode (mode, temporary);

    document.sideBar.applyEditMode (mode);

    document.applyEditModeLayout (mode);
    document.triggerAsyncRefresh();
}

void ControlBar::notesPlusMinusClicked()
{
    // The click has not toggled the button, so its state is the one before the click: lit means
    // leave for the last mode, unlit means enter the notes mode.
    setEditMode (notesPlusMinusButton.getToggleState() ? lastEditMode : cb::notesPlusMinusMode);
}

// Changes texts and component IDs only; the buttons stay clickable. Each call sets both for all
// five, so switching back to enabled clears the ID again.
void ControlBar::updateTransportTooltips (bool enabled)
{
    const std::pair<juce::Button*, const char*> transport[] = {
        { &stopButton, cb::stopTooltip },       { &rewindButton, cb::rewindTooltip }, { &playButton, cb::playTooltip },
        { &forwardButton, cb::forwardTooltip }, { &cycleButton, cb::cycleTooltip },
    };
    for (const auto& [button, tooltip] : transport)
    {
        button->setTooltip (enabled ? tooltip : cb::transportUnavailableTooltip);
        button->setComponentID (enabled ? "" : cb::alwaysTooltipId);
    }
}

void ControlBar::setLevel (float level)
{
    volumeSlider.setLevel (level);
}

ControlBar::SavedState ControlBar::getSavedState() const
{
    // The values are positional and must follow the field order of SavedState. The note button
    // alone describes the view, since the line button is its opposite.
    return { cycleButton.getToggleState(), linkPlaybackButton.getToggleState(), noteViewButton.getToggleState(),
             volumeSlider.getValue() };
}

// Each part is restored in the way its listeners need. The cycle is set silently and its hook then
// called by hand, so the hook runs even when the state is unchanged. The view is set with a
// notification, which runs the click handler only if the button really changes. Linked playback
// has no listener here and is just set.
void ControlBar::restoreSavedState (const SavedState& state)
{
    cycleButton.setToggleState (state.cycle, juce::dontSendNotification);
    // The document and the time ruler take the cycle as a click would give it to them.
    if (hooks.setCycle)
        hooks.setCycle (state.cycle);
    linkPlaybackButton.setToggleState (state.linkedPlayback, juce::dontSendNotification);
    (state.noteView ? static_cast<juce::Button&> (noteViewButton) : static_cast<juce::Button&> (lineViewButton))
        .setToggleState (true, juce::sendNotification);
    // Delivered asynchronously, so the gain hook hears of the value after this method has
    // returned.
    volumeSlider.setValue (state.volume, juce::sendNotificationAsync);
}

bool ControlBar::isHostTransferShown() const
{
    // Asked afresh by both paint() and resized(), so the wider transport plate and the shift of
    // the later groups appear and disappear together.
    return isPlugin && ! hostTransferRemoved && ! document.hasAraTrack();
}

void ControlBar::removeHostTransferButton()
{
    // The flag has to be set before resized() and repaint(), which both ask isHostTransferShown().
    // Nothing in the bar clears it, so the removal is final.
    hostTransferRemoved = true;
    hostTransferButton.setVisible (false);
    removeChildComponent (&hostTransferButton);
    resized();
    repaint();
}

//==============================================================================
void ControlBar::setHistoryPopup (std::unique_ptr<HistoryPopup> popup)
{
    // The assignment below destroys the old popup, so it must first leave the desktop's listeners
    // and its parent.
    closeHistoryPopup (false);
    historyPopup = std::move (popup);
}

// Opens the popup unless it is open already or was just closed by a press on this same button. In
// that case closeHistoryPopup (true) has already switched the toggle off, and without
// historyClosedByClick the click would open the popup again at once. The flag holds for one click
// and is cleared at the end.
void ControlBar::historyButtonClicked()
{
    if (! historyButton.getToggleState() && ! historyClosedByClick && historyPopup != nullptr)
    {
        auto& popup = *historyPopup;
        juce::Desktop::getInstance().addGlobalMouseListener (&popup);
        historyButton.setToggleState (true, juce::dontSendNotification);
        // The layout is updated before the placing, which reads the popup's width.
        popup.updateLayout();

        // The popup is a child of the document, so the button's bounds are converted from the
        // bar's coordinates to the document's.
        const auto button = document.getLocalArea (this, historyButton.getBounds());
        const int rightLimit = document.getWidth() - cb::historyPopupRightMargin;
        // Aligns the popup with the button's left edge unless it would pass the right limit. With
        // the button at 700, a limit of 950 and a popup 300 wide, x is min (700, 650) = 650.
        const int x = juce::jmin (button.getX(), rightLimit - popup.getWidth());
        popup.setTopLeftPosition (x, button.getBottom());
        document.addAndMakeVisible (popup);
        popup.toFront (false);
        // Focus is taken last, as a component must be showing to receive it.
        popup.grabKeyboardFocus();
    }

    historyClosedByClick = false;
}

void ControlBar::closeHistoryPopup (bool byHistoryButton)
{
    // Having no parent means closed, so repeated calls do nothing and leave historyClosedByClick
    // as it was. Closing keeps the popup object for the next opening.
    if (historyPopup == nullptr || historyPopup->getParentComponent() == nullptr)
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (historyPopup.get());
    historyPopup->getParentComponent()->removeChildComponent (historyPopup.get());
    historyButton.setToggleState (false, juce::dontSendNotification);
    historyClosedByClick = byHistoryButton;
}

//==============================================================================
juce::DocumentWindow* ControlBar::findWindow() const
{
    // Null when no document window lies above the bar, so each caller checks the result.
    return findParentComponentOfClass<juce::DocumentWindow>();
}

void ControlBar::mouseDown (const juce::MouseEvent& event)
{
    if (isPlugin)
        return;

    // Only a press above controlsHeight arms the drag; mouseDrag() ignores a drag that began lower
    // down.
    windowDragArmed = event.position.y < (float) cb::controlsHeight;
    // The pointer's screen position, not its place in the bar: the UI scale transforms the
    // bar, so only screen distances match the window's movement.
    dragStartScreenPosition = localPointToGlobal (event.position);
    if (auto* window = findWindow())
        dragStartWindowPosition = window->getPosition();
}

void ControlBar::mouseDrag (const juce::MouseEvent& event)
{
    if (isPlugin || ! windowDragArmed)
        return;

    if (auto* window = findWindow())
    {
        // The movement is measured from the press, not from the last event, so rounding errors do
        // not add up. A window that began at (100, 100) with the pointer moved by (30.4, -5) goes
        // to (130, 95).
        const auto moved = localPointToGlobal (event.position) - dragStartScreenPosition;
        window->setTopLeftPosition (dragStartWindowPosition + moved.roundToInt());
        window->repaint();
    }
}

void ControlBar::mouseUp (const juce::MouseEvent& event)
{
    // The second click of a double click maximises the window when it is released; single clicks
    // end here.
    if (isPlugin || event.getNumberOfClicks() < 2)
        return;

    if (auto* window = findWindow())
        window->maximiseButtonPressed();
}

//==============================================================================
void ControlBar::paint (juce::Graphics& g)
{
    const auto height = (float) getHeight();
    // Both gradient points have x = 0, so the colour changes only from top to bottom, over the
    // bar's current height.
    g.setGradientFill ({ BrightnessManager::adjust (juce::Colour (cb::barTopColour)), 0.0f, 0.0f,
                         BrightnessManager::adjust (juce::Colour (cb::barBottomColour)), 0.0f, height, false });
    g.fillAll();

    const bool transfer = isHostTransferShown();
    const int o = showMenuButton ? cb::offsetWithMenu : cb::offsetWithoutMenu;
    // The transport plate makes room for the host transfer button by growing, while all the later
    // plates move right by hostTransferShift. resized() adds the same shift to its own anchor, so
    // a change to one must be matched in the other.
    const int r = cb::plateAnchor + (transfer ? cb::hostTransferShift : 0);
    const std::pair<int, int> plates[] = {
        { o + cb::transportPlateX, transfer ? cb::transportPlateWidthWithTransfer : cb::transportPlateWidth },
        { o + r + cb::modesPlateX, cb::modesPlateWidth },
        { o + r + cb::viewPlateX, cb::viewPlateWidth },
        { o + r + cb::notesPlateX, cb::notesPlateWidth },
        { o + r + cb::historyPlateX, cb::historyPlateWidth },
        { o + r + cb::bypassPlateX, cb::bypassPlateWidth },
    };

    g.setColour (BrightnessManager::adjust (juce::Colour (cb::groupPlateColour)));
    for (const auto& [x, width] : plates)
        g.fillRoundedRectangle ((float) x, (float) cb::groupPlateY, (float) width, (float) cb::groupPlateHeight, cb::groupPlateCorner);
}

void ControlBar::resized()
{
    // o moves everything on the left side for the menu button; s moves the groups after the
    // transport for the host transfer button. Hidden buttons get bounds too, which has no visible
    // effect.
    const int o = showMenuButton ? cb::offsetWithMenu : cb::offsetWithoutMenu;
    const int s = isHostTransferShown() ? cb::hostTransferShift : 0;
    const int c = cb::modeAnchor + s;
    const int y = cb::transportY, h = cb::transportHeight;

    menuButton.setBounds (cb::menuButtonX, cb::menuButtonY, cb::menuButtonSize, cb::menuButtonSize);
    stopButton.setBounds (o + cb::stopX, y, cb::stopWidth, h);
    rewindButton.setBounds (o + cb::rewindX, y, cb::rewindWidth, h);
    playButton.setBounds (o + cb::playX, cb::playY, cb::playWidth, cb::playHeight);
    forwardButton.setBounds (o + cb::forwardX, y, cb::forwardWidth, h);
    cycleButton.setBounds (o + cb::cycleX, y, cb::cycleWidth, h);
    hostTransferButton.setBounds (o + cb::hostTransferX, y, cb::hostTransferWidth, h);

    const int by = cb::groupButtonY, bh = cb::groupButtonHeight;
    // This caption is placed from o rather than from c, so it has to add s itself; the later
    // captions get it through c.
    modeCaption.setBounds (o + cb::modeCaptionX + s, cb::captionY, cb::modeCaptionWidth, cb::captionHeight);
    juce::Button* modes[] = { &pitchAmplitudeButton, &timingButton, &pitchDrawingButton, &temporaryNoteButton, &harmonyButton };
    // The modes are placed leftwards from the anchor, which holds the last one. With o + c = 200
    // and a step of 30, the five start at 80, 110, 140, 170 and 200.
    for (int i = 0; i < 5; ++i)
        modes[i]->setBounds (o + c - (4 - i) * cb::modeButtonStep, by, cb::modeButtonWidth, bh);

    viewCaption.setBounds (o + c + cb::viewCaptionX, cb::captionY, cb::viewCaptionWidth, cb::captionHeight);
    noteViewButton.setBounds (o + c + cb::noteViewX, by, cb::viewButtonWidth, bh);
    lineViewButton.setBounds (o + c + cb::lineViewX, by, cb::viewButtonWidth, bh);
    notesCaption.setBounds (o + c + cb::notesCaptionX, cb::captionY, cb::notesCaptionWidth, cb::captionHeight);
    notesPlusMinusButton.setBounds (o + c + cb::notesButtonX, by, cb::notesButtonWidth, bh);
    editCaption.setBounds (o + c + cb::editCaptionX, cb::captionY, cb::editCaptionWidth, cb::captionHeight);
    historyButton.setBounds (o + c + cb::historyButtonX, by, cb::historyButtonWidth, bh);
    bypassCaption.setBounds (o + c + cb::bypassCaptionX, cb::captionY, cb::bypassCaptionWidth, cb::captionHeight);
    bypassButton.setBounds (o + c + cb::bypassButtonX, by, cb::bypassButtonWidth, bh);

    // These two are measured from the right edge and follow the bar's width, unlike the groups
    // before them.
    volumeSlider.setBounds (getWidth() - cb::volumeFromRight, cb::volumeY, cb::volumeWidth, cb::volumeHeight);
    sideBarButton.setBounds (getWidth() - cb::sideBarButtonFromRight, cb::sideBarButtonY, cb::sideBarButtonSize, cb::sideBarButtonSize);
}

} // namespace kaloret
