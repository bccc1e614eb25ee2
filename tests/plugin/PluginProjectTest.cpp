// Plain instances grouped by the host's "documentID": what they share once they name one project.

#include "PluginFixture.h"

#include "engine/document/HostTempoRegistry.h"
#include "engine/document/ProjectIdentifierRegistry.h"
#include "files/ProjectProperties.h"
#include "panels/TransferFilesPanel.h"
#include "platform/PathChooser.h"

namespace kaloret
{
namespace
{

using test::PluginFixture;

/** Answers every folder question with one folder. */
struct FolderAnswer : PathChooser
{
    juce::String chooseFile (const juce::String&, const juce::String&) override   { return {}; }
    juce::String chooseFolder (const juce::String&, const juce::File&) override   { return answer; }
    juce::String chooseFileToSave (const juce::String&, const juce::String&, const juce::File&) override { return {}; }
    juce::String answer;
};

/** Types a value into one of the side bar's fields, as the user commits it. */
void type (juce::Label& field, const juce::String& text)
{
    // setText is told not to send a change message, and the false given to hideEditor keeps the
    // typed text instead of discarding it, so the label takes the value over as one committed
    // edit.
    field.showEditor();
    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    field.hideEditor (false);
}

class PluginProject : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        PluginFixture::TearDown();
    }

    /** One block of the host at the position, playing or stopped, at the tempo. */
    void playBlock (PluginProcessor& processor, int index, bool playing, double tempo)
    {
        // Blocks follow on without a gap when the index goes up by one: index 2 is position 1024.
        // The processors of a test share this play head, so position and tempo are set before
        // every block.
        playHead.set ((juce::int64) index * blockSize, blockRate, playing, tempo);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * (float) std::sin (0.01 * (index * blockSize + i)));
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    static std::pair<float, float> loopSecondsOf (PluginProcessor& processor)
    {
        const auto& instance = *processor.getEditingInstance();
        return { instance.loopStartSeconds.load(), instance.loopEndSeconds.load() };
    }

    static constexpr double blockRate = 48000.0;
    static constexpr int blockSize = 512;
    juce::File folder = juce::File::createTempFile ("kaloret-plugin-project");
};

//==============================================================================
TEST_F (PluginProject, InstancesThatComeToNameOneProjectShareItsProperties)
{
    auto lead = makeProcessor();
    auto backing = makeProcessor();
    lead->ensureSession();
    backing->ensureSession();
    auto& leadInstance = *lead->getEditingInstance();
    auto& backingInstance = *backing->getEditingInstance();
    auto& leadDocument = leadInstance.document;
    auto& backingDocument = backingInstance.document;

    // Two names first, so that taking on the lead's name later is a real change of project.
    PluginProcessor::setProjectIdentifier (leadInstance, "song");
    PluginProcessor::setProjectIdentifier (backingInstance, "sketch");
    ASSERT_NE (leadInstance.getProject(), backingInstance.getProject());

    // The lead's project gets a transfer directory and a reference pitch, each the user's way.
    FolderAnswer chooser;
    chooser.answer = folder.getFullPathName();
    leadDocument.transferFilesPanel->pathChooser = &chooser;
    // triggerClick posts a message, so the click takes effect only once the message loop runs.
    leadDocument.transferFilesPanel->getSetProjectButton().triggerClick();
    runMessageLoop (30);
    type (leadDocument.sideBar.referenceField, "442");
    // Checked in the project's properties rather than in the lead's document, because the project
    // is what the two instances come to share.
    ASSERT_EQ (findProjectProperties (leadInstance.getProject())->getValue ("TransferDirectory"), folder.getFullPathName());

    EXPECT_EQ (backingDocument.transferDirectory, "");
    EXPECT_EQ (backingDocument.sideBar.referenceField.getText(), "440");

    // The host then reports that both sit in one project.
    PluginProcessor::setProjectIdentifier (backingInstance, "song");
    // No message loop runs between the new identifier and these checks, so the values have to be
    // taken over within the call itself.
    EXPECT_EQ (backingInstance.getProject(), leadInstance.getProject());
    EXPECT_EQ (backingDocument.transferDirectory, folder.getFullPathName());
    EXPECT_EQ (backingDocument.sideBar.referenceField.getText(), "442");
    EXPECT_FLOAT_EQ (backingDocument.editModel.referenceFrequency, 442.0f);
    // Two listeners for each instance, its document and its side bar, make 4. The count of 0 for
    // the project left behind shows that the backing instance no longer listens there.
    EXPECT_EQ (getProjectPropertiesListenerCount (leadInstance.getProject()), 4) << "two documents and their side bars";
    EXPECT_EQ (getProjectPropertiesListenerCount (ProjectIdentifierRegistry::findOrCreate ("sketch")), 0);

    // From now on a change in either reaches the other.
    const auto later = folder.getChildFile ("later");
    ASSERT_TRUE (later.createDirectory().wasOk());
    chooser.answer = later.getFullPathName();
    backingDocument.transferFilesPanel->pathChooser = &chooser;
    backingDocument.transferFilesPanel->getSetProjectButton().triggerClick();
    runMessageLoop (30);
    EXPECT_EQ (leadDocument.transferDirectory, later.getFullPathName());

    // chooser is declared after the processors and so is destroyed before them; the panels must
    // not keep a pointer to it.
    leadDocument.transferFilesPanel->pathChooser = nullptr;
    backingDocument.transferFilesPanel->pathChooser = nullptr;
}

