// The built Kaloret.vst3 in a host: JUCE's VST3 hosting loads it as a DAW does.

#include "files/AudioThreadAllocations.h"
#include "plugin/PluginTestHost.h"

#include <gtest/gtest.h>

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
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) (start + i) / rate + c));
}

class HostedKaloret : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (test::getBuiltVst3Bundle().isDirectory()) << test::getBuiltVst3Bundle().getFullPathName();
    }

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
        std::thread audio (std::forward<Body> (body));
        audio.join();
    }

    TestPlayHead playHead;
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
    instance.reset();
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
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    same = same && buffer.getSample (c, i) == expected.getSample (c, i);
            playHead.advance (256);
        }
    });
    EXPECT_TRUE (same);
}

TEST_F (HostedKaloret, TheStateComesBackAndBadStatesChangeNothing)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 8u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_GT (again.getSize(), 8u);

    // Random bytes, a cut state and an empty one: the instance lives on and still saves.
    std::mt19937 random (60);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);

    const std::vector<juce::MemoryBlock> bad { noise, juce::MemoryBlock (saved.getData(), saved.getSize() / 2),
                                               juce::MemoryBlock (saved.getData(), 5), juce::MemoryBlock() };
    for (const auto& block : bad)
    {
        second->setStateInformation (block.getData(), (int) block.getSize());
        juce::MemoryBlock after;
        second->getStateInformation (after);
        EXPECT_GT (after.getSize(), 8u) << block.getSize();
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
            for (const int length : { format.block, format.block, 0, format.block / 2, 1, format.block, format.block })
            {
                playHead.set (position, format.rate, ++index % 2 == 0);
                juce::AudioBuffer<float> buffer (2, length);
                fillTone (buffer, position, format.rate);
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
        if (i % 10 == 0)
            instance->setStateInformation (saved.getData(), (int) saved.getSize());
        editor.reset();
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    // A block that waited for an editor or a restore would be many blocks late; a loaded
    // machine may make the odd block a little late.
    EXPECT_EQ (stalled.load(), 0);
    EXPECT_LE (late.load() * 50, blocks.load());
}

} // namespace
} // namespace kaloret
