/*
 * Lists the detected keys and scales with their scores and lets the user try them before choosing.
 * Mouse and arrow keys both move hoverRow, and updateHoverPreview then has the side bar preview
 * that row or go back to its own scale. A click or Return passes the hovered row to the side bar's
 * controls and closes the popup; Escape closes it without choosing.
 */
#include "panels/DetectedScalesChooserComponent.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "model/ScaleTables.h"
#include "panels/ChooserConstants.h"
#include "panels/CorrectionDialogHelpers.h"
#include "panels/DetectedScalesChooser.h"
#include "panels/SideBar.h"
#include "panels/SideBarConstants.h"

#include <algorithm>

namespace kaloret
{

namespace scc = chooserconstants;

DetectedScalesChooserComponent::DetectedScalesChooserComponent (DetectedScalesChooser& ownerToUse, SideBar& bar)
    : owner (ownerToUse), sideBar (bar), font (LookFonts::arial (scc::scaleListFontHeight))
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

// Returns an empty name when the key code or the scale index is out of range, which setCandidates
// uses to drop the entry. Flats appear only for key codes from 100 on, as forceFlat is off.
juce::String DetectedScalesChooserComponent::nameOf (const ScaleCandidate& candidate, bool latin)
{
    const auto key = getKeyNoteName (candidate.keyCode, latin, false);
    if (key.isEmpty() || candidate.scaleIndex < 0 || candidate.scaleIndex >= (int) scaleTypes.size())
        return {};
    return key + " - " + scaleTypes[(size_t) candidate.scaleIndex].name;
}

juce::String DetectedScalesChooserComponent::percentageOf (float score)
{
    // A score is a fraction of 1: 0.873 becomes "87.3 %".
    return juce::String::formatted ("%02.1f %%", (double) score * 100.0);
}

void DetectedScalesChooserComponent::setCandidates (const std::vector<ScaleCandidate>& toList, bool latin)
{
    // The three lists share one row index, so they are cleared and filled together. The hovered
    // row is dropped because its index could now mean another candidate.
    candidates.clear();
    names.clear();
    percentages.clear();
    hoverRow = -1;

    for (const auto& candidate : toList)
    {
        const auto name = nameOf (candidate, latin);
        // Skipped before anything is added, so that rows stay contiguous and the lists keep equal
        // lengths.
        if (name.isEmpty())
            continue;
        candidates.push_back (candidate);
        names.add (name);
        percentages.add (percentageOf (candidate.score));
    }

    // The height follows the rows actually kept, which gives the viewport its scrolling range; an
    // empty list is just the two margins high.
    setSize (scc::scaleListWidth, (int) candidates.size() * scc::scaleRowHeight + 2 * scc::scaleListMargin);
    repaint();
}

//==============================================================================
void DetectedScalesChooserComponent::updateHoverPreview()
{
    if (isValidRow (hoverRow))
    {
        const auto& candidate = candidates[(size_t) hoverRow];
        sideBar.previewScale (candidate.keyCode, candidate.scaleIndex);
    }
    else
    {
        // Reached when no candidate is under the pointer, for instance with hoverRow at -1.
        sideBar.restoreScalePreview();
    }
    repaint();
}

void DetectedScalesChooserComponent::chooseHovered()
{
    if (! isValidRow (hoverRow))
        return;

    // A copy, so the values hold even if a handler triggered below refills the list.
    const auto candidate = candidates[(size_t) hoverRow];
    // The boxes change their selection at once and only notify later, so the toggle's handler and
    // the closing call below already find the new key and scale selected.
    sideBar.keyBox.setSelectedId (candidate.keyCode + sidebar::firstKeyId, juce::sendNotificationAsync);
    sideBar.scaleBox.setSelectedId (candidate.scaleIndex + sidebar::firstScaleId, juce::sendNotificationAsync);
    sideBar.scaleToggle.setToggleState (true, juce::sendNotificationSync);
    owner.close (true);
}

//==============================================================================
void DetectedScalesChooserComponent::mouseMove (const juce::MouseEvent& event)
{
    // Truncated towards zero: the margin above the first row still counts as that row.
    const int row = (int) ((event.position.y - (float) scc::scaleListMargin) / (float) scc::scaleRowHeight);
    // Movement within a row ends here, so the preview is not started again for each pixel.
    if (row == hoverRow)
        return;
    // In the bottom margin this can be one past the last row, which updateHoverPreview treats as
    // no row.
    hoverRow = row;
    updateHoverPreview();
}

void DetectedScalesChooserComponent::mouseExit (const juce::MouseEvent&)
{
    hoverRow = -1;
    updateHoverPreview();
}

void DetectedScalesChooserComponent::mouseUp (const juce::MouseEvent&)
{
    // Takes the row last hovered and not the click position; without a valid row nothing happens
    // and the popup stays open.
    chooseHovered();
}

bool DetectedScalesChooserComponent::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        chooseHovered();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        owner.close (false);
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        // Stops at the first row. The key counts as handled even when the row does not change.
        if (hoverRow > 0)
            --hoverRow;
        updateHoverPreview();
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        // The size is cast to int before subtracting, so an empty list compares with -1 and does
        // not wrap around. From -1, no row, the first press goes to row 0.
        if (hoverRow < (int) candidates.size() - 1)
            hoverRow = std::max (0, hoverRow + 1);
        updateHoverPreview();
        return true;
    }
    return false;
}

//==============================================================================
void DetectedScalesChooserComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (BrightnessManager::adjust (juce::Colour (scc::scalePopupBackground)));
    g.setFont (font);

    for (int i = 0; i < (int) candidates.size(); ++i)
    {
        // This is the reverse of the row calculation in mouseMove; margin and row height must stay
        // the same in both, or the highlight would miss the pointer.
        const int y = scc::scaleListMargin + scc::scaleRowHeight * i;
        if (i == hoverRow)
        {
            // The highlight is filled before the text so that the text is drawn over it.
            g.setColour (juce::Colour (scc::scaleHighlightColour));
            g.fillRoundedRectangle (juce::Rectangle<int> (scc::scaleHighlightInset, y, w - 2 * scc::scaleHighlightInset,
                                                          scc::scaleHighlightHeight).toFloat(),
                                    scc::scaleHighlightCorner);
            g.setColour (juce::Colour (scc::scaleHighlightedText));
        }
        else
        {
            g.setColour (juce::Colour (scc::scaleText));
        }

        g.drawText (names[i], scc::scaleNameX, y, w, scc::scaleRowHeight, juce::Justification::centredLeft, true);
        g.drawText (percentages[i], w - scc::scalePercentFromRight, y, scc::scalePercentWidth, scc::scaleRowHeight,
                    juce::Justification::centredLeft, true);
    }
}

} // namespace kaloret
