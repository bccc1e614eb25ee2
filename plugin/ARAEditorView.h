#pragma once

#include "platform/ara/EditorView.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace kaloret
{

class ARADocumentController;
class PluginEditor;

/** The editor-view role: the host's selection drives the plug-in editor bound to the view.
    A selected region or track switches the editor to that track's document (where the editor
    follows host switches), scrolls to the selected clip and, under AAX or LUNA, zooms to the
    selected time range; the first selected track becomes the track data registry's current
    generation even without an editor. An empty selection brings back the track the
    controller's views last selected. Message thread only. */
class ARAEditorView  : public ara::EditorView
{
public:
    explicit ARAEditorView (ARADocumentController& controller);

    /** Binds the editor (null lets it go); a bound editor at once follows the host's current
        selection. */
    void setEditor (PluginEditor* editorToUse);
    PluginEditor* getEditor() const noexcept   { return editor; }

    void doNotifySelection (const ara::ViewSelection& selection) override;

    /** Switches the editor to the selected track, or without one to the last selected
        track (under AAX only with force). */
    void followSelectedTrack (const ara::ViewSelection& selection, bool force);

    /** Shows the sequence's track in the editor; under AAX not within 0.4 s of that track's
        last transport change, which the host's own selection of the playing track follows. */
    void switchToSequence (ara::RegionSequence* sequence);

    /** Scrolls to the selected region's clip, or to the clip of the one selected track's
        region the time range covers, then follows the range's zoom. */
    void followSelectedRegion (const ara::ViewSelection& selection);

    /** The selected region sequences, else the sequences of the selected regions, each once
        in the order they first appear. */
    static std::vector<ara::RegionSequence*> getEffectiveRegionSequences (const ara::ViewSelection& selection);

    /** The high-resolution tick clock the transport stamps are compared with; tests set
        their own. */
    std::function<juce::int64()> tickClock = [] { return juce::Time::getHighResolutionTicks(); };

private:
    ARADocumentController& araController;
    PluginEditor* editor = nullptr;
    /** Under AAX the host repeats a selection; the last one handled, by identity and range. */
    std::string lastSelectionText;

    JUCE_DECLARE_NON_COPYABLE (ARAEditorView)
};

} // namespace kaloret
