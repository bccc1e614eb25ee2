/*
 * Declares a role object that records which regions and sequences a plug-in instance previews,
 * with virtual hooks around each change. It refers to its controller and to the model objects
 * without owning them.
 */
#pragma once

#include <vector>

namespace kaloret::ara
{

class DocumentController;
class PlaybackRegion;
class RegionSequence;

/** The editor-renderer role of a plug-in instance: the playback regions and region
    sequences whose edits the instance previews. */
class EditorRenderer
{
public:
    // Just a reference is kept, so the renderer must not outlive its controller.
    explicit EditorRenderer (DocumentController& controllerToUse) : controller (controllerToUse) {}
    virtual ~EditorRenderer() = default;

    DocumentController& getDocumentController() const noexcept { return controller; }
    // Returns the live list, not a copy: adding or removing a region can invalidate iterators into
    // it.
    const std::vector<PlaybackRegion*>& getPlaybackRegions() const noexcept { return playbackRegions; }
    const std::vector<RegionSequence*>& getRegionSequences() const noexcept { return regionSequences; }

    /** Host entry points. */
    void addPlaybackRegion (PlaybackRegion* region);
    void removePlaybackRegion (PlaybackRegion* region);
    void addRegionSequence (RegionSequence* sequence);
    void removeRegionSequence (RegionSequence* sequence);

    /** Hooks after the host's changes. */
    virtual void didAddPlaybackRegion (PlaybackRegion*) {}
    // Unlike the add hook, this one runs before the list changes.
    virtual void willRemovePlaybackRegion (PlaybackRegion*) {}
    virtual void didAddRegionSequence (RegionSequence*) {}
    virtual void willRemoveRegionSequence (RegionSequence*) {}

    EditorRenderer (const EditorRenderer&) = delete;
    EditorRenderer& operator= (const EditorRenderer&) = delete;

private:
    // The controller can edit the lists directly; an erase made that way does not run the will
    // hooks by itself.
    friend class DocumentController;

    DocumentController& controller;
    std::vector<PlaybackRegion*> playbackRegions;
    std::vector<RegionSequence*> regionSequences;
};

} // namespace kaloret::ara
