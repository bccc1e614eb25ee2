// The built Kaloret.vst3 in a host: JUCE's VST3 hosting loads it as a DAW does.

#include "files/AudioThreadAllocations.h"
#include "files/GlobalPropertiesFile.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PluginTestHost.h"
#include "view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

namespace kaloret
{
namespace
{

using test::TestPlayHead;

/** A sine in every channel, so that what passes can be compared. */
void fillTone (juce::AudioBuffer<float>& buffer, juce::int64 start, double rate)
{
    // Each channel is shifted by its index in radians, so swapped or copied channels would show:
    // at sample 0 channel 0 holds 0 and channel 1 holds 0.25 * sin(1) = 0.21. Passing the running
    // position as start keeps the tone unbroken from block to block.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) (start + i) / rate + c));
}

// The tests reach the loaded module only through JUCE's plug-in interface, so what its document
// holds is judged from the state it returns or from a picture of its window.
class HostedKaloret : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps GoogleTest from running the test body, so no test tries
        // to load a bundle that is not there.
        ASSERT_TRUE (test::getBuiltVst3Bundle().isDirectory()) << test::getBuiltVst3Bundle().getFullPathName();
    }

    // Returns null after recording the error. ASSERT cannot be used in a function that returns a
    // value, so each test asserts on the pointer itself. The instance is given a pointer to the
    // fixture's play head, which outlives the instances held in test bodies.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 44100.0, int block = 512)
    {
        juce::String error;
        auto instance = test::loadVst3 (test::getBuiltVst3Bundle(), rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
        {
            instance->setPlayHead (&playHead);
            instance->prepareToPlay (rate, block);
        }
        return instance;
    }

    /** Runs blocks on a thread of its own, as the host's audio thread does. */
    template <typename Body>
    void onAudioThread (Body&& body)
    {
        // The join lets the body capture the test's locals by reference. The calling thread is
        // blocked meanwhile, so the body must not wait for the message loop.
        std::thread audio (std::forward<Body> (body));
        audio.join();
    }

    TestPlayHead playHead;
};

/** The pixels of a vivid colour: the notes are drawn in one, the rest of the window in greys. */
int countVividPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const auto high = std::max ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() });
            const auto low = std::min ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() });
            // The spread between the strongest and the weakest channel is 0 for a pure grey. A
            // pixel of (200, 60, 40) spreads 160 and counts; (120, 120, 130) spreads 10 and does
            // not.
            count += high - low > 80 ? 1 : 0;
        }
    return count;
}

/** The shell of the plug-in built into this program, which reads and writes the states the
    hosted one exchanges with its host, with a settings file of its own. */
class InProcessShell
{
public:
    InProcessShell()    { GlobalPropertiesFile::setFileForTesting (settingsFile.getFile()); }
    // Runs before settingsFile is destroyed, so the override is gone before the file is deleted.
    ~InProcessShell()   { GlobalPropertiesFile::setFileForTesting ({}); }

    /** A state holding two clips of a note each, at different pitches and times. */
    juce::MemoryBlock writeStateWithNotes()
    {
        // The processor is not prepared for playback, since only its state is used. The block
        // returned is in the plug-in's own form; toHostState wraps it before a hosted instance is
        // given it.
        PluginProcessor processor;
        processor.ensureSession();
        auto& document = processor.getEditingInstance()->document;
        viewtest::addVoicedClip (document, 0, 0, 0.0, 172, 220.0f);
        viewtest::addVoicedClip (document, 1, 1, 1.5, 172, 330.0f);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    /** The notes of the document a state restores. */
    size_t countNotes (const juce::MemoryBlock& state)
    {
        // A fresh processor holds no notes of an earlier state, so the count comes from this state
        // alone. It takes the plug-in's own form, so a state saved by a hosted instance goes
        // through fromHostState first.
        PluginProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        size_t notes = 0;
        for (const auto& [id, model] : processor.getEditingInstance()->document.editModel.noteModels)
            notes += model->notes.size();
        return notes;
    }

private:
    juce::TemporaryFile settingsFile { ".settings" };
};

//==============================================================================
TEST_F (HostedKaloret, LoadsAsKaloretWithAStereoInputAndOutput)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Kaloret");
    EXPECT_EQ (instance->getPluginDescription().manufacturerName, "Kaloret");
    EXPECT_TRUE (instance->hasEditor());

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (HostedKaloret, TheReadmesInstallStepPutsItWhereAHostFindsIt)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());

    juce::ChildProcess install;
    const auto script = juce::File (KALORET_SOURCE_DIR).getChildFile ("scripts/install-plugin");
    // env sets HOME for the script alone, so the plug-in goes into the temporary home and not into
    // the user's own.
    ASSERT_TRUE (install.start (juce::StringArray { "/usr/bin/env", "HOME=" + home.getFile().getFullPathName(),
                                                    script.getFullPathName(), KALORET_BINARY_DIR }));
    const auto output = install.readAllProcessOutput();
    ASSERT_EQ (install.getExitCode(), 0u) << output;

    const auto found = test::scanVst3Folder (home.getFile().getChildFile (".vst3"));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Kaloret");
    EXPECT_EQ (found[0]->pluginFormatName, "VST3");

    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    juce::String error;
    auto instance = manager.createPluginInstance (*found[0], 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    EXPECT_EQ (instance->getName(), "Kaloret");
    // The instance is released before the folder its module was loaded from is deleted.
    instance.reset();
    // TemporaryFile's own clean-up does not remove a directory with content, so the tree is
    // deleted here.
    home.getFile().deleteRecursively();
}

