/*
 * Builds the document's view, lays it out and takes it down again, and carries clip and project
 * changes over to the panels. Setters store a flag and then call resized(), which works out the
 * whole layout from the flags and the current size. Model changes come first and the views follow
 * through trackPanel. Documents find each other through MainComponentManager, and standalone
 * documents stay out of that exchange. Construction wires the parts before it joins the shared
 * registrations, and destruction leaves those before it detaches the parts.
 */
#include "view/MainComponent.h"

#include "commands/ShortcutsPanel.h"
#include "files/ExportTask.h"
#include "files/ProjectProperties.h"
#include "look/BrightnessManager.h"
#include "panels/AboutPanel.h"
#include "panels/AnalysisProgressOverlay.h"
#include "panels/DocumentInfoWindowPresenter.h"
#include "panels/ExportDialog.h"
#include "panels/ExportProgressOverlay.h"
#include "panels/SettingsPanel.h"
#include "panels/TransferFilesPanel.h"
#include "platform/NestedLoopCatchUp.h"
#include "platform/WrapperKind.h"
#include "view/BaseScaleComponent.h"
#include "view/DocumentLayout.h"
#include "view/DocumentUpdateNoticePresenter.h"
#include "view/GuiScaleRegistry.h"
#include "view/ViewConstants.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kaloret
{

namespace vc = viewconstants;

MainComponent::MainComponent (const Setup& given)
    : DocumentCore (false),
      setup (adoptSetup (given)),
      commandManager (setup.commandManager),
      settings (setup.settings),
      hostKind (setup.standalone ? HostKind::unknown : getHostKind()),
      trackPanel (this, &editModel, &trackViewport, setup.settings),
      controlBar (*this, trackPanel, ! setup.standalone, setup.showMenuButton)
{
    selfPointer = this;
    // Calls handOverHeldWindowEvents in step with the display's refresh while this component is on
    // a screen.
    heldWindowEvents = juce::VBlankAttachment (this, handOverHeldWindowEvents);

    // A promise to JUCE that nothing behind needs drawing; paint() keeps it by filling the whole
    // area.
    setOpaque (true);
    addAndMakeVisible (upperArea);
    addAndMakeVisible (layoutResizer);
    addAndMakeVisible (lowerArea);
    // The component stores just the pointer, so the destructor resets it before the look-and-feel
    // goes.
    layoutResizer.setLookAndFeel (&resizerLookAndFeel);
    // Items 0, 1 and 2 are the upper area, the bar and the lower area, the same order as the array
    // in resized(). The bar's three sizes are equal, so it never stretches.
    verticalLayout.setItemLayout (0, vc::upperAreaMinimum, vc::upperAreaMaximum, vc::upperAreaPreferred);
    verticalLayout.setItemLayout (1, vc::resizerBarSize, vc::resizerBarSize, vc::resizerBarSize);
    verticalLayout.setItemLayout (2, vc::lowerAreaMinimum, vc::lowerAreaMaximum, vc::lowerAreaPreferred);

    wireViewports();
    // Behind the time ruler, which covers the bar's lower part.
    addAndMakeVisible (controlBar, 0);
    wireControlBar();
    wireRulers();

    setWantsKeyboardFocus (true);
    // The first real size runs resized() at once, before the panels below are attached, so
    // resized() must cope with that state.
    setSize (vc::documentWidth, vc::documentHeight);

    attachPanels();
    attachAudioExport();
    wireSideBar();
    // Uses shortcutsPanel without a check, so the panel must exist by this point.
    shortcutsPanel->buildCommandTable();
    // The correction dialogs apply and cancel with the keys in force of 1285 and 1286.
    trackPanel.correctionLink.currentKeyOf = [this] (int commandId)
    {
        // The key is looked up at each call, so a changed shortcut takes effect without wiring
        // this again. A missing panel or an unknown command gives a default ShortcutKey.
        const auto* row = shortcutsPanel != nullptr ? shortcutsPanel->commandTable.findRow (commandId) : nullptr;
        return row != nullptr ? row->currentKey : ShortcutKey {};
    };
    // They read the side bar's scale and double-click choice, and choose its grid.
    trackPanel.correctionLink.selectedScale = [this] { return sideBar.getSelectedScale(); };
    trackPanel.correctionLink.doubleClickSnapChoice = [this] { return sideBar.getDoubleClickSnapId(); };
    // The side bar hands the grid to the canvas and refreshes an open timing dialog.
    trackPanel.correctionLink.chooseGrid = [this] (int gridId) { sideBar.gridBox.setSelectedId (gridId, juce::sendNotificationSync); };
    wireKeysAndMenus();
    if (settings != nullptr)
        settings->addChangeListener (this);
    restoreViewOptions();

    // Everything is built: other threads and the registry's timer may reach the document.
    joinRegistrations();
    constructionFinished = true;

    // A plug-in's document follows the host's transport from the start, and its project's
    // transfer directory.
    if (! standalone)
    {
        resetPlaybackTiming();
        // projectIdentifierChanged() attaches again when the project changes, and the destructor
        // releases the listener.
        attachProjectPropertiesListener (getProjectIdentifier(), this);
        loadTransferDirectory();
    }
}

// Copies two values out as a side effect of initialising setup, so they are in place when the
// constructor's body tests standalone.
const MainComponent::Setup& MainComponent::adoptSetup (const Setup& given)
{
    standalone = given.standalone;
    sampleRate = given.sampleRate;
    return given;
}

MainComponent::~MainComponent()
{
    // A running export renders through the document's engines: it ends first.
    detachAudioExport();
    // Done before the teardown below, so that other threads and the timer no longer reach a
    // document that is half taken apart.
    leaveRegistrations();
    if (settings != nullptr)
        settings->removeChangeListener (this);
    releaseProjectProperties (this);
    unwireKeysAndMenus();
    ReferenceTracksLayer::forgetDocumentEverywhere (*this);
    unwireRulers();
    detachPanels();

    // Leaves the parent while this object is still whole. Otherwise the juce::Component destructor
    // would do it, after the members here are gone.
    if (! standalone)
        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

    destroyClipEngines();

    for (auto& floating : floatingComponents)
    {
        // Ends the modal state and leaves the child list while the object still exists; the
        // clear() below then lets go of them.
        floating->exitModalState (0);
        removeChildComponent (floating.get());
    }
    floatingComponents.clear();

    // Detached last, but still before resizerLookAndFeel can be destroyed as a member.
    layoutResizer.setLookAndFeel (nullptr);
}

void MainComponent::wireViewports()
{
    // One translucent colour shared by the scroll bars that can be seen in this document.
    const auto thumb = juce::Colour (vc::scrollBarThumbColour).withAlpha (vc::scrollBarThumbAlpha);
    const auto setThumb = [thumb] (juce::ScrollBar& bar) { bar.setColour (juce::ScrollBar::thumbColourId, thumb); };

    // The rulers scroll with the canvas, never by themselves; their views join them with
    // the rulers.
    upperArea.addAndMakeVisible (noteBarViewport);
    // The last two flags also forbid scrolling without bars, so the wheel can't move a ruler away
    // from the canvas.
    noteBarViewport.setScrollBarsShown (false, false, false, false);

    addAndMakeVisible (timeBarViewport);
    timeBarViewport.setScrollBarsShown (false, false, false, false);
    timeBarViewport.setWantsKeyboardFocus (false);

    upperArea.addAndMakeVisible (trackViewport);
    // False leaves ownership here: the viewport must not delete a panel that is a member of this
    // class.
    trackViewport.setViewedComponent (&trackPanel, false);
    trackViewport.setScrollBarsShown (true, true, true, true);
    trackViewport.setScrollBarThickness (vc::scrollBarThickness);
    trackViewport.setViewPositionProportionately (0.0, 0.5);
    setThumb (trackViewport.getVerticalScrollBar());
    setThumb (trackViewport.getHorizontalScrollBar());
    // Keeps the viewport from taking the keyboard focus, which the document asks for itself.
    trackViewport.setWantsKeyboardFocus (false);

    // Added hidden; resized() decides whether it is shown, as it does for the lower area's
    // viewports.
    addChildComponent (sideBarViewport);
    sideBarViewport.setScrollBarsShown (true, false, true, false);
    sideBarViewport.setScrollBarThickness (vc::scrollBarThickness);
    sideBarViewport.setViewPositionProportionately (0.0, 0.5);
    setThumb (sideBarViewport.getVerticalScrollBar());
    sideBarViewport.setWantsKeyboardFocus (false);

    lowerArea.addChildComponent (harmonizerViewport);
    harmonizerViewport.setScrollBarsShown (true, false, true, false);
    harmonizerViewport.setScrollBarThickness (vc::scrollBarThickness);
    harmonizerViewport.setViewPositionProportionately (0.0, 0.5);
    setThumb (harmonizerViewport.getVerticalScrollBar());
    harmonizerViewport.setWantsKeyboardFocus (false);
    harmonizerViewport.setViewedComponent (&harmonizerPanel, false);

    lowerArea.addChildComponent (overtoneViewport);
    overtoneViewport.setScrollBarsShown (true, true, false, false);
    overtoneViewport.setScrollBarThickness (vc::scrollBarThickness);
    overtoneViewport.setViewPositionProportionately (0.0, 0.5);
    setThumb (overtoneViewport.getVerticalScrollBar());
    setThumb (overtoneViewport.getHorizontalScrollBar());

    lowerArea.addChildComponent (frequencyBarViewport);
    frequencyBarViewport.setScrollBarsShown (false, false, false, false);
}

//==============================================================================
void MainComponent::triggerAsyncRefresh()
{
    // Both notifications are asynchronous in JUCE, so several refreshes in a row are merged into
    // one update.
    if (commandManager != nullptr)
        commandManager->commandStatusChanged();

    menuItemsChanged();
}

void MainComponent::triggerAsyncUpdate()
{
    triggerAsyncRefresh();
}

void MainComponent::refreshTrackPanel()
{
    TrackPanel::runUpdateOnMessageThread (*this);
}

//==============================================================================
void MainComponent::setShowOverview (bool show)
{
    // The flag changes first, because both calls below read it. The settings may be missing, and
    // then the choice lasts as long as the document.
    showOverview = show;
    if (settings != nullptr)
        settings->setValue (vc::showOverviewKey, show);
    updateCanvasScrollBars();
    resized();
}

void MainComponent::setShowSidebar (bool show)
{
    showSidebar = show;
    if (settings != nullptr)
        settings->setValue (vc::showSidebarKey, show);
    // The canvas scroll bars don't depend on the side bar, so a new layout is enough here.
    resized();
}

// Closes the overtone view in any mode and shows the harmonizer in harmony mode alone. The first
// resized() still sees the previous harmonizer flag; the second one places or hides that panel by
// the new value.
void MainComponent::applyEditModeLayout (int mode)
{
    showOvertonePanel = false;
    updateCanvasScrollBars();
    resized();
    showHarmonizerPanel = mode == vc::harmonyEditMode;
    resized();
}

// The last two flags stay true, so the canvas can still be scrolled sideways while its horizontal
// bar is hidden.
void MainComponent::updateCanvasScrollBars()
{
    // The overview and the overtone view both scroll the canvas sideways themselves.
    trackViewport.setScrollBarsShown (true, ! showOverview && ! showOvertonePanel, true, true);
}

// Gives resized() the side bar's smallest height. The tests run from general to special: AAX and
// LUNA count only for a plug-in with a host track.
int MainComponent::getSideBarMinimumHeight() const
{
    if (standalone)
        return vc::sideBarMinimumHeightStandalone;

    if (! hasAraTrack())
        return vc::sideBarMinimumHeightPlugin;

    return getWrapperKind() == WrapperKind::aax || hostKind == HostKind::luna ? vc::sideBarMinimumHeightHostTrackAaxOrLuna
                                                                              : vc::sideBarMinimumHeightHostTrack;
}

//==============================================================================
void MainComponent::removeClip (int placementId)
{
    {
        // The three locks are held together over the removal and the rebuild, so a thread that
        // takes one of them never meets a clip list without matching engines. Code that needs
        // several of them must take them in this same order, or two threads could block each
        // other.
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);
        // Qualified to reach the base class; the plain name would call this method again without
        // end.
        DocumentCore::removeClip (placementId);
        rebuildRenderEngines();
    }

    // The views follow once the audio thread may render again.
    clipRemoved = true;
    trackPanel.clipOrderButton.setVisible (! editModel.overlapRanges.empty());
    // With a host track the canvas isn't refreshed here; hostRegionsPlaced() and
    // hostModificationRemoved() make that refresh themselves.
    if (! hasAraTrack())
        trackPanel.refreshAfterModelChange (true, false, false);
    // Comes last and in both cases, since the current clip may be the one just removed.
    trackPanel.validateCurrentClip();
}

