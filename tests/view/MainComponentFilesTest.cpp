/*
 * Loads files into a document and closes documents again, checking what the user is shown and what
 * the document holds afterwards. Loading works on real files in a scratch folder, while the
 * closing tests set the document's fields directly. A test that sets modalPrompt plays the user:
 * the callback records or checks the message and returns the answer. The plug-in test leaves it
 * unset and looks for an InfoWindow among the document's children instead.
 */
#include "ViewTestSupport.h"

#include "engine/document/MainComponentManager.h"
#include "gui/ShownMessageBoxes.h"
#include "platform/PathChooser.h"
#include "support/AudioFileIO.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** The message boxes shown over the document. */
std::vector<InfoWindow*> messageBoxesOf (MainComponent& document)
{
    // Only direct children are searched. The pointers are not owned and are good only while the
    // document keeps its boxes.
    std::vector<InfoWindow*> boxes;
    for (auto* child : document.getChildren())
        if (auto* box = dynamic_cast<InfoWindow*> (child))
            boxes.push_back (box);
    return boxes;
}

// Gives each test settings and a folder of its own, so that stored options and files do not carry
// over to the next one.
class DocumentFiles : public ::testing::Test
{
protected:
    std::unique_ptr<MainComponent> makeDocument()
    {
        return viewtest::makeDocument (true, settings.properties.get());
    }

    juce::File writeTone (const juce::String& name, int samples)
    {
        const auto file = folder.getChildFile (name);
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_TRUE (test::writeWavFile (file, { test::makeHarmonicTone (220.0, 44100.0, samples, { 0.3f }) }, 44100.0, 16));
        return file;
    }

    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override   { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    viewtest::TemporarySettings settings;
    // A folder of its own: test processes run side by side.
    testsignals::ScratchDirectory scratch { "kaloret-document-files" };
    // Must stay declared after scratch, because members are initialised in order and this one asks
    // scratch for its directory.
    juce::File folder = scratch.getDirectory();
};

TEST_F (DocumentFiles, AFileNoReaderReadsShowsOneErrorAndLeavesTheDocumentEmpty)
{
    const auto text = folder.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    // With 0 samples this is a WAV file without any audio, which is a different case from the text
    // that merely has a .wav name.
    const auto empty = writeTone ("empty.wav", 0);
    const auto upperCaseProject = folder.getChildFile ("song.VPF");
    ASSERT_TRUE (upperCaseProject.replaceWithText ("not a project either"));

    for (const auto& path : { text.getFullPathName(), empty.getFullPathName(), upperCaseProject.getFullPathName(),
                              folder.getChildFile ("missing.wav").getFullPathName() })
    {
        // A fresh document for each path, so that a message or clip left by one file cannot hide
        // what the next one does.
        auto document = makeDocument();
        juce::StringArray shown;
        document->modalPrompt = [&] (int layout, const juce::String& title, const juce::String& message)
        {
            // Layout, title and text are joined into one entry. Comparing with a one-entry array
            // then checks the wording and also that the prompt came exactly once.
            shown.add (juce::String (layout) + " " + title + ": " + message);
            return 0;
        };

        // The standalone program shows the message blocking, before a tab made for the file goes.
        EXPECT_FALSE (document->loadProjectFile (path, false)) << path;
        EXPECT_EQ (shown, juce::StringArray ("0 Error: Could not read audio file...")) << path;
        EXPECT_TRUE (messageBoxesOf (*document).empty()) << path;
        EXPECT_TRUE (document->holdsNothing()) << path;
        EXPECT_TRUE (document->pendingClips.empty()) << path;
        EXPECT_EQ (document->getProjectDisplayName(), juce::String()) << path;
    }
}

TEST_F (DocumentFiles, APluginDocumentShowsTheErrorWithoutAModalLoop)
{
    auto document = viewtest::makeDocument (false, settings.properties.get());
    // No modalPrompt is set here. The call comes back with false while the box is still over the
    // document, where the checks below find it.
    EXPECT_FALSE (document->loadProjectFile (folder.getChildFile ("missing.wav").getFullPathName(), false));

    const auto boxes = messageBoxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front()->getLayout(), 0);
    EXPECT_EQ (boxes.front()->getTitleLabel().getText(), "Error");
    EXPECT_EQ (boxes.front()->getMessageField().getText(), "Could not read audio file...");
}

TEST_F (DocumentFiles, AnAudioFileBecomesTheDocumentsClipAndNamesIt)
{
    const auto take = writeTone ("my take.wav", 22050);
    auto document = makeDocument();

    // A path relative to the working folder is found there.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
    // The result is kept and asserted only after the working folder is restored. A failed
    // assertion leaves the test at once, and TearDown would then delete the folder the process is
    // still working in.
    const bool loaded = document->loadProjectFile ("my take.wav", false);
    previous.setAsCurrentWorkingDirectory();

    ASSERT_TRUE (loaded);
    // The document was given a relative name but stores the full path, which also becomes the
    // clip's key.
    EXPECT_EQ (document->audioFilePath, take.getFullPathName());
    EXPECT_TRUE (document->audioReaderOpened);
    EXPECT_FALSE (document->holdsNothing());
    EXPECT_EQ (document->getProjectDisplayName(), "my take.wav");
    ASSERT_EQ (document->pendingClips.size(), 1u);
    EXPECT_EQ (document->pendingClips.front().clipKey, take.getFullPathName());
    EXPECT_TRUE (messageBoxesOf (*document).empty());
}

