#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** Where a canvas learns which other tracks of its host project it shows as reference
    tracks: the documents whose reference toggle is on, in the track switcher's order, and
    the project's reference colour mode. The plug-in's project grouping provides one; the
    standalone program has none, so its canvases show no reference tracks.
*/
class ReferenceTrackSource
{
public:
    /** The reference documents of a project and how they are coloured. */
    struct Listing
    {
        /** The documents to show, never the asking one. */
        std::vector<MainComponent*> documents;
        /** 0 default colours, 1 the host track's colour, 2 shadows. */
        int colourMode = 0;
    };

    virtual ~ReferenceTrackSource() = default;

    /** The reference documents the canvas of that document shows. */
    virtual Listing listReferenceDocuments (const MainComponent& document) = 0;

    /** The host track's colour of a reference document; alpha 0 when the host gives none. */
    virtual juce::Colour getHostTrackColour (const MainComponent& document) = 0;
};

} // namespace kaloret