void MainComponent::hostRegionsPlaced (bool keepHorizontalZoom, bool fitVertically, std::optional<double> scrollTo)
{
    trackPanel.clipOrderButton.setVisible (! editModel.overlapRanges.empty());
    trackPanel.refreshAfterModelChange (keepHorizontalZoom, fitVertically, true);
    trackPanel.validateCurrentClip();
    // Follows the refresh, which may change the zoom or the extent. The value is optional because
    // 0.0 is a valid target, so it can't stand for "don't scroll".
    if (scrollTo.has_value())
        trackPanel.scrollToTime (*scrollTo, false, false);
    forEachOtherInstance();
}

void MainComponent::hostModificationRemoved()
{
    controlBar.closeHistoryPopup (false);
    trackPanel.clipOrderButton.setVisible (! editModel.overlapRanges.empty());
    // Keeps the horizontal zoom and doesn't fit the view vertically, as in removeClip().
    trackPanel.refreshAfterModelChange (true, false, false);
    trackPanel.validateCurrentClip();
}

void MainComponent::projectIdentifierChanged()
{
    if (standalone)
        return;

    // The document and its side bar follow the new project's shared values; the transfer
    // directory is read through the side bar's set, so both move first.
    attachProjectPropertiesListener (getProjectIdentifier(), this);
    attachProjectPropertiesListener (getProjectIdentifier(), &sideBar);
    loadTransferDirectory();
    sideBar.loadProjectProperties (false);
}

