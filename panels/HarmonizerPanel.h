#pragma once

#include "look/buttons/VoiceMinusButton.h"
#include "look/buttons/VoicePlusButton.h"
#include "model/EditRecord.h"
#include "panels/VoicePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** The list of a document's harmony voices, shown below the canvas in the Harmony mode: a
    column header, one VoicePanel row per voice with its delete button, and the add button
    below the last row.

    The rows are the voices' controls; the document's voice settings are what the render
    threads copy. Every change of a row or of the list goes into the voice settings at
    once, and every change of the list (under the document's slotLock, the lock the
    renderer holds) gives the engines one voice engine per voice. Adding and deleting
    voices, drags and pitch menu choices are undo steps (codes 24 to 30); the document's
    undo and redo hand them back through applyHistoryRecord and redoHistoryRecord.
    Message thread only.
*/
class HarmonizerPanel : public juce::Component,
                        public juce::Button::Listener
{
public:
    /** An empty list of the document, shown by the viewport. */
    HarmonizerPanel (DocumentCore& document, juce::Viewport& viewport);
    ~HarmonizerPanel() override;

    //==============================================================================
    /** Appends a voice with the default parameters; with record, one "New Harmony Voice"
        step. The view then scrolls to the end. */
    void addVoice (bool record);

    /** A delete button's click: its voice goes, recorded as one "Delete Harmony Voice" step
        holding the voice's row and five values. Without a button (nullptr) the last voice
        goes and nothing is recorded. */
    void buttonClicked (juce::Button* deleteButton) override;

    /** Removes every voice; nothing is recorded. */
    void removeAllVoices();

    /** Replaces the rows with the voices the voice settings hold (as the document state
        read them); nothing is recorded. */
    void readVoices();

    /** Sizes the list: the viewport's width, 74 + 46 per voice high and never lower than
        the viewport; then lays it out. */
    void updateSize();

    /** The undo side of a harmony voice record: 24 removes the last voice, 25 puts the
        voice back at its row with its five values (neither solo nor muted), 26 to 30 give
        the voice at the record's row the value before. */
    void applyHistoryRecord (const EditRecord& record);

    /** The redo side: 24 appends a default voice, 25 removes the voice at the record's
        row, 26 to 30 give the voice the value after. */
    void redoHistoryRecord (const EditRecord& record);

    /** Records one parameter change of a row (0 volume .. 4 phase; any other gives code
        38) as one undo step naming the row's position; nothing for a row not in the list.
        Recorded even when the values are equal. */
    void setVoiceParameter (VoicePanel& voice, int parameter, float oldValue, float newValue);

    //==============================================================================
    /** A row's values changed: they go into the voice settings at once. */
    void voiceChanged (VoicePanel& voice);

    /** A row's solo toggle was clicked: its mute goes off; solo on mutes every other voice
        and takes their solo, solo off unmutes every other voice. */
    void soloClicked (VoicePanel& voice);

    /** A change that is no undo step (mute, solo, a typed value) still marks the document
        as changed: the voices are saved with it. */
    void markDocumentChanged();

    /** The number of voices. */
    int getNumVoices() const noexcept   { return (int) voicePanels.size(); }

    /** The row and the delete button of a voice, or null. */
    VoicePanel* getVoicePanel (int index) const;
    VoiceMinusButton* getDeleteButton (int index) const;

    /** The position of a row in the list, -1 when it is not there. */
    int indexOf (const VoicePanel& voice) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    VoicePlusButton addButton;
    std::array<juce::Label, 5> columnLabels;

private:
    void insertRow (int index, const VoiceParameters& parameters);
    void removeRow (int index);
    void renumberDeleteButtons();
    void syncEngines();
    void publishAll();
    void applyParameter (const EditRecord& record, float value);
    void scrollToEnd();
    void record (std::uint32_t type, int index, float before, float after, std::vector<float> values = {});

    DocumentCore& document;
    juce::Viewport& viewport;
    std::vector<std::unique_ptr<VoicePanel>> voicePanels;
    std::vector<std::unique_ptr<VoiceMinusButton>> deleteButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerPanel)
};

} // namespace kaloret
