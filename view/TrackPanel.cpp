/*
 * Builds the editing canvas and keeps its controls, view settings and edit mode in step. The
 * constructor wires sliders, buttons and hooks, then reads the settings file, whose later change
 * messages lead back to the same reading method. Because the canvas itself is what scrolls, each
 * move or parent resize recomputes one overlay layout from the canvas's position, its parent's
 * bounds, the mode and the visible buttons, and places the controls from it. A mode change
 * therefore sets the mode and button visibility before it lays out the overlays. Changes that
 * listeners must see set a flag and then send a broadcast.
 */
#include "view/TrackPanel.h"

#include "engine/document/TrackChooserRegistry.h"
#include "engine/dsp/Windows.h"
#include "look/LookFonts.h"
#include "model/EditModel.h"
#include "panels/ControlBarConstants.h"
#include "panels/VerticalZoomOptions.h"
#include "view/HandleDrag.h"
#include "view/MainComponent.h"
#include "view/TrackChooserOpener.h"
#include "view/TrackPanelOverlayLayout.h"

namespace kaloret
{

namespace vc = viewconstants;

// The document and the edit model are dereferenced here, so neither may be null and the document's
// standalone flag must already be set. Only the settings file is checked for null.
TrackPanel::TrackPanel (MainComponent* owner, EditModel* model, juce::Viewport* view, juce::PropertiesFile* settingsFile)
    : document (owner), editModel (model), viewport (view), settings (settingsFile)
{
    magZoomSliderLookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (vc::magZoomThumbColour));
    magZoomSliderLookAndFeel.setColour (juce::Slider::backgroundColourId, juce::Colour (vc::magZoomBackgroundColour));
    magZoomSliderLookAndFeel.setColour (juce::Slider::trackColourId, juce::Colour (vc::magZoomTrackColour));
    overtoneMagSliderLookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (vc::overtoneMagThumbColour));
    overtoneMagSliderLookAndFeel.setColour (juce::Slider::backgroundColourId, juce::Colour (vc::overtoneMagBackgroundColour));
    overtoneMagSliderLookAndFeel.setColour (juce::Slider::trackColourId, juce::Colour (vc::overtoneMagTrackColour));
    crossFaderLookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colour (vc::crossFaderThumbColour));
    crossFaderLookAndFeel.setColour (juce::Slider::backgroundColourId, juce::Colour (vc::crossFaderBackgroundColour));

    setUpSliders (document->standalone);
    setUpButtons();

    addAndMakeVisible (horizontalZoomSlider);
    addAndMakeVisible (verticalZoomSlider);
    addAndMakeVisible (amplitudeZoomSlider);
    addAndMakeVisible (verticalAutoZoomButton);
    addAndMakeVisible (overtoneMagSlider);
    addAndMakeVisible (crossFaderSlider);
    addAndMakeVisible (autoPitchCorrectButton);
    // Added hidden because the canvas starts in edit mode 0, which shows the pitch button;
    // setEditMode swaps the two.
    addChildComponent (autoTimeCorrectButton);
    addAndMakeVisible (overviewButton);
    if (! document->standalone)
        addChildComponent (trackChooserButton);
    overtoneMagSlider.setVisible (false);
    magSwitchButton.setVisible (false);
    // The cross-fader mixes a background track, which a new document does not have.
    crossFaderSlider.setVisible (false);

    lasso.setLookAndFeel (&lassoLookAndFeel);
    lasso.setColour (juce::LassoComponent<int>::lassoFillColourId, juce::Colour (vc::lassoFillColour).withAlpha (vc::lassoFillAlpha));
    lasso.setColour (juce::LassoComponent<int>::lassoOutlineColourId, juce::Colour (vc::lassoOutlineColour));

    harmonyRow = 0;
    harmonyColour = juce::Colour (vc::firstHarmonyColour);
    repaint();
    updateSize();
    noteShadingWindow = makeHannWindow (vc::noteShadingWindowSize, false);
    labelFont = LookFonts::arial (vc::valueLabelFontHeight);

    addChildComponent (clipOrderButton);
    addChildComponent (editControlBar);
    addChildComponent (harmonyControlBar);
    // The history index is -1 before the first stroke, so index 0 already means that one stroke is
    // pending.
    editControlBar.hooks.hasPendingStrokes = [this] { return drawingHistoryIndex >= 0; };
    // The drawing is applied before the buttons update, so that they show the state after the
    // commit.
    editControlBar.hooks.commitPendingDrawing = [this] { applyPendingDrawing(); editControlBar.updateButtons(); };
    editControlBar.hooks.refreshEditState = [this] { refreshEditState(); editControlBar.updateButtons(); };
    // Runs after an undo or redo step inside the pending drawing. Both arguments are false: the
    // step must neither add a new entry to the history it is walking through nor commit the
    // drawing as an undo step. The note boxes are rebuilt afterwards because they depend on the
    // curves just written.
    onDrawingHistoryChanged = [this] { layoutDrawingPoints(); applyPitchDrawing (false, false); rebuildNoteBoxes(); repaint(); };
    clipOrderMenu.setLookAndFeel (&popupMenuLookAndFeel);
    verticalZoomSlider.setTooltip (vc::verticalZoomTooltip);
    horizontalZoomSlider.setTooltip (vc::horizontalZoomTooltip);
    amplitudeZoomSlider.setTooltip (vc::amplitudeZoomTooltip);
    verticalAutoZoomButton.setTooltip (vc::verticalAutoZoomTooltip);
    autoPitchCorrectButton.setTooltip (vc::autoPitchCorrectTooltip);
    autoTimeCorrectButton.setTooltip (vc::autoTimeCorrectTooltip);
    overviewButton.setTooltip (vc::overviewTooltip);
    clipOrderButton.setTooltip (vc::clipOrderTooltip);
    trackChooserButton.setTooltip (vc::trackChooserTooltip);
    setTooltip ({});

    autoZoomOptionsLabel.setText (vc::autoZoomOptionsLabelText, juce::dontSendNotification);
    autoZoomOptionsLabel.setFont (LookFonts::arial (vc::autoZoomOptionsLabelFontHeight));
    autoZoomOptionsLabel.setColour (juce::Label::textColourId, juce::Colour (vc::autoZoomOptionsLabelColour));
    for (size_t i = 0; i < autoZoomOptionToggles.size(); ++i)
    {
        auto& toggle = autoZoomOptionToggles[i];
        toggle.setButtonText (vc::autoZoomOptionTexts[i]);
        toggle.setLookAndFeel (&sideBarButtonLookAndFeel);
        toggle.onClick = [this] { storeAutoZoomOptions(); };
        // The pointers stay valid for the canvas's lifetime, since the toggles live in a
        // fixed-size array member that never reallocates.
        autoZoomOptions.push_back (&toggle);
    }

    // Pictures of reference notes keep the colours they were drawn with.
    onNoteColoursChanged = [this] { referenceTracks.clear(); };
    onDoubleClickCorrection = [this] (int placementId) { correctAfterDoubleClick (placementId); };

    // The document's host track fields are made after its canvas, so this first refresh
    // leaves the name tab alone.
    showTrackChooserButton();
    // The clip order matters only where clips overlap, so the button stays hidden while there are
    // no overlap ranges.
    clipOrderButton.setVisible (! editModel->overlapRanges.empty());

    if (settings != nullptr)
        settings->addChangeListener (this);
    // Comes last because it reaches into the toggles and the edit bar, which must be set up by
    // then. Registering as a listener reports later changes only, so the stored values need this
    // first read.
    readViewSettings();
}