bool MainComponent::isDocumentWindowOpen() const
{
    // Looks for a container that is showing, holds this document at any depth and sits directly in
    // a plug-in editor. Without a registry the answer is false.
    auto* registry = GuiScaleRegistry::getInstance();
    if (registry == nullptr)
        return false;

    // The standalone's window holds a scale container too, but no plug-in editor.
    for (auto* container : registry->getScaleComponents())
        if (container->isShowing() && container->isParentOf (this)
            && dynamic_cast<juce::AudioProcessorEditor*> (container->getParentComponent()) != nullptr)
            return true;

    return false;
}

// Lists the other documents that share this one's time line, never this one itself. The pointers
// aren't owned and hold good only while those documents live, so don't store the list.
std::vector<MainComponent*> MainComponent::collectTrackItems() const
{
    std::vector<MainComponent*> items;
    auto* manager = MainComponentManager::getInstance();
    if (standalone || manager == nullptr)
        return items;

    // A host track shares its time line with the other tracks of its host document (its
    // project); a track that shows no host region sequence yet shares it with none.
    const bool araTrack = hasAraTrack();
    if (araTrack && hostTrackObject == nullptr)
        return items;

    // Plain instances share a time line with the others of their host project; before the
    // host names one, all of them share the unnamed project.
    const auto* project = getProjectIdentifier();
    manager->forEachDocumentExcept (this, [&items, project, araTrack] (DocumentCore& other)
                                    {
                                        // The manager hands out the base type, so a document that
                                        // isn't a MainComponent is skipped here.
                                        auto* document = dynamic_cast<MainComponent*> (&other);
                                        // Identifiers are compared as pointers, so two documents
                                        // without a project (both null) match. Host tracks and
                                        // plain instances never mix.
                                        if (document == nullptr || document->standalone || document->hasAraTrack() != araTrack
                                            || document->getProjectIdentifier() != project)
                                            return;
                                        // The other host track must meet the same condition as
                                        // this one did above: it has to show a region sequence.
                                        if (! araTrack || document->hostTrackObject != nullptr)
                                            items.push_back (document);
                                    });
    return items;
}

