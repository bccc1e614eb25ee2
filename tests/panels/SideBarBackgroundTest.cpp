/*
 * Drives the side bar's background track button and compares the document, the labels and the
 * cross fader with what each click should leave. The button has two roles: without a file it asks
 * the chooser for one, and with a file it removes that file without asking. Clicks and the
 * question they lead to arrive as messages, so click() runs the message loop before a test looks
 * at the result. The fixture's chooser takes the place of a file dialog, and each test sets its
 * answer before the click that asks.
 */
#include "SideBarSectionFixture.h"

#include "gui/ShownMessageBoxes.h"
#include "support/ToneGenerators.h"
#include "view/TrackPanel.h"

namespace kaloret::paneltest
{
namespace
{

/** A chooser that answers with one path (empty: cancelled) and notes the questions. */
struct BackgroundChooser : PathChooser
{
    juce::String chooseFile (const juce::String& title, const juce::String& patterns) override
    {
        // Title and patterns are joined with a bar, so one comparison checks both, and the size of
        // the list tells how often the user was asked.
        questions.add (title + "|" + patterns);
        return answer;
    }
    juce::String chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    juce::String answer;
    juce::StringArray questions;
};

class SideBarBackground : public SideBarSectionTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because bar() is used further down to plug in the chooser.
        SideBarSectionTest::SetUp();
        // createTempFile only picks a name that is not in use, so the folder still has to be
        // created.
        folder = juce::File::createTempFile ("kaloret-sidebar-background");
        folder.createDirectory();
        music = folder.getChildFile ("music.wav");
        test::writeWavFile (music, { test::makeSine (440.0, 44100.0, 44100) }, 44100.0, 16);
        bar().backgroundFileChooser = &chooser;
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base is torn down while the files handed to it still exist.
        SideBarSectionTest::TearDown();
        folder.deleteRecursively();
    }

    /** A click on the background button, with the message it posts delivered. */
    void click()
    {
        // triggerClick posts the click instead of handling it on the spot, so without the loop
        // below nothing would have happened yet.
        bar().backgroundOpenButton.triggerClick();
        runMessageLoop (50);
    }

    // The state of the bar with no file loaded. It must hold at the start, after a removal and
    // after a failed or cancelled choice.
    void expectNoBackground()
    {
        EXPECT_FALSE (document->hasBackgroundTrack());
        EXPECT_EQ (bar().backgroundFileLabel.getText(), "-");
        EXPECT_EQ (bar().backgroundFileLabel.getTooltip(), "");
        EXPECT_EQ (bar().backgroundOpenButton.getButtonText(), "Open");
        EXPECT_FALSE (document->trackPanel.crossFaderSlider.isVisible());
    }

    BackgroundChooser chooser;
    juce::File folder, music;
};

TEST_F (SideBarBackground, ChosenThenRemoved)
{
    expectNoBackground();
    chooser.answer = music.getFullPathName();

    // The click only posts the question: the chooser's loop never runs inside the click.
    bar().backgroundOpenButton.triggerClick();
    EXPECT_TRUE (chooser.questions.isEmpty());
    runMessageLoop (50);
    ASSERT_EQ (chooser.questions, juce::StringArray ({ "Open Background File...|*.aif;*.aiff;*.caf;*.m4a;*.flac;*.wav;*.ogg;*.mp3" }));

    EXPECT_TRUE (document->hasBackgroundTrack());
    EXPECT_EQ (document->getBackgroundFile(), music);
    EXPECT_EQ (bar().backgroundFileLabel.getText(), "music.wav");
    EXPECT_EQ (bar().backgroundFileLabel.getTooltip(), music.getFullPathName());
    EXPECT_EQ (bar().backgroundOpenButton.getButtonText(), "Remove");
    EXPECT_TRUE (document->trackPanel.crossFaderSlider.isVisible());

    // "Remove" asks nothing.
    click();
    // Still the one question from the first click, so the second click went straight to the
    // removal.
    EXPECT_EQ (chooser.questions.size(), 1);
    expectNoBackground();
}

TEST_F (SideBarBackground, ReplacedByAnotherFile)
{
    chooser.answer = music.getFullPathName();
    click();
    const auto other = folder.getChildFile ("other.aiff");
    juce::AiffAudioFormat aiff;
    // The second file differs in format and sample rate too, AIFF at 48000 against WAV at 44100.
    test::writeAudioFile (aiff, other, { test::makeSine (220.0, 48000.0, 48000) }, 48000.0, 16);

    // Replacing takes two clicks. This one removes music.wav and asks nothing, so the new answer
    // is needed only for the click after it.
    click();
    chooser.answer = other.getFullPathName();
    click();
    EXPECT_EQ (document->getBackgroundFile(), other);
    EXPECT_EQ (bar().backgroundFileLabel.getText(), "other.aiff");
    EXPECT_EQ (bar().backgroundOpenButton.getButtonText(), "Remove");
}

TEST_F (SideBarBackground, AnUnreadableOrCancelledChoiceChangesNothing)
{
    const auto broken = folder.getChildFile ("broken.wav");
    // The text starts like a WAV file but no audio follows, so the file exists and still cannot be
    // opened.
    broken.replaceWithText ("RIFF but not really");

    chooser.answer = broken.getFullPathName();
    click();
    const auto boxes = gui::shownMessageBoxes (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front().title, "Error");
    EXPECT_EQ (boxes.front().message, "Could not read audio file...");
    expectNoBackground();

    chooser.answer = {};
    click();
    // The failed file left the button at "Open", so the second click asked again: two clicks, two
    // questions.
    EXPECT_EQ (chooser.questions.size(), 2);
    expectNoBackground();
}

TEST_F (SideBarBackground, TheMixFollowsThePanAndTheCrossFader)
{
    // The synchronous notification runs the listeners inside setValue, so the atomics can be read
    // without a message loop. Both numbers are exact as floats, which allows the plain comparison.
    bar().backgroundPanSlider.setValue (-40.0, juce::sendNotificationSync);
    document->trackPanel.crossFaderSlider.setValue (25.0, juce::sendNotificationSync);
    EXPECT_EQ (document->backgroundPan.load(), -40.0f);
    EXPECT_EQ (document->backgroundCrossFade.load(), 25.0f);
}

} // namespace
} // namespace kaloret::paneltest
