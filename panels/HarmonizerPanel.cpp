/*
 * Keeps three lists in step by position: the voice rows, their delete buttons and the document's
 * voice settings, so that index i means the same voice in each. Changes of the list go through
 * insertRow, removeRow or removeAllVoices, which alter all three and the engines under the
 * document's slotLock and leave the layout to a following updateSize. Changes made by the user are
 * recorded as undo steps that name a voice by its position. Undo and redo use the same row methods
 * without recording, and they rely on steps being replayed in order, because positions shift as
 * voices come and go.
 */
#include "panels/HarmonizerPanel.h"

#include "engine/document/DocumentCore.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "model/UndoActionType.h"
#include "panels/HarmonyVoiceConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace hv = harmonyvoiceconstants;

HarmonizerPanel::HarmonizerPanel (DocumentCore& owner, juce::Viewport& shownBy)
    : document (owner), viewport (shownBy)
{
    addButton.setTooltip (hv::addVoiceTooltip);
    addButton.onClick = [this] { addVoice (true); };
    addAndMakeVisible (addButton);

    for (size_t i = 0; i < columnLabels.size(); ++i)
    {
        auto& label = columnLabels[i];
        label.setText (hv::columnTitles[i], juce::dontSendNotification);
        label.setFont (LookFonts::arial (hv::labelFontHeight));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (hv::labelColour));
        // Clicks on a title pass through to the panel.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
}

HarmonizerPanel::~HarmonizerPanel()
{
    // The document goes with the panel: its voice settings stay as they are.
    voicePanels.clear();
    deleteButtons.clear();
}

//==============================================================================
void HarmonizerPanel::addVoice (bool recordIt)
{
    // The row goes in before the step is recorded, so that the last position is already the new
    // voice's: 0 for the first voice.
    insertRow (getNumVoices(), {});

    if (recordIt)
        record (newHarmonyVoice, getNumVoices() - 1, 0.0f, 0.0f);

    // The new height must be set before scrolling, because scrollToEnd works from it.
    updateSize();
    scrollToEnd();
}

void HarmonizerPanel::buttonClicked (juce::Button* button)
{
    // Without a button the last voice is meant; in an empty list this gives -1 and the check below
    // ends the call.
    int index = getNumVoices() - 1;

    if (button != nullptr)
    {
        const auto found = std::find_if (deleteButtons.begin(), deleteButtons.end(),
                                         [button] (const auto& b) { return b.get() == button; });
        // A button that is not in the list neither removes nor records anything.
        if (found == deleteButtons.end())
            return;

        index = (int) (found - deleteButtons.begin());
        // Read before removeRow takes the row away. The five values are stored in the order in
        // which applyHistoryRecord reads them back.
        const auto voice = voicePanels[(size_t) index]->getParameters();
        record (deleteHarmonyVoice, index, 0.0f, 0.0f,
                { voice.volume, voice.pan, voice.pitch, voice.formants, voice.phase });
    }

    if (index < 0)
        return;

    removeRow (index);
    updateSize();
}

void HarmonizerPanel::removeAllVoices()
{
    // These locals outlive the lock's scope, so the components are taken off the panel and
    // destroyed only after the lock is released.
    std::vector<std::unique_ptr<VoicePanel>> rows;
    std::vector<std::unique_ptr<VoiceMinusButton>> buttons;
    {
        const juce::ScopedLock slots (document.slotLock);
        rows.swap (voicePanels);
        buttons.swap (deleteButtons);
        document.voiceSettings.setVoices ({});
        syncEngines();
    }

    for (auto& row : rows)
        removeChildComponent (row.get());
    for (auto& button : buttons)
        removeChildComponent (button.get());

    updateSize();
}

void HarmonizerPanel::readVoices()
{
    std::vector<VoiceSettingsRecord> stored;
    // Copied out first, because removeAllVoices empties the settings; insertRow then writes each
    // voice back at its old position.
    document.voiceSettings.getVoiceSettings (stored);

    removeAllVoices();
    for (size_t i = 0; i < stored.size(); ++i)
        insertRow ((int) i, stored[i]);

    updateSize();
}

