/*
 * Drives a document's voice list through clicks, slider drags, typed text, stored settings and
 * undo, then checks that three views of a voice agree: the widgets of its row, the settings the
 * renderer copies, and the records in the undo history. The fixture builds a document before a
 * test and helpers fill its rows and imitate the mouse and keyboard. Records name a voice by its
 * row index, so several tests follow how indices shift when rows come and go. Button clicks are
 * posted, so the message loop has to run before their effect can be checked. Layout and painting
 * are compared with fixed numbers that hold for the fixture's view of 800 x 200.
 */
#include "PanelTestSupport.h"

#include "gui/PixelProbe.h"
#include "model/EditModel.h"
#include "model/UndoActionType.h"
#include "panels/HarmonizerPanel.h"
#include "panels/VoicePanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kaloret
{
namespace
{

using paneltest::makeDocument;
using paneltest::runMessageLoop;

// Parameter numbers as getSlider, getCommittedValue, getValuePosition and setVoiceParameter take
// them. They follow the order of the first five fields of VoiceParameters and of the sliders from
// left to right.
constexpr int volume = 0, pan = 1, pitch = 2, formants = 3, phase = 4;

/** A document whose voice list shows in an 800 x 200 viewport. */
class HarmonyVoices : public paneltest::PanelTest
{
protected:
    // The base class goes first. The view needs its bounds before updateSize, which gives the list
    // the view's width and at least its height; the layout numbers below depend on both.
    void SetUp() override
    {
        PanelTest::SetUp();
        document = makeDocument();
        document->harmonizerViewport.setBounds (0, 0, 800, 200);
        list().updateSize();
    }

    // The reverse order of SetUp: the document is destroyed while whatever the base class prepared
    // is still in place.
    void TearDown() override
    {
        document.reset();
        PanelTest::TearDown();
    }

    HarmonizerPanel& list()           { return document->harmonizerPanel; }
    EditModel& model()                { return document->editModel; }
    VoicePanel& row (int i)           { return *list().getVoicePanel (i); }

    /** The voice settings the renderer copies, which every row change reaches at once. */
    VoiceSettingsRecord heard (int i) const   { return document->voiceSettings.getVoice (i); }

    // Needs at least one undo step with one record, as back() and front() are undefined on an
    // empty container. The reference points into the history, so tests finish reading it before
    // they undo or record again.
    const EditRecord& lastRecord() const   { return document->editModel.undoSteps.back().records.front(); }

    // A new row is appended, so it is found at getNumVoices() - 1. setParameters moves the
    // committed values along with the sliders, which is why a later drag records the value given
    // here as its starting point.
    void addVoices (const std::vector<VoiceParameters>& voices)
    {
        for (const auto& v : voices)
        {
            list().addVoice (true);
            row (list().getNumVoices() - 1).setParameters (v);
        }
    }

    /** A mouse drag of a slider from one value to another, as the framework's events would
        carry it. */
    static void dragSlider (juce::Slider& slider, double from, double to)
    {
        const float y = (float) slider.getHeight() / 2.0f;
        // Builds one event at the place where the slider would show the given value. The press
        // position and press time stay those of the start of the drag, as in a real gesture.
        // Positions stay fractional, so no value is lost to rounding to whole pixels.
        auto event = [&] (double value, bool dragged, juce::int64 ms)
        {
            const juce::Point<float> at { (float) slider.getPositionOfValue (value), y };
            const juce::Point<float> down { (float) slider.getPositionOfValue (from), y };
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &slider, &slider, juce::Time (ms), down,
                                     juce::Time (1000), 1, dragged);
        };
        // The handlers are called directly, so the whole gesture has been handled on return,
        // without the message loop. The stop halfway gives the slider an intermediate value, so a
        // test can tell one step for the drag from one step for each movement.
        slider.mouseDown (event (from, false, 1000));
        slider.mouseDrag (event ((from + to) / 2.0, true, 1020));
        slider.mouseDrag (event (to, true, 1040));
        slider.mouseUp (event (to, true, 1060));
    }

    /** Typing a value into a slider's text box and pressing return. */
    static void typeInto (juce::Slider& slider, const juce::String& text)
    {
        // A failed assertion in here returns from this helper but does not end the calling test.
        auto* box = textBoxOf (slider);
        ASSERT_NE (box, nullptr);
        // The label has no text editor until it is shown, so getCurrentTextEditor would give null
        // without this call.
        box->showEditor();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // Passing false keeps the editor's contents instead of discarding them, so the label takes
        // the text and the slider is told of it.
        box->hideEditor (false);
    }

    // A slider does not hand out its text box, so the box is found by type among the child
    // components. Returns null if the slider has none.
    static juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    // Uses expectations rather than assertions, so one differing field does not hide the others.
    static void expectParameters (const VoiceParameters& got, const VoiceParameters& want)
    {
        EXPECT_FLOAT_EQ (got.volume, want.volume);
        EXPECT_FLOAT_EQ (got.pan, want.pan);
        EXPECT_FLOAT_EQ (got.pitch, want.pitch);
        EXPECT_FLOAT_EQ (got.formants, want.formants);
        EXPECT_NEAR (got.phase, want.phase, 1.0e-6f);
        EXPECT_EQ (got.solo, want.solo);
        EXPECT_EQ (got.mute, want.mute);
    }

    std::unique_ptr<MainComponent> document;
};

//==============================================================================
TEST_F (HarmonyVoices, DeletingTheFirstOfThreeRenumbersMovesRowsUpAndUndoPutsItBackAtItsRow)
{
    // The first voice is muted on purpose: a delete record holds five numbers and neither switch,
    // so the mute must be gone when undo brings the voice back.
    const VoiceParameters first { 80.0f, -30.0f, 4.0f, -2.0f, 1.0f, false, true };
    const VoiceParameters second { 60.0f, 20.0f, 7.0f, 0.0f, 0.0f, false, false };
    const VoiceParameters third { 40.0f, 0.0f, -5.0f, 3.0f, 0.5f, false, false };
    addVoices ({ first, second, third });
    ASSERT_EQ (list().getNumVoices(), 3);

    // A pitch step on the third voice, recorded while it is row 2.
    dragSlider (row (2).getSlider (pitch), -5.0, 2.0);
    ASSERT_EQ (lastRecord().type, (std::uint32_t) harmonyVoicePitch);
    ASSERT_EQ (lastRecord().index, 2);
    // Noted before the delete, because afterwards the same rows answer to an index one lower.
    const int rowOneY = row (1).getY(), rowTwoY = row (2).getY();
    const int buttonOneY = list().getDeleteButton (1)->getY(), buttonTwoY = list().getDeleteButton (2)->getY();
    const auto steps = model().undoSteps.size();

    // Clicked: the button goes inside its own click.
    list().getDeleteButton (0)->triggerClick();
    // triggerClick posts the click as a message, so the row is still there until the loop runs.
    runMessageLoop (50);

    ASSERT_EQ (list().getNumVoices(), 2);
    ASSERT_EQ (model().undoSteps.size(), steps + 1);
    const auto& deleted = lastRecord();
    EXPECT_EQ (deleted.type, (std::uint32_t) deleteHarmonyVoice);
    EXPECT_EQ (deleted.index, 0);
    EXPECT_EQ (deleted.valuesBefore, (std::vector<float> { 80.0f, -30.0f, 4.0f, -2.0f, 1.0f }));
    // Each button carries the index of its voice. Without renumbering, a button would go on naming
    // the row its voice had before the delete.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (list().getDeleteButton (i)->getVoiceIndex(), i);
    // Rows stand 46 apart starting at 30, so the former row 1 moves from 76 to 30.
    EXPECT_EQ (row (0).getY(), rowOneY - 46);
    EXPECT_EQ (row (1).getY(), rowTwoY - 46);
    EXPECT_EQ (list().getDeleteButton (0)->getY(), buttonOneY - 46);
    EXPECT_EQ (list().getDeleteButton (1)->getY(), buttonTwoY - 46);
    EXPECT_EQ (document->voiceSettings.getNumVoices(), 2);
    EXPECT_FLOAT_EQ (heard (0).pitch, 7.0f);
    EXPECT_EQ (document->harmonyVoiceCount, 2);

    // Undo: the voice is back at row 0 with its five values, neither muted nor soloed.
    document->undoSteps (1);
    ASSERT_EQ (list().getNumVoices(), 3);
    auto restored = first;
    // The rest of the first voice is compared unchanged, in the row and in the renderer's settings
    // alike.
    restored.mute = false;
    expectParameters (row (0).getParameters(), restored);
    expectParameters (heard (0), restored);
    EXPECT_FLOAT_EQ (row (1).getParameters().pitch, 7.0f);
    EXPECT_FLOAT_EQ (row (2).getParameters().pitch, 2.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (list().getDeleteButton (i)->getVoiceIndex(), i);

    // The pitch step recorded before the delete still reaches the third voice.
    document->undoSteps (1);
    // The record says row 2. That is the right voice again because the delete was undone first and
    // put three rows back; with two rows, index 2 would name nothing.
    EXPECT_FLOAT_EQ (row (2).getParameters().pitch, -5.0f);
    EXPECT_FLOAT_EQ (heard (2).pitch, -5.0f);
    EXPECT_FLOAT_EQ (row (0).getParameters().pitch, 4.0f);

    // Redo replays both: the pitch on row 2, then the delete of row 0.
    document->redo (1);
    // Redo runs in the recorded order for the same reason: the pitch is set while the third voice
    // is still row 2, and the delete then moves it to row 1.
    EXPECT_FLOAT_EQ (row (2).getParameters().pitch, 2.0f);
    document->redo (1);
    ASSERT_EQ (list().getNumVoices(), 2);
    EXPECT_FLOAT_EQ (row (0).getParameters().pitch, 7.0f);
    EXPECT_FLOAT_EQ (row (1).getParameters().pitch, 2.0f);
    EXPECT_EQ (document->voiceSettings.getNumVoices(), 2);
    EXPECT_FLOAT_EQ (heard (1).pitch, 2.0f);
}

TEST_F (HarmonyVoices, UndoOfAnAddRemovesTheLastVoiceAndRedoAddsADefaultOne)
{
    addVoices ({ { 70.0f, 10.0f, 3.0f, 0.0f, 0.0f, false, false } });
    list().addButton.triggerClick();
    runMessageLoop (50);
    ASSERT_EQ (list().getNumVoices(), 2);
    EXPECT_EQ (lastRecord().type, (std::uint32_t) newHarmonyVoice);
    // The new voice joins the one already there, so its record carries index 1, the row it was
    // appended at.
    EXPECT_EQ (lastRecord().index, 1);
    EXPECT_EQ (model().undoSteps.back().placementId, -1);

    // Gives the added voice values other than the defaults before it is undone. Otherwise the
    // check after redo could not tell a default voice from one that got its former values back.
    row (1).setParameters ({ 90.0f, 50.0f, 5.0f, 5.0f, 2.0f, false, true });
    document->undoSteps (1);
    ASSERT_EQ (list().getNumVoices(), 1);
    EXPECT_EQ (document->voiceSettings.getNumVoices(), 1);
    EXPECT_FLOAT_EQ (row (0).getParameters().volume, 70.0f);

    document->redo (1);
    ASSERT_EQ (list().getNumVoices(), 2);
    expectParameters (row (1).getParameters(), VoiceParameters {});
    // Spells the defaults out, so a change to them shows here even though the comparison with a
    // default VoiceParameters would still hold.
    expectParameters (heard (1), { 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, false, false });
    EXPECT_EQ (document->harmonyVoiceCount, 2);
}

//==============================================================================
TEST_F (HarmonyVoices, APitchDragIsOneStepAMenuChoiceAnotherATypedValueNone)
{
    list().addVoice (true);
    auto& voice = row (0);
    auto& slider = voice.getSlider (pitch);

    dragSlider (slider, 0.0, 3.5);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), 3.5f);
    EXPECT_FLOAT_EQ (heard (0).pitch, 3.5f);
    // The drag passed through 1.75 on its way. A start value of 0 in the last record shows that
    // this stop made no step of its own.
    const auto& drag = lastRecord();
    EXPECT_EQ (drag.type, (std::uint32_t) harmonyVoicePitch);
    EXPECT_EQ (drag.index, 0);
    EXPECT_FLOAT_EQ (drag.auxBefore, 0.0f);
    EXPECT_FLOAT_EQ (drag.auxAfter, 3.5f);
    EXPECT_EQ (model().getUndoActionName ((int) drag.type, false), "Harmony Voice Pitch");

    document->undoSteps (1);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), 0.0f);
    EXPECT_FLOAT_EQ (heard (0).pitch, 0.0f);
    document->redo (1);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), 3.5f);

    // "-5 st": id 8, from the committed pitch.
    voice.handlePitchMenuResult (8);
    // Menu ids are semitones plus 13, so -5 gives 8. They run from 1 for -12 to 25 for +12, which
    // leaves 0 free for a dismissed menu.
    const auto& chosen = lastRecord();
    EXPECT_EQ (chosen.type, (std::uint32_t) harmonyVoicePitch);
    EXPECT_FLOAT_EQ (chosen.auxBefore, 3.5f);
    EXPECT_FLOAT_EQ (chosen.auxAfter, -5.0f);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), -5.0f);
    EXPECT_FLOAT_EQ (heard (0).pitch, -5.0f);

    // A dismissed menu changes nothing.
    const auto steps = model().undoSteps.size();
    voice.handlePitchMenuResult (0);
    EXPECT_EQ (model().undoSteps.size(), steps);

    // Typed values are heard at once, but make no step and keep the committed value.
    document->changed = false;
    // The changed flag was cleared just before, so finding it set below is due to the typed values
    // and not to the earlier drags. "L 30" is the pan text for -30.
    typeInto (slider, "7");
    typeInto (voice.getSlider (pan), "L 30");
    EXPECT_EQ (model().undoSteps.size(), steps);
    EXPECT_FLOAT_EQ (heard (0).pitch, 7.0f);
    EXPECT_FLOAT_EQ (heard (0).pan, -30.0f);
    // The slider now shows 7 while the committed pitch is still the -5 chosen from the menu; the
    // two part ways until a change that is recorded.
    EXPECT_FLOAT_EQ (voice.getCommittedValue (pitch), -5.0f);
    EXPECT_TRUE (document->changed);

    // The next drag starts from the committed value.
    dragSlider (voice.getSlider (volume), 50.0, 20.0);
    EXPECT_EQ (lastRecord().type, (std::uint32_t) harmonyVoiceVolume);
    EXPECT_FLOAT_EQ (lastRecord().auxBefore, 50.0f);
    EXPECT_FLOAT_EQ (lastRecord().auxAfter, 20.0f);
}

