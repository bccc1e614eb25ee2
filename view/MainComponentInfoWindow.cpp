// The document's message boxes, its settings overlay and the panels it hands to its core:
// MainComponent's members that show an InfoWindow, the settings and the analysis progress.

#include "view/MainComponent.h"

#include "commands/ShortcutsPanel.h"
#include "commands/UpdateCheck.h"
#include "panels/AboutPanel.h"
#include "panels/AnalysisProgressOverlay.h"
#include "panels/DocumentInfoWindowPresenter.h"
#include "panels/InfoWindow.h"
#include "panels/PreviewAutoCycleChooser.h"
#include "panels/SettingsPanel.h"
#include "panels/TransferFilesPanel.h"
#include "platform/NestedLoopCatchUp.h"
#include "view/DocumentUpdateNoticePresenter.h"

#include <algorithm>

namespace kaloret
{

namespace
{

/** Brings the document's window to the front and, when the box would reach off every
    display, fits the window into the main display's user area. */
void bringWindowToBox (juce::Component& document, const juce::Component& box)
{
    // A document that is its own top-level component, or whose window is not on the desktop, has
    // no window to move.
    auto* window = document.getTopLevelComponent();
    if (window == nullptr || window == &document || ! window->isOnDesktop())
        return;

    window->toFront (false);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // The box must already be a visible child of the document, or its screen bounds would say
    // nothing about where it appears.
    const auto boxOnScreen = box.getScreenBounds();
    if (displays.getTotalBounds (true).contains (boxOnScreen))
        return;

    const auto* main = displays.getPrimaryDisplay();
    if (main == nullptr)
        return;

    const auto area = main->userArea;
    auto bounds = window->getBounds();
    // The size is cut first because the position is clamped with the new size. In a user area from
    // x 0 to 1920, a window 800 wide at x 1500 moves to 1120, and one at x -300 moves to 0.
    bounds.setSize (std::min (bounds.getWidth(), area.getWidth()), std::min (bounds.getHeight(), area.getHeight()));
    bounds.setPosition (std::max (area.getX(), std::min (bounds.getX(), area.getRight() - bounds.getWidth())),
                        std::max (area.getY(), std::min (bounds.getY(), area.getBottom() - bounds.getHeight())));

    // Going through the constrainer keeps the window's own size limits in force. The four false
    // flags say that no edge is being dragged.
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (window); resizable != nullptr && resizable->getConstrainer() != nullptr)
        resizable->getConstrainer()->setBoundsForComponent (resizable, bounds, false, false, false, false);
    else
        window->setBounds (bounds);
}

} // namespace

//==============================================================================
void MainComponent::attachPanels()
{
    // The document owns every panel made here. The core receives only a reference to the progress
    // overlay and a pointer to the presenter, so detachPanels must redirect both before these
    // objects are destroyed.
    analysisProgress = std::make_unique<AnalysisProgressOverlay> (*this);
    setProgressDisplay (*analysisProgress);

    infoWindowPresenter = std::make_unique<DocumentInfoWindowPresenter> (*this);
    infoWindows = infoWindowPresenter.get();

    settingsPanel = std::make_unique<SettingsPanel> (*this, setup.audioHost, settings);
    aboutPanel = std::make_unique<AboutPanel> (*this);
    shortcutsPanel = std::make_unique<ShortcutsPanel> (*this, settings);
    transferFilesPanel = std::make_unique<TransferFilesPanel> (*this);
    updateNoticePresenter = std::make_unique<DocumentUpdateNoticePresenter>();
}

// Takes the document out of use by its panels and by the update check. The null tests let it run
// even when attachPanels has not.
void MainComponent::detachPanels()
{
    if (auto* check = UpdateCheck::getInstance())
        check->forgetNoticeTarget (*this);

    if (settingsPanel != nullptr && settingsPanel->isOpen())
        settingsPanel->close();
    if (aboutPanel != nullptr && aboutPanel->isOpen())
        aboutPanel->close();
    if (shortcutsPanel != nullptr && shortcutsPanel->isOpen())
        shortcutsPanel->close();
    if (transferFilesPanel != nullptr && transferFilesPanel->isOpen())
        transferFilesPanel->close();

    // From here on the core no longer reaches the presenter and the overlay that attachPanels gave
    // it.
    infoWindows = &headlessInfoWindows;
    setProgressDisplay (nullProgressDisplay);

    // A blocking box's loop runs further down the stack: it must end, and its opener finds
    // the document gone.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<InfoWindow*> (child))
            box->exitModalState (0);
}