TEST_F (PluginProject, ATempoRecordedInOneInstanceMovesTheLoopOfEveryInstanceOfItsProject)
{
    auto recorder = makeProcessor (blockRate, blockSize);
    auto listener = makeProcessor (blockRate, blockSize);
    auto elsewhere = makeProcessor (blockRate, blockSize);
    for (auto* processor : { recorder.get(), listener.get(), elsewhere.get() })
        processor->ensureSession();
    PluginProcessor::setProjectIdentifier (*recorder->getEditingInstance(), "take-song");
    PluginProcessor::setProjectIdentifier (*listener->getEditingInstance(), "take-song");
    PluginProcessor::setProjectIdentifier (*elsewhere->getEditingInstance(), "other-song");
    const auto* song = recorder->getEditingInstance()->getProject();
    // The registry is reached through static functions and is not tied to these processors, so
    // both projects are reset before the first tempo is reported.
    HostTempoRegistry::resetEntry (song);
    HostTempoRegistry::resetEntry (elsewhere->getEditingInstance()->getProject());

    // The host loops quarters 8 to 16; at the first block's 120 bpm that is 4 s to 8 s.
    playHead.setLoop (8.0, 16.0, true);
    playBlock (*listener, 0, false, 120.0);
    playBlock (*elsewhere, 0, false, 120.0);
    runMessageLoop (40); // the first block's tempo becomes the project's on the message thread
    ASSERT_EQ (loopSecondsOf (*listener), std::make_pair (4.0f, 8.0f));
    ASSERT_EQ (loopSecondsOf (*elsewhere), std::make_pair (4.0f, 8.0f));

    // A take recorded in the other instance of the song runs at 60 bpm after its first block.
    auto& document = recorder->getEditingInstance()->document;
    document.transferDirectory = folder.getFullPathName();
    document.controlBar.hostTransferButton.triggerClick();
    runMessageLoop (40);
    ASSERT_TRUE (document.hostTransferRecording.load());
    constexpr int blocks = 200;
    // Runs 201 blocks: 0 to 199 play, about 2.1 s at 48 kHz, and block 200 is stopped, as when the
    // host's transport halts. Only block 0 is at 120 bpm.
    for (int b = 0; b <= blocks; ++b)
        playBlock (*recorder, b, b < blocks, b < 1 ? 120.0 : 60.0);

    const auto before = loopSecondsOf (*listener);
    // Waits up to 200 * 20 ms = 4 s for the message thread to move the loop, and stops as soon as
    // it differs.
    for (int i = 0; i < 200 && loopSecondsOf (*listener) == before; ++i)
        runMessageLoop (20);

    // The expected times are read from the registry, not written down, because they depend on the
    // tempos the take has merged there.
    const auto start = (float) HostTempoRegistry::quarterToSeconds (song, 8.0);
    const auto end = (float) HostTempoRegistry::quarterToSeconds (song, 16.0);
    // At a steady 120 bpm the 8 quarters would last 4 s, and at a steady 60 bpm 8 s. More than 4.5
    // s shows that the slower tempo has arrived; without this check, an unchanged registry and an
    // unmoved loop would agree and pass.
    ASSERT_GT (end - start, 4.5f) << "the merged samples are slower than 120 bpm";
    const auto moved = loopSecondsOf (*listener);
    EXPECT_FLOAT_EQ (moved.first, start);
    EXPECT_FLOAT_EQ (moved.second, end);
    EXPECT_EQ (loopSecondsOf (*elsewhere), std::make_pair (4.0f, 8.0f)) << "another project keeps its tempo";

    // Gives the recording up to 100 * 20 ms = 2 s to finish before TearDown deletes the folder set
    // as its transfer directory.
    for (int i = 0; i < 100 && (document.transferRecording.isRecording() || document.transferFinished); ++i)
        runMessageLoop (20);
}

} // namespace
} // namespace kaloret
