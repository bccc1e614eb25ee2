#include "panels/SideBar.h"

#include "panels/ChooserConstants.h"
#include "view/MainComponent.h"

#include <algorithm>

namespace kaloret
{

namespace cc = chooserconstants;

void SideBar::openDetectedScalesChooser()
{
    // The click that closed the popup arrives here next and must not open it again.
    if (showDetectedScalesButton.getToggleState()
        || popupClock->getMilliseconds() - detectedScalesClosedMs <= cc::scaleReopenDelayMs)
        return;

    showDetectedScalesButton.setToggleState (true, juce::dontSendNotification);

    const auto& button = showDetectedScalesButton;
    const int width = button.getWidth();
    detectedScalesChooser.setBounds (button.getX(), button.getBottom(), width, detectedScalesChooser.getHeight());

    auto& list = detectedScalesChooser.getList();
    list.setCandidates (detectedScales, document.pitchLabelOptions.latin);

    // Short of room below the button, the popup ends above the document's bottom and scrolls.
    const int listHeight = list.getHeight();
    const int buttonBottom = document.getLocalPoint (this, juce::Point<int> (0, button.getBottom())).y;
    const int room = document.getHeight() - buttonBottom;
    int popupHeight = listHeight + 2;
    int listWidth = width;
    if (room - cc::scalePopupBottomRoom < listHeight)
    {
        popupHeight = std::max (2, room - cc::scaleShortPopupBottomGap);
        listWidth = width - cc::scaleScrollBarThickness;
    }
    list.setSize (listWidth, listHeight);
    detectedScalesChooser.setSize (width, popupHeight);
    detectedScalesChooser.getViewport().setViewPosition (0, 0);

    addAndMakeVisible (detectedScalesChooser);
    detectedScalesChooser.toFront (false);
    detectedScalesChooser.enterModalState (true);
}

} // namespace kaloret
