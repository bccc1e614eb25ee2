/*
 * Tests loading, using and removing a MIDI reference through the side bar, from small MIDI files
 * written on the spot. loadMidiReference reads a file directly, while openMidiReferenceFile asks
 * the chooser first or, with a reference already loaded, removes it. A good load fills the track
 * box, enables the dependent controls and makes the tracks available from the document; a failed
 * one must leave all of that alone. The last test follows the bar and beat text of the time offset
 * into seconds, which depend on the tempo and the beat.
 */
#include "SideBarSectionFixture.h"

#include "gui/ShownMessageBoxes.h"
#include "panels/ToolTip.h"
#include "view/TrackPanel.h"

namespace kaloret::paneltest
{
namespace
{

using SideBarMidiReference = SideBarSectionTest;

/** A chooser that answers with one path and notes the question. */
struct OnePathChooser : PathChooser
{
    juce::String chooseFile (const juce::String& title, const juce::String& patterns) override
    {
        question = title + "|" + patterns;
        return answer;
    }
    juce::String chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    juce::String answer, question;
};

/** A MIDI file of named tracks with one note each, at 100 BPM in 3/4. */
juce::File writeMidiFile (const juce::File& file, const juce::StringArray& trackNames)
{
    juce::MidiFile midi;
    // With 480 ticks to a quarter, each note below runs from tick 480 to 960, which is the second
    // quarter.
    midi.setTicksPerQuarterNote (480);
    for (int t = 0; t < trackNames.size(); ++t)
    {
        juce::MidiMessageSequence track;
        // Tempo and time signature go into the first track only. 600000 microseconds per quarter
        // is 0.6 seconds, and 60 / 0.6 gives 100 BPM.
        if (t == 0)
        {
            track.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0.0);
            track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0.0);
        }
        // Text event type 3 is the track name in the MIDI file standard.
        track.addEvent (juce::MidiMessage::textMetaEvent (3, trackNames[t]), 0.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + t, (juce::uint8) 100), 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + t), 960.0);
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    // FileOutputStream adds to the end of an existing file, and some tests write the same
    // temporary file repeatedly, so the old content must go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    // The stream is destroyed on return, which flushes it, so the caller gets a complete file.
    return file;
}

TEST_F (SideBarMidiReference, TheLastVocalTrackIsChosen)
{
    struct Case { juce::StringArray names; int chosen; };
    // Item ids count tracks from 1. In the first case both the second and third names contain
    // "Vocal" and the later one wins, giving 3; with no such name the first track is taken.
    const Case cases[] { { { "Piano", "Lead Vocal", "Vocals 2" }, 3 }, { { "Piano", "Bass" }, 1 },
                         { { "VOCAL", "Piano" }, 1 } };
    const juce::TemporaryFile midi (".mid");
    for (const auto& c : cases)
    {
        ASSERT_TRUE (bar().loadMidiReference (writeMidiFile (midi.getFile(), c.names)));
        EXPECT_EQ (bar().midiTrackBox.getSelectedId(), c.chosen) << c.names.joinIntoString (",");
        // Each load replaces the tracks of the one before, so the box must not grow from case to
        // case.
        EXPECT_EQ (bar().midiTrackBox.getNumItems(), c.names.size());
    }
}

TEST_F (SideBarMidiReference, ALoadedReferenceEnablesItsControls)
{
    const juce::TemporaryFile midi (".mid");
    OnePathChooser chooser;
    chooser.answer = writeMidiFile (midi.getFile(), { "Lead Vocal" }).getFullPathName();
    bar().midiFileChooser = &chooser;
    EXPECT_FALSE (bar().transposeSlider.isEnabled());

    bar().openMidiReferenceFile();
    EXPECT_EQ (chooser.question, "Open Midi File...|*.mid;*.midi");
    EXPECT_EQ (bar().midiFileLabel.getText(), midi.getFile().getFileName());
    EXPECT_EQ (bar().midiFileLabel.getTooltip(), midi.getFile().getFullPathName());
    EXPECT_EQ (bar().midiOpenButton.getButtonText(), "Remove");
    // The text comes from the events in the file's first track: 3/4, and 600000 microseconds per
    // quarter as 100.00 BPM.
    EXPECT_EQ (bar().midiTempoButton.getButtonText(), "Use 3/4 Beat and 100.00 BPM");
    EXPECT_TRUE (bar().transposeSlider.isEnabled());
    EXPECT_TRUE (bar().showMidiReferenceToggle.getToggleState());
    EXPECT_TRUE (document->trackPanel.showMidiReference);
    EXPECT_TRUE (bar().doubleClickSnapBox.isItemEnabled (3));

    const auto lookup = document->getMidiReference();
    ASSERT_NE (lookup.tracks, nullptr);
    ASSERT_EQ (lookup.tracks->size(), 1u);
    EXPECT_EQ (lookup.selectedTrackItemId, 1);

    // The click is delivered as a message, so the fields change only after the loop has run.
    bar().midiTempoButton.triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (bar().tempoField.getText(), "100.00");
    EXPECT_EQ (bar().beatField.getText(), "3/4");
    EXPECT_DOUBLE_EQ (document->trackPanel.tempo, 100.0);

    // Selects the item that needs a reference, so the removal below has to bring the choice back
    // to 1.
    bar().doubleClickSnapBox.setSelectedId (3, juce::dontSendNotification);
    // The same call that loaded the file now removes it, because a reference is present.
    bar().openMidiReferenceFile();
    EXPECT_EQ (bar().midiOpenButton.getButtonText(), "Open");
    EXPECT_EQ (bar().midiFileLabel.getText(), "-");
    EXPECT_FALSE (bar().transposeSlider.isEnabled());
    EXPECT_FALSE (document->trackPanel.showMidiReference);
    EXPECT_EQ (bar().getDoubleClickSnapId(), 1);
    EXPECT_EQ (document->getMidiReference().tracks, nullptr);
}

