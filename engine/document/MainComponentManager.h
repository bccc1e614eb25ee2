#pragma once

#include "engine/document/ManagedEditor.h"
#include "engine/resynthesis/ResynthesisEngine.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** The process-wide registry of open documents and plug-in editors, and the owner of the
    engine pair that previews share: one preview in the whole process renders at a time, the
    one that set the in-use flag.

    Its timer ticks every 20 ms exactly while a document or an editor is registered; each
    tick runs every document's periodic update, then every editor's step. Registration,
    the timer and the editor set belong to the message thread; the document list is also
    walked from other threads under its lock.

    The manager that is alive is reached through getInstance; constructing one makes it that
    instance and destroying it clears the instance again. Non-copyable.
*/
class MainComponentManager : public juce::Timer
{
public:
    /** Builds the shared pair (4096, 256, 200 bands, band limits 10 and 60), not in use. */
    MainComponentManager();

    /** Stops the timer and clears the live instance. */
    ~MainComponentManager() override;

    /** The live manager, or null. */
    static MainComponentManager* getInstance() noexcept;

    /** True when a manager is alive and holds the document. */
    static bool contains (const DocumentCore& document);

    //==============================================================================
    /** Adds a document to the registry (once), then updates the timer. */
    void registerDocument (DocumentCore& document);

    /** Takes a document out of the registry, refreshes the track panels of the documents
        that remain, resets the host tempo record of its project when no remaining document
        belongs to it (and the record of documents without a project once none is left), and
        updates the timer; after this returns no walk of the registry reaches it. Nothing
        happens for a document that is not registered. */
    void unregisterDocument (DocumentCore& document);

    /** Refreshes the track panel of every registered document. Message thread. */
    void refreshAllTrackPanels();

    /** Calls f for every registered document but one (null for none), holding the registry's
        lock, so no document leaves while it is being visited. */
    template <typename Function>
    void forEachDocumentExcept (const DocumentCore* skipped, Function&& f)
    {
        const juce::ScopedLock locked (documentsLock);
        for (auto* document : documents)
            if (document != skipped)
                f (*document);
    }

    /** As forEachDocumentExcept, but only when the registry's lock is free at once; false
        when it was busy and nothing was visited. */
    template <typename Function>
    bool tryForEachDocumentExcept (const DocumentCore* skipped, Function&& f)
    {
        const juce::ScopedTryLock locked (documentsLock);
        if (! locked.isLocked())
            return false;
        for (auto* document : documents)
            if (document != skipped)
                f (*document);
        return true;
    }

    /** The number of registered documents. */
    int getNumDocuments() const;

    //==============================================================================
    /** Adds an open plug-in editor (once), then updates the timer. */
    void registerEditor (ManagedEditor& editor);

    /** Takes an editor out, then updates the timer. */
    void unregisterEditor (ManagedEditor& editor);

    /** The number of registered editors. */
    int getNumEditors() const noexcept   { return (int) editors.size(); }

    //==============================================================================
    /** Starts the 20 ms timer when something is registered and it is stopped, stops it when
        nothing is registered and it runs; otherwise changes nothing. */
    void updateTimer();

    /** One tick: every registered document's periodic update in registration order, then
        every editor's step. */
    void timerCallback() override;

    //==============================================================================
    /** Takes the shared pair when nobody holds it: test and set in one step; true when the
        caller now holds it. */
    bool claimPreviewEngines() noexcept;

    /** Gives the pair back. */
    void releasePreviewEngines() noexcept;

    /** True while some preview holds the pair. */
    bool arePreviewEnginesInUse() const noexcept    { return enginesInUse.load(); }

    /** The pair: the first renders a preview's main channel, the second its second channel. */
    ResynthesisEngine* getFirstEngine() noexcept    { return firstEngine.get(); }
    ResynthesisEngine* getSecondEngine() noexcept   { return secondEngine.get(); }

    //==============================================================================
    /** Document states read from a host archive, kept by host track index until a document
        of that track restores itself from one. */
    std::map<int, juce::MemoryBlock> pendingTrackStates;

    /** Reads the state kept for the track into the document (with no host objects) and,
        when it was applied to a host-track document, the track's settings behind it; then
        the kept state goes. Nothing for a track without a kept state. */
    void restoreStoredState (int trackId, DocumentCore& document);

    /** The document states of host tracks the host removed for its undo, by order index,
        until the track comes back; the host archive keeps them too. */
    std::map<int, juce::MemoryBlock> removedTrackStates;

    /** Writes removedTrackStates: a count, then per state its order index, its size and its
        bytes, in index order. False when the stream refused a write. */
    bool writeRemovedTrackStates (juce::OutputStream& stream) const;

    /** Reads what writeRemovedTrackStates wrote; each state replaces the one kept under its
        order index. False when a count or size needs more bytes than the stream holds, or the
        stream ended inside them; the states read before stay. */
    bool readRemovedTrackStates (juce::InputStream& stream);

    /** The encoding of writeRemovedTrackStates, for any map of states. */
    static bool writeTrackStates (const std::map<int, juce::MemoryBlock>& states, juce::OutputStream& stream);

    /** The decoding of readRemovedTrackStates into any map of states. */
    static bool readTrackStates (juce::InputStream& stream, std::map<int, juce::MemoryBlock>& states);

private:
    bool holds (const DocumentCore& document) const;
    std::vector<DocumentCore*> copyDocuments() const;

    juce::CriticalSection documentsLock;
    std::vector<DocumentCore*> documents;
    std::set<ManagedEditor*> editors;
    std::unique_ptr<ResynthesisEngine> firstEngine, secondEngine;
    std::atomic<bool> enginesInUse { false };

    JUCE_DECLARE_NON_COPYABLE (MainComponentManager)
};

//==============================================================================
class ProjectIdentifier;

/** True when a live manager holds a document that belongs to the project. */
bool isProjectInUse (const ProjectIdentifier* project);

} // namespace kaloret