TrackPanel::~TrackPanel()
{
    // The file may outlive the canvas, and a listener left registered would be called through a
    // dangling pointer.
    if (settings != nullptr)
        settings->removeChangeListener (this);

    stopTimer (vc::zoomAnimationTimerId);
    // Controls and menus let go of their looks here, while both sides still exist, so that no
    // control refers to a look during the destruction of the members.
    for (auto& toggle : autoZoomOptionToggles)
        toggle.setLookAndFeel (nullptr);
    clipOrderMenu.setLookAndFeel (nullptr);
    lasso.setLookAndFeel (nullptr);
    for (auto* slider : { &verticalZoomSlider, &horizontalZoomSlider, &amplitudeZoomSlider, &overtoneMagSlider, &crossFaderSlider })
        slider->setLookAndFeel (nullptr);
}

// Sets style, range and callback before the start values, so that each value is limited to its
// final range and its change reaches applyZoom.
void TrackPanel::setUpSliders (bool standalone)
{
    // With both arguments false a zoom by slider keeps the centre of the visible area in place,
    // not the pointer's position.
    const auto zoomOnChange = [this] { applyZoom (false, false); };

    verticalZoomSlider.setSliderStyle (juce::Slider::LinearVertical);
    verticalZoomSlider.setRange (0.0, vc::zoomSliderMaximum, vc::verticalZoomInterval);
    horizontalZoomSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    horizontalZoomSlider.setRange (0.0, vc::zoomSliderMaximum, vc::horizontalZoomInterval);
    amplitudeZoomSlider.setSliderStyle (juce::Slider::LinearVertical);
    amplitudeZoomSlider.setRange (0.0, vc::zoomSliderMaximum, vc::amplitudeZoomInterval);

    for (auto* slider : { &verticalZoomSlider, &horizontalZoomSlider, &amplitudeZoomSlider })
    {
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->onValueChange = zoomOnChange;
    }

    verticalZoomSlider.setLookAndFeel (&zoomSliderLookAndFeel);
    horizontalZoomSlider.setLookAndFeel (&zoomSliderLookAndFeel);
    amplitudeZoomSlider.setLookAndFeel (&magZoomSliderLookAndFeel);

    // The start values are sent asynchronously: applyZoom then runs from the message loop, once
    // the constructor has finished, and not on a half-built canvas.
    verticalZoomSlider.setValue (standalone ? vc::verticalZoomStartStandalone : vc::verticalZoomStartPlugin,
                                 juce::sendNotificationAsync);
    horizontalZoomSlider.setValue (standalone ? vc::horizontalZoomStartStandalone : vc::horizontalZoomStartPlugin,
                                   juce::sendNotificationAsync);
    amplitudeZoomSlider.setValue (vc::amplitudeZoomStart, juce::sendNotificationAsync);

    overtoneMagSlider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    overtoneMagSlider.setRange (0.0, vc::overtoneMagMaximum, 1.0);
    overtoneMagSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    overtoneMagSlider.setLookAndFeel (&overtoneMagSliderLookAndFeel);
    // A two-value slider has no single value, so its thumbs are set as a pair, which needs the
    // style set above. They start at the two ends and so cover the whole range.
    overtoneMagSlider.setMinAndMaxValues (0.0, vc::overtoneMagMaximum, juce::dontSendNotification);

    crossFaderSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // The range is symmetric, so the slider's initial value of 0 is its middle, and the interval
    // of 1 gives whole steps.
    crossFaderSlider.setRange (-vc::crossFaderLimit, vc::crossFaderLimit, 1.0);
    crossFaderSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    crossFaderSlider.setLookAndFeel (&crossFaderLookAndFeel);
}