void HarmonizerPanel::updateSize()
{
    // Three voices need 30 + 44 + 3 * 46 = 212 pixels; a viewport 300 high makes the list 300 high
    // instead.
    const int height = std::max (viewport.getHeight(), hv::headerHeight + hv::addRowHeight + hv::rowPitch * getNumVoices());
    const auto scroll = viewport.getViewPosition();

    // JUCE calls resized only when the size really changes. A list shorter than its viewport keeps
    // its height when a row is added, so the layout has to be run directly.
    if (getWidth() == viewport.getWidth() && getHeight() == height)
        resized();
    else
        setSize (viewport.getWidth(), height);

    // Puts the scroll position back after the change of size; addVoice moves it afterwards on
    // purpose.
    viewport.setViewPosition (scroll);
}

//==============================================================================
void HarmonizerPanel::applyHistoryRecord (const EditRecord& change)
{
    switch (change.type)
    {
        case newHarmonyVoice:
            // addVoice appends, so once later steps are undone the last voice is the one this step
            // added. The null button keeps the removal from being recorded again.
            buttonClicked (nullptr);
            break;

        case deleteHarmonyVoice:
        {
            VoiceParameters restored;
            const auto& values = change.valuesBefore;
            // A record with fewer than five values brings the voice back with the default
            // parameters.
            if (values.size() >= (size_t) hv::parameterCount)
                restored = { values[0], values[1], values[2], values[3], values[4], false, false };

            // Back at its own row, so that the records after it that name rows by position
            // still reach their voices.
            const int index = std::clamp (change.index, 0, getNumVoices());
            insertRow (index, restored);
            updateSize();
            break;
        }

        case harmonyVoiceVolume:
        case harmonyVoicePan:
        case harmonyVoicePitch:
        case harmonyVoiceFormants:
        case harmonyVoicePhase:
            applyParameter (change, change.auxBefore);
            break;

        default:
            break;
    }
}

void HarmonizerPanel::redoHistoryRecord (const EditRecord& change)
{
    switch (change.type)
    {
        case newHarmonyVoice:
            addVoice (false);
            break;

        case deleteHarmonyVoice:
            // An index outside the list is skipped rather than clamped, since clamping would
            // delete a different voice.
            if (change.index >= 0 && change.index < getNumVoices())
            {
                removeRow (change.index);
                updateSize();
            }
            break;

        case harmonyVoiceVolume:
        case harmonyVoicePan:
        case harmonyVoicePitch:
        case harmonyVoiceFormants:
        case harmonyVoicePhase:
            applyParameter (change, change.auxAfter);
            break;

        default:
            break;
    }
}

void HarmonizerPanel::setVoiceParameter (VoicePanel& voice, int parameter, float oldValue, float newValue)
{
    const int index = indexOf (voice);
    if (index < 0)
        return;

    // Relies on the five action types following each other in the order of the parameter numbers:
    // parameter 2, pitch, gives code 26 + 2 = 28. A number outside 0 to 4 is still recorded, as
    // noAction.
    const auto type = parameter >= 0 && parameter < hv::parameterCount ? (std::uint32_t) harmonyVoiceVolume + (std::uint32_t) parameter
                                                                       : (std::uint32_t) noAction;
    record (type, index, oldValue, newValue);
}

//==============================================================================
void HarmonizerPanel::voiceChanged (VoicePanel& voice)
{
    // A row can be found only once insertRow has placed it, so a change reported earlier leaves
    // the settings alone.
    const int index = indexOf (voice);
    if (index >= 0)
        document.voiceSettings.setVoice (index, voice.getParameters());
}

