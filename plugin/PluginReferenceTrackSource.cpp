/*
 * Gathers, for one document, the other documents its host project marks as references, together
 * with the project's reference colour mode. A document is resolved through its ARA track when it
 * has one and otherwise through its plug-in instance, and both routes end in the same registry
 * lookup. connect() puts one shared source and an editor-switching callback into the reference
 * layer of the document's canvas.
 */
#include "plugin/PluginReferenceTrackSource.h"

#include "engine/document/TrackChooserRegistry.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"
#include "plugin/PluginBase.h"
#include "plugin/PluginEditor.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace
{
    void collectProjectReferences (const ProjectIdentifier* project, const MainComponent& own,
                                   std::vector<MainComponent*>& documents, int& colourMode)
    {
        // The mode is written and the list cleared even when nothing is marked, so no contents of
        // an earlier call remain.
        colourMode = findTrackChooserValue (project);
        documents.clear();
        for (auto* core : getChooserTracks (project))
            if (auto* document = dynamic_cast<MainComponent*> (core); document != nullptr && document != &own)
                documents.push_back (document);
    }

    ARATrack* findAraTrack (const MainComponent& document)
    {
        return dynamic_cast<ARATrack*> (document.hostTrack);
    }
} // namespace

void collectAraReferenceDocuments (const ARADocumentController& controller, const ARATrack& track,
                                   std::vector<MainComponent*>& documents, int& colourMode)
{
    collectProjectReferences (&controller, track.document, documents, colourMode);
}

void collectPluginReferenceDocuments (const PluginBase& instance, std::vector<MainComponent*>& documents,
                                      int& colourMode)
{
    collectProjectReferences (instance.getProject(), instance.document, documents, colourMode);
}

//==============================================================================
ReferenceTrackSource::Listing PluginReferenceTrackSource::listReferenceDocuments (const MainComponent& document)
{
    Listing listing;
    if (document.standalone)
        return listing;

    if (auto* track = findAraTrack (document))
        collectAraReferenceDocuments (track->getController(), *track, listing.documents, listing.colourMode);
    else if (auto* instance = dynamic_cast<PluginBase*> (document.pluginBase))
        collectPluginReferenceDocuments (*instance, listing.documents, listing.colourMode);
    return listing;
}

juce::Colour PluginReferenceTrackSource::getHostTrackColour (const MainComponent& document)
{
    if (auto* track = findAraTrack (document))
        return juce::Colour (track->getColour());
    if (auto* instance = dynamic_cast<PluginBase*> (document.pluginBase))
        return juce::Colour (instance->trackColour);
    return {};
}

void PluginReferenceTrackSource::connect (MainComponent& document)
{
    // The layer stores a bare pointer, so the source has to be a static that outlives this call.
    static PluginReferenceTrackSource shared;

    auto& layer = document.trackPanel.referenceTracks;
    layer.source = &shared;
    // The editor is looked up when the callback runs, since the document may sit in another editor
    // by then, or in none. The document is held by reference, so the callback must not outlive it.
    layer.switchEditor = [&document] (MainComponent& target)
    {
        if (auto* editor = PluginEditor::findPluginEditor (document.trackPanel))
            editor->setCurrentDocument (&target, true);
    };
}

} // namespace kaloret