TEST_F (HarmonyVoices, EveryParameterRecordsItsOwnCodeAndUndoesOnItsOwnSlider)
{
    // Each start value is the parameter's default, so a fresh voice can be dragged from it and
    // undo must lead back to it.
    struct Case
    {
        int parameter;
        double from, to;
        UndoActionType code;
    };
    const Case cases[] = {
        { volume, 50.0, 75.0, harmonyVoiceVolume },
        { pan, 0.0, -40.0, harmonyVoicePan },
        { pitch, 0.0, -7.5, harmonyVoicePitch },
        { formants, 0.0, 2.5, harmonyVoiceFormants },
        { phase, 0.0, 1.5, harmonyVoicePhase },
    };

    // Two voices, of which the second is changed: row 0 must keep its default throughout, which
    // catches an undo that lands on the wrong row.
    addVoices ({ {}, {} });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        auto& slider = row (1).getSlider (c.parameter);
        dragSlider (slider, c.from, c.to);
        EXPECT_EQ (lastRecord().type, (std::uint32_t) c.code);
        EXPECT_EQ (lastRecord().index, 1);
        // The record stores a float and the table a double, hence the tolerance.
        EXPECT_NEAR (lastRecord().auxAfter, c.to, 1.0e-5);

        document->undoSteps (1);
        EXPECT_NEAR (slider.getValue(), c.from, 1.0e-9);
        EXPECT_NEAR (row (0).getSlider (c.parameter).getValue(), c.from, 1.0e-9);
        document->redo (1);
        EXPECT_NEAR (slider.getValue(), c.to, 1.0e-5);
    }

    // Another number than the five parameters records the code of no change.
    list().setVoiceParameter (row (0), 5, 1.0f, 2.0f);
    // The number just past phase still makes a record; its type is what differs.
    EXPECT_EQ (lastRecord().type, (std::uint32_t) noAction);
    const auto steps = model().undoSteps.size();
    // This panel was built for the list but never added to it, so it has no row index and its
    // change leaves no undo step.
    VoicePanel stranger (list());
    list().setVoiceParameter (stranger, 0, 1.0f, 2.0f);
    EXPECT_EQ (model().undoSteps.size(), steps);
}

