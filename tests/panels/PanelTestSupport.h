#pragma once

#include "look/BaseLookAndFeel.h"
#include "look/BrightnessManager.h"
#include "platform/PathChooser.h"
#include "view/MainComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace kaloret::paneltest
{

/** A chooser answered by the test: it notes each question and gives the path set (empty:
    the user cancelled). */
struct AnsweringPathChooser  : PathChooser
{
    juce::String chooseFile (const juce::String& title, const juce::String& patterns) override
    {
        questions.add ("file|" + title + "|" + patterns);
        return answer;
    }

    juce::String chooseFolder (const juce::String& title, const juce::File&) override
    {
        questions.add ("folder|" + title);
        return answer;
    }

    juce::String answer;
    juce::StringArray questions;
};

/** The program's default look and a brightness manager at factor 1.0, as when it runs. */
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BaseLookAndFeel::createDefaultInstance();
        BrightnessManager::createInstance();
    }

    void TearDown() override
    {
        BrightnessManager::deleteInstance();
        BaseLookAndFeel::deleteDefaultInstance();
    }
};

/** Runs the message loop for a while, so that posted messages and timers are delivered. */
void runMessageLoop (int milliseconds);

/** A document of the standalone program or of a plug-in, with the command manager given. */
std::unique_ptr<MainComponent> makeDocument (bool standalone = true, juce::ApplicationCommandManager* commands = nullptr);

/** A key press of one of our key codes with our modifier bits. */
juce::KeyPress keyOf (int keyCode, int modifiers = 0);

} // namespace kaloret::paneltest
