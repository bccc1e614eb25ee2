/*
 * Keeps the track choosers in one static map keyed by project, and offers free functions that look
 * a project's chooser up and pass the call on to it. Adding or moving a document makes a missing
 * chooser on demand; the other free functions just look it up, and without one they do nothing or
 * fall back to a neutral value. The map and the view factory are shared static state without a
 * lock, so calls have to stay on one thread.
 */
#include "engine/document/TrackChooserRegistry.h"

#include "engine/document/PluginStateTail.h"

#include <algorithm>
#include <map>
#include <memory>

namespace kaloret
{

namespace
{
    // Function-local, so that it exists before the first caller and needs no order at start-up.
    std::map<const ProjectIdentifier*, std::unique_ptr<TrackChooserModel>>& getChoosers()
    {
        // The map owns the models through pointers, so a model keeps its address while other
        // projects are inserted. References and pointers handed out stay valid until clear().
        static std::map<const ProjectIdentifier*, std::unique_ptr<TrackChooserModel>> choosers;
        return choosers;
    }

    TrackChooserRegistry::ViewFactory& getViewFactory()
    {
        static TrackChooserRegistry::ViewFactory factory;
        return factory;
    }
}

void TrackChooserRegistry::setViewFactory (ViewFactory factory)
{
    getViewFactory() = std::move (factory);
}

TrackChooserModel& TrackChooserRegistry::createForProject (const ProjectIdentifier* project, bool araMode)
{
    auto& chooser = getChoosers()[project];
    // operator[] has just inserted a null pointer for an unknown project, so null means new here.
    // For an existing chooser araMode is ignored and its mode stays as it was made.
    if (chooser == nullptr)
    {
        chooser = std::make_unique<TrackChooserModel> (araMode);
        // The chooser is already in the map at this point, so a factory that looks its project up
        // finds it. An empty factory tests false and leaves the view null.
        if (const auto& factory = getViewFactory())
            chooser->setView (factory (*chooser));
    }
    return *chooser;
}

TrackChooserModel* TrackChooserRegistry::find (const ProjectIdentifier* project)
{
    const auto& choosers = getChoosers();
    const auto found = choosers.find (project);
    return found != choosers.end() ? found->second.get() : nullptr;
}

bool TrackChooserRegistry::findProjectOf (const DocumentCore& document, const ProjectIdentifier*& project)
{
    for (const auto& [key, chooser] : getChoosers())
        if (chooser->findRow (document) != nullptr)
        {
            // Written on a hit only. Null is a valid key, so callers must test the returned bool
            // and not the pointer.
            project = key;
            return true;
        }
    return false;
}

void TrackChooserRegistry::moveDocumentToProject (DocumentCore& document, const ProjectIdentifier* project)
{
    const ProjectIdentifier* from = nullptr;
    if (! findProjectOf (document, from) || from == project)
        return;

    auto& old = *find (from);
    // Row and settings are copied before removeDocument, which destroys the row that findRow
    // points to.
    const auto row = *old.findRow (document);
    const auto settings = old.writeTrackSettings (document);
    old.removeDocument (document);

    auto& chooser = createForProject (project, false);
    chooser.addDocument (document, row.hostTrackIndex);
    // Must follow addDocument, which derives position and time from the host index: index 3 gives
    // position 3 and time 131072 - 3 = 131069. Restoring a stored position of 0 then overwrites
    // both, along with the reference flag.
    chooser.restoreTrackSettings (document, settings);
}

void TrackChooserRegistry::clear()
{
    getChoosers().clear();
}

int TrackChooserRegistry::getNumChoosers()
{
    return (int) getChoosers().size();
}

//==============================================================================
void addDocumentToTrackChooser (const ProjectIdentifier* project, DocumentCore& document, int hostTrackIndex)
{
    TrackChooserRegistry::createForProject (project, false).addDocument (document, hostTrackIndex);
}

void removeDocumentFromTrackChooser (const ProjectIdentifier* project, DocumentCore& document)
{
    if (auto* chooser = TrackChooserRegistry::find (project))
        chooser->removeDocument (document);
}

int findTrackChooserValue (const ProjectIdentifier* project)
{
    const auto* chooser = TrackChooserRegistry::find (project);
    return chooser != nullptr ? chooser->getReferenceColourMode() : 0;
}

std::vector<DocumentCore*> getChooserTracks (const ProjectIdentifier* project)
{
    const auto* chooser = TrackChooserRegistry::find (project);
    if (chooser == nullptr)
        return {};

    auto documents = chooser->getSortedDocuments (true);
    // A sorted list A, B, C is returned as C, B, A.
    std::reverse (documents.begin(), documents.end());
    return documents;
}

bool hasTrackChooserRows (const ProjectIdentifier* project)
{
    const auto* chooser = TrackChooserRegistry::find (project);
    return chooser != nullptr && chooser->getNumRows() > 0;
}

void hideTrackSwitcher (const ProjectIdentifier* project)
{
    if (const auto* chooser = TrackChooserRegistry::find (project))
        if (auto* view = chooser->getView())
            view->close (nullptr);
}

void refreshTrackChooserPanel (const ProjectIdentifier* project)
{
    if (const auto* chooser = TrackChooserRegistry::find (project))
        if (auto* view = chooser->getView())
            view->refreshTracks();
}

juce::String getChooserShortcutSchemeName (const ProjectIdentifier* project)
{
    const auto* chooser = TrackChooserRegistry::find (project);
    if (chooser == nullptr)
        return {};

    const auto& scheme = getTrackShortcutSchemes()[(size_t) chooser->getShortcutSchemeIndex()];
    // The scheme without keys has a lastKeyOffset of -1 and yields an empty name instead of its
    // label.
    return scheme.lastKeyOffset < 0 ? juce::String() : juce::String (scheme.name);
}

void writeTrackChooserSettings (const ProjectIdentifier* project, const DocumentCore& document,
                                juce::OutputStream& output)
{
    const auto* chooser = TrackChooserRegistry::find (project);
    // Settings are written even without a chooser, because the restoring side reads them
    // unconditionally.
    writeTrackChooserRowSettings (chooser != nullptr ? chooser->writeTrackSettings (document)
                                                     : TrackChooserRowSettings(),
                                  output);
}

bool restoreTrackChooserSettings (const ProjectIdentifier* project, const DocumentCore& document,
                                  juce::InputStream& input)
{
    TrackChooserRowSettings settings;
    // Reading comes before the chooser lookup, so the stream advances even when no row takes the
    // values.
    if (! readTrackChooserRowSettings (input, settings))
        return false;

    if (auto* chooser = TrackChooserRegistry::find (project))
        chooser->restoreTrackSettings (document, settings);
    // True means that the settings were read completely, not that a row accepted them.
    return true;
}

} // namespace kaloret
