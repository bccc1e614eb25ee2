#pragma once

// What the in-process tests of the plug-in's shell share: a settings file of their own, the
// host and wrapper kinds put back after each test, and a processor made as the host makes it.

#include "files/GlobalPropertiesFile.h"
#include "platform/HostKind.h"
#include "platform/WrapperKind.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PluginTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace kaloret::test
{

class PluginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GlobalPropertiesFile::setFileForTesting (settingsFile.getFile());
    }

    void TearDown() override
    {
        clearHostKindForTesting();
        clearWrapperKindForTesting();
        GlobalPropertiesFile::setFileForTesting ({});
    }

    /** A processor prepared as a host prepares it, with the test's play head. */
    std::unique_ptr<PluginProcessor> makeProcessor (double rate = 44100.0, int block = 512)
    {
        auto processor = std::make_unique<PluginProcessor>();
        processor->setPlayHead (&playHead);
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
        return processor;
    }

    /** Lets the message thread carry out what was posted to it. */
    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::TemporaryFile settingsFile { ".settings" };
    TestPlayHead playHead;
};

} // namespace kaloret::test
