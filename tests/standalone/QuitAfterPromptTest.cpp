#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "panels/InfoWindow.h"
#include "standalone/FileManagementPanel.h"
#include "standalone/StandaloneProcessor.h"

#include <gtest/gtest.h>


// One round of JUCE's own run loop, which tells whether it dispatched anything.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kaloret
{
namespace
{

/** Clicks "No" in the document's close prompt once it shows, from inside its modal loop. */
void answerNoWhenAsked (juce::Component::SafePointer<MainComponent> document)
{
    juce::MessageManager::callAsync ([document] {
        if (document == nullptr)
            return;
        for (auto* child : document->getChildren())
            if (auto* box = dynamic_cast<InfoWindow*> (child); box != nullptr && box->isCurrentlyModal())
            {
                box->getButtonC().triggerClick();
                return;
            }
        answerNoWhenAsked (document);
    });
}

TEST (QuitAfterPrompt, ClosingTheLastChangedDocumentWithNoQuitsWithoutAnotherEvent)
{
    test::StandaloneSettings settings;
    std::shared_ptr<test::FakeAudioRecord> record = std::make_shared<test::FakeAudioRecord>();
    StandaloneProcessor processor { settings.properties.get(), test::makeFakeDeviceTypes (record) };
    juce::MenuBarComponent menuBar;
    FileManagementPanel panel (processor, nullptr, &menuBar, settings.properties.get());

    bool quitRequested = false;
    panel.onQuitRequested = [&quitRequested] { quitRequested = true; };
    auto& document = panel.getDocument (0);
    document.changed = true;

    // The close command posts the close; the prompt's own loop answers it.
    document.postCloseRequest();
    answerNoWhenAsked (&document);

    // The round that ran the prompt's loop must say that it dispatched something: the
    // program's loop looks at its quit flag only after such a round, and otherwise sleeps in
    // poll until the next window-system event.
    bool roundSaidSo = false;
    for (int round = 0; round < 1000 && ! quitRequested; ++round)
    {
        roundSaidSo = juce::dispatchNextMessageOnSystemQueue (true);
        if (! quitRequested)
            juce::Thread::sleep (1);
    }

    EXPECT_TRUE (quitRequested);
    EXPECT_EQ (panel.getNumDocuments(), 0);
    EXPECT_TRUE (roundSaidSo) << "the quit request would wait for another event";
    test::runMessageLoop (20);
}

} // namespace
} // namespace kaloret
