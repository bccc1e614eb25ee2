/*
 * Runs the MIDI export of a document three times with a chooser that answers without a dialog:
 * once cancelled, once with a path, and once more to see which folder is offered. The written file
 * is read back with JUCE's own parser.
 */
#include "ViewTestSupport.h"

#include "platform/PathChooser.h"
#include "support/AudioFileIO.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** Answers the save chooser with a set path (empty: cancelled) and notes what it was asked. */
struct SavingChooser : PathChooser
{
    juce::String chooseFile (const juce::String&, const juce::String&) override { return {}; }
    juce::String chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    juce::String chooseFileToSave (const juce::String& t, const juce::String& p, const juce::File& start) override
    {
        title = t;
        patterns = p;
        started = start;
        // The answer stays set between calls, so the third export goes to the same path as the
        // second.
        return answer;
    }

    juce::String answer, title, patterns;
    juce::File started;
};

TEST (MidiExportCommand, WritesTheNotesWhereTheUserChoseAndStartsThereNextTime)
{
    testsignals::ScratchDirectory folder;
    auto document = viewtest::makeDocument (true, nullptr);
    viewtest::addVoicedClip (*document, 0, 0, 0.0, 400);
    SavingChooser chooser;
    document->infoWindowPathChooser = &chooser;

    // Cancelled: nothing is written and the folder stays unknown.
    document->exportMidi();
    EXPECT_EQ (chooser.title, "Midi Export...");
    EXPECT_EQ (chooser.patterns, "*.mid");
    EXPECT_EQ (chooser.started.getFileName(), "Export.mid");
    EXPECT_TRUE (document->midiExportPath.isEmpty());

    const auto file = folder.getFile ("notes.mid");
    chooser.answer = file.getFullPathName();
    document->exportMidi();
    ASSERT_TRUE (file.existsAsFile());

    juce::MidiFile midi;
    juce::FileInputStream in (file);
    ASSERT_TRUE (midi.readFrom (in));
    ASSERT_EQ (midi.getNumTracks(), 1);
    int noteOns = 0;
    for (const auto* event : *midi.getTrack (0))
        noteOns += event->message.isNoteOn() ? 1 : 0;
    // isNoteOn leaves out events with velocity 0, so only real note starts are counted.
    EXPECT_GT (noteOns, 0);

    document->exportMidi();
    // The folder is remembered but the name is not: the chooser starts at Export.mid again, not at
    // notes.mid.
    EXPECT_EQ (chooser.started, folder.getFile ("Export.mid"));
}

} // namespace
} // namespace kaloret