TEST_F (HostedKaloret, APlayingHostHearsItsInputUnchangedWithoutAnEdit)
{
    auto instance = load (48000.0, 256);
    ASSERT_NE (instance, nullptr);

    bool same = true;
    onAudioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256), expected (2, 256);
        juce::MidiBuffer midi;
        playHead.set (0, 48000.0, true);
        for (int b = 0; b < 40; ++b)
        {
            fillTone (buffer, b * 256, 48000.0);
            expected.makeCopyOf (buffer);
            instance->processBlock (buffer, midi);
            // Samples are compared exactly, with no tolerance, so the smallest change of gain
            // would be noticed. The result goes into one flag, which is checked after the thread
            // has ended.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    same = same && buffer.getSample (c, i) == expected.getSample (c, i);
            // Keeps the reported position in step with the tone: block b starts at sample b * 256,
            // and 40 blocks cover 10240 samples, about 0.21 s at 48 kHz.
            playHead.advance (256);
        }
    });
    EXPECT_TRUE (same);
}

TEST_F (HostedKaloret, TheStateComesBackAndBadStatesChangeNothing)
{
    InProcessShell shell;
    const auto withNotes = test::toHostState (shell.writeStateWithNotes());

    auto first = load();
    ASSERT_NE (first, nullptr);
    first->setStateInformation (withNotes.getData(), (int) withNotes.getSize());
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    // Has to hold before going on, as some of the bad states are cut from this one and the note
    // count after each is compared with its 2 notes.
    ASSERT_EQ (shell.countNotes (test::fromHostState (saved)), 2u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (shell.countNotes (test::fromHostState (again)), 2u);

    // Random bytes, a cut state and an empty one, handed on to the plug-in by the host and
    // turned away by the host itself: the instance lives on, and its document stays as it was.
    std::mt19937 random (60);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);
    // The plug-in's part of the saved state, without the host's wrapping. The first four cases are
    // wrapped again so that they get past the host; the last three are passed as they are.
    const auto own = test::fromHostState (saved);

    struct Case { const char* name; juce::MemoryBlock block; };
    const std::vector<Case> cases {
        { "random bytes", test::toHostState (noise) },
        { "cut in half", test::toHostState (juce::MemoryBlock (own.getData(), own.getSize() / 2)) },
        { "five bytes", test::toHostState (juce::MemoryBlock (own.getData(), 5)) },
        { "empty", test::toHostState ({}) },
        { "random bytes the host reads", noise },
        { "the host's state cut in half", juce::MemoryBlock (saved.getData(), saved.getSize() / 2) },
        { "nothing", juce::MemoryBlock() },
    };
    // The cases go to the same instance in turn, so damage left by one would also show in those
    // after it.
    for (const auto& c : cases)
    {
        second->setStateInformation (c.block.getData(), (int) c.block.getSize());
        juce::MemoryBlock after;
        second->getStateInformation (after);
        EXPECT_EQ (shell.countNotes (test::fromHostState (after)), 2u) << c.name;
    }
}

TEST_F (HostedKaloret, FormatsChangeAndNoBlockAllocatesMoreThanAnEmptyOne)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    struct Format { double rate; int block; };
    for (const auto format : { Format { 44100.0, 512 }, Format { 96000.0, 64 }, Format { 48000.0, 4096 } })
    {
        instance->releaseResources();
        instance->prepareToPlay (format.rate, format.block);

        // JUCE's VST3 wrapper copies its channel mapping for every block, an empty one too;
        // what the shell does in a block must add nothing to that. A VST3 host never hands
        // more than the prepared size; the shell's splitting of longer blocks is driven in
        // process.
        long emptyBlock = -1;
        std::vector<std::pair<int, long>> counted;
        bool finite = true;
        onAudioThread ([&]
        {
            juce::MidiBuffer midi;
            juce::int64 position = 0;
            int index = 0;
            // The first two blocks are a warm-up and are not counted. The empty third one sets the
            // limit, and the four after it are held to it: for a size of 512 the lengths are 512,
            // 512, 0, 256, 1, 512, 512.
            for (const int length : { format.block, format.block, 0, format.block / 2, 1, format.block, format.block })
            {
                // Even blocks play and odd ones are stopped, so of the two full blocks at the end
                // the sixth plays and the seventh does not, and a full block is counted in both
                // transport states.
                playHead.set (position, format.rate, ++index % 2 == 0);
                juce::AudioBuffer<float> buffer (2, length);
                fillTone (buffer, position, format.rate);
                // Counting starts after the buffer has been allocated and filled, and stops before
                // counted grows, so that the test's own allocations stay out.
                test::startCountingAllocations();
                instance->processBlock (buffer, midi);
                const auto made = test::stopCountingAllocations();
                if (length == 0)
                    emptyBlock = made;
                else if (index > 2)
                    counted.emplace_back (length, made);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < length; ++i)
                        finite = finite && std::isfinite (buffer.getSample (c, i));
                position += length;
            }
        });

        EXPECT_TRUE (finite) << format.rate;
        // Still -1 if the empty block never ran; the comparison below would then mean nothing.
        ASSERT_GE (emptyBlock, 0);
        for (const auto& [length, made] : counted)
            EXPECT_LE (made, emptyBlock) << format.rate << " Hz, a block of " << length;
    }
}