void TrackPanel::setUpButtons()
{
    verticalAutoZoomButton.onClick = [this] { autoZoomVertically(); };
    verticalAutoZoomButton.onOptionsRequested = [this] { VerticalZoomOptions::show (*this); };
    autoPitchCorrectButton.onClick = [this] { showAutoPitchCorrectPanel(); };
    autoTimeCorrectButton.onClick = [this] { showAutoTimeCorrectPanel(); };
    overviewButton.onClick = [this] { document->setShowOverview (overviewButton.getToggleState()); };
    clipOrderButton.onClick = [this] { showClipOrderMenu(); };
    trackChooserButton.onClick = [this]
    {
        // The opener is looked up at each click, because the canvas has no parents yet when this
        // handler is installed and may later sit in another window.
        if (auto* opener = findParentComponentOfClass<TrackChooserOpener>())
            opener->openTrackChooserFromButton();
    };
    // The position is ignored: the menu opens at the mouse and takes its note from the hover
    // state.
    onNoteContextMenu = [this] (juce::Point<int>) { showNoteContextMenu(); };
}

//==============================================================================
void TrackPanel::runUpdateOnMessageThread (MainComponent& target)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        target.trackPanel.updateTrackChooserButton();
        return;
    }

    juce::MessageManager::callAsync ([safe = target.getSafePointer()]
                                     {
                                         if (auto* alive = safe.getComponent())
                                             alive->trackPanel.updateTrackChooserButton();
                                     });
}