void HarmonizerPanel::soloClicked (VoicePanel& voice)
{
    // The toggles are set without notification throughout, so that the whole group is published
    // once at the end instead of toggle by toggle.
    voice.mute.setToggleState (false, juce::dontSendNotification);
    const bool soloOn = voice.solo.getToggleState();

    for (auto& other : voicePanels)
    {
        if (other.get() == &voice)
            continue;

        // With three voices, solo on the second mutes the first and third. Switching it off
        // unmutes both, including one that was muted by hand before, because earlier mutes are not
        // remembered.
        other->mute.setToggleState (soloOn, juce::dontSendNotification);
        if (soloOn)
            other->solo.setToggleState (false, juce::dontSendNotification);
    }

    publishAll();
    markDocumentChanged();
}

void HarmonizerPanel::markDocumentChanged()
{
    document.notifyHostOfChange (-1, false, false);
}

VoicePanel* HarmonizerPanel::getVoicePanel (int index) const
{
    return index >= 0 && index < getNumVoices() ? voicePanels[(size_t) index].get() : nullptr;
}

VoiceMinusButton* HarmonizerPanel::getDeleteButton (int index) const
{
    return index >= 0 && (size_t) index < deleteButtons.size() ? deleteButtons[(size_t) index].get() : nullptr;
}

int HarmonizerPanel::indexOf (const VoicePanel& voice) const
{
    for (size_t i = 0; i < voicePanels.size(); ++i)
        if (voicePanels[i].get() == &voice)
            return (int) i;
    return -1;
}

//==============================================================================
void HarmonizerPanel::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (BrightnessManager::adjust (juce::Colour (hv::listTopColour)), 0.0f, 0.0f,
                                             BrightnessManager::adjust (juce::Colour (hv::listBottomColour)), 0.0f,
                                             (float) getHeight(), false));
    g.fillAll();
    g.setColour (BrightnessManager::adjust (juce::Colour (hv::listOutlineColour)));
    g.drawRect (getLocalBounds(), 1);
}

void HarmonizerPanel::resized()
{
    // The titles share the rows' width: a is a row's width, c the controls' part of it, f one
    // column and g the gap between columns. A panel 1052 wide gives a = 1000, c = 900, f = 180 and
    // g = 3, so the titles start at 70, 253, 436, 635 and 818.
    const int a = getWidth() - hv::rowWidthLess;
    const int c = (int) std::lround (hv::controlsShare * a);
    const int f = (int) std::lround (c / 5.0);
    const int g = (int) std::lround ((a - c - hv::buttonsRoom) / 5.0);

    const int xs[hv::parameterCount] = { hv::labelX, hv::labelX + (f + g), hv::labelX + 2 * (f + g),
                                         hv::labelXAfterPitch + 3 * (f + g), hv::labelXAfterPitch + 4 * (f + g) };
    for (size_t i = 0; i < columnLabels.size(); ++i)
        columnLabels[i].setBounds (xs[i], hv::labelY, f, hv::labelHeight);

    for (size_t i = 0; i < voicePanels.size(); ++i)
    {
        const int offset = hv::rowPitch * (int) i;
        // The third row, with an offset of 92, starts at 122 and its delete button at 130.
        voicePanels[i]->setBounds (hv::rowX, hv::headerHeight + offset, getWidth() - hv::rowWidthLess, hv::rowHeight);
        if (i < deleteButtons.size())
            deleteButtons[i]->setBounds (hv::listButtonX, hv::listButtonY + offset, hv::listButtonSize, hv::listButtonSize);
    }

    // The add button takes the place where the next voice's delete button would be: at 130 with
    // two voices.
    addButton.setBounds (hv::listButtonX, hv::listButtonY + hv::rowPitch * getNumVoices(), hv::listButtonSize,
                         hv::listButtonSize);
    addButton.setVisible (true);
}