TEST_F (SideBarMidiReference, TheFileNameShowsItsPathEvenWithTooltipsOff)
{
    struct FrontToolTip : ToolTip
    {
        using ToolTip::ToolTip;
        // Otherwise the tip would depend on whether the test program has the focus.
        bool isProgramInFront (juce::Component&) const override   { return true; }
    };

    const juce::TemporaryFile midi (".mid");
    ASSERT_TRUE (bar().loadMidiReference (writeMidiFile (midi.getFile(), { "Lead Vocal" })));
    if (bar().showTooltipsToggle.getToggleState())
        bar().showTooltipsToggle.setToggleState (false, juce::sendNotificationSync);
    ASSERT_FALSE (document->tooltipsShown);

    FrontToolTip tip (document.get(), document.get());
    EXPECT_EQ (tip.getTipFor (bar().midiFileLabel), midi.getFile().getFullPathName());
    // Makes sure this control has a tooltip at all, or the empty tip checked next would prove
    // nothing.
    ASSERT_TRUE (bar().mouseEnterFocusToggle.getTooltip().isNotEmpty());
    EXPECT_EQ (tip.getTipFor (bar().mouseEnterFocusToggle), "") << "an ordinary control keeps quiet";
}

TEST_F (SideBarMidiReference, AnUnreadableFileKeepsTheReferenceAsItWas)
{
    const juce::TemporaryFile midi (".mid");
    ASSERT_TRUE (bar().loadMidiReference (writeMidiFile (midi.getFile(), { "Lead Vocal", "Vocals 2" })));
    const juce::TemporaryFile broken (".mid");
    // The text begins with MThd, the mark of a MIDI header, but no valid header follows.
    ASSERT_TRUE (broken.getFile().replaceWithText ("MThd but not really"));

    EXPECT_FALSE (bar().loadMidiReference (broken.getFile()));
    const auto boxes = gui::shownMessageBoxes (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front().title, "Error");
    EXPECT_EQ (boxes.front().message, "Could not read the midi file...");
    // Label, tracks and selection all still belong to the first file, where track 2 was chosen as
    // the last vocal one.
    EXPECT_EQ (bar().midiFileLabel.getText(), midi.getFile().getFileName());
    EXPECT_EQ (bar().midiReference.tracks.size(), 2u);
    EXPECT_EQ (bar().midiTrackBox.getSelectedId(), 2);

    EXPECT_FALSE (bar().loadMidiReference (juce::File ("/nonexistent/kaloret/reference.mid")));
    EXPECT_EQ (bar().midiReference.tracks.size(), 2u);
}

TEST_F (SideBarMidiReference, TimeOffsetsStayInsideTheBar)
{
    const juce::TemporaryFile midi (".mid");
    ASSERT_TRUE (bar().loadMidiReference (writeMidiFile (midi.getFile(), { "Lead Vocal" })));
    // At 120 BPM a beat lasts 0.5 seconds, and a 4/4 bar 2 seconds.
    type (bar().beatField, "4/4");
    type (bar().tempoField, "120");

    struct Case { const char* typed; const char* shown; float seconds; };
    // Bars and beats count from 1. "3.9" is held at the bar's last beat, 3.4, which is 2 * 4 + 3 =
    // 11 beats or 5.5 seconds; "5" means 5.1, so 16 beats or 8 seconds. A bar below 1 or an empty
    // text goes back to 1.1, and a space serves as the separator too.
    const Case cases[] { { "3.9", "3.4", 5.5f }, { "0.2", "1.1", 0.0f }, { "5", "5.1", 8.0f }, { "", "1.1", 0.0f },
                         { "2 2", "2.2", 2.5f } };
    for (const auto& c : cases)
    {
        type (bar().timeOffsetField, c.typed);
        EXPECT_EQ (bar().timeOffsetField.getText(), c.shown) << c.typed;
        EXPECT_NEAR (bar().timeOffsetSeconds, c.seconds, 1.0e-4f) << c.typed;
    }

    type (bar().timeOffsetField, "2.1");
    EXPECT_FLOAT_EQ (document->getMidiReference().timeOffset, 2.0f);
    // The offset is kept as bar and beat: 2.1 is 4 beats in, which is 2 seconds at 120 BPM and 4
    // seconds at 60.
    type (bar().tempoField, "60");
    EXPECT_NEAR (bar().timeOffsetSeconds, 4.0f, 1.0e-4f) << "a tempo change moves the offset";
}

} // namespace
} // namespace kaloret::paneltest
