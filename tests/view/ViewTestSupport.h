#pragma once

#include "engine/document/DocumentCoreTestFixture.h"
#include "platform/MillisecondClock.h"
#include "gui/TemporarySettings.h"
#include "view/MainComponent.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <set>

namespace kaloret::viewtest
{

using gui::TemporarySettings;

/** A clock the test moves by hand. */
struct ManualClock : MillisecondClock
{
    int64_t getMilliseconds() override   { return now; }
    int64_t now = 1'000'000;
};

/** The keys the test holds, as the document asks for them. */
struct HeldKeys
{
    explicit HeldKeys (MainComponent& document)
    {
        document.isKeyHeld = [this] (int code) { return keys.count (code) > 0; };
        document.heldModifiers = [this] { return modifiers; };
    }

    std::set<int> keys;
    int modifiers = 0;
};

/** Runs the message loop for a while, so that posted messages and timers are delivered. */
void runMessageLoop (int milliseconds);

/** A document of the standalone program or of a plug-in reading the settings. */
std::unique_ptr<MainComponent> makeDocument (bool standalone, juce::PropertiesFile* settings);

/** Gives the document clip clipId, voiced at the fundamental over frames frames, placed as
    placementId from start for its whole length; returns the placement. */
ClipPlacement& addVoicedClip (MainComponent& document, int clipId, int placementId, double start, int frames,
                              float fundamentalHz = 220.0f);

/** A placement that only marks the time line up to end, with an empty clip. */
void addPlacementEndingAt (MainComponent& document, int placementId, double end);

/** Lets the document's running export render and its end reach the message thread; true
    when it ended. */
bool waitForExportEnd (MainComponent& document);

} // namespace kaloret::viewtest
