/*
 * Draws notes of other documents onto a canvas from kept images, and finds the one under a
 * double-click. Both start from listDocuments, which decides what counts as a reference document.
 * paint goes through that list forwards, so later documents lie on top, and the hit test goes
 * backwards, so the topmost document is tried first. An image is reused only while everything
 * recorded in its Entry still matches; otherwise paint renders it again in place.
 */
#include "view/ReferenceTracksLayer.h"

#include "engine/document/MainComponentManager.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasPaintConstants.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

#include <algorithm>

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // Gives no colour for the default mode, and also in track-colour mode when there is no source
    // or the host's colour has alpha 0. paint keeps the result in each Entry, so a host colour
    // that appears or changes later causes a new rendering.
    std::optional<juce::Colour> colourOf (ReferenceTrackSource* source, const MainComponent& document, int mode)
    {
        if (mode == pc::referenceShadows)
            return juce::Colour (pc::referenceShadowColour);
        if (mode == pc::referenceTrackColours && source != nullptr)
        {
            const auto colour = source->getHostTrackColour (document);
            if (colour.getAlpha() != 0)
                return colour;
        }
        return std::nullopt;
    }
} // namespace

//==============================================================================
ReferenceTrackSource::Listing ReferenceTracksLayer::listDocuments (const MainComponent& document) const
{
    if (source == nullptr)
        return {};

    auto listing = source->listReferenceDocuments (document);
    // Both callers dereference these pointers without a check, so nulls must go here. The asking
    // document is dropped as well, or its notes would be drawn a second time as references to
    // itself.
    listing.documents.erase (std::remove_if (listing.documents.begin(), listing.documents.end(),
                                             [&document] (MainComponent* d) { return d == nullptr || d == &document; }),
                             listing.documents.end());
    return listing;
}

void ReferenceTracksLayer::paint (TrackPanel& panel, juce::Graphics& g, bool inFront)
{
    const auto listing = listDocuments (*panel.document);
    if (listing.documents.empty())
        return;

    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;

    const bool grey = panel.isGreyNoteStyle();
    const bool scaleColours = panel.showScaleColors != 0;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    for (auto* document : listing.documents)
    {
        // Pictures kept for a document that has since gone, even at the same address, are stale.
        auto& kept = pictures[document];
        // The SafePointer turns null when its component is deleted, and it is null in an entry the
        // map has just created, so both cases start with no pictures.
        if (kept.document.getComponent() != document)
        {
            kept.entries.clear();
            kept.document = document;
        }

        const auto colour = colourOf (source, *document, listing.colourMode);
        const auto& model = document->editModel;

        for (const auto& [placementId, placement] : model.placements)
        {
            if (placement == nullptr)
                continue;
            // A placement whose clip has no note model yet has nothing to draw.
            const auto clipModel = model.noteModels.find (placement->clipId);
            if (clipModel == model.noteModels.end() || clipModel->second == nullptr)
                continue;

            const auto range = panel.getVisibleRange (placementId, g, &model);
            const int firstShown = placement->startFrame;
            const int lastShown = placement->getEndFrame();
            const auto& notes = clipModel->second->notes;

            for (int j = 0; j < (int) notes.size(); ++j)
            {
                const auto& note = notes[(size_t) j];
                // Trims the note to the frames its placement shows. With frames 100 to 140 shown,
                // a note from 90 to 150 is drawn from 100 to 140, while one from 20 to 60 gives
                // start 100 and end 60 and is skipped. Equal ends still count as a note of one
                // frame.
                const int start = std::max (note.start, firstShown), end = std::min (lastShown, note.end);
                if (end < start)
                    continue;

                // The test against the clip uses the box of the untrimmed note and comes before
                // the map lookup, so notes outside the clip are neither rendered nor given an
                // entry.
                const auto ownBox = panel.getNoteBox (placementId, note, &model);
                if (ownBox.isEmpty() || ! ownBox.intersects (clip))
                    continue;

                const auto box = panel.getNoteBox (placementId, note, &model, { start, end });
                // The lookup inserts an empty Entry for a note not met before; its invalid image
                // makes the test below fail, so the note is rendered.
                auto& entry = kept.entries[{ placementId, j }];
                const bool current = entry.image.isValid() && entry.box == box && entry.colourMode == listing.colourMode
                                  && entry.inFront == inFront && entry.grey == grey && entry.scaleColours == scaleColours
                                  && entry.colour == colour;
                if (! current)
                {
                    NoteRenderer::Style style;
                    style.grey = grey;
                    style.reference = true;
                    style.inFront = inFront;
                    style.referenceColour = colour;
                    // The values follow the order in which Entry declares its fields. Three
                    // neighbouring ones are bools, so reordering them in the struct would compile
                    // and silently mix them up.
                    entry = { box, listing.colourMode, inFront, grey, scaleColours,
                              panel.renderNoteImage (placementId, note, { start, end }, box, style, range, &model, pixelScale),
                              colour };
                }
                NoteRenderer::drawNoteImage (g, entry.image, box);
            }
        }
    }
}