//==============================================================================
TEST_F (HarmonyVoices, SoloMutesTheOthersAndUnsoloUnmutesThemAll)
{
    addVoices ({ {}, {}, {} });
    row (2).mute.triggerClick();
    runMessageLoop (50);
    ASSERT_TRUE (row (2).mute.getToggleState());
    EXPECT_TRUE (heard (2).mute);

    // Without notification the switches change their look but run no handler. This sets up a mixed
    // state, with row 0 muted and row 1 soloed, that the click on row 0's solo has to clear up.
    row (0).mute.setToggleState (true, juce::dontSendNotification);
    row (1).solo.setToggleState (true, juce::dontSendNotification);
    row (0).solo.triggerClick();
    runMessageLoop (50);

    // The soloed row loses its own mute, row 1 loses its solo, and both other rows are muted.
    const bool soloOn[] = { true, false, false }, muteOn[] = { false, true, true };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (row (i).solo.getToggleState(), soloOn[i]) << i;
        EXPECT_EQ (row (i).mute.getToggleState(), muteOn[i]) << i;
        EXPECT_EQ (heard (i).solo, soloOn[i]) << i;
        EXPECT_EQ (heard (i).mute, muteOn[i]) << i;
    }

    // Switching solo off does not bring back earlier mutes: row 2 was muted by hand before the
    // solo and still ends up unmuted.
    row (0).solo.triggerClick();
    runMessageLoop (50);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (row (i).solo.getToggleState()) << i;
        EXPECT_FALSE (row (i).mute.getToggleState()) << i;
        EXPECT_FALSE (heard (i).mute) << i;
    }
}

