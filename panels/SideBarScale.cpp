/*
 * Keeps the key and scale controls, the canvas highlight and the project's stored choice in step.
 * Toggle clicks and popup choices end in applyScale, which reads the toggles and boxes, updates
 * the canvas, refills the double-click snap list and, as its two flags ask, notifies the host and
 * writes the project properties. Previews go straight to the canvas and leave the controls alone,
 * so restoreScalePreview can rebuild the highlight from them. The box ids carry the choice, and
 * subtracting a box's first id gives the index handed to the canvas.
 */
#include "panels/SideBar.h"

#include "files/ProjectProperties.h"
#include "model/ScaleNoteNames.h"
#include "model/ScaleTables.h"
#include "panels/SideBarConstants.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace sb = sidebar;

//==============================================================================
void SideBar::connectScaleHandlers()
{
    chromaticToggle.onClick = [this] { applyScale (true, true); };
    scaleToggle.onClick = [this] { applyScale (true, true); };
    // Switching the colours changes neither key nor scale, so both the host and the project are
    // left out.
    showScaleColorsToggle.onClick = [this] { applyScale (false, false); };
    showDetectedScalesButton.onClick = [this] { openDetectedScalesChooser(); };

    for (auto* box : { &keyBox, &scaleBox })
        box->onPopupResult = [this] (int result) { scaleBoxChosen (result); };
}

void SideBar::scaleBoxChosen (int result)
{
    // Choosing a key or a scale shows scale labels; "-" leaves the label mode as it is.
    if (result > 1)
        scaleToggle.setToggleState (true, juce::sendNotificationSync);
    // Needed even after the toggle call above: if scaleToggle was already on, setToggleState fires
    // no onClick and the new key or scale would not reach the canvas.
    applyScale (true, true);
}

//==============================================================================
void SideBar::fillScaleComboBox()
{
    const bool latin = document.pitchLabelOptions.latin;
    const auto& sharpNames = latin ? solfegeSharpNoteNames : sharpNoteNames;
    const auto& flatNames = latin ? solfegeFlatNoteNames : flatNoteNames;

    // Taken before the box is cleared; it is -1 when nothing was selected yet.
    const int remembered = keyBox.getSelectedItemIndex();
    keyBox.clearScaleItems (juce::dontSendNotification);
    keyBox.addScaleItem (this, sb::noScaleId, sb::noScaleText, true);
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        const auto& sharp = sharpNames[(size_t) pitchClass];
        keyBox.addScaleItem (this, pitchClass + sb::firstKeyId, sharp, true);
        // A sharp name gets a second entry for its flat spelling, under its own id. If pitch class
        // 1 is the first sharp, index 0 is "-", 1 is pitch class 0, 2 the sharp and 3 the flat.
        if (sharp.containsChar ('#'))
            keyBox.addScaleItem (this, pitchClass + sb::firstFlatKeyId, flatNames[(size_t) pitchClass], true);
    }

    // Both name styles list the keys in one order, so the index keeps the pitch class and spelling.
    if (remembered >= 0)
        keyBox.setSelectedId (keyBox.getItemId (remembered), juce::sendNotificationAsync);

    // The scale names do not depend on the note name style, so this list is filled once and keeps
    // its selection on later calls.
    if (scaleBox.getNumItems() == 0)
    {
        scaleBox.addScaleItem (this, sb::noScaleId, sb::noScaleText, false);
        for (size_t i = 0; i < scaleTypes.size(); ++i)
            scaleBox.addScaleItem (this, (int) i + sb::firstScaleId, scaleTypes[i].name, false);
    }

    // Id 0 is JUCE's value for no selection, as on the first fill. The new id is in place at once,
    // before the listeners hear of it, so applyScale below already sees it.
    for (auto* box : { &keyBox, &scaleBox })
        if (box->getSelectedId() == 0)
            box->setSelectedId (sb::noScaleId, juce::sendNotificationAsync);

    applyScale (false, true);
}

// Gives -1 for both unless both boxes hold a real choice, so callers need to test just the key. A
// flat key yields its pitch class plus the distance between the first flat and first sharp ids,
// not a bare pitch class.
std::pair<int, int> SideBar::getSelectedScale() const
{
    const int key = keyBox.getSelectedId(), scale = scaleBox.getSelectedId();
    if (key <= sb::noScaleId || scale <= sb::noScaleId)
        return { -1, -1 };
    return { key - sb::firstKeyId, scale - sb::firstScaleId };
}