void TrackPanel::updateTrackChooserButton()
{
    // The host's name and colour of the track the document sits on, for its name tab.
    hostTrackName = document->standalone ? juce::String() : document->hostTrackName;
    // A default colour is fully transparent, and alpha 0 stands for no track colour. The plug-in
    // pointer is tested because a document can lack one even when it is not standalone.
    hostTrackColour = ! document->standalone && document->pluginBase != nullptr
                          ? juce::Colour (document->pluginBase->getTrackColour())
                          : juce::Colour();
    showTrackChooserButton();
}

// The part of the refresh that needs no host track fields, which lets the constructor call it
// before the document has made them.
void TrackPanel::showTrackChooserButton()
{
    trackChooserButton.setVisible (! document->standalone && hasTrackChooserRows (document->getProjectIdentifier()));
    trackChooserButtonVisible = trackChooserButton.isVisible();
    // The length must be current before updateSize, which derives the canvas's width from it.
    updateTimelineLength();
    updateSize();
    repaint();
}

//==============================================================================
void TrackPanel::readViewSettings()
{
    if (settings == nullptr)
        return;

    if (settings->containsKey (vc::verticalAutoZoomKey))
    {
        const auto text = settings->getValue (vc::verticalAutoZoomKey);
        // Skips the toggles when they already match, as they do when the change came from a click
        // on one of them.
        if (text != getVerticalAutoZoomOptions())
            applyVerticalAutoZoomOptions (text);
    }

    if (settings->containsKey (controlbarconstants::freeDrawEditModeKey))
        editControlBar.applyStoredDrawingTool (settings->getIntValue (controlbarconstants::freeDrawEditModeKey));

    // A key that is missing leaves the flag as it is, so the member's initial value serves as the
    // default.
    const auto readFlag = [this] (const char* key, bool& flag)
    {
        if (settings->containsKey (key))
            flag = settings->getBoolValue (key);
    };

    readFlag (vc::doubleClickPreviewSoundKey, doubleClickPreviewSound);
    readFlag (vc::timingModeHidePitchTrackKey, timingModeHidePitchTrack);

    // The old value is kept so that listeners of the view, such as the overview, are told only
    // when the note colours really switched.
    const bool noNoteColours = timingModeNoNoteColors;
    readFlag (vc::timingModeNoNoteColorsKey, timingModeNoNoteColors);
    if (timingModeNoNoteColors != noNoteColours)
        sendViewChanged();

    readFlag (vc::drawingSineModeShowOriginalPitchTrackKey, drawingSineModeShowOriginalPitchTrack);
    readFlag (vc::followCursorForwardOnlyKey, followCursorForwardOnly);
    readFlag (vc::zoomToMousePositionKey, zoomToMousePosition);

    repaint();
}

juce::String TrackPanel::getVerticalAutoZoomOptions() const
{
    AutoZoomOptions::States states {};
    for (size_t i = 0; i < states.size(); ++i)
        states[i] = autoZoomOptionToggles[i].getToggleState();

    return AutoZoomOptions::toText (states);
}

void TrackPanel::applyVerticalAutoZoomOptions (const juce::String& text)
{
    const auto states = AutoZoomOptions::fromText (text);
    // No notification is sent, so setting the toggles does not run their onClick and write the
    // text back to the settings.
    for (size_t i = 0; i < states.size(); ++i)
        autoZoomOptionToggles[i].setToggleState (states[i], juce::dontSendNotification);
}

