/*
 * Builds the document's side bar in one of three kinds (standalone, plug-in, plug-in with a host
 * track), places its controls and draws the boxes behind its sections. The constructor goes from
 * bare controls to children, lists and handlers, then applies the global settings, copies toggle
 * states to the canvas and the document, and loads the project's shared values. Later changes to
 * either source come back through changeListenerCallback(), and hostTrackBound() converts a
 * plug-in's bar once a track is there. The view commands act on the same toggles the user clicks,
 * so both ways run the same handlers.
 */
#include "panels/SideBar.h"

#include "files/ProjectProperties.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/PreviewAutoCycleChooser.h"
#include "panels/SideBarConstants.h"
#include "platform/WrapperKind.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace sb = sidebar;

namespace
{

SideBar::Kind kindOf (const MainComponent& document)
{
    // Tested first, so the question of a host track arises only for a plug-in.
    if (document.setup.standalone)
        return SideBar::Kind::standalone;
    return document.hasAraTrack() ? SideBar::Kind::pluginWithHostTrack : SideBar::Kind::plugin;
}

void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colour (sb::textColour));
    label.setBorderSize ({ 0, 0, 0, 0 });
    // Captions let clicks through to what lies behind them. setUpControls() reverses this for the
    // two file labels.
    label.setInterceptsMouseClicks (false, false);
}

void setUpField (juce::Label& field, const juce::String& text, const juce::Font& font, juce::LookAndFeel& look)
{
    field.setText (text, juce::dontSendNotification);
    field.setFont (font);
    field.setJustificationType (juce::Justification::centred);
    // The flags mean that a single click starts editing and that text typed so far is kept, not
    // discarded, when the field loses the focus.
    field.setEditable (true, false, false);
    field.setLookAndFeel (&look);
    field.setColour (juce::Label::textColourId, juce::Colour (sb::textColour));
    field.setColour (juce::Label::textWhenEditingColourId, juce::Colour (sb::textColour));
    field.setColour (juce::Label::outlineColourId, juce::Colour (sb::fieldOutline));
    field.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (sb::fieldEditingOutline));
    field.setColour (juce::Label::backgroundColourId, juce::Colour (sb::fieldBackground));
    field.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (sb::fieldBackground));
    field.setColour (juce::TextEditor::highlightColourId, juce::Colour (sb::fieldHighlight));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colour (sb::textColour));
}

void setUpToggle (juce::ToggleButton& toggle, juce::LookAndFeel& look, bool on)
{
    toggle.setLookAndFeel (&look);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colour (sb::textColour));
    // The starting state is set silently. User clicks and perform() are what should run the
    // handlers.
    toggle.setToggleState (on, juce::dontSendNotification);
    // With this and the next line a click leaves the keyboard focus where it was.
    toggle.setWantsKeyboardFocus (false);
    toggle.setMouseClickGrabsKeyboardFocus (false);
}

void setUpSlider (juce::Slider& slider, juce::LookAndFeel& look)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, sb::sliderTextBoxWidth, sb::sliderTextBoxHeight);
    // With the wheel off, scrolling across a slider moves the side bar's parent view instead of
    // changing a value by accident.
    slider.setScrollWheelEnabled (false);
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (sb::sliderThumb));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (sb::sliderTrack));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (sb::sliderTrack));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (sb::textColour));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (sb::sliderTextOutline));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (sb::sliderTextBackground));
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (sb::sliderTextHighlight));
    slider.setColour (juce::CaretComponent::caretColourId, juce::Colour (sb::textColour));
}

} // namespace