void SideBar::applyScale (bool notifyHost, bool storeToProject)
{
    const bool scaleOn = scaleToggle.getToggleState();
    const auto [key, scale] = getSelectedScale();

    bool colours = false;
    if (scaleOn && key >= 0)
    {
        canvas.setScaleHighlight (key, scale);
        colours = showScaleColorsToggle.getToggleState();
    }
    else
    {
        canvas.setScaleHighlight (-1, -1);
    }
    canvas.setShowScaleColors (colours ? 1 : 0);

    // The scale entry of the snap list is enabled by scaleToggle, so the list has to follow it
    // here.
    fillDoubleClickSnapCombo();
    document.triggerAsyncRefresh();

    showScaleColorsToggle.setEnabled (scaleOn);
    showScaleColorsToggle.setTooltip (scaleOn ? juce::String() : juce::String (sb::setScaleTooltip));
    showScaleColorsToggle.setComponentID (scaleOn ? juce::String() : juce::String (sb::alwaysTooltipId));

    if (notifyHost)
        document.notifyHostOfChange (-1, false, false);

    // Stores the raw box ids, so a "-" is recorded like any other choice. Without project
    // properties the choice is not stored.
    if (storeToProject && kind != Kind::standalone)
    {
        if (auto* properties = ProjectProperties::findForComponent (this))
        {
            properties->setValue (sb::scaleNoteProperty, keyBox.getSelectedId());
            properties->setValue (sb::scaleProperty, scaleBox.getSelectedId());
        }
    }
}

//==============================================================================
void SideBar::previewScale (int keyIndex, int scaleIndex)
{
    // -1 in either argument ends the preview, while -2 stands for the choice already in that box:
    // (-2, 3) shows scale 3 in the key of keyBox.
    if (keyIndex == -1 || scaleIndex == -1)
    {
        restoreScalePreview();
        return;
    }

    const auto current = std::make_pair (keyBox.getSelectedId() - sb::firstKeyId, scaleBox.getSelectedId() - sb::firstScaleId);
    const int key = keyIndex == -2 ? current.first : keyIndex;
    const int scale = scaleIndex == -2 ? current.second : scaleIndex;

    // With the other box at "-" there is nothing to show but the side bar's own state.
    if (key < 0 || scale < 0)
    {
        restoreScalePreview();
        return;
    }

    // A preview is coloured and highlighted whatever the two toggles say.
    canvas.setShowScaleColors (1);
    canvas.setScaleHighlight (key, scale);
}

void SideBar::restoreScalePreview()
{
    canvas.setShowScaleColors (showScaleColorsToggle.getToggleState() ? 1 : 0);
    const auto [key, scale] = getSelectedScale();
    if (scaleToggle.getToggleState() && key >= 0)
        canvas.setScaleHighlight (key, scale);
    else
        canvas.setScaleHighlight (-1, -1);
}

//==============================================================================
void SideBar::fillDoubleClickSnapCombo()
{
    const bool scaleOn = scaleToggle.getToggleState();
    const bool midiOn = midiReference.fileName.isNotEmpty() && showMidiReferenceToggle.getToggleState();
    const int previous = doubleClickSnapBox.getSelectedId();

    doubleClickSnapBox.clear (juce::dontSendNotification);
    doubleClickSnapBox.addItem (sb::snapPitchCenterText, sb::snapPitchCenterId);
    doubleClickSnapBox.addItem (sb::snapScaleText, sb::snapScaleId);
    doubleClickSnapBox.addItem (sb::snapMidiReferenceText, sb::snapMidiReferenceId);
    doubleClickSnapBox.setItemEnabled (sb::snapScaleId, scaleOn);
    doubleClickSnapBox.setItemEnabled (sb::snapMidiReferenceId, midiOn);

    // An entry whose source is off cannot stay selected: with scale snapping chosen and
    // scaleToggle switched off, the box falls back to pitch centre. The fallback notifies
    // listeners because the choice may have changed; putting the previous id back is silent.
    const bool stillValid = previous == sb::snapPitchCenterId || (previous == sb::snapScaleId && scaleOn)
                            || (previous == sb::snapMidiReferenceId && midiOn);
    if (stillValid)
        doubleClickSnapBox.setSelectedId (previous, juce::dontSendNotification);
    else
        doubleClickSnapBox.setSelectedId (sb::snapPitchCenterId, juce::sendNotificationAsync);
}

} // namespace kaloret