bool TrackPanel::isAutoZoomOptionOn (int option) const
{
    // An index outside the array counts as an option that is off, so callers need not check it;
    // the range test must stand before the access.
    return option >= 0 && option < (int) autoZoomOptionToggles.size()
        && autoZoomOptionToggles[(size_t) option].getToggleState();
}

void TrackPanel::storeAutoZoomOptions()
{
    // Writing a changed value makes the file send a change message, which comes back to
    // changeListenerCallback and finds the toggles already in agreement.
    if (settings != nullptr)
        settings->setValue (vc::verticalAutoZoomKey, getVerticalAutoZoomOptions());
}

void TrackPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == settings)
        readViewSettings();
}

//==============================================================================
TrackPanelOverlayLayout TrackPanel::computeOverlayLayout() const
{
    TrackPanelOverlayLayout::Input in;
    // Inside a viewport the canvas's position is the negated scroll offset: scrolled 300 px to the
    // right it lies at x = -300, and the visible area begins at x = 300 of the canvas. Without a
    // parent the bounds stay as the input's default.
    in.panelPosition = getPosition();
    if (auto* parent = getParentComponent())
        in.parentBounds = parent->getBounds();
    in.editMode = editMode;
    // The layout depends on the buttons' current visibility, so whoever changes it must lay out
    // the overlays afterwards.
    in.correctionButtonVisible = autoPitchCorrectButton.isVisible() || autoTimeCorrectButton.isVisible();
    in.hasBackgroundTrack = document->hasBackgroundTrack();
    return TrackPanelOverlayLayout::compute (in);
}

void TrackPanel::layoutOverlayControls()
{
    const auto layout = computeOverlayLayout();

    // The three buttons share one place; setEditMode keeps at most one of them visible, for modes
    // 0, 1 and 5.
    autoPitchCorrectButton.setBounds (layout.correctionButton);
    autoTimeCorrectButton.setBounds (layout.correctionButton);
    magSwitchButton.setBounds (layout.correctionButton);
    horizontalZoomSlider.setBounds (layout.horizontalZoom);
    verticalZoomSlider.setBounds (layout.verticalZoom);
    verticalZoomSlider.setVisible (layout.verticalZoomVisible);
    amplitudeZoomSlider.setBounds (layout.amplitudeZoom);
    amplitudeZoomSlider.setVisible (layout.amplitudeZoomVisible);
    overtoneMagSlider.setBounds (layout.overtoneMag);
    verticalAutoZoomButton.setBounds (layout.verticalAutoZoom);
    crossFaderSlider.setVisible (layout.crossFaderVisible);
    if (layout.crossFaderVisible)
        crossFaderSlider.setBounds (layout.crossFader);
    clipOrderButton.setBounds (layout.clipOrder);
    overviewButton.setBounds (layout.overviewButton);
    trackChooserButton.setBounds (layout.trackChooser);
    placeCorrectionPanel();
}

void TrackPanel::updateModeOverlayButton()
{
    const auto layout = computeOverlayLayout();
    editControlBar.setVisible (layout.editBarVisible);
    // A hidden bar keeps its last bounds and is placed again when it next shows.
    if (layout.editBarVisible)
        editControlBar.setBounds (layout.editBar);
    editControlBar.updateButtons();
}

void TrackPanel::updateHarmonyControlBar()
{
    const auto layout = computeOverlayLayout();
    harmonyControlBar.setVisible (layout.harmonyBarVisible);
    if (layout.harmonyBarVisible)
        harmonyControlBar.setBounds (layout.harmonyBar);
}

// Scrolling moves the canvas under its viewport, and its child controls with it, so they are put
// back into the visible area on each move.
void TrackPanel::moved()
{
    layoutOverlayControls();
    updateModeOverlayButton();
    updateHarmonyControlBar();
    // A scroll drops the shaded range, unless the pointer rests on the button that shows it.
    if (hoveredHandle != HandleDrag::previewButton && hoveredHandle != HandleDrag::cycleButton)
        clearHighlightRange();
    // The time of the move is kept so that other code can tell how long the canvas has been at
    // rest.
    lastMoveTimeMs = (double) clock->getMilliseconds();
}