//==============================================================================
SideBar::SideBar (MainComponent& documentToUse, TrackPanel& canvasToUse, juce::PropertiesFile* settingsFile)
    : document (documentToUse), canvas (canvasToUse), settings (settingsFile), kind (kindOf (documentToUse))
{
    // A side bar just built counts as one whose popups just closed.
    detectedScalesClosedMs = previewChooserClosedMs = popupClock->getMilliseconds();

    // Looks, texts and starting states are set here. The next call then uses kind, which the
    // initialiser list has already worked out, to pick the children.
    setUpControls();
    addChildrenForKind();

    if (kind != Kind::standalone)
    {
        // This toggle is missing from addChildrenForKind(), so here is where a plug-in's bar gets
        // it.
        addAndMakeVisible (useHostTempoToggle);
        updateTempoControls (false, false);
    }

    for (const auto* text : sb::beatTexts)
        beatTexts.add (text);
    // Menu ids start at 1 because a popup menu returns 0 when it is dismissed. The text for a
    // result is therefore beatTexts[id - 1].
    for (int i = 0; i < beatTexts.size(); ++i)
        beatMenu.addItem (i + 1, beatTexts[i]);

    fillGridComboBox (gridBox);
    gridBox.setSelectedId (1, juce::dontSendNotification);
    fillScaleComboBox();

    if (document.hostKind == HostKind::logic)
    {
        // The toggle stays in view but cannot be used in this host. Its tooltip carries the id
        // that shows it even while tooltips are off.
        followHostSelectionToggle.setEnabled (false);
        followHostSelectionToggle.setTooltip (sb::logicTooltip);
        followHostSelectionToggle.setComponentID (sb::alwaysTooltipId);
    }

    // Connected after the lists and starting states are in place, so filling them has run no
    // handler.
    connectOptionHandlers();
    connectSectionHandlers();

    // The two callbacks below use this pointer without a test, so the chooser is created before
    // they are set.
    previewChooser = std::make_unique<PreviewAutoCycleChooser> (*this, document);
    onOpenPreviewChooser = [this] { previewChooser->showBelow (previewAutoCycleButton); };
    onPreviewSettingsChanged = [this] { previewChooser->sideBarValuesChanged(); };

    // The file is not owned, so the destructor has to take this listener off again.
    if (settings != nullptr)
        settings->addChangeListener (this);

    // The argument is true for this first pass and false when changeListenerCallback() repeats it
    // after a change in the file.
    applyGlobalSettings (true);

    // The canvas mirrors the toggles from the start, whatever the settings file holds.
    canvas.snapToSemitones = snapToSemitonesToggle.getToggleState();
    canvas.drawSnapToSemitones = drawSnapToSemitonesToggle.getToggleState();
    canvas.showTrackName = showTrackNameToggle.getToggleState();
    canvas.showPitchLines = showPitchLinesToggle.getToggleState();
    document.tooltipsShown = showTooltipsToggle.getToggleState();
    document.sibilantDefault = noSibilantsToggle.getToggleState();

    // A plug-in's side bar follows the values its project shares.
    if (kind != Kind::standalone)
    {
        // Listening starts before loading, so a change made by another user of the shared values
        // is not missed in between.
        attachProjectPropertiesListener (document.getProjectIdentifier(), this);
        loadProjectProperties (false);
    }

    // Both run after the global settings and the project values are in, so they work from the
    // restored controls and not from the defaults.
    applyScale (false, false);
    applyTempoSettings (false, false);

    // This triggers resized(), which needs kind and followHostZoomShown to be settled.
    setSize (sb::width, document.getSideBarMinimumHeight());
}

SideBar::~SideBar()
{
    // Otherwise the file would go on calling a listener that no longer exists.
    if (settings != nullptr)
        settings->removeChangeListener (this);
    releaseProjectProperties (this);

}

