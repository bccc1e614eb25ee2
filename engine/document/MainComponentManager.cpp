/*
 * Tracks open documents and editors, drives them from one shared timer and keeps serialized
 * document states by integer key. Registering or removing either kind ends in updateTimer, which
 * decides whether ticking is still needed. The document list has its own lock; code that calls out
 * to documents takes a copy first and rechecks membership before each call, because such a call
 * may change the list. The editor set has no lock but is walked through a copy in the same way.
 * Stored states travel as length-prefixed blocks, and restoreStoredState uses one up when its
 * document asks for it.
 */
#include "engine/document/MainComponentManager.h"

#include "engine/document/DocumentCore.h"
#include "engine/document/HostTempoRegistry.h"
#include "model/StreamReading.h"

#include <algorithm>
#include <limits>

namespace kaloret
{

namespace
{
    // Does not own the manager: the constructor stores itself here and the destructor takes itself
    // out, so callers have to expect null.
    std::atomic<MainComponentManager*> liveManager { nullptr };

    // The shared preview engines: standard size, band limits until a preview sets its own.
    constexpr int previewFrameSize = 4096;
    constexpr int previewHopSize = 256;
    constexpr int previewMaxBands = 200;
    constexpr float previewLowestBin = 10.0f;
    constexpr float previewHighestBin = 60.0f;

    // The period of the documents' periodic update.
    constexpr int timerIntervalMs = 20;

