#pragma once

#include "look/buttons/TrackChooserRecordButton.h"
#include "view/OverviewPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret
{

class MainComponent;
class TrackChooser;

//==============================================================================
/** A track chooser's row for one document: the track's overview with its name in a tab in
    the host's colour, the key that switches to it, its reference toggle and (without ARA)
    its host transfer recording toggle. Hovering the overview previews the track, a click
    switches to it, and under "Custom" sorting its handle at the left drags it to another
    place. Message thread only.
*/
class TrackChooserTrackComponent : public juce::Component
{
public:
    /** The row of a document in the chooser. */
    TrackChooserTrackComponent (TrackChooser& chooser, MainComponent& document);
    ~TrackChooserTrackComponent() override;

    TrackChooser& chooser;
    MainComponent& document;
    /** The track's miniature; it carries the selected mark. */
    OverviewPanel overview;
    /** The host's name and colour of the track (alpha 0: none). */
    juce::String name;
    juce::uint32 colour = 0;
    juce::ToggleButton referenceToggle;
    /** Only without ARA. */
    std::unique_ptr<TrackChooserRecordButton> transferToggle;
    bool hover = false, handleHover = false, dragging = false, selected = false;
    juce::Point<int> mouseDownPosition;
    /** The key the row owns (its sorted position), -1 for none. */
    int shortcutSlot = -1;

    /** Takes the model's reference flag without notification. */
    void updateReferenceToggle();

    /** The label: the name, marked while the document is bypassed. */
    juce::String getLabel() const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    bool isCustomSorting() const;
    void setHover (bool newHover);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackChooserTrackComponent)
};

} // namespace kaloret
