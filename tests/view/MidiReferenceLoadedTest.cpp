#include "ViewTestSupport.h"

#include "gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The fills of the canvas's MIDI reference layer behind the curves. */
size_t referenceFills (TrackPanel& panel)
{
    gui::RecordingGraphicsContext context (panel.getLocalBounds());
    {
        juce::Graphics g (context);
        panel.paintMidiReference (g, false);
    }
    return context.getFills().size();
}

TEST (MidiReferenceLayer, DrawsOnlyWhileAFileIsLoadedAndShown)
{
    const juce::TemporaryFile temporary (".mid");
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, "Lead Vocal"), 0.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 960.0);
        midi.addTrack (track);
        juce::FileOutputStream out (temporary.getFile());
        ASSERT_TRUE (midi.writeTo (out));
    }

    MainComponent::Setup setup;
    MainComponent document (setup);
    runMessageLoop (20);
    auto& panel = document.trackPanel;
    panel.pixelsPerSecond = 100.0f;
    panel.pixelsPerSemitone = 30.0f;
    panel.setSize (600, 1800);

    ASSERT_TRUE (document.sideBar.loadMidiReference (temporary.getFile()));
    runMessageLoop (20);
    ASSERT_TRUE (document.sideBar.showMidiReferenceToggle.getToggleState());
    EXPECT_EQ (referenceFills (panel), 2u) << "one note: a fill and an outline";

    // The toggle off hides the notes; on again shows them.
    document.sideBar.showMidiReferenceToggle.triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (referenceFills (panel), 0u);
    document.sideBar.showMidiReferenceToggle.triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (referenceFills (panel), 2u);

    // Notes kept without a file's name count as no file, even with the canvas's flag still set.
    document.sideBar.midiReference.fileName = {};
    ASSERT_TRUE (panel.showMidiReference);
    EXPECT_EQ (referenceFills (panel), 0u);
}

} // namespace
} // namespace kaloret
