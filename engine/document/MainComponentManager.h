#pragma once

#include "engine/resynthesis/ResynthesisEngine.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kaloret
{

class DocumentCore;

//==============================================================================
/** The process-wide registry of open documents and the owner of the engine pair that
    previews share: one preview in the whole process renders at a time, the one that set the
    in-use flag.

    The manager that is alive is reached through getInstance; constructing one makes it that
    instance and destroying it clears the instance again. Non-copyable.
*/
class MainComponentManager
{
public:
    /** Builds the shared pair (4096, 256, 200 bands, band limits 10 and 60), not in use. */
    MainComponentManager();
    ~MainComponentManager();

    /** The live manager, or null. */
    static MainComponentManager* getInstance() noexcept;

    //==============================================================================
    /** Adds a document to the registry (once). */
    void registerDocument (DocumentCore& document);

    /** Takes a document out of the registry; after this returns no walk of the registry
        reaches it. */
    void unregisterDocument (DocumentCore& document);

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

private:
    juce::CriticalSection documentsLock;
    std::vector<DocumentCore*> documents;
    std::unique_ptr<ResynthesisEngine> firstEngine, secondEngine;
    std::atomic<bool> enginesInUse { false };

    JUCE_DECLARE_NON_COPYABLE (MainComponentManager)
};

//==============================================================================
/** Keeps a document in the live manager's registry for as long as it exists. */
class ManagerRegistration
{
public:
    /** Registers the document when a manager is alive. */
    explicit ManagerRegistration (DocumentCore& document);

    /** Unregisters it again. */
    ~ManagerRegistration();

private:
    DocumentCore& document;

    JUCE_DECLARE_NON_COPYABLE (ManagerRegistration)
};

} // namespace kaloret