TEST_F (DocumentFiles, TheDisplayNameComesFromTheProjectThenTheReplacedFileThenTheAudio)
{
    auto document = makeDocument();
    EXPECT_EQ (document->getProjectDisplayName(), juce::String());

    // The names are set from the weakest source to the strongest and none is cleared, so each
    // check shows that the newly set path wins over the earlier ones.
    document->audioFilePath = "/takes/take.wav";
    EXPECT_EQ (document->getProjectDisplayName(), "take.wav");
    document->replacedFilePath = "/takes/replaced.wav";
    EXPECT_EQ (document->getProjectDisplayName(), "replaced.wav");
    document->projectFilePath = "/songs/song.vpf";
    EXPECT_EQ (document->getProjectDisplayName(), "song.vpf");
    EXPECT_EQ (document->getProjectDisplayPath(), "/songs/song.vpf");
}

//==============================================================================
struct ClosePromptCase
{
    bool changed;
    int answer;          ///< the message box's result; ignored when no prompt shows
    // The expected result of closeProject, where true means that the close did not go ahead.
    bool cancelled;
    bool prompted;
};

class ClosePrompt : public ::testing::TestWithParam<ClosePromptCase>
{
};

/** A save chooser whose user always cancels. */
struct CancellingChooser : PathChooser
{
    juce::String chooseFile (const juce::String&, const juce::String&) override   { return {}; }
    juce::String chooseFolder (const juce::String&, const juce::File&) override                     { return {}; }
    juce::String chooseFileToSave (const juce::String&, const juce::String&, const juce::File&) override
    {
        ++asked;
        return {};
    }
    int asked = 0;
};

// For the row { true, 1, true, true }, the prompt answers 1, the save chooser hands back an empty
// path, and closeProject returns true. With answer -1 it returns false, and with changed false it
// returns false without calling the prompt.
TEST_P (ClosePrompt, OnlyAChangedDocumentAsksAndOnlyNoClosesIt)
{
    const auto& c = GetParam();
    viewtest::TemporarySettings settings;
    auto document = viewtest::makeDocument (true, settings.properties.get());
    document->audioFilePath = "/takes/take.wav";
    document->changed = c.changed;
    // "Yes" asks where to save; the user cancels that too.
    CancellingChooser chooser;
    document->projectPathChooser = &chooser;

    int prompts = 0;
    document->modalPrompt = [&] (int layout, const juce::String& title, const juce::String& message)
    {
        ++prompts;
        EXPECT_EQ (layout, 4);
        EXPECT_EQ (title, "Closing \"take.wav\"...");
        EXPECT_EQ (message, "Do you want to save the changes?");
        return c.answer;
    };

    EXPECT_EQ (document->closeProject(), c.cancelled);
    EXPECT_EQ (prompts, c.prompted ? 1 : 0);
}

// "Yes" whose Save As is cancelled counts as Cancel: the document stays open with its changes.
INSTANTIATE_TEST_SUITE_P (Answers, ClosePrompt,
                          ::testing::Values (ClosePromptCase { false, 0, false, false },
                                             ClosePromptCase { true, 0, true, true },
                                             ClosePromptCase { true, -1, false, true },
                                             ClosePromptCase { true, 1, true, true }));

TEST (ClosePromptTitle, ADocumentClosedWhileItsPromptShowsIsNotTouchedAfter)
{
    viewtest::TemporarySettings settings;
    auto document = viewtest::makeDocument (true, settings.properties.get());
    document->changed = true;
    // The prompt empties the unique_ptr while closeProject is still running, so the call goes
    // through a plain pointer.
    auto* const raw = document.get();

    // The prompt's loop delivers the close of the tab; "Yes" then must not save a gone document.
    document->modalPrompt = [&] (int, const juce::String&, const juce::String&)
    {
        document.reset();
        return 1;
    };
    // Only the returned value may be used here, because raw already dangles. The same holds inside
    // closeProject, which must not touch its members once the prompt has returned.
    EXPECT_TRUE (raw->closeProject());
    EXPECT_EQ (document, nullptr);
}

TEST (ClosePromptTitle, ANewDocumentIsClosingWithoutAName)
{
    viewtest::TemporarySettings settings;
    auto document = viewtest::makeDocument (true, settings.properties.get());
    document->changed = true;
    juce::String shownTitle;
    // None of the paths that could supply a name is set, so the title has no quoted part. The
    // answer -1 means No and lets the document close.
    document->modalPrompt = [&] (int, const juce::String& title, const juce::String&) { shownTitle = title; return -1; };
    EXPECT_FALSE (document->closeProject());
    EXPECT_EQ (shownTitle, "Closing...");
}

} // namespace
} // namespace kaloret
