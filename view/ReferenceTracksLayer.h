#pragma once

#include "view/ReferenceTrackSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace kaloret
{

class MainComponent;
class TrackPanel;

//==============================================================================
/** The notes of other tracks of the host project, drawn behind (or in front of) the edited
    track's notes in the reference style, with each rendered note kept until something
    changes; and the double-click on such a note that switches the editor to its track.

    Pictures are kept per reference document and per (placement, note). A document's
    pictures go when it leaves (forgetDocument) and are never drawn for another document
    that later lives at the same address. Message thread only.
*/
class ReferenceTracksLayer
{
public:
    /** One kept picture and what it was drawn for. */
    struct Entry
    {
        juce::Rectangle<int> box;
        int colourMode = 0;
        bool inFront = false, grey = false, scaleColours = false;
        juce::Image image;
        /** The colour the note was drawn in; none for the default colours. A host that
            recolours its track gets the note drawn anew. */
        std::optional<juce::Colour> colour;
    };

    /** The pictures of one reference document, keyed by (placement id, note index). */
    struct DocumentPictures
    {
        juce::Component::SafePointer<MainComponent> document;
        std::map<std::pair<int, int>, Entry> entries;
    };

    //==============================================================================
    /** Draws the reference notes that meet the clip into the canvas's graphics. */
    void paint (TrackPanel& panel, juce::Graphics& g, bool inFront);

    /** True when the position lies in a reference note's box; on the note's body it also
        switches the editor to that note's document through switchEditor. */
    bool switchToReferenceTrackAt (TrackPanel& panel, juce::Point<int> position);

    /** The listing of the source, or none without a source. */
    ReferenceTrackSource::Listing listDocuments (const MainComponent& document) const;

    /** Forgets every kept picture. */
    void clear()   { pictures.clear(); }

    /** Forgets the pictures of one document. */
    void forgetDocument (const MainComponent* document)   { pictures.erase (document); }

    /** Tells the canvases of every registered document that this one is gone. */
    static void forgetDocumentEverywhere (const MainComponent& document);

    //==============================================================================
    /** The seam that lists the reference documents; null (none) in the standalone program. */
    ReferenceTrackSource* source = nullptr;

    /** Switches the editor the canvas sits in to a document; the plug-in sets it. */
    std::function<void (MainComponent&)> switchEditor;

    /** The kept pictures, by reference document. */
    std::map<const MainComponent*, DocumentPictures> pictures;
};

} // namespace kaloret
