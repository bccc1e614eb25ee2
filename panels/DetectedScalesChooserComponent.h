#pragma once

#include "model/KeyDetection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kaloret
{

class DetectedScalesChooser;
class SideBar;

//==============================================================================
/** The list inside the detected-scales chooser: one row per candidate key and scale, with
    its score in percent. Hovering a row (or moving to it with the arrow keys) previews its
    scale on the canvas; a click or Return chooses it. Message thread only.
*/
class DetectedScalesChooserComponent : public juce::Component
{
public:
    /** A list in the chooser owner, previewing and choosing through the side bar. */
    DetectedScalesChooserComponent (DetectedScalesChooser& owner, SideBar& sideBar);

    /** Lists the candidates with their names (Latin with latin) and scores, and takes the
        size they need. Candidates whose key or scale lies outside the name tables are left
        out. */
    void setCandidates (const std::vector<ScaleCandidate>& candidates, bool latin);

    /** Chooses the highlighted candidate: the side bar's boxes take it, "Scale" goes on and
        the chooser closes. Nothing without a highlighted row. */
    void chooseHovered();

    /** Shows the highlighted row's scale on the canvas, or the side bar's own without one,
        and repaints. */
    void updateHoverPreview();

    /** The highlighted row, -1 for none. */
    int getHoverRow() const noexcept                          { return hoverRow; }

    /** The rows as listed. */
    const std::vector<ScaleCandidate>& getCandidates() const noexcept { return candidates; }
    const juce::StringArray& getNames() const noexcept        { return names; }
    const juce::StringArray& getPercentages() const noexcept  { return percentages; }

    /** A row's name: the key's name, " - " and the scale's name; empty outside the tables. */
    static juce::String nameOf (const ScaleCandidate& candidate, bool latin);

    /** A score (0 to 1) as the percentage text, "87.5 %". */
    static juce::String percentageOf (float score);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** Return chooses, Escape closes, Up and Down move the highlight; others pass on. */
    bool keyPressed (const juce::KeyPress&) override;

private:
    bool isValidRow (int row) const noexcept  { return row >= 0 && row < (int) candidates.size(); }

    DetectedScalesChooser& owner;
    SideBar& sideBar;
    std::vector<ScaleCandidate> candidates;
    juce::StringArray names, percentages;
    int hoverRow = -1;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetectedScalesChooserComponent)
};

} // namespace kaloret