bool ReferenceTracksLayer::switchToReferenceTrackAt (TrackPanel& panel, juce::Point<int> position)
{
    // The scale is checked here because the position is divided by it below. At 100 pixels per
    // second, x = 300 becomes 3.0 seconds.
    const auto listing = listDocuments (*panel.document);
    if (listing.documents.empty() || panel.pixelsPerSecond <= 0.0f)
        return false;

    const float t = (float) position.x / panel.pixelsPerSecond;
    for (auto it = listing.documents.rbegin(); it != listing.documents.rend(); ++it)
    {
        auto& document = **it;
        const auto& model = document.editModel;
        const int placementId = model.getPlacementAtTime (t);
        if (placementId < 0)
            continue;

        const auto& placement = *model.placements.at (placementId);
        const auto clipModel = model.noteModels.find (placement.clipId);
        if (clipModel == model.noteModels.end() || clipModel->second == nullptr)
            continue;
        const auto& clip = *clipModel->second;

        for (const auto& note : clip.notes)
        {
            // The first box that contains the position ends the search, even when the pointer
            // misses the note's body and no switch happens.
            const auto box = panel.getNoteBox (placementId, note, &model);
            if (! box.contains (position))
                continue;

            const int frame = placement.timeToNearestFrame (t);
            // Outside the clip's frames there is no loudness to measure a body by, so the click
            // counts as a hit on the box alone. The check also keeps the casts to size_t below
            // from seeing a negative frame.
            if (frame >= 0 && frame < clip.getFrameCount())
            {
                const int centre = box.getY() + box.getHeight() / 2;
                const float mute = (size_t) frame < clip.muteGain.size() ? clip.muteGain[(size_t) frame] : 1.0f;
                const float loudness = (size_t) frame < clip.loudness.size() ? clip.loudness[(size_t) frame] : 0.0f;
                // Half the body's height at this frame. A frame without a mute gain counts as
                // unmuted and one without loudness as silent, which leaves just the floor.
                const float half = (loudness * mute + pc::noteLevelFloor) * panel.noteAmplitudeScale;
                const auto y = (float) position.y;
                // The body is narrowed by one pixel on each side: with a centre of 200 and a half
                // height of 10, y from 191 to 209 switches. A half height below 1 leaves no y that
                // does.
                if ((float) centre - half + 1.0f <= y && y <= (float) centre + half - 1.0f && switchEditor)
                    switchEditor (document);
            }
            return true;
        }
    }
    return false;
}

void ReferenceTracksLayer::forgetDocumentEverywhere (const MainComponent& document)
{
    // Without a manager there are no registered documents to tell.
    if (auto* manager = MainComponentManager::getInstance())
        manager->forEachDocumentExcept (&document, [&document] (DocumentCore& other)
                                        {
                                            // Registered documents that are not a MainComponent
                                            // have no canvas and are passed over. forgetDocument
                                            // uses the pointer only as a map key.
                                            if (auto* component = dynamic_cast<MainComponent*> (&other))
                                                component->trackPanel.referenceTracks.forgetDocument (&document);
                                        });
}

} // namespace kaloret