//==============================================================================
TEST (VoiceValueColour, GreyInTheMiddleRedAboveBlueBelow)
{
    struct Case
    {
        float x;
        juce::uint32 argb;
    };
    // The colour is not a plain mix of grey and red. Halfway, at 0.75, such a mix would have a red
    // channel of about e8, but it is already ff there while green and blue are 8c. Below the
    // middle, red and blue swap roles.
    const Case cases[] = {
        { 0.5f, 0xffd2d2d2 }, { 1.0f, 0xffff4c4c }, { 0.0f, 0xff4c4cff },
        { 0.75f, 0xffff8c8c }, { 0.25f, 0xff8c8cff },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VoicePanel::getValueColour (c.x).getARGB(), c.argb) << c.x;

    struct Position
    {
        int parameter;
        double value;
        float x;
    };
    // A position is the value's share of its range: volume 50 of 0 to 100 gives 0.5, and pan -100
    // lies at the low end and gives 0. Phase runs from -pi to pi, so 0 is its middle.
    const Position positions[] = {
        { volume, 50.0, 0.5f }, { volume, 100.0, 1.0f }, { pan, -100.0, 0.0f }, { pan, 0.0, 0.5f },
        { pitch, 12.0, 1.0f },  { formants, -12.0, 0.0f }, { phase, 0.0, 0.5f },
        { phase, juce::MathConstants<double>::pi, 1.0f },
    };
    for (const auto& p : positions)
        EXPECT_FLOAT_EQ (VoicePanel::getValuePosition (p.parameter, p.value), p.x) << p.parameter << " " << p.value;
}

