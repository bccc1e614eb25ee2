#include "engine/document/MainComponentManager.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    std::atomic<MainComponentManager*> liveManager { nullptr };

    // The shared preview engines: standard size, band limits until a preview sets its own.
    constexpr int previewFrameSize = 4096;
    constexpr int previewHopSize = 256;
    constexpr int previewMaxBands = 200;
    constexpr float previewLowestBin = 10.0f;
    constexpr float previewHighestBin = 60.0f;
}

MainComponentManager::MainComponentManager()
    : firstEngine (std::make_unique<ResynthesisEngine> (previewFrameSize, previewHopSize, previewMaxBands,
                                                        previewLowestBin, previewHighestBin)),
      secondEngine (std::make_unique<ResynthesisEngine> (previewFrameSize, previewHopSize, previewMaxBands,
                                                         previewLowestBin, previewHighestBin))
{
    liveManager.store (this);
}

MainComponentManager::~MainComponentManager()
{
    MainComponentManager* expected = this;
    liveManager.compare_exchange_strong (expected, nullptr);
}

MainComponentManager* MainComponentManager::getInstance() noexcept
{
    return liveManager.load();
}

void MainComponentManager::registerDocument (DocumentCore& document)
{
    const juce::ScopedLock locked (documentsLock);
    if (std::find (documents.begin(), documents.end(), &document) == documents.end())
        documents.push_back (&document);
}

void MainComponentManager::unregisterDocument (DocumentCore& document)
{
    const juce::ScopedLock locked (documentsLock);
    documents.erase (std::remove (documents.begin(), documents.end(), &document), documents.end());
}

int MainComponentManager::getNumDocuments() const
{
    const juce::ScopedLock locked (documentsLock);
    return (int) documents.size();
}

bool MainComponentManager::claimPreviewEngines() noexcept
{
    bool expected = false;
    return enginesInUse.compare_exchange_strong (expected, true);
}

void MainComponentManager::releasePreviewEngines() noexcept
{
    enginesInUse.store (false);
}

//==============================================================================
ManagerRegistration::ManagerRegistration (DocumentCore& documentToRegister)
    : document (documentToRegister)
{
    if (auto* manager = MainComponentManager::getInstance())
        manager->registerDocument (document);
}

ManagerRegistration::~ManagerRegistration()
{
    if (auto* manager = MainComponentManager::getInstance())
        manager->unregisterDocument (document);
}

} // namespace kaloret