void SideBar::setUpControls()
{
    const auto titleFont = LookFonts::arial (sb::titleFontHeight);
    const auto rowFont = LookFonts::arial (sb::rowLabelFontHeight);

    setUpLabel (timeTitle, "Time", titleFont);
    setUpLabel (pitchTitle, "Pitch", titleFont);
    setUpLabel (mainVoiceTitle, "Main Voice", titleFont);
    setUpLabel (backgroundTitle, "Background Track", titleFont);
    setUpLabel (midiTitle, "Midi Reference", titleFont);

    setUpLabel (beatLabel, "Beat", titleFont);
    setUpLabel (tempoLabel, "Tempo", titleFont);
    setUpLabel (gridLabel, "Grid", titleFont);
    setUpLabel (referenceLabel, "Reference (A4)", titleFont);
    setUpLabel (brightnessLabel, "UI Brightness", titleFont);
    setUpLabel (transposeLabel, "Transpose", titleFont);
    setUpLabel (timeOffsetLabel, "Time Offset", titleFont);
    setUpLabel (backgroundFileLabel, "-", titleFont);
    setUpLabel (midiFileLabel, "-", titleFont);
    // setUpLabel() made these labels transparent to the mouse, and a label that receives no mouse
    // events can show no tooltip and take no clicks.
    backgroundFileLabel.setInterceptsMouseClicks (true, false);
    midiFileLabel.setInterceptsMouseClicks (true, false);
    // The loaded file's path shows even while tooltips are off.
    midiFileLabel.setComponentID (sb::alwaysTooltipId);

    // This order gives the index its meaning throughout: getMainVoiceValue (0) is the pitch and
    // getMainVoiceValue (3) the pan. A larger mainVoiceCount needs a further name here.
    static const char* const mainVoiceNames[] = { "Pitch", "Formants", "Volume", "Pan" };
    for (int i = 0; i < mainVoiceCount; ++i)
        setUpLabel (mainVoiceLabels[(size_t) i], mainVoiceNames[i], rowFont);
    setUpLabel (doubleClickSnapLabel, "Double Click Snap", rowFont);
    setUpLabel (midiTrackLabel, "Track", rowFont);
    setUpLabel (backgroundPanLabel, "Pan", rowFont);

    setUpField (beatField, "4/4", LookFonts::arialWithoutKerning (sb::titleFontHeight), popupMenuLookAndFeel);
    setUpField (tempoField, "120.00", LookFonts::arialWithoutKerning (sb::titleFontHeight), popupMenuLookAndFeel);
    setUpField (referenceField, "440", titleFont, popupMenuLookAndFeel);
    setUpField (timeOffsetField, "1.1", titleFont, popupMenuLookAndFeel);
    // With a host track the beat and the tempo can be read but not typed. hostTrackBound() does
    // the same for a track that arrives later.
    if (kind == Kind::pluginWithHostTrack)
    {
        beatField.setEditable (false, false, false);
        tempoField.setEditable (false, false, false);
    }

    // Within a radio group, turning one toggle on turns the other off. perform() depends on this
    // for commands 23 to 26.
    for (auto* toggle : { &beatsToggle, &timeToggle })
        toggle->setRadioGroupId (sb::timeRadioGroup);
    for (auto* toggle : { &chromaticToggle, &scaleToggle })
        toggle->setRadioGroupId (sb::pitchRadioGroup);

    // These are the states before any stored setting is applied. Each radio pair needs exactly one
    // true: beats over time, and chromatic over scale.
    const std::pair<juce::ToggleButton*, bool> toggles[] = {
        { &beatsToggle, true },
        { &timeToggle, false },
        { &useHostTempoToggle, true },
        { &snapCycleToggle, false },
        { &chromaticToggle, true },
        { &scaleToggle, false },
        { &showScaleColorsToggle, false },
        { &snapToSemitonesToggle, false },
        { &drawSnapToSemitonesToggle, false },
        { &sibilantsEditingToggle, false },
        { &noSibilantsToggle, false },
        { &sibilantDefaultToggle, false },
        { &showFormantsToggle, false },
        { &followCursorToggle, false },
        { &followHostSelectionToggle, false },
        { &followHostZoomToggle, false },
        { &showTrackNameToggle, true },
        { &showPitchLinesToggle, false },
        { &showTooltipsToggle, true },
        { &mouseEnterFocusToggle, false },
        { &showMidiReferenceToggle, false },
    };
    for (const auto& [toggle, on] : toggles)
        setUpToggle (*toggle, buttonLookAndFeel, on);
    // This toggle is neither added by addChildrenForKind() nor placed by resized(), so its size
    // has to be set here.
    sibilantDefaultToggle.setSize (sb::sibilantDefaultItemWidth, sb::sibilantDefaultItemHeight);

    // Command 27 reads this enabled state, so its menu entry is inactive as long as the toggle is
    // disabled.
    showScaleColorsToggle.setEnabled (false);
    showDetectedScalesButton.setButtonText ("Show Detected Scales");
    showDetectedScalesButton.setEnabled (false);
    uiScaleButton.setButtonText ("Set UI Scale");
    previewAutoCycleButton.setButtonText ("Set Preview-Sound / Auto-Cycle");
    shortcutsButton.setButtonText ("Keyboard Shortcuts");
    transferFilesButton.setButtonText ("Manage Transfer-Files");
    backgroundOpenButton.setButtonText ("Open");
    midiOpenButton.setButtonText ("Open");
    midiTempoButton.setButtonText ("-");

    for (auto* box : std::initializer_list<juce::ComboBox*> { &gridBox, &keyBox, &scaleBox, &doubleClickSnapBox, &midiTrackBox })
        box->setLookAndFeel (&comboBoxLookAndFeel);

    for (auto& slider : mainVoiceSliders)
        setUpSlider (slider, sliderLookAndFeel);
    setUpSlider (brightnessSlider, sliderLookAndFeel);
    setUpSlider (backgroundPanSlider, sliderLookAndFeel);
    setUpSlider (transposeSlider, sliderLookAndFeel);

    // The range comes before the value, because a slider limits and rounds what it is given to the
    // current range and step.
    brightnessSlider.setRange (sb::brightnessMinimum, sb::brightnessMaximum, 1.0);
    brightnessSlider.setValue (0.0, juce::dontSendNotification);
    brightnessSlider.textFromValueFunction = [] (double value) { return formatBrightness (value); };
    // Assigning the function does not refresh the text box, which would go on showing the plain
    // number until the next change.
    brightnessSlider.updateText();

    backgroundPanSlider.setRange (-100.0, 100.0, 1.0);
    backgroundPanSlider.setValue (0.0, juce::dontSendNotification);

    // The MIDI section starts with these controls off and its Open button usable. The list mixes
    // several control types, so the common base type has to be written out; it could not be
    // deduced.
    for (auto* disabled : std::initializer_list<juce::Component*> { &midiTrackLabel, &midiTrackBox,
                                                                    &showMidiReferenceToggle, &transposeLabel,
                                                                    &transposeSlider, &timeOffsetLabel,
                                                                    &timeOffsetField, &midiTempoButton })
        disabled->setEnabled (false);
}

