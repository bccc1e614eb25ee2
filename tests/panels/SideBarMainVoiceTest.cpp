/*
 * Checks how the four main voice sliders feed the document's atomics and its undo history. A value
 * takes effect at once however it is set, but only a finished mouse drag adds an undo step. That
 * step starts from the value before any typed change, so typing and the drag after it are undone
 * together. Drags are made from synthetic mouse events and typing goes through the slider's own
 * text box, so both pass through JUCE's slider code.
 */
#include "SideBarSectionFixture.h"

namespace kaloret::paneltest
{
namespace
{

using SideBarMainVoice = SideBarSectionTest;

/** Presses a slider at one value's place, drags to another's and releases. */
void dragSlider (juce::Slider& slider, double from, double to, juce::int64 timeMs)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Turns a value into a point on the slider, at half its height. The slider needs its bounds
    // first, or all values would fall on the same spot.
    const auto at = [&] (double value) { return juce::Point<float> ((float) slider.getPositionOfValue (value), slider.getHeight() * 0.5f); };
    const auto down = at (from);
    // The events of one drag share the same press position and press time, which JUCE uses to
    // measure the drag.
    const auto event = [&] (juce::Point<float> position, juce::int64 time, bool dragged)
    {
        return juce::MouseEvent (source, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &slider, &slider, juce::Time (time), down,
                                 juce::Time (timeMs), 1, dragged);
    };
    slider.mouseDown (event (down, timeMs, false));
    // The stop halfway makes the value change twice in one drag, so a step recorded for each
    // change would show up as one too many.
    slider.mouseDrag (event (at ((from + to) * 0.5), timeMs + 20, true));
    slider.mouseDrag (event (at (to), timeMs + 40, true));
    slider.mouseUp (event (at (to), timeMs + 60, true));
}

// Needs at least one undo step with at least one record. The reference points into the history, so
// fetch it again after another edit or an undo.
const EditRecord& lastRecord (const MainComponent& document)
{
    return document.editModel.undoSteps.back().records.front();
}

TEST_F (SideBarMainVoice, EachFinishedDragIsOneUndoStep)
{
    // The pointer to member names the atomic that the slider drives, so one loop body can check
    // all four.
    struct Case { int slider, code; double from, to; std::atomic<float> DocumentCore::*value; };
    const Case cases[] {
        { 0, 31, 0.0, 5.0, &DocumentCore::mainPitchShift },
        { 1, 32, 0.0, -4.0, &DocumentCore::mainFormantShift },
        { 2, 33, 100.0, 70.0, &DocumentCore::mainVolume },
        { 3, 34, 0.0, -30.0, &DocumentCore::mainPan },
    };
    juce::int64 time = 1000;
    for (const auto& c : cases)
    {
        auto& slider = bar().mainVoiceSliders[(size_t) c.slider];
        slider.setBounds (0, 0, 200, 18);
        const auto steps = document->editModel.undoSteps.size();

        // The clock moves on by a full second before each drag, so the first starts at 2000 and
        // none overlaps the one before.
        dragSlider (slider, c.from, c.to, time += 1000);
        ASSERT_EQ (document->editModel.undoSteps.size(), steps + 1) << c.code;
        EXPECT_EQ (document->editModel.undoSteps.back().placementId, -1);
        const auto& record = lastRecord (*document);
        EXPECT_EQ ((int) record.type, c.code);
        EXPECT_EQ (record.clipId, 0);
        EXPECT_EQ (record.endFrame, -1);
        EXPECT_NEAR (record.auxBefore, c.from, 1.0e-4);
        // The start value was already stored, but the end value has gone through a pixel position
        // and back, hence the wider tolerance.
        EXPECT_NEAR (record.auxAfter, c.to, 0.051);
        // The ->* operator needs the raw pointer. The slider holds a double, which is narrowed to
        // compare with the float atomic.
        EXPECT_EQ ((document.get()->*c.value).load(), (float) slider.getValue()) << "the rendering hears it at once";
    }
}

TEST_F (SideBarMainVoice, UndoSetsTheSliderAndTheNextDragStartsThere)
{
    auto& volume = bar().mainVoiceSliders[2];
    volume.setBounds (0, 0, 200, 18);
    dragSlider (volume, 100.0, 70.0, 1000);
    EXPECT_EQ (volume.getValue(), 70.0);

    document->undoSteps (1);
    EXPECT_EQ (volume.getValue(), 100.0);
    EXPECT_EQ (document->mainVolume.load(), 100.0f);

    dragSlider (volume, 100.0, 50.0, 3000);
    const auto& record = lastRecord (*document);
    EXPECT_EQ ((int) record.type, 33);
    EXPECT_EQ (record.auxBefore, 100.0f);
    EXPECT_EQ (record.auxAfter, 50.0f);
    EXPECT_EQ (document->editModel.undoSteps.size(), 1u) << "the undone step made way";

    document->undoSteps (1);
    document->redo (1);
    EXPECT_EQ (volume.getValue(), 50.0);
    // The stored last value must follow undo and redo together with the slider, not only drags.
    EXPECT_EQ (bar().lastMainVoiceValues[2], 50.0f);
}

TEST_F (SideBarMainVoice, ATypedValueTakesEffectButRecordsNothing)
{
    auto& volume = bar().mainVoiceSliders[2];
    volume.setBounds (0, 0, 200, 18);
    // This sets the value as typing would, without the start and end of a drag, and so without a
    // record.
    volume.setValue (volume.getValueFromText ("80"), juce::sendNotificationSync);
    EXPECT_EQ (document->mainVolume.load(), 80.0f);
    EXPECT_TRUE (document->editModel.undoSteps.empty());

    // The next drag covers both changes.
    dragSlider (volume, 80.0, 60.0, 1000);
    const auto& record = lastRecord (*document);
    // The drag began at 80, but its step runs from 100 to 60. Undoing it takes back the typed
    // value as well.
    EXPECT_EQ (record.auxBefore, 100.0f);
    EXPECT_EQ (record.auxAfter, 60.0f);
}

/** Types text into a slider's own text box and presses Return, as the user does. */
void typeIntoTextBox (juce::Slider& slider, const juce::String& text)
{
    juce::Label* box = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (box->isEditable());
    box->showEditor();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The second argument makes the editor report the change, as real typing does.
    editor->setText (text, true);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The editor tells its label of Return on a later message.
    runMessageLoop (30);
    // The editor closes once its label has taken over the text, so its absence shows that Return
    // arrived.
    EXPECT_EQ (box->getCurrentTextEditor(), nullptr);
}

TEST_F (SideBarMainVoice, AValueTypedIntoTheTextBoxIsHeardButIsNoUndoStep)
{
    struct Case { int slider; const char* typed; float heard; std::atomic<float> DocumentCore::*value; };
    const Case cases[] { { 2, "80", 80.0f, &DocumentCore::mainVolume }, { 0, "3.5", 3.5f, &DocumentCore::mainPitchShift },
                         { 3, "L 30", -30.0f, &DocumentCore::mainPan } };
    for (const auto& c : cases)
    {
        auto& slider = bar().mainVoiceSliders[(size_t) c.slider];
        slider.setBounds (0, 0, 200, 18);
        typeIntoTextBox (slider, c.typed);
        EXPECT_EQ ((document.get()->*c.value).load(), c.heard) << c.typed;
        EXPECT_EQ (document->editModel.undoSteps.size(), 0u) << c.typed;
    }

    // The next drag's step starts from the value before the typed one.
    auto& volume = bar().mainVoiceSliders[2];
    // The volume slider still has the bounds and the typed 80 from the first case of the loop.
    dragSlider (volume, 80.0, 60.0, 1000);
    ASSERT_EQ (document->editModel.undoSteps.size(), 1u);
    EXPECT_EQ (lastRecord (*document).auxBefore, 100.0f);
    EXPECT_EQ (lastRecord (*document).auxAfter, 60.0f);
}

TEST_F (SideBarMainVoice, SlidersShowTheirUnits)
{
    struct Case { int slider; double value; const char* text; };
    // Pan shows a side instead of a sign: -30 reads "L 30", 30 reads "30 R", and the centre is a
    // bare "0".
    const Case cases[] { { 0, 1.5, "1.5 st" }, { 1, -2.0, "-2.0 st" }, { 2, 70.0, "70 %" },
                         { 3, -30.0, "L 30" }, { 3, 0.0, "0" },         { 3, 30.0, "30 R" } };
    for (const auto& c : cases)
        EXPECT_EQ (bar().mainVoiceSliders[(size_t) c.slider].getTextFromValue (c.value), c.text) << c.text;
    EXPECT_EQ (bar().backgroundPanSlider.getTextFromValue (-30.0), "L 30");
    EXPECT_DOUBLE_EQ (bar().mainVoiceSliders[3].getValueFromText ("L 30"), -30.0);
}

} // namespace
} // namespace kaloret::paneltest