// Refreshes the other documents without comparing projects, unlike collectTrackItems(). The early
// return looks at this document alone, not at those it reaches.
void MainComponent::refreshAllEditors()
{
    if (standalone || hasAraTrack())
        return;

    if (auto* manager = MainComponentManager::getInstance())
        manager->forEachDocumentExcept (this, [] (DocumentCore& other) { other.refreshTrackPanel(); });
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (vc::documentBackgroundColour)));
}

// Works from the outside in: the overall layout, then the split between upper and lower area, then
// the contents of both. The later steps read sizes that the earlier ones set, so the order
// matters.
void MainComponent::resized()
{
    const auto layout = DocumentLayout::compute ({ getWidth(), getHeight(), showSidebar, getSideBarMinimumHeight(), showOverview });

    controlBar.setBounds (layout.controlBar);
    // The side bar's content takes its place when it comes.
    sideBarViewport.setVisible (layout.sideBarVisible);
    if (layout.sideBarVisible)
    {
        // New bounds or a new content size can make the viewport shift its position, so it is
        // saved here and put back afterwards.
        const auto scroll = sideBarViewport.getViewPosition();
        sideBarViewport.setBounds (layout.sideBarViewport);
        sideBar.setSize (layout.sideBarContent.getWidth(), layout.sideBarContent.getHeight());
        sideBarViewport.setViewPosition (scroll);
    }

    // Hidden first, so that the branch below has to show just what belongs to the current state.
    overtoneViewport.setVisible (false);
    harmonizerViewport.setVisible (false);
    frequencyBarViewport.setVisible (false);

    const auto& areas = layout.areas;
    const bool lowerShown = showOvertonePanel || showHarmonizerPanel;
    layoutResizer.setVisible (lowerShown);
    lowerArea.setVisible (lowerShown);
    if (lowerShown)
    {
        // JUCE matches this array by index with the item layouts set in the constructor. The two
        // final flags stack the parts vertically and fit their widths to the area.
        juce::Component* parts[] = { &upperArea, &layoutResizer, &lowerArea };
        verticalLayout.layOutComponents (parts, 3, areas.getX(), areas.getY(), areas.getWidth(), areas.getHeight(), true, true);
    }
    else
    {
        // Alone, the upper area takes the whole height below the rulers.
        upperArea.setBounds (areas);
    }

    // Read after the split, which has just given lowerArea its size. While the lower area is
    // hidden the result isn't used.
    const auto lower = DocumentLayout::layOutLowerArea ({ lowerArea.getWidth(), lowerArea.getHeight() });
    // Should both flags be set, the overtone view wins and the harmonizer stays hidden.
    if (showOvertonePanel)
    {
        overtoneViewport.setBounds (lower.overtoneViewport);
        overtoneViewport.setVisible (true);
        frequencyBarViewport.setBounds (lower.frequencyBarViewport);
        frequencyBarViewport.setVisible (true);
    }
    else if (showHarmonizerPanel)
    {
        const auto scroll = harmonizerViewport.getViewPosition();
        harmonizerViewport.setBounds (lower.harmonizerViewport);
        // Comes after the viewport's new bounds and before the scroll position is restored, which
        // needs the final content size.
        harmonizerPanel.updateSize();
        harmonizerViewport.setVisible (true);
        harmonizerViewport.setViewPosition (scroll);
    }

    // upperArea has its final size in both cases by now, split or alone.
    const auto upper = DocumentLayout::layOutUpperArea ({ upperArea.getWidth(), upperArea.getHeight() }, layout.overviewHeight);
    trackViewport.setBounds (upper.trackViewport);
    noteBarViewport.setBounds (upper.noteBarViewport);
    timeBarViewport.setBounds (layout.timeBarViewport);
    overviewPanel.setVisible (showOverview);
    overviewPanel.setBounds (upper.overview);

    // The canvas follows once its viewport has its new bounds, and the overview is refreshed after
    // the canvas.
    trackPanel.updateSize();
    trackPanel.applyZoom (false, false);
    overviewPanel.refresh();

    // Centred on the whole document, so open floating components stay in the middle when the
    // window changes size.
    for (auto& floating : floatingComponents)
        floating->setCentrePosition (getLocalBounds().getCentre());
}

} // namespace kaloret
