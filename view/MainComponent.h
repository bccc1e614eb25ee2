#pragma once

#include "engine/document/DocumentCore.h"
#include "look/ResizerLookAndFeel.h"
#include "panels/ControlBar.h"
#include "platform/HostKind.h"
#include "view/BypassSettings.h"
#include "view/TrackPanel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kaloret
{

//==============================================================================
/** The open document and the root component of its editor: the headless document core
    with the views around it. One exists per tab of the standalone program and one per
    editing instance of a plug-in.

    It joins the analysis queue, the document registry and the processing scheduler once all
    of it is built, and its destructor leaves them first, before any of its members goes,
    so that no other thread and no timer reaches a half-destroyed document.

    Below the control bar (90 high) and the time ruler, from y = 84, the upper area holds the
    canvas with its pitch ruler and the overview; the lower area, shown with the overtone
    view or the harmony voices, sits under a resizer bar; the side bar takes 240 pixels at
    the right. The bars, rulers, overview and panels join their places as they come.
*/
class MainComponent : public juce::Component,
                      public juce::AudioSource,
                      public juce::MenuBarModel,
                      public DocumentCore
{
public:
    /** What the owner hands a document. */
    struct Setup
    {
        /** The standalone program's document, or a plug-in's. */
        bool standalone = true;
        /** The playback rate the document starts with. */
        double sampleRate = 44100.0;
        /** The owner's command manager, whose commands the document's state changes. */
        juce::ApplicationCommandManager* commandManager = nullptr;
        /** The global settings file. */
        juce::PropertiesFile* settings = nullptr;
        /** The control bar leads with the menu button (the plug-ins). */
        bool showMenuButton = false;
    };

    /** Builds the document, its layout and its canvas, sized 1000 x 600, then joins its
        registrations. */
    explicit MainComponent (const Setup& setup);

    /** Leaves the registrations first, then lets the views go. */
    ~MainComponent() override;

    //==============================================================================
    /** Announces, asynchronously, a change of the commands' states to the command manager
        and a change of the menus; each posts at most one message, and a pending one dies
        with the document. */
    void triggerAsyncRefresh();

    /** The edit model's update after an edit: the commands and menus are refreshed. */
    void triggerAsyncUpdate() override;

    /** Refreshes the canvas (TrackPanel::runUpdateOnMessageThread), from any thread. */
    void refreshTrackPanel() override;

    /** A pointer to the document for messages posted to it, which is null once the
        document is gone. Safe to copy from any thread while the document exists. */
    juce::Component::SafePointer<MainComponent> getSafePointer() const   { return selfPointer; }

    //==============================================================================
    /** Shows or hides the overview, stores "ShowOverview" and lays the document out again;
        the canvas's horizontal scroll bar shows only while the overview and the overtone
        view are both hidden. */
    void setShowOverview (bool show);

    /** Shows or hides the side bar, stores "ShowSidebar" and lays the document out again. */
    void setShowSidebar (bool show);

    /** The areas of an edit mode: the overtone view goes, the harmony voices show exactly in
        the Harmony mode; each change is laid out. */
    void applyEditModeLayout (int mode);

    /** The least height of the side bar's content for this kind of document. */
    int getSideBarMinimumHeight() const;

    //==============================================================================
    /** Takes a placement off the time line with its slot, then brings the views in line. */
    void removeClip (int placementId) override;

    /** The other documents of this document's host project, whose clips share its time
        line. None in the standalone program; the plug-ins' project grouping fills this in. */
    std::vector<MainComponent*> collectTrackItems() const;

    /** Refreshes the canvases of the documents that show this one's clips beside theirs:
        in a plug-in every other registered document, none in the standalone program. */
    void refreshAllEditors();

    /** True while the document plays a background track along with the voice; the
        background file brings one. */
    bool hasBackgroundTrack() const   { return false; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Nothing to prepare: the document renders at its own rate. */
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    /** The standalone program's pull: the region is cleared, then every slot is pulled
        into it. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& region) override;

    /** The menus come with the menu bar. */
    juce::StringArray getMenuBarNames() override                            { return {}; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override     { return {}; }
    void menuItemSelected (int, int) override                               {}

    //==============================================================================
    const Setup setup;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::PropertiesFile* settings = nullptr;
    /** The host the plug-in runs in. */
    HostKind hostKind = HostKind::unknown;
    /** A modal panel or message box of the document shows. */
    bool overlayShowing = false;

    // Layout: the upper and lower areas with the resizer bar between them.
    ResizerLookAndFeel resizerLookAndFeel;
    juce::Component upperArea, lowerArea;
    juce::StretchableLayoutManager verticalLayout;
    juce::StretchableLayoutResizerBar layoutResizer { &verticalLayout, 1, false };

    // Scrolling frames, wired before the views they show.
    juce::Viewport trackViewport, noteBarViewport, timeBarViewport, overtoneViewport, frequencyBarViewport,
        sideBarViewport, harmonizerViewport;

    /** The editing canvas, shown by trackViewport. */
    TrackPanel trackPanel;

    /** What the bypassed document shows, and the strip of controls across its top
        (view/MainComponentControlBar.cpp wires the bar to the document). */
    BypassSettings bypassSettings;
    ControlBar controlBar;

    /** Message boxes shown without a modal loop; centred again on every layout, deleted
        with the document. */
    std::vector<std::unique_ptr<juce::Component>> floatingComponents;

    /** Which optional areas are laid out. */
    bool showOvertonePanel = false, showHarmonizerPanel = false, showOverview = false, showSidebar = false;

    /** A clip has been removed. */
    bool clipRemoved = false;

private:
    const Setup& adoptSetup (const Setup& given);
    void wireViewports();
    void updateCanvasScrollBars();
    void wireControlBar();

    juce::Component::SafePointer<MainComponent> selfPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace kaloret
