/*
 * Builds the shared objects when the reference count leaves zero and deletes them when it returns
 * there; calls in between only count. Each create therefore needs one matching release. The
 * settings file is built first and deleted last, because other objects here read from it. Some
 * objects are owned by the pointers below, the others by their own classes' create and delete
 * functions.
 */
#include "view/SharedSingletons.h"

#include "commands/UpdateCheck.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "engine/document/TrackDataRegistry.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/GlobalPropertiesFile.h"
#include "files/ProjectProperties.h"
#include "look/BaseLookAndFeel.h"
#include "look/BrightnessManager.h"
#include "view/GuiScaleRegistry.h"

#include <memory>

namespace kaloret
{

namespace
{
// Changed on the message thread only.
int referenceCount = 0;

// These own only what was built here. If an instance already existed, the pointer stays null and
// the release leaves that instance alone.
std::unique_ptr<GlobalThreadPool> threadPool;
std::unique_ptr<PitchTrackTask> pitchTrackTask;
std::unique_ptr<MainComponentManager> documentManager;
std::unique_ptr<TrackDataRegistry> trackDataRegistry;
} // namespace

void createSharedSingletons()
{
    // The test sees the count before the increment, so just the call that finds 0 goes on to
    // build.
    if (referenceCount++ > 0)
        return;

    GlobalPropertiesFile::createInstance();

    if (GlobalThreadPool::getInstance() == nullptr)
        threadPool = std::make_unique<GlobalThreadPool>();

    if (PitchTrackTask::getInstance() == nullptr)
        pitchTrackTask = std::make_unique<PitchTrackTask>();

    if (MainComponentManager::getInstance() == nullptr)
        documentManager = std::make_unique<MainComponentManager>();

    BaseLookAndFeel::createDefaultInstance();
    BrightnessManager::createInstance();
    // Takes a pointer to the settings file's properties, so that file must exist by now and is
    // deleted after this registry.
    GuiScaleRegistry::createInstance (&GlobalPropertiesFile::getInstance()->getProperties());

    if (trackDataRegistry == nullptr)
        trackDataRegistry = std::make_unique<TrackDataRegistry>();

    // After the settings file, whose interval it reads.
    UpdateCheck::createInstance();
}

void releaseSharedSingletons()
{
    // The test for zero comes first, so a release without a reference neither makes the count
    // negative nor deletes anything.
    if (referenceCount == 0 || --referenceCount > 0)
        return;

    // The update check's thread is joined before anything it might reach goes.
    UpdateCheck::deleteInstance();
    // The choosers' rows hold overviews of documents, so they go before any document.
    TrackChooserRegistry::clear();
    threadPool.reset();
    pitchTrackTask.reset();
    documentManager.reset();
    BrightnessManager::deleteInstance();
    GuiScaleRegistry::deleteInstance();
    trackDataRegistry.reset();
    ProjectProperties::clearAll();
    BaseLookAndFeel::deleteDefaultInstance();
    GlobalPropertiesFile::deleteInstance();
}

int getSharedSingletonsReferenceCount() noexcept
{
    return referenceCount;
}

TrackDataRegistry* getSharedTrackDataRegistry() noexcept
{
    return trackDataRegistry.get();
}

} // namespace kaloret