void SideBar::addChildrenForKind()
{
    const bool standalone = kind == Kind::standalone;
    const bool plugin = ! standalone;

    // Controls shared by the three kinds. drawSnapToSemitonesToggle is left out on purpose of the
    // layout: it has the same place as snapToSemitonesToggle, and both at once would overlap.
    juce::Component* always[] = {
        &timeTitle, &beatsToggle, &timeToggle, &beatLabel, &beatField, &beatMenuButton, &tempoField, &tempoLabel,
        &gridLabel, &gridBox, &snapCycleToggle,
        &pitchTitle, &chromaticToggle, &scaleToggle, &referenceLabel, &referenceField, &referenceMenuButton,
        &keyBox, &scaleBox, &showDetectedScalesButton, &showScaleColorsToggle, &snapToSemitonesToggle,
        &doubleClickSnapLabel, &doubleClickSnapBox,
        &mainVoiceTitle,
        &brightnessLabel, &brightnessSlider, &uiScaleButton, &previewAutoCycleButton, &sibilantsEditingToggle,
        &noSibilantsToggle, &sibilantDefaultsButton, &showFormantsToggle, &followCursorToggle,
        &showPitchLinesToggle, &showTooltipsToggle, &shortcutsButton,
        &midiTitle, &midiFileLabel, &midiOpenButton, &midiTrackLabel, &midiTrackBox, &showMidiReferenceToggle,
        &transposeLabel, &transposeSlider, &timeOffsetLabel, &timeOffsetField, &midiTempoButton,
    };
    for (auto* child : always)
        addAndMakeVisible (child);

    for (int i = 0; i < mainVoiceCount; ++i)
    {
        addAndMakeVisible (mainVoiceLabels[(size_t) i]);
        addAndMakeVisible (mainVoiceSliders[(size_t) i]);
    }

    if (plugin)
    {
        addAndMakeVisible (showTrackNameToggle);
        addAndMakeVisible (mouseEnterFocusToggle);
    }
    // A bar with a host track has no such button, and hostTrackBound() removes it when a track
    // arrives later.
    if (kind == Kind::plugin)
        addAndMakeVisible (transferFilesButton);
    if (kind == Kind::pluginWithHostTrack)
    {
        addAndMakeVisible (followHostSelectionToggle);
        // The answer is remembered so that resized() reserves a row exactly when the toggle was
        // added. Asking again there could give a different answer and leave a gap or an overlap.
        followHostZoomShown = showsFollowHostZoom();
        if (followHostZoomShown)
            addAndMakeVisible (followHostZoomToggle);
    }
    if (standalone)
    {
        for (auto* child : std::initializer_list<juce::Component*> { &backgroundTitle, &backgroundFileLabel,
                                                                     &backgroundOpenButton, &backgroundPanLabel,
                                                                     &backgroundPanSlider })
            addAndMakeVisible (child);
    }
}