TEST_F (HarmonyVoices, PitchMenuPanTextsAndTextBoxColours)
{
    list().addVoice (false);
    auto& voice = row (0);

    std::vector<juce::String> texts;
    std::vector<int> ids;
    // next() also steps onto the first item, so the loop needs no increment.
    for (juce::PopupMenu::MenuItemIterator items (voice.getPitchMenu()); items.next();)
    {
        const auto& item = items.getItem();
        texts.push_back (item.text);
        ids.push_back (item.itemID);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        // Maps id 1 to 0, id 13 to 0.5 and id 25 to 1, so -12 st is blue, +0 st grey and +12 st
        // red, matching the colours of the pitch values themselves.
        EXPECT_EQ (item.colour, VoicePanel::getValueColour ((float) (item.itemID - 1) / 24.0f)) << item.text;
    }
    // Twelve steps up, zero and twelve down. Entry k stands for 12 - k semitones and has id 25 -
    // k, so entry 17 is -5 st with id 8. The size is asserted first because the indexing below
    // relies on it.
    ASSERT_EQ (texts.size(), 25u);
    EXPECT_EQ (texts.front(), "+12 st");
    EXPECT_EQ (texts[12], "+0 st");
    EXPECT_EQ (texts[17], "-5 st");
    EXPECT_EQ (texts.back(), "-12 st");
    EXPECT_EQ (ids.front(), 25);
    EXPECT_EQ (ids[12], 13);
    EXPECT_EQ (ids.back(), 1);

    auto& panSlider = voice.getSlider (pan);
    struct PanCase
    {
        double value;
        const char* text;
    };
    // Checks both directions, so a text the box shows can be typed back in. The centre carries no
    // letter.
    for (const auto& c : { PanCase { -30.0, "L 30" }, PanCase { 0.0, "0" }, PanCase { 30.0, "30 R" } })
    {
        EXPECT_EQ (panSlider.getTextFromValue (c.value), c.text);
        EXPECT_EQ (panSlider.getValueFromText (c.text), c.value);
    }
    EXPECT_EQ (voice.getSlider (volume).getTextFromValue (50.0), "50 %");
    EXPECT_EQ (voice.getSlider (pitch).getTextFromValue (3.5), "3.5 st");

    // The pan box has not changed yet; a change colours it by its value.
    runMessageLoop (50);
    // Pan 0 lies in the middle and would be the grey d2d2d2 by value, so f0f0f0 shows that no
    // value colour has been applied so far.
    EXPECT_EQ (textBoxOf (panSlider)->findColour (juce::Label::textColourId).getARGB(), 0xfff0f0f0u);
    // The synchronous notification runs the listeners before setValue returns, so the colour can
    // be read without running the message loop.
    panSlider.setValue (-100.0, juce::sendNotificationSync);
    EXPECT_EQ (textBoxOf (panSlider)->findColour (juce::Label::textColourId).getARGB(), 0xff4c4cffu);
    voice.getSlider (pitch).setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (textBoxOf (voice.getSlider (pitch))->findColour (juce::Label::textColourId).getARGB(), 0xffff4c4cu);
}

