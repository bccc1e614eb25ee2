#pragma once

#include "view/ReferenceTrackSource.h"

#include <vector>

namespace kaloret
{

class ARADocumentController;
class ARATrack;
class MainComponent;
class PluginBase;

//==============================================================================
/** Fills the reference documents of an ARA track (those marked in its controller's chooser,
    in the chooser's order, last first, without the track's own document) and the chooser's
    reference colour mode. */
void collectAraReferenceDocuments (const ARADocumentController& controller, const ARATrack& track,
                                   std::vector<MainComponent*>& documents, int& colourMode);

/** The same for a plug-in instance without ARA, from the chooser of its project. */
void collectPluginReferenceDocuments (const PluginBase& instance, std::vector<MainComponent*>& documents,
                                      int& colourMode);

//==============================================================================
/** The plug-in's reference tracks: the other tracks of a document's host project that its
    chooser marks as reference, with the colours the host gives their tracks. Holds nothing
    of its own, so that one serves every canvas. Message thread only.
*/
class PluginReferenceTrackSource : public ReferenceTrackSource
{
public:
    Listing listReferenceDocuments (const MainComponent& document) override;

    /** The colour of the document's ARA track, else of its plug-in instance; alpha 0 when
        the host gave none. */
    juce::Colour getHostTrackColour (const MainComponent& document) override;

    /** Lets the document's canvas show the reference tracks of its project and, on a
        double-click on one of their notes, switch the editor it sits in to that track. */
    static void connect (MainComponent& document);
};

} // namespace kaloret