//==============================================================================
void HarmonizerPanel::insertRow (int index, const VoiceParameters& parameters)
{
    // An index equal to the number of voices is allowed and appends.
    index = std::clamp (index, 0, getNumVoices());

    // The number given here is provisional; renumberDeleteButtons sets the final ones.
    auto button = std::make_unique<VoiceMinusButton> ((int) deleteButtons.size());
    button->addListener (this);
    button->setTooltip (hv::deleteVoiceTooltip);
    addAndMakeVisible (*button);

    auto row = std::make_unique<VoicePanel> (*this);
    auto* added = row.get();
    addAndMakeVisible (*row);

    {
        // Row, settings and engines change under one lock, so that a thread holding slotLock meets
        // either the old list or the new one.
        const juce::ScopedLock slots (document.slotLock);
        // The button goes to the end even when the row goes in between: the buttons are alike and
        // get their place and number from their position.
        deleteButtons.push_back (std::move (button));
        voicePanels.insert (voicePanels.begin() + index, std::move (row));
        document.voiceSettings.insertVoice (index, parameters);
        syncEngines();
    }

    renumberDeleteButtons();
    // Done once the row is in the list, so that indexOf can already find it.
    added->setParameters (parameters);
}

void HarmonizerPanel::removeRow (int index)
{
    if (index < 0 || index >= getNumVoices())
        return;

    // Declared outside the lock's scope, so that the row and its button live until the method ends
    // and are not destroyed under the lock.
    std::unique_ptr<VoicePanel> row;
    std::unique_ptr<VoiceMinusButton> button;
    {
        const juce::ScopedLock slots (document.slotLock);
        row = std::move (voicePanels[(size_t) index]);
        voicePanels.erase (voicePanels.begin() + index);
        if ((size_t) index < deleteButtons.size())
        {
            button = std::move (deleteButtons[(size_t) index]);
            deleteButtons.erase (deleteButtons.begin() + index);
        }
        document.voiceSettings.removeVoice (index);
        syncEngines();
    }

    removeChildComponent (row.get());
    if (button != nullptr)
        removeChildComponent (button.get());

    renumberDeleteButtons();
}

void HarmonizerPanel::renumberDeleteButtons()
{
    // A removed or inserted voice shifts those after it, so every button gets its present
    // position.
    for (size_t i = 0; i < deleteButtons.size(); ++i)
        deleteButtons[i]->setVoiceIndex ((int) i);
}

void HarmonizerPanel::syncEngines()
{
    // Sets the engines' voice count from the voice settings and rebuilds them.
    document.syncHarmonyVoiceEngines();
}

void HarmonizerPanel::publishAll()
{
    // Built in row order, because the settings know a voice only by its position.
    std::vector<VoiceSettingsRecord> voices;
    voices.reserve (voicePanels.size());
    for (const auto& row : voicePanels)
        voices.push_back (row->getParameters());

    // One replacement: no hop hears a solo without the other voices' mutes.
    document.voiceSettings.setVoices (voices);
}

void HarmonizerPanel::applyParameter (const EditRecord& change, float value)
{
    auto* voice = getVoicePanel (change.index);
    if (voice == nullptr)
        return;

    // Starts from the row's present values, so that undoing a pan step leaves the volume and the
    // others as they are now.
    auto parameters = voice->getParameters();
    switch (change.type)
    {
        case harmonyVoiceVolume:   parameters.volume = value; break;
        case harmonyVoicePan:      parameters.pan = value; break;
        case harmonyVoicePitch:    parameters.pitch = value; break;
        case harmonyVoiceFormants: parameters.formants = value; break;
        case harmonyVoicePhase:    parameters.phase = value; break;
        default: return;
    }
    voice->setParameters (parameters);
}

void HarmonizerPanel::scrollToEnd()
{
    // A list 212 high in a view of 150 scrolls to 62; one that fits stays at 0.
    viewport.setViewPosition (0, std::max (0, getHeight() - viewport.getViewHeight()));
}

void HarmonizerPanel::record (std::uint32_t type, int index, float before, float after, std::vector<float> values)
{
    EditRecord change;
    change.type = type;
    change.clipId = 0;
    change.index = index;
    change.startFrame = 0;
    // An end before the start marks an empty frame range, as a voice step covers no part of a
    // clip.
    change.endFrame = -1;
    change.auxBefore = before;
    change.auxAfter = after;
    change.valuesBefore = std::move (values);
    // The list holds a single record, so each call makes one undo step.
    document.editModel.addUndoStep ({ change }, -1);
}

} // namespace kaloret