//==============================================================================
TEST_F (HarmonyVoices, TheListIsAsHighAsItsVoicesNeverLowerThanItsViewAndScrollsToTheEnd)
{
    struct Case
    {
        int voices, height, scroll;
    };
    // The height is 74 + 46 per voice, but at least the view's 200: one voice needs 120 and gets
    // 200, three need 212, five need 304. The scroll is what exceeds the view, such as 304 - 200 =
    // 104.
    const Case cases[] = { { 0, 200, 0 }, { 1, 200, 0 }, { 3, 212, 12 }, { 5, 304, 104 } };

    for (const auto& c : cases)
    {
        // Rows are added and never removed here, so the cases have to stand in rising order of
        // voices.
        while (list().getNumVoices() < c.voices)
            list().addVoice (true);
        SCOPED_TRACE (c.voices);
        // The viewport scrolls by moving the list up, so its y is the negative scroll position.
        EXPECT_EQ (list().getBounds(), juce::Rectangle<int> (0, -c.scroll, 800, c.height));
        EXPECT_EQ (document->harmonizerViewport.getViewPositionY(), c.scroll);
        // The add button stands where the delete button of the next voice would be. With five
        // voices it is at 268 in the list, which is 164 in the scrolled view and so within its
        // 200.
        EXPECT_EQ (list().addButton.getBounds(), juce::Rectangle<int> (8, 38 + 46 * c.voices, 22, 22));
        EXPECT_TRUE (list().addButton.isVisible());
    }

    // Rows, delete buttons and the column labels at their places for a width of 800.
    EXPECT_EQ (row (4).getBounds(), juce::Rectangle<int> (40, 30 + 46 * 4, 748, 36));
    EXPECT_EQ (list().getDeleteButton (4)->getBounds(), juce::Rectangle<int> (8, 38 + 46 * 4, 22, 22));
    // a = 748, c = 673, f = 135, g = -2.
    const int labelXs[] = { 70, 203, 336, 485, 618 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (list().columnLabels[(size_t) i].getBounds(), juce::Rectangle<int> (labelXs[i], 10, 135, 18)) << i;

    // A row 748 wide: S = 589, e = 118, f = 15.
    auto& voice = row (0);
    EXPECT_EQ (voice.mute.getBounds(), juce::Rectangle<int> (8, 8, 20, 20));
    EXPECT_EQ (voice.solo.getBounds(), juce::Rectangle<int> (32, 8, 20, 20));
    // Sliders are 118 + 15 = 133 apart. After pitch the gap is 18 wider to hold the menu button,
    // so formants begins at 326 + 151 = 477.
    const int sliderXs[] = { 60, 193, 326, 477, 610 };
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ (voice.getSlider (p).getBounds(), juce::Rectangle<int> (sliderXs[p], 10, 118, 18)) << p;
    EXPECT_EQ (voice.pitchSelect.getBounds(), juce::Rectangle<int> (326 + 118 + 2, 10, 18, 18));

    // A taller view makes the list taller.
    document->harmonizerViewport.setBounds (0, 0, 600, 500);
    list().updateSize();
    // Five voices need just 304, so the view's 500 decides.
    EXPECT_EQ (list().getHeight(), 500);
    EXPECT_EQ (list().getWidth(), 600);
}

TEST_F (HarmonyVoices, ThePanelAndItsRowsPaintTheirGradientsAndFrames)
{
    list().addVoice (false);
    const auto probe = gui::PixelProbe::ofPainting (list());
    // Expected colours go through the same brightness adjustment, so the comparison does not
    // depend on the brightness in force.
    auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };

    EXPECT_LE (gui::PixelProbe::difference (probe.at (0, 100), adjusted (0xff232323)), 1);
    // Samples near the top and bottom edges of the 200 high list, where the gradient is close to
    // its end colours; the tolerance of 2 covers the few pixels in between.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (20, 2), adjusted (0xff323232)), 2);
    EXPECT_LE (gui::PixelProbe::difference (probe.at (20, 197), adjusted (0xff282828)), 2);
    // Inside the row, left of its controls: the row's own gradient, lighter at the top.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (40 + 56, 31), adjusted (0xff343434)), 2);
    // The row covers y 30 to 66, so 31 and 64 lie just inside its ends. Its x of 56 falls between
    // the solo button, which ends at 52, and the first slider, which begins at 60.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (40 + 56, 64), adjusted (0xff2b2b2b)), 2);
}