TEST_F (HostedKaloret, TheEditorOpensAndClosesFiftyTimesWhileBlocksRun)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<int> late { 0 }, stalled { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        // 512 samples at 44100 Hz last about 11.6 ms. A block that takes longer is late, and one
        // over 116 ms is stalled; a stalled block counts as late too.
        const double blockMs = 512.0 / 44100.0 * 1000.0;
        while (running)
        {
            fillTone (buffer, 0, 44100.0);
            const double began = juce::Time::getMillisecondCounterHiRes();
            instance->processBlock (buffer, midi);
            const double took = juce::Time::getMillisecondCounterHiRes() - began;
            if (took > blockMs)
                ++late;
            if (took > 10.0 * blockMs)
                ++stalled;
            ++blocks;
            juce::Thread::sleep (2);
        }
    });

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);

    for (int i = 0; i < 50; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Restores in rounds 0, 10, 20, 30 and 40, while the editor is open and blocks run.
        if (i % 10 == 0)
            instance->setStateInformation (saved.getData(), (int) saved.getSize());
        // Closed before the next round, since createEditorIfNeeded would otherwise return the same
        // editor again.
        editor.reset();
    }

    // Has to come before the join, as the thread's loop ends only on this flag.
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    // A block that waited for an editor or a restore would be many blocks late; a loaded
    // machine may make the odd block a little late.
    EXPECT_EQ (stalled.load(), 0);
    // At most one block in 50 may be late: of 1000 blocks, 20 late ones pass and 21 fail.
    EXPECT_LE (late.load() * 50, blocks.load());
}

TEST_F (HostedKaloret, NotesDeletedWithKeysInItsWindowAreAChangeTheHostHearsAndStores)
{
    InProcessShell shell;
    const auto withNotes = shell.writeStateWithNotes();
    ASSERT_EQ (shell.countNotes (withNotes), 2u);

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto handed = test::toHostState (withNotes);
    instance->setStateInformation (handed.getData(), (int) handed.getSize());
    juce::MemoryBlock before;
    instance->getStateInformation (before);
    ASSERT_EQ (shell.countNotes (test::fromHostState (before)), 2u);

    test::HostNotifications heard;
    {
        test::HostedEditorWindow window (*instance);
        ASSERT_TRUE (window.waitForPluginWindow (60000));
        // The note in view, drawn.
        ASSERT_TRUE (test::pumpMessagesUntil ([&] { return countVividPixels (window.capturePluginWindow()) > 1000; }, 60000));

        // A click in the track gives the plug-in's window the keyboard, as it does for a user.
        instance->addListener (&heard);
        // The listener is added only after the restore and the first drawing, so that a change
        // they report is not taken for the edit.
        window.click (window.getPluginArea().getCentre());
        ASSERT_TRUE (window.pressKeys ({ "Control_L", "a" }));
        ASSERT_TRUE (window.pressKeys ({ "Delete" }));
        EXPECT_TRUE (test::pumpMessagesUntil ([&] { return heard.stateChanges.load() > 0; }, 60000));

        // The window shows the notes gone; its picture is kept beside the build.
        juce::Image edited;
        EXPECT_TRUE (test::pumpMessagesUntil ([&]
        {
            // The image lives outside the lambda so that the last capture can be written to a
            // file. The isValid check matters because an empty image has no vivid pixels either
            // and would pass for a window without notes.
            edited = window.capturePluginWindow();
            return edited.isValid() && countVividPixels (edited) == 0;
        }, 60000));
        const juce::File picture (juce::String (KALORET_BINARY_DIR) + "/hosted-editor.png");
        // FileOutputStream appends to a file that exists, so an earlier picture has to go first.
        picture.deleteFile();
        juce::FileOutputStream stream (picture);
        juce::PNGImageFormat().writeImageToStream (edited, stream);
    }
    // heard is destroyed before instance, so it must be off the listener list by then.
    instance->removeListener (&heard);

    juce::MemoryBlock after;
    instance->getStateInformation (after);
    EXPECT_NE (after, before);
    EXPECT_EQ (shell.countNotes (test::fromHostState (after)), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (after.getData(), (int) after.getSize());
    juce::MemoryBlock restored;
    second->getStateInformation (restored);
    EXPECT_EQ (shell.countNotes (test::fromHostState (restored)), 0u);
}

} // namespace
} // namespace kaloret
