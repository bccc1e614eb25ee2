#include "panels/ClipOrderMenuItem.h"

#include "look/LookFonts.h"
#include "model/EditModel.h"
#include "panels/ChooserConstants.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cc = chooserconstants;

namespace
{
    /** True when a row of the menu other than row holds the highlight. */
    bool otherRowHighlighted (const juce::Component& component, const ClipOrderMenuItem& row)
    {
        for (auto* child : component.getChildren())
        {
            if (auto* item = dynamic_cast<const ClipOrderMenuItem*> (child); item != nullptr && item != &row && item->isItemHighlighted())
                return true;
            if (otherRowHighlighted (*child, row))
                return true;
        }
        return false;
    }
} // namespace

ClipOrderMenuItem::ClipOrderMenuItem (TrackPanel* panel, int id, const juce::String& itemText)
    : juce::PopupMenu::CustomComponent (true), trackPanel (panel), clipId (id), text (itemText)
{
}

ClipOrderMenuItem::~ClipOrderMenuItem()
{
    stopTimer();
}

void ClipOrderMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, cc::clipOrderItemHeight, idealWidth, idealHeight);
}

void ClipOrderMenuItem::paint (juce::Graphics& g)
{
    g.setFont (LookFonts::arial (cc::clipOrderFontHeight));
    if (isItemHighlighted())
    {
        g.setColour (juce::Colour (cc::clipOrderHighlightFill));
        g.fillRect (getLocalBounds().reduced (1));
        g.setColour (juce::Colour (cc::clipOrderHighlightedText));
    }
    else
    {
        g.setColour (juce::Colour (cc::clipOrderText));
    }
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void ClipOrderMenuItem::mouseUp (const juce::MouseEvent&)
{
    triggerMenuItem();
}

bool ClipOrderMenuItem::followHighlight()
{
    const bool now = isItemHighlighted();
    if (now == highlighted)
        return false;

    highlighted = now;
    repaint();
    if (auto* panel = trackPanel.getComponent())
    {
        // The clip may have gone while the menu was open.
        if (now && panel->editModel != nullptr && panel->editModel->findPlacement (clipId) != nullptr)
            panel->bringClipToFront (clipId, false);
        // The row that took the highlight shows its own clip, also when it saw it first.
        else if (! now && ! otherRowHighlighted (*getTopLevelComponent(), *this))
            panel->rebuildAllClips();
    }
    return true;
}

void ClipOrderMenuItem::parentHierarchyChanged()
{
    // Only an item inside an open menu follows the highlight.
    if (getParentComponent() != nullptr)
    {
        startTimer (cc::clipOrderHighlightFollowMs);
    }
    else
    {
        stopTimer();
        highlighted = false;
    }
}

} // namespace kaloret