    // Compares identifiers by address, so a null project matches documents that have none. The
    // registry's lock is held for the whole walk, and a match does not end it early.
    bool holdsDocumentOf (MainComponentManager& manager, const ProjectIdentifier* project)
    {
        bool used = false;
        manager.forEachDocumentExcept (nullptr, [&used, project] (DocumentCore& document)
        {
            used = used || document.getProjectIdentifier() == project;
        });
        return used;
    }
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
    stopTimer();
    MainComponentManager* expected = this;
    // Clears the pointer only if it still names this manager. If a second one was constructed in
    // the meantime, that one stays the live instance.
    liveManager.compare_exchange_strong (expected, nullptr);
}

MainComponentManager* MainComponentManager::getInstance() noexcept
{
    return liveManager.load();
}

bool MainComponentManager::contains (const DocumentCore& document)
{
    if (auto* manager = getInstance())
        return manager->holds (document);

    return false;
}

bool MainComponentManager::holds (const DocumentCore& document) const
{
    const juce::ScopedLock locked (documentsLock);
    // Compares addresses without touching the document, so a pointer from an older copy of the
    // list can be tested even after its document was destroyed.
    return std::find (documents.begin(), documents.end(), &document) != documents.end();
}

std::vector<DocumentCore*> MainComponentManager::copyDocuments() const
{
    const juce::ScopedLock locked (documentsLock);
    return documents;
}

void MainComponentManager::registerDocument (DocumentCore& document)
{
    {
        const juce::ScopedLock locked (documentsLock);
        // A second entry would tick the document twice, and unregisterDocument, which erases one
        // entry, would leave a dangling pointer behind.
        if (std::find (documents.begin(), documents.end(), &document) == documents.end())
            documents.push_back (&document);
    }

    updateTimer();
}

void MainComponentManager::unregisterDocument (DocumentCore& document)
{
    // Fetched before the removal and used after it to see whether another document shares the
    // project.
    const auto* project = document.getProjectIdentifier();
    {
        const juce::ScopedLock locked (documentsLock);
        const auto found = std::find (documents.begin(), documents.end(), &document);
        // A document that was not listed causes no refresh, no editor notice and no tempo reset.
        if (found == documents.end())
            return;
        documents.erase (found);
    }

    // The time line of the documents that remain may have been as long as this one's.
    refreshAllTrackPanels();

    // An editor that shows the document lets go of it before it goes.
    const std::vector<ManagedEditor*> editorsNow (editors.begin(), editors.end());
    // A notice may unregister other editors, so each pointer from the copy is looked up in the
    // live set before it is used.
    for (auto* editor : editorsNow)
        if (editors.count (editor) != 0)
            editor->documentUnregistered (document);

    // A project that no document uses any more starts its tempo afresh when it comes back.
    if (getNumDocuments() == 0)
        HostTempoRegistry::resetIfPresent (nullptr);
    // The departing document is already off the list, so only the others count. With two documents
    // of one project, removing the first keeps the tempo record and removing the second resets it.
    if (! holdsDocumentOf (*this, project))
        HostTempoRegistry::resetIfPresent (project);

    updateTimer();
}

void MainComponentManager::refreshAllTrackPanels()
{
    // A refresh may close documents (a message box runs a modal loop): each is visited
    // only while it is still registered, and the lock is not held across the calls.
    for (auto* document : copyDocuments())
        if (holds (*document))
            document->refreshTrackPanel();
}

int MainComponentManager::getNumDocuments() const
{
    const juce::ScopedLock locked (documentsLock);
    return (int) documents.size();
}

//==============================================================================
void MainComponentManager::registerEditor (ManagedEditor& editor)
{
    editors.insert (&editor);
    updateTimer();
}

void MainComponentManager::unregisterEditor (ManagedEditor& editor)
{
    editors.erase (&editor);
    updateTimer();
}

void MainComponentManager::updateTimer()
{
    const bool wanted = getNumDocuments() > 0 || ! editors.empty();

    // A running timer is left alone, since starting it again would reset its countdown and delay
    // the next tick.
    if (isTimerRunning() && ! wanted)
        stopTimer();
    else if (! isTimerRunning() && wanted)
        startTimer (timerIntervalMs);
}

void MainComponentManager::timerCallback()
{
    // As in refreshAllTrackPanels: an update may close documents or editors.
    for (auto* document : copyDocuments())
        if (holds (*document))
            document->timerUpdate();

    const std::vector<ManagedEditor*> editorsNow (editors.begin(), editors.end());
    for (auto* editor : editorsNow)
        if (editors.count (editor) != 0)
            editor->registryTimerTick();
}

bool isProjectInUse (const ProjectIdentifier* project)
{
    auto* manager = MainComponentManager::getInstance();
    return manager != nullptr && holdsDocumentOf (*manager, project);
}

bool MainComponentManager::claimPreviewEngines() noexcept
{
    bool expected = false;
    // Of several threads that try at once, exactly one changes false to true and gets the pair;
    // the others get false without waiting.
    return enginesInUse.compare_exchange_strong (expected, true);
}

void MainComponentManager::releasePreviewEngines() noexcept
{
    // Clears the flag without checking who set it, so only the caller whose claim succeeded may
    // call this.
    enginesInUse.store (false);
}

//==============================================================================
void MainComponentManager::restoreStoredState (int trackId, DocumentCore& document)
{
    const auto kept = pendingTrackStates.find (trackId);
    if (kept == pendingTrackStates.end())
        return;

    // The block leaves the map before it is read: a restore that reaches back here finds
    // nothing to read twice.
    const auto block = std::move (kept->second);
    pendingTrackStates.erase (kept);

    // The stream reads the block in place instead of copying it, so the block has to stay alive
    // until both reads are done.
    juce::MemoryInputStream stream (block, false);
    // The track settings lie directly behind the state in the same stream. They can only be found
    // once readState has succeeded and left the stream at their start.
    if (document.readState (stream, {}) && document.hasAraTrack())
        document.restoreHostTrackSettings (stream);
}

bool MainComponentManager::writeRemovedTrackStates (juce::OutputStream& stream) const
{
    return writeTrackStates (removedTrackStates, stream);
}

bool MainComponentManager::readRemovedTrackStates (juce::InputStream& stream)
{
    return readTrackStates (stream, removedTrackStates);
}

bool MainComponentManager::writeTrackStates (const std::map<int, juce::MemoryBlock>& states, juce::OutputStream& stream)
{
    // The count is stored as a 32-bit integer, so a larger map is refused before anything is
    // written. An empty map gives just the four bytes of a zero count.
    if (states.size() > (size_t) std::numeric_limits<int>::max() || ! stream.writeInt ((int) states.size()))
        return false;

    // Each entry is an index, a size and the raw bytes. Two blocks of 10 and 0 bytes give 4 + (8 +
    // 10) + (8 + 0) = 30 bytes in all.
    for (const auto& [orderIndex, block] : states)
        if (block.getSize() > (size_t) std::numeric_limits<int>::max()
            || ! stream.writeInt (orderIndex) || ! stream.writeInt ((int) block.getSize())
            || ! stream.write (block.getData(), block.getSize()))
            return false;

    return true;
}

bool MainComponentManager::readTrackStates (juce::InputStream& stream, std::map<int, juce::MemoryBlock>& states)
{
    char header[4];
    if (! readExactly (stream, header, sizeof (header)))
        return false;

    const auto count = (std::int32_t) juce::ByteOrder::littleEndianInt (header);
    // An entry takes at least 8 bytes, its index and size with an empty block. A count of 1000
    // therefore needs 8000 more bytes, and an impossible count is turned down before the loop.
    if (! isCountPossible (stream, count, 8))
        return false;

    for (std::int32_t i = 0; i < count; ++i)
    {
        char entry[8];
        if (! readExactly (stream, entry, sizeof (entry)))
            return false;

        const auto orderIndex = (int) juce::ByteOrder::littleEndianInt (entry);
        const auto size = (std::int32_t) juce::ByteOrder::littleEndianInt (entry + 4);
        if (! isCountPossible (stream, size, 1))
            return false;

        // Memory grows only with the bytes that really arrive.
        juce::MemoryBlock block;
        if (stream.readIntoMemoryBlock (block, (ssize_t) size) != (size_t) size)
            return false;

        // If an index occurs twice in the stream, the later block wins. Keys already in the map
        // but absent from the stream keep their blocks.
        states[orderIndex] = std::move (block);
    }

    return true;
}

} // namespace kaloret
