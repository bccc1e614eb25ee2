/*
 * Builds the menu of vertical auto-zoom options as one custom item holding the track panel's own
 * toggles, and shows it at the auto-zoom button. The panel and its toggles are reused by each
 * build, which enables the options that apply and stacks only those.
 */
#include "panels/VerticalZoomOptions.h"

#include "panels/ControlBarConstants.h"
#include "platform/WrapperKind.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace cb = controlbarconstants;

juce::PopupMenu VerticalZoomOptions::build (TrackPanel& trackPanel)
{
    auto& content = trackPanel.autoZoomOptionsPanel;
    // Removing does not delete the children. It drops toggles of an earlier build that may no
    // longer apply, and frees them from a parent that would affect the isEnabled test below.
    content.removeAllChildren();
    content.addAndMakeVisible (trackPanel.autoZoomOptionsLabel);
    trackPanel.autoZoomOptionsLabel.setBounds (cb::zoomOptionsLabelX, cb::zoomOptionsLabelY, cb::zoomOptionsLabelWidth,
                                               cb::zoomOptionsLabelHeight);

    const auto& document = *trackPanel.document;
    const auto options = trackPanel.autoZoomOptions;
    options[(size_t) cb::trackSwitcherOption]->setEnabled (! document.standalone);
    options[(size_t) cb::followHostZoomOption]->setEnabled (document.hasAraTrack() && getWrapperKind() == WrapperKind::aax);

    int y = cb::zoomOptionsFirstY;
    for (auto* toggle : options)
    {
        // Checked before it joins the content, whose parents may be disabled.
        if (! toggle->isEnabled())
            continue;

        content.addAndMakeVisible (toggle);
        toggle->setBounds (cb::zoomOptionX, y, cb::zoomOptionWidth, cb::zoomOptionHeight);
        // Only a toggle that was added moves y on, so skipped ones leave no gap.
        y += cb::zoomOptionsStep;
    }

    const int height = y + cb::zoomOptionsBottomMargin;
    content.setSize (cb::zoomOptionsWidth, height);

    juce::PopupMenu menu;
    // The false keeps a click on a toggle from choosing the item and closing the menu.
    menu.addCustomItem (cb::zoomOptionsItemId, content, cb::zoomOptionsWidth, height, false, nullptr, {});
    return menu;
}

void VerticalZoomOptions::show (TrackPanel& trackPanel)
{
    auto menu = build (trackPanel);
    menu.setLookAndFeel (&trackPanel.popupMenuLookAndFeel);
    // The call returns while the menu is still open, so the content has to belong to the track
    // panel and not to this function.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&trackPanel.verticalAutoZoomButton));
}

} // namespace kaloret
