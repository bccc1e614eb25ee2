#pragma once

#include "gui/TestDesktopWindow.h"
#include "gui/TemporarySettings.h"
#include "view/MainComponent.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace kaloret::controlbartest
{

using gui::TemporarySettings;

/** Runs the message loop for a while, so that posted messages and timers are delivered. */
void runMessageLoop (int milliseconds);

/** What kind of document a test builds. */
struct DocumentKind
{
    bool standalone = true;
    bool showMenuButton = false;
};

/** A laid-out document of that kind, 1000 x 600, in a headless window that takes clicks,
    with a settings file of its own. */
struct ShownDocument
{
    explicit ShownDocument (DocumentKind kind = {});
    ~ShownDocument();

    /** Clicks a component of the document; each click comes a second after the last one, so
        that no two make a double click. */
    void click (juce::Component& target, bool right = false);

    TemporarySettings settings;
    std::unique_ptr<MainComponent> document;
    std::unique_ptr<gui::TestDesktopWindow> window;
    juce::int64 now = 10'000;
};

} // namespace kaloret::controlbartest
