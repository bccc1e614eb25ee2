/*
 * Connects the main-voice sliders to the document and to the undo history. A value change is
 * written to the document at once, while a mouse drag adds one undo record when it ends, built
 * from the last recorded value and the current one. Slider, table row, undo code and last value
 * are found by the same index, so the order of these arrays must agree. An undone or redone value
 * comes back through the slider.
 */
#include "panels/SideBar.h"

#include "model/EditRecord.h"
#include "panels/SideBarConstants.h"
#include "panels/SideBarTextRules.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace sb = sidebar;

namespace
{
    /** The undo codes of the pitch, formant, volume and pan sliders, in slider order. */
    constexpr int mainVoiceCodes[] = { mainPitchShift, mainFormantShift, mainVolume, mainPan };
}

void SideBar::connectMainVoiceHandlers()
{
    for (size_t i = 0; i < (size_t) mainVoiceCount; ++i)
    {
        auto& slider = mainVoiceSliders[i];
        const auto& row = sb::mainVoiceRows[i];
        slider.setRange (row.minimum, row.maximum, row.step);
        slider.setValue (row.initial, juce::dontSendNotification);
        // The first undo step of a slider takes this as its value before the drag.
        lastMainVoiceValues[i] = (float) row.initial;

        if (i == sb::mainVoicePanIndex)
        {
            slider.textFromValueFunction = [] (double value) { return SideBarTextRules::formatPan (value); };
            slider.valueFromTextFunction = [] (const juce::String& text) { return SideBarTextRules::parsePan (text); };
        }
        else
        {
            slider.setNumDecimalPlacesToDisplay (row.decimals);
            slider.setTextValueSuffix (row.suffix);
        }
        // Assigning the pan functions does not refresh the text box, so the text is formatted
        // again here.
        slider.updateText();

        // The rendering hears every movement; the history learns of a drag when it ends. A
        // typed value ends a "drag" too: it is heard but is no step.
        slider.onValueChange = [this, i] { writeMainVoiceValue ((int) i); };
        slider.onDragEnd = [this, i]
        {
            if (mainVoiceSliders[i].isInMouseGesture())
                mainVoiceSliderChanged (mainVoiceSliders[i]);
        };
        // The initial value was set without a notification, so the document has to be given it
        // directly.
        writeMainVoiceValue ((int) i);
    }

    backgroundPanSlider.textFromValueFunction = [] (double value) { return SideBarTextRules::formatPan (value); };
    backgroundPanSlider.valueFromTextFunction = [] (const juce::String& text) { return SideBarTextRules::parsePan (text); };
    backgroundPanSlider.updateText();
}

void SideBar::writeMainVoiceValue (int index)
{
    const auto value = (float) mainVoiceSliders[(size_t) index].getValue();
    switch (mainVoiceCodes[index])
    {
        case mainPitchShift:   document.mainPitchShift = value; break;
        case mainFormantShift: document.mainFormantShift = value; break;
        case mainVolume:       document.mainVolume = value; break;
        case mainPan:          document.mainPan = value; break;
        default: break;
    }
}

void SideBar::mainVoiceSliderChanged (juce::Slider& slider)
{
    int index = -1;
    for (int i = 0; i < mainVoiceCount; ++i)
        if (&mainVoiceSliders[(size_t) i] == &slider)
            index = i;
    if (index < 0)
        return;

    EditRecord record;
    record.type = (std::uint32_t) mainVoiceCodes[index];
    record.clipId = 0;
    record.startFrame = 0;
    // The end lies before the start, so the record spans no frames; the change itself is held in
    // the two aux values.
    record.endFrame = -1;
    record.auxBefore = lastMainVoiceValues[(size_t) index];
    record.auxAfter = (float) slider.getValue();
    // The next step starts from here: drags from 0 to 2 and then to 3 give the records 0 to 2 and
    // 2 to 3.
    lastMainVoiceValues[(size_t) index] = record.auxAfter;

    // A drag that ends where it started is a step too, as the user released a slider.
    document.editModel.addUndoStep ({ record }, -1);
}

void SideBar::mainVoiceValueRestored (int type, float value)
{
    for (int i = 0; i < mainVoiceCount; ++i)
    {
        if (mainVoiceCodes[i] != type)
            continue;
        // The notification runs onValueChange later, which writes the document. The drag handler
        // is not involved, so restoring a value adds no undo step of its own.
        mainVoiceSliders[(size_t) i].setValue (value, juce::sendNotificationAsync);
        lastMainVoiceValues[(size_t) i] = value;
    }
}

} // namespace kaloret
