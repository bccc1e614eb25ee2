/*
 * Loads and unloads the background track through one button, and passes its pan and cross-fade to
 * the document. A click is posted to the message queue and then acts as a switch: a loaded track
 * is removed, otherwise a file chooser runs and the document tries the chosen file. The label, the
 * button text and the overlay layout change only after the document has taken or dropped the file.
 */
#include "panels/SideBar.h"

#include "panels/SideBarConstants.h"
#include "platform/PathChooser.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace sb = sidebar;

//==============================================================================
void SideBar::connectBackgroundHandlers()
{
    backgroundOpenButton.onClick = [this] { openBackgroundTrack(); };

    // The render threads read the mix through the document's atomics.
    backgroundPanSlider.onValueChange = [this] { document.backgroundPan = (float) backgroundPanSlider.getValue(); };
    canvas.crossFaderSlider.onValueChange = [this] { document.backgroundCrossFade = (float) canvas.crossFaderSlider.getValue(); };
}

void SideBar::openBackgroundTrack()
{
    // The chooser runs its own loop: not inside the button's click.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SideBar> (this)]
    {
        // The side bar may be deleted before the posted call runs; the pointer is then null and
        // nothing happens.
        if (safe != nullptr)
            safe->toggleBackgroundFile();
    });
}

void SideBar::toggleBackgroundFile()
{
    if (document.hasBackgroundTrack())
    {
        // The host is marked as stopped before the file is taken away, so keep this order.
        document.setHostPlaying (false);
        document.removeBackgroundFile();
        canvas.layoutOverlayControls();
        backgroundFileLabel.setText ("-", juce::dontSendNotification);
        backgroundFileLabel.setTooltip ({});
        backgroundOpenButton.setButtonText ("Open");
        return;
    }

    auto& chooser = backgroundFileChooser != nullptr ? *backgroundFileChooser : getSystemPathChooser();
    const auto path = chooser.chooseFile (sb::backgroundChooserTitle, sb::backgroundFilePatterns);
    // An empty path means that no file was chosen, so the label and button stay as they are.
    if (path.isEmpty())
        return;

    const juce::File file (path);
    if (! document.openBackgroundFile (file))
    {
        // The background that played before goes on, and the controls still name it.
        document.showInfoWindow (0, "Error", sb::backgroundReadError, false);
        return;
    }

    canvas.layoutOverlayControls();
    backgroundFileLabel.setText (file.getFileName(), juce::dontSendNotification);
    backgroundFileLabel.setTooltip (file.getFullPathName());
    backgroundOpenButton.setButtonText ("Remove");
}

} // namespace kaloret