void MainComponent::showShortcutsPanel()
{
    shortcutsPanel->open();
}

// Closes the popups and choosers along with the shortcuts and transfer overlays. The settings and
// about panels are left as they are.
void MainComponent::closeAllPanels()
{
    controlBar.closeHistoryPopup (false);
    sideBar.detectedScalesChooser.close (false);

    // A chooser without a parent is already off the screen and needs no closing.
    if (auto* chooser = sideBar.previewChooser.get(); chooser != nullptr && chooser->getParentComponent() != nullptr)
        chooser->close();

    // Closing a closed overlay would clear the document's overlay flag that another one holds.
    if (shortcutsPanel != nullptr && shortcutsPanel->getParentComponent() == this)
        shortcutsPanel->close();

    if (transferFilesPanel != nullptr && transferFilesPanel->getParentComponent() == this)
        transferFilesPanel->close();

    juce::PopupMenu::dismissAllActiveMenus();
}

void MainComponent::startUpdateNotices()
{
    if (auto* check = UpdateCheck::getInstance())
        check->startAutomaticCheck (*this, *updateNoticePresenter);
}

void MainComponent::showAboutPanel()
{
    aboutPanel->open();
}

void MainComponent::showSettingsPanel()
{
    settingsPanel->open();
}

void MainComponent::refreshSettingsPanelAudio()
{
    // The device controls are refreshed only while the panel is visible.
    if (settingsPanel != nullptr && settingsPanel->isVisible())
        settingsPanel->getContent().updateAudioDeviceControls();
}

//==============================================================================
MainComponent::InfoWindowChoice MainComponent::showInfoWindow (int layout, const juce::String& title, const juce::String& message,
                                                               bool blocking, std::function<void (int, InfoWindow&)> callback)
{
    // The pointer leaves the canvas: nothing stays hovered under the box.
    trackPanel.clearHover();
    repaint();

    // The unique_ptr decides the lifetime: a floating box moves into floatingComponents, while a
    // blocking one stays with this stack frame and so outlasts its loop even when the document
    // does not.
    auto box = std::make_unique<InfoWindow> (this, std::move (callback), this, false);
    if (infoWindowPathChooser != nullptr)
        box->setPathChooser (*infoWindowPathChooser);
    box->setMessage (layout, title, message);
    // Fitting comes before centring, which uses the size the box has at that moment. A box 300
    // high in a document 900 high gets its top at y 300.
    box->fitInside (getHeight());
    box->setCentrePosition (getWidth() / 2, getHeight() / 2);
    addAndMakeVisible (*box);

    if (standalone)
        bringWindowToBox (*this, *box);

    if (! blocking)
    {
        // A floating box returns a default choice at once, so its answer can reach the opener only
        // through the callback.
        box->enterModalState (true);
        floatingComponents.push_back (std::move (box));
        return {};
    }

    // While the loop runs this flag greys the document's own menu commands, which getCommandInfo
    // checks. Floating boxes do not set it.
    overlayOpen = true;
    triggerAsyncRefresh();

    // The loop may close or delete the document; afterwards only the guard says whether
    // it is still there.
    const auto guard = getSafePointer();
    InfoWindowChoice choice;
    choice.result = box->runModalLoop();
    choice.chosenPath = box->getChosenPath();
    catchUpAfterNestedLoop();

    // Members are reached through the guard's pointer, since this dangles once the document has
    // been deleted. The choice lives on the stack and is returned either way.
    if (auto* document = guard.getComponent())
    {
        document->removeChildComponent (box.get());
        document->overlayOpen = false;
        document->triggerAsyncRefresh();
    }

    return choice;
}

// Ends the modal state and takes the box out of the document. For a floating box the erase also
// destroys it, so the reference must not be used after this call; a blocking box is not in the
// list and stays with showInfoWindow.
void MainComponent::closeInfoWindow (InfoWindow& box, int result)
{
    box.exitModalState (result);
    removeChildComponent (&box);

    const auto floating = std::find_if (floatingComponents.begin(), floatingComponents.end(),
                                        [&box] (const auto& held) { return held.get() == &box; });
    if (floating != floatingComponents.end())
        floatingComponents.erase (floating);
}

} // namespace kaloret