//==============================================================================
TEST_F (HarmonyVoices, StoredVoicesBecomeRowsWithoutAnUndoStep)
{
    const VoiceParameters soloed { 30.0f, -50.0f, 7.0f, -3.0f, 0.25f, true, false };
    const VoiceParameters muted { 90.0f, 100.0f, -12.0f, 12.0f, 3.0f, false, true };
    // This row must be replaced: if readVoices appended to it, there would be three rows below
    // instead of two.
    list().addVoice (false);
    document->voiceSettings.setVoices ({ soloed, muted });
    const auto steps = model().undoSteps.size();

    list().readVoices();

    ASSERT_EQ (list().getNumVoices(), 2);
    expectParameters (row (0).getParameters(), soloed);
    expectParameters (row (1).getParameters(), muted);
    // The committed value is loaded too, so the next drag would record the stored phase as its
    // start.
    EXPECT_FLOAT_EQ (row (1).getCommittedValue (phase), 3.0f);
    EXPECT_EQ (list().getDeleteButton (1)->getVoiceIndex(), 1);
    EXPECT_EQ (model().undoSteps.size(), steps);
    EXPECT_EQ (document->harmonyVoiceCount, 2);
    // Two voices need 74 + 92 = 166, which is below the view's 200.
    EXPECT_EQ (list().getHeight(), 200);

    // Values beyond the sliders are held to their ranges and steps, also for the renderer.
    document->voiceSettings.setVoices ({ { 100.0f, 0.0f, 3.14159f, 0.0f, 3.14159f, false, false } });
    list().readVoices();
    // Pitch moves in steps of 0.1 and phase in steps of 0.01, so 3.14159 becomes 3.1 and 3.14. The
    // values are read from the voice settings, which shows that readVoices writes the held values
    // back.
    EXPECT_NEAR (heard (0).pitch, 3.1f, 1.0e-6f);
    EXPECT_NEAR (heard (0).phase, 3.14f, 1.0e-6f);

    document->voiceSettings.setVoices ({});
    list().readVoices();
    EXPECT_EQ (list().getNumVoices(), 0);
    EXPECT_EQ (document->harmonyVoiceCount, 0);
    EXPECT_EQ (model().undoSteps.size(), steps);
}

TEST_F (HarmonyVoices, RemovingAllVoicesEmptiesTheSettingsAndRecordsNothing)
{
    addVoices ({ {}, {}, {} });
    const auto steps = model().undoSteps.size();
    list().removeAllVoices();
    EXPECT_EQ (list().getNumVoices(), 0);
    // An index without a row gives null rather than a button.
    EXPECT_EQ (list().getDeleteButton (0), nullptr);
    EXPECT_EQ (document->voiceSettings.getNumVoices(), 0);
    EXPECT_EQ (model().undoSteps.size(), steps);

    // Undo and redo steps that name rows no longer there change nothing.
    EditRecord stale;
    // The list is empty by now, so index 4 is out of range for the pitch undo and for the delete
    // redo. Undoing an added voice would take away the last row, and there is none to take.
    stale.type = harmonyVoicePitch;
    stale.index = 4;
    list().applyHistoryRecord (stale);
    stale.type = deleteHarmonyVoice;
    list().redoHistoryRecord (stale);
    stale.type = newHarmonyVoice;
    list().applyHistoryRecord (stale);
    EXPECT_EQ (list().getNumVoices(), 0);
}

} // namespace
} // namespace kaloret