void TrackPanel::parentSizeChanged()
{
    // A resize of the parent changes the visible area without moving the canvas, so moved() cannot
    // be relied on to place the controls. The highlighted range is kept here, unlike on a scroll.
    layoutOverlayControls();
    updateModeOverlayButton();
    updateHarmonyControlBar();
}

void TrackPanel::mouseEnter (const juce::MouseEvent&)
{
    updateMouseCursor();
}

void TrackPanel::mouseExit (const juce::MouseEvent&)
{
    lastMousePosition = { -1, -1 };
    // An index of -1 means none, and so do the negative times below, so nothing stays marked once
    // the pointer has left.
    hoveredBoundary = hoveredNote = hoveredColumnBoxIndex = mergeCandidate = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    hoverRange = { -1.0f, -1.0f };
    hoverTime = -1.0f;
    repaint();
}

void TrackPanel::updateMouseCursor()
{
    setMouseCursor (viewDragKeyHeld || viewDragActive ? juce::MouseCursor::DraggingHandCursor
                                                      : juce::MouseCursor::NormalCursor);
}

//==============================================================================
void TrackPanel::setEditMode (int mode, bool temporary)
{
    // The edit state is brought in line with the model here once the tools need it.
    cancelCorrectionDialogs();
    // Set only after the correction dialogs are cancelled, so that their previews are taken back
    // while the old mode still holds.
    editMode = mode;
    temporaryEditMode = temporary;
    hoveredNote = hoveredColumnBoxIndex = hoveredBoundary = hoveredHandle = draggedHandle = -1;
    temporaryNoteActive = false;
    // Leaving the Pitch Drawing mode takes uncommitted strokes out of the curves; entering mode 2
    // again while in it keeps them.
    if (mode != 2)
        discardPendingDrawing();

    updateModeOverlayButton();
    updateHarmonyControlBar();

    overtoneMagSlider.setVisible (mode == 5);
    autoPitchCorrectButton.setVisible (mode == 0);
    autoTimeCorrectButton.setVisible (mode == 1);
    magSwitchButton.setVisible (mode == 5);

    // Modes 0, 1 and 4 work on selected notes, so the selection survives a switch among them.
    if (mode != 0 && mode != 1 && mode != 4)
        selectedNotes.deselectAll();

    setTooltip ({});
    hoverRange = { -1.0f, -1.0f };
    hoverTime = -1.0f;
    // Must follow the visibility changes above, because the layout reads whether a correction
    // button shows.
    layoutOverlayControls();
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // The qualified name picks the base class's method, which this class hides with its own of the
    // same name; it makes the new cursor show at once without waiting for the mouse to move.
    juce::Component::updateMouseCursor();
    repaint();
}

void TrackPanel::setDisplayOption (bool lineModeOn, bool relativeToNote)
{
    lineMode = lineModeOn;
    layoutDrawingPoints();
    // The model takes the new setting before the loop, so that each note is recomputed under it
    // and not under the old one.
    editModel->colorRelativeToNote = relativeToNote;
    for (auto& [id, model] : editModel->noteModels)
        if (model != nullptr)
            model->updateNoteDeviation (-1, -1);

    colourRelativeToNote = relativeToNote;
    repaint();
    sendViewChanged();
}

void TrackPanel::setMidiNotesToFront (bool inFront)
{
    // The exchange returns the previous value, so repeated calls while the key is held do not
    // repaint again.
    if (std::exchange (midiNotesToFront, inFront) != inFront)
        repaint();
}

void TrackPanel::validateCurrentClip()
{
    const auto& placements = editModel->placements;
    // Without placements the old id stays, so currentPlacement may name one that no longer exists
    // and must be looked up before use.
    if (placements.count (currentPlacement) == 0 && ! placements.empty())
        currentPlacement = placements.begin()->first;
}

void TrackPanel::sendViewChanged()
{
    // The flag is set before the message so that a listener finds it set. The message is delivered
    // later on the message thread, and several sent before then arrive as one.
    viewChanged = true;
    viewChangedBroadcaster.sendChangeMessage();
}

} // namespace kaloret