void SideBar::hostTrackBound()
{
    // A standalone bar has no host, so its kind never changes.
    if (kind == Kind::standalone)
        return;

    // Changed before anything else, since the layout below depends on it.
    kind = Kind::pluginWithHostTrack;
    removeChildComponent (&transferFilesButton);
    beatField.setEditable (false, false, false);
    tempoField.setEditable (false, false, false);
    addAndMakeVisible (followHostSelectionToggle);
    followHostZoomShown = showsFollowHostZoom();
    if (followHostZoomShown)
        addAndMakeVisible (followHostZoomToggle);
    // The order follows the constructor: tempo controls first, then the project's values, then the
    // size.
    updateTempoControls (false, false);
    loadProjectProperties (true);
    setSize (sb::width, document.getSideBarMinimumHeight());
    // setSize() calls resized() only if the size really changes. One button has gone and new
    // toggles have come, so the rows must be placed again even when the height stays the same.
    resized();
    repaint();
}

bool SideBar::showsFollowHostZoom() const
{
    // Either sign of AAX is enough: this plug-in's own wrapper or what the bound track reports.
    // The pointer is tested because a track need not be bound.
    const bool aax = getWrapperKind() == WrapperKind::aax || (document.hostTrack != nullptr && document.hostTrack->isAaxHost());
    return aax || document.hostKind == HostKind::luna;
}

//==============================================================================
void SideBar::resized()
{
    // No position below depends on the height, so a change to the rows has to be matched by
    // document.getSideBarMinimumHeight(), from which the bar gets its height.
    const int w = getWidth();
    const bool standalone = kind == Kind::standalone;
    // The rows below the beats and time toggles are offsets from this value, which lets a plug-in
    // fit in one more row than the standalone program.
    const int a = standalone ? sb::standaloneTop : sb::pluginTop;
    const auto place = [] (juce::Component& c, int x, int y, int width, int height = sb::rowHeight) {
        c.setBounds (x, y, width, height);
    };

    place (timeTitle, 10, 10, 120);
    place (beatsToggle, 20, 38, 65);
    place (timeToggle, 90, 38, 65);
    // Stands in the extra row of a plug-in: there a equals pluginTop, and the beat row follows 35
    // pixels lower. The standalone program places it too, but never adds it as a child.
    place (useHostTempoToggle, 20, sb::pluginTop, 170);
    place (beatLabel, 20, a + 35, 38);
    place (beatField, 58, a + 34, 38);
    place (beatMenuButton, 100, a + 34, 18);
    place (tempoLabel, 128, a + 35, 48);
    place (tempoField, 176, a + 34, 44);
    place (gridLabel, 20, a + 68, 38);
    place (gridBox, 58, a + 68, 64);
    place (snapCycleToggle, 130, a + 68, w - 144);

    place (pitchTitle, 10, a + 114, 120);
    place (chromaticToggle, 20, a + 142, 90);
    place (scaleToggle, 115, a + 142, 65);
    place (referenceLabel, 20, a + 176, 100);
    place (referenceField, w - 92, a + 177, 50);
    place (referenceMenuButton, w - 38, a + 177, 18);
    place (keyBox, 22, a + 210, 60);
    place (scaleBox, w - 148, a + 210, 128);
    place (showDetectedScalesButton, 22, a + 242, w - 42, sb::wideRowHeight);
    place (showScaleColorsToggle, 20, a + 274, 150, sb::wideRowHeight);
    place (snapToSemitonesToggle, 20, a + 302, 150, sb::wideRowHeight);
    // Deliberately the same position as the toggle above. Of these two, addChildrenForKind() adds
    // snapToSemitonesToggle.
    place (drawSnapToSemitonesToggle, 20, a + 302, 195, sb::wideRowHeight);
    place (doubleClickSnapLabel, 19, a + 332, 100, sb::wideRowHeight);
    place (doubleClickSnapBox, 122, a + 332, w - 142, sb::wideRowHeight);

    place (mainVoiceTitle, 10, a + 378, 120);
    // Label and slider repeat every 36 pixels, the slider 16 below its label. For index 3 that is
    // a + 516 and a + 532.
    for (int i = 0; i < mainVoiceCount; ++i)
    {
        place (mainVoiceLabels[(size_t) i], 20, a + 408 + 36 * i, 150);
        place (mainVoiceSliders[(size_t) i], 20, a + 424 + 36 * i, w - 40);
    }

    place (brightnessLabel, 12, a + 574, 150);
    place (brightnessSlider, 14, a + 592, w - 34);
    place (uiScaleButton, 17, a + 624, w - 37);
    place (previewAutoCycleButton, 17, a + 654, w - 37);
    place (sibilantsEditingToggle, 14, a + 688, 130);
    place (noSibilantsToggle, 14, a + 714, 180);
    place (sibilantDefaultsButton, 200, a + 713, 18);
    place (showFormantsToggle, 14, a + 740, 125);
    place (followCursorToggle, 14, a + 766, 115);

    // From here the rows differ by kind, so a running position replaces the fixed offsets. The
    // pitch-lines toggle stands at a + 792 in the standalone program, and three steps lower in a
    // bar with a host track and the zoom toggle.
    int y = a + 792;
    if (kind == Kind::pluginWithHostTrack)
    {
        place (followHostSelectionToggle, 14, y, 185);
        y += sb::optionRowStep;
        if (followHostZoomShown)
        {
            place (followHostZoomToggle, 14, y, 185);
            y += sb::optionRowStep;
        }
    }
    if (! standalone)
    {
        place (showTrackNameToggle, 14, y, 135);
        y += sb::optionRowStep;
    }
    place (showPitchLinesToggle, 14, y, 135);
    y += sb::optionRowStep;
    place (showTooltipsToggle, 14, y, 115);
    // Keeps the top of the last option row: the tooltips toggle in the standalone program, the
    // focus toggle in a plug-in.
    int c = y;
    if (! standalone)
    {
        y += sb::optionRowStep;
        place (mouseEnterFocusToggle, 14, y, 200);
        c = y;
    }

    // The top of the last button row, on which the MIDI and background sections hang. A plug-in
    // without a host track has one more button, which moves it from c + 32 to c + 60.
    int d = c + 32;
    place (shortcutsButton, 17, d, w - 37);
    if (kind == Kind::plugin)
    {
        d = c + 60;
        place (transferFilesButton, 17, d, w - 37);
    }

    place (midiTitle, 10, d + 34, 150);
    place (midiFileLabel, 18, d + 62, 150);
    place (midiOpenButton, w - 72, d + 62, 52);
    place (midiTrackLabel, 18, d + 89, 50);
    place (midiTrackBox, 70, d + 89, w - 90);
    place (showMidiReferenceToggle, 18, d + 116, 160);
    place (transposeLabel, 18, d + 143, 70);
    place (transposeSlider, 20, d + 159, w - 42);
    place (timeOffsetLabel, 18, d + 183, 70);
    place (timeOffsetField, w - 72, d + 183, 50);
    place (midiTempoButton, 20, d + 209, w - 40);

    // Placed for any kind, though only the standalone bar has these controls as children.
    place (backgroundTitle, 10, d + 255, 150);
    place (backgroundFileLabel, 20, d + 283, 150);
    place (backgroundOpenButton, w - 72, d + 283, 52);
    place (backgroundPanLabel, 20, d + 311, 150);
    place (backgroundPanSlider, 20, d + 327, w - 40);
}

void SideBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (BrightnessManager::adjust (juce::Colour (sb::gradientTop)), 0.0f,
                                                       BrightnessManager::adjust (juce::Colour (sb::gradientBottom)),
                                                       (float) getHeight()));
    g.fillRoundedRectangle (bounds, sb::cornerSize);

    // Each box is measured from controls already placed, from 2 pixels below the title to 8 below
    // the last control. A control added at the end of a section must be named in the calls below,
    // or the box stops short of it.
    const auto section = [&] (const juce::Component& title, const juce::Component& last) {
        const float top = (float) title.getBottom() + 2.0f;
        const auto box = juce::Rectangle<float> (13.0f, top, (float) getWidth() - 26.0f,
                                                 (float) last.getBottom() + 8.0f - top);
        g.setColour (BrightnessManager::adjust (juce::Colour (sb::sectionFill)));
        g.fillRoundedRectangle (box, sb::sectionCornerSize);
        g.setColour (BrightnessManager::adjust (juce::Colour (sb::sectionOutline)));
        g.drawRoundedRectangle (box, sb::sectionCornerSize, sb::sectionLineThickness);
    };
    section (timeTitle, gridBox);
    section (pitchTitle, doubleClickSnapBox);
    section (mainVoiceTitle, mainVoiceSliders.back());
    section (midiTitle, midiTempoButton);
    // Without this test a plug-in would draw an empty box, since the background controls have
    // bounds there but are not shown.
    if (kind == Kind::standalone)
        section (backgroundTitle, backgroundPanSlider);
}

void SideBar::paintOverChildren (juce::Graphics& g)
{
    auto* parent = getParentComponent();
    // The frame is measured against the parent, so a bar without one gets none.
    if (parent == nullptr)
        return;

    g.setColour (BrightnessManager::adjust (juce::Colour (sb::frameOutline)));
    // The frame follows the parent's visible height and not the bar's own. With the bar scrolled
    // to y = -200 in a parent 600 high, it runs from 200 to 800 in the bar's coordinates and so
    // stays still on the screen.
    g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, (float) -getY(), (float) getWidth(), (float) parent->getHeight()),
                            sb::cornerSize, 1.0f);
}

//==============================================================================
void SideBar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    // The sender is told apart by its address. The settings file brings the global options, and
    // the project's shared properties bring the project values; any other sender is ignored.
    if (settings != nullptr && source == settings)
        applyGlobalSettings (false);
    else if (auto* properties = ProjectProperties::findForComponent (this);
             properties != nullptr && source == properties)
        loadProjectProperties (true);
}

void SideBar::fillGridComboBox (juce::ComboBox& box)
{
    // Items are added without clearing, so a box may be passed here once; a second call would
    // repeat the ids.
    for (const auto& item : sb::gridItems)
        box.addItem (item.text, item.id);
}

//==============================================================================
juce::ToggleButton* SideBar::findCommandToggle (int commandID)
{
    // The one link between command ids and toggles. An id outside 23 to 32 gives null, which
    // getCommandInfo() and perform() both test for. Ids 23 to 26 must stay with the radio toggles,
    // because perform() treats that range differently.
    switch (commandID)
    {
        case 23: return &timeToggle;
        case 24: return &beatsToggle;
        case 25: return &chromaticToggle;
        case 26: return &scaleToggle;
        case 27: return &showScaleColorsToggle;
        case 28: return &showFormantsToggle;
        case 29: return &showTooltipsToggle;
        case 30: return &showPitchLinesToggle;
        case 31: return &showMidiReferenceToggle;
        case 32: return &showTrackNameToggle;
        default: return nullptr;
    }
}

void SideBar::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // The track name command is left out in the standalone program, where its toggle is not shown.
    for (const auto& command : sb::viewCommands)
        if (command.id != sb::trackNameCommand || kind != Kind::standalone)
            commands.add (command.id);
}

void SideBar::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    auto* toggle = findCommandToggle (commandID);
    if (toggle == nullptr)
        return;

    // The menu text comes from the same table as the list of commands, so a new command needs an
    // entry there as well as a case in findCommandToggle().
    for (const auto& command : sb::viewCommands)
        if (command.id == commandID)
            result.setInfo (command.name, {}, "View", 0);

    result.setTicked (toggle->getToggleState());
    // An open overlay makes all view commands inactive, so the keyboard cannot change the view
    // behind it.
    bool active = ! document.overlayOpen;
    // Scale colours and the MIDI reference have toggles that can be disabled. Their commands must
    // follow, or a shortcut could switch what the button refuses.
    if (commandID == 27 || commandID == 31)
        active = active && toggle->isEnabled();
    result.setActive (active);
}

bool SideBar::perform (const InvocationInfo& info)
{
    if (auto* toggle = findCommandToggle (info.commandID))
    {
        // Ids up to 26 choose one side of a radio pair, so they turn it on; flipping the lit one
        // would leave neither selected. The others flip: command 29 hides tooltips that are shown
        // and shows them when hidden.
        const bool on = info.commandID <= 26 ? true : ! toggle->getToggleState();
        // The notification runs the toggle's handler as a click would. Choosing a radio toggle
        // that is already on changes nothing and sends nothing.
        toggle->setToggleState (on, juce::sendNotification);
    }
    // An unknown id is reported as handled too.
    return true;
}

//==============================================================================
float SideBar::getMainVoiceValue (int index) const
{
    // An index outside the four sliders reads as 0 and never reaches the array.
    if (index < 0 || index >= mainVoiceCount)
        return 0.0f;
    return (float) mainVoiceSliders[(size_t) index].getValue();
}

void SideBar::storeBool (const char* key, bool value)
{
    // Without a settings file the choice lasts only as long as the control that shows it.
    if (settings != nullptr)
        settings->setValue (key, value);
}

void SideBar::rebuildCommandTable()
{
    document.rebuildCommandTableWhenBuilt();
}

} // namespace kaloret
