#pragma once

#include "commands/CommandTable.h"
#include "files/TransferFileRecord.h"
#include "files/TransferRecording.h"
#include "engine/document/DocumentCore.h"
#include "engine/document/HostTempoRegistry.h"
#include "look/ResizerLookAndFeel.h"
#include "panels/ControlBar.h"
#include "panels/HarmonizerPanel.h"
#include "panels/SideBar.h"
#include "platform/HostKind.h"
#include "platform/MillisecondClock.h"
#include "view/BypassSettings.h"
#include "view/PreviewRangeSettings.h"
#include "view/TrackPanel.h"
#include "view/FrequencyBar.h"
#include "view/NoteBar.h"
#include "view/OvertonePanel.h"
#include "view/OverviewPanel.h"
#include "view/RulerMath.h"
#include "view/MenuCommandHooks.h"
#include "view/SideBarHooks.h"
#include "view/TimeBar.h"
#include "view/ViewOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace kaloret
{

class AboutPanel;
class AnalysisProgressOverlay;
class AudioEngineHost;
class BrowserLauncher;
class DocumentInfoWindowPresenter;
class ShortcutsPanel;
class DocumentUpdateNoticePresenter;
class InfoWindow;
class PathChooser;
class SettingsPanel;
class DocumentTabHost;
class ExportDialog;
class ExportProgressOverlay;
class ExportTask;
class TransferFilesPanel;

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
                      public juce::ChangeListener,
                      public juce::ApplicationCommandTarget,
                      public juce::FocusChangeListener,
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
        /** The standalone program's sound card host, shown in the settings; null in the plug-ins. */
        AudioEngineHost* audioHost = nullptr;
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

    /** Host regions became placements: the track panel follows, scrolls to the first one's
        start when asked, and the other documents repaint. */
    void hostRegionsPlaced (bool keepHorizontalZoom, bool fitVertically, std::optional<double> scrollTo) override;

    /** A host modification's clip went: the history popup closes and the track panel follows. */
    void hostModificationRemoved() override;

    /** The plug-in instance named another host project (DocumentCore::projectIdentifier):
        the document and its side bar leave the old project's shared values for the new
        one's, and take its transfer directory and side-bar values. */
    void projectIdentifierChanged();

    /** The other documents of this document's host project, whose clips share its time
        line: for a plain plug-in instance the registered plain instances of the same project.
        None in the standalone program. */
    std::vector<MainComponent*> collectTrackItems() const;

    /** Refreshes the canvases of the documents that show this one's clips beside theirs:
        in a plug-in every other registered document, none in the standalone program. */
    void refreshAllEditors();

    //==============================================================================
    /** Schedules a note preview of the placement's clip, playing from playFrame within
        startFrame .. endFrame (looping with loop), after 300 ms or, when immediate, at the next
        message; ignored while a start is pending. A reset of the preview state before the
        start runs cancels it, and a start whose document is gone does nothing. */
    void schedulePreview (int placementId, int playFrame, int startFrame, int endFrame, bool immediate, bool loop,
                          bool keepOnMouseUp);

    /** Runs a scheduled preview start carrying token: nothing when a reset or a later schedule
        came in between, while playing, or when the placement, its slot or its clip is gone. */
    void startScheduledPreview (std::uint32_t token, int placementId, int playFrame, int startFrame, int endFrame,
                                bool loop);

    /** The canvas's previewed placement and boxes become -1; from another thread the
        message thread does it, unless a new preview was scheduled meanwhile. */
    void previewStateWasReset() override;

    /** Passes the shift key's state to the canvas, which repaints. */
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Nothing to prepare: the document renders at its own rate. */
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    /** The standalone program's pull: the region is cleared, every slot and the note
        preview are pulled into it, the output gain is applied and the level measured. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& region) override;


    //==============================================================================
    const Setup setup;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::PropertiesFile* settings = nullptr;
    /** The host the plug-in runs in. */
    HostKind hostKind = HostKind::unknown;
    /** An overlay panel, a blocking message box or an audio export covers the document;
        while it is set the commands of the side bar and the menus are disabled. */
    bool overlayOpen = false;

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

    /** The harmony voices, shown by harmonizerViewport in the Harmony mode; undo and redo
        of their records go through it (view/MainComponentHarmony.cpp). */
    HarmonizerPanel harmonizerPanel { *this, harmonizerViewport };
    void applyHarmonyVoiceRecord (const EditRecord& record, bool redo) override;

    /** Message boxes shown without a modal loop; centred again on every layout, deleted
        with the document. */
    std::vector<std::unique_ptr<juce::Component>> floatingComponents;

    /** Which optional areas are laid out. */
    bool showOvertonePanel = false, showHarmonizerPanel = false, showOverview = false, showSidebar = false;

    /** A clip has been removed. */
    bool clipRemoved = false;

    /** How far previews and the auto cycle reach beyond the notes. */
    PreviewRangeSettings previewRangeSettings;

    //==============================================================================
    // The rulers, the overview and the overtone view (view/MainComponentRulers.cpp).

    /** Applies what the time ruler asks for: the play position and the cycle. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The overview renders again when the document shows. */
    void visibilityChanged() override;

    /** Repaints the time ruler and the canvas, which show the processing regions. */
    void repaintProcessingRegions() override;

    /** Asks the host to move its playback position; under REAPER a playing host is stopped
        and started around the move. */
    void requestHostPlaybackPosition (float seconds);

    /** Asks the host to take the ruler's cycle range and switch where they differ from the
        host's cycle. */
    void requestHostCycle();

    /** The cycle half of the time ruler lies above its labels ("CycleAboveTimeRuler"). */
    bool cycleAboveTimeRuler = false;
    /** The control bar's cycle button allows editing the cycle. */
    bool cycleButtonEnabled = true;
    /** How the pitch ruler names pitches. */
    RulerMath::PitchLabelOptions pitchLabelOptions;

    TimeBar timeBar { this, &trackPanel, &trackViewport };
    NoteBar noteBar { &trackPanel, &trackViewport };
    OvertonePanel overtonePanel { &trackPanel };
    FrequencyBar frequencyBar { &overtonePanel };
    OverviewPanel overviewPanel { this, &trackPanel, &trackViewport, nullptr };

    //==============================================================================
    // The side bar (view/MainComponentSideBar.cpp).

    /** The options panel, shown by sideBarViewport. */
    SideBar sideBar { *this, trackPanel, setup.settings };

    /** Set at the end of the constructor. */
    bool constructionFinished = false;

    /** Rebuilds the command table (commandTableRebuild) once construction has finished. */
    void rebuildCommandTableWhenBuilt();

    /** What rebuilds the document's command table. */
    std::function<void()> commandTableRebuild;

    /** The side bar's MIDI reference, while one is loaded and shown. */
    MidiReferenceLookup getMidiReference() const override;

    /** Undo and redo of a main-voice step move the side bar's slider too. */
    void mainVoiceValueRestored (int type, float value) override;

    //==============================================================================
    // Message boxes and the analysis progress (view/MainComponentInfoWindow.cpp).

    /** What a blocking message box reports: its result and the path "Set Path" chose. */
    struct InfoWindowChoice
    {
        int result = 0;
        juce::String chosenPath;
    };

    /** Shows a message box of the layout, centred over the document. Blocking: runs its
        modal loop with the overlay flag set and returns its result and chosen path; the
        document may be closed inside the loop, and then nothing of it is touched after.
        Otherwise the box stays modal without a loop, reports to the callback, and {0, ""}
        returns at once. */
    InfoWindowChoice showInfoWindow (int layout, const juce::String& title, const juce::String& message, bool blocking,
                                     std::function<void (int result, InfoWindow& box)> callback = nullptr);

    /** Ends the box's modal state with the result and takes it off the document; deletes it
        when it is one of the floating boxes. */
    void closeInfoWindow (InfoWindow& box, int result);

    /** The chooser the document's message boxes ask with; the desktop's when null. */
    PathChooser* infoWindowPathChooser = nullptr;

    /** The side bar's "Show Tooltips" option, read by the tooltip window. */
    bool tooltipsShown = true;

    /** The analysis progress over the document, and the presenter of the core's messages. */
    std::unique_ptr<AnalysisProgressOverlay> analysisProgress;
    std::unique_ptr<DocumentInfoWindowPresenter> infoWindowPresenter;

    /** Makes the document a place for the update notice and lets the first document of the
        process start the automatic update check (see UpdateCheck); nothing without one. */
    void startUpdateNotices();

    /** Shows the update notice over the document. */
    std::unique_ptr<DocumentUpdateNoticePresenter> updateNoticePresenter;

    /** Opens the settings overlay, unless it is open in front already ("Settings"). */
    void showSettingsPanel();

    /** The sound card host's devices changed: a shown settings panel lists them again. */
    void refreshSettingsPanelAudio();

    /** The document's settings overlay. */
    std::unique_ptr<SettingsPanel> settingsPanel;

    /** Opens the about overlay ("About"). */
    void showAboutPanel();

    /** The document's about overlay. */
    std::unique_ptr<AboutPanel> aboutPanel;

    /** Opens the keyboard-shortcuts overlay ("Keyboard Shortcuts"). */
    void showShortcutsPanel();

    /** The document's keyboard-shortcuts overlay, the owner of its command table. */
    std::unique_ptr<ShortcutsPanel> shortcutsPanel;

    /** Closes what floats over the document before its editor goes or shows another one:
        the undo-history, detected-scales and preview popups, the shortcuts and transfer-files
        panels when they are open, and every open popup menu. The about and settings panels
        and the export dialog stay. */
    void closeAllPanels();

    //==============================================================================
    // Transport, audio pull and files (view/MainComponentTransport.cpp,
    // view/MainComponentFiles.cpp).

    using DocumentCore::startPlayback;

    /** The 20 ms step: the play state follows a playback that ran out (the standalone) or
        the host (a plug-in), the cursors follow the play and preview positions, and a
        plug-in's deferred load messages show once it is on screen. */
    void timerUpdate() override;

    /** A plug-in's part of the step, a plain instance's or a host track's: the play button
        and meter, and with the host driving the transport its position, loop and tempo. */
    void followPluginInstance();

    /** The messages a plug-in's restore left (reader retry, missing transfer files, newer
        version, damaged data), shown once per document and only while it shows. */
    void showDeferredLoadMessages();

    /** True when a plug-in editor on screen shows this document: a registered scale
        container that is showing, sits in a plug-in editor and holds the document. */
    bool isDocumentWindowOpen() const;

    /** The host position the cursor last took, and when (transportClock, ms; -1 never). */
    float shownPlayPosition = 0.0f;
    int64_t shownPlayPositionTime = -1;
    /** The clock of the host-position stamps; tests set their own. */
    MillisecondClock* transportClock = &getSystemMillisecondClock();
    /** The deferred load messages have had their one showing. */
    bool deferredMessagesShown = false;

    /** After a finished analysis: the core adds the analysed clips, then the canvas shows
        their notes and the overview follows. */
    void refreshAfterAnalysis() override;

    /** Play/Pause: stops a running playback, else starts one (ending every preview first);
        without clips nothing starts; a host track asks the host to start or stop. Returns
        true when handled. */
    bool togglePlayback();

    /** Starts the playback unless it runs already or there is nothing to play; a host
        track asks a stopped host to start. */
    void startPlayback();

    /** Whether a host track's Play asks the host to start rather than stop: under GarageBand
        and Logic when the play button is off, elsewhere when the playback stands. */
    bool hostShouldStart() const;

    /** Stop: ends the previews, or stops the playback and goes back to 0 s. */
    bool stopHostPlayback();

    /** Forward and Rewind: to the next bar start, or to the bar start at or before the
        position; a host track's jump starts from the host's position and asks the host. */
    void jumpToNextBar();
    void jumpToPreviousBar();

    /** Where a bar jump starts: the host track's recorded position while the host drives
        the transport, else the document's own. */
    double getBarJumpStart() const;

    /** Moves the document's own play position, in seconds (negative counts as 0). */
    void setPlayPosition (double seconds);

    /** The bar start times of the whole time line. */
    std::vector<float> getBarStartTimes() const;

    /** Adds the note preview's audio to the region while the transport stands. */
    void pullPreviewBlock (const juce::AudioSourceChannelInfo& region);

    /** The sound card's rate and block size reach the document. */
    void setOutputFormat (double rate, int blockSize);

    /** Opens a project file (a name ending in ".vpf") into the document, or an audio file
        and queues its analysis; a damaged project shows "Damaged Data...", a file no reader
        reads "Could not read audio file...", and both return false. */
    bool loadProjectFile (const juce::String& path, bool asTransferClip);

    /** The close prompt of a changed document; true when the user cancelled (or the save
        that "Yes" asked for failed), and the document then stays open. */
    bool closeProject();

    /** Saves to the project file, or asks where with Save As when there is none; false
        when it was not saved. */
    bool saveProject();

    /** The file name of the first of the project, replaced-file and audio paths that is
        set; empty for a new document. */
    juce::String getProjectDisplayName() const;

    /** The full path a tab shows as its tooltip, after the same rule. */
    juce::String getProjectDisplayPath() const;

    /** True until an audio file or a project was loaded successfully. */
    bool holdsNothing() const;

    /** "Replace Audio File": renders the first clip over the file it was opened from (or
        the file replaced before), under the export's progress panel. The first time the
        original is kept beside it as ".orig" and the document reads it from there, still
        named after the replaced file. Nothing while an export runs. */
    void replaceAudioFile();

    /** The output gain the audio pull applies (the control bar's volume). */
    std::atomic<float> outputGain { 1.0f };
    /** The peak of the last block's first channel. */
    std::atomic<float> outputLevel { 0.0f };
    /** Where the preview plays, seconds; -1 when none plays. */
    std::atomic<float> previewPosition { -1.0f };

    juce::String projectFilePath, replacedFilePath, audioFilePath;
    /** The audio path was set by opening a file. */
    bool audioReaderOpened = false;
    /** A load is under way or was made. */
    bool loadingProject = false;

    /** The standalone program's tab panel, or null. */
    DocumentTabHost* tabHost = nullptr;

    /** Shows a blocking message box and returns its result (1, 0 or -1); the document may
        be gone when it returns (check a SafePointer). */
    int askModally (int layout, const juce::String& title, const juce::String& message);

    /** What askModally asks instead of the message box, when set. Tests put their answers
        here. */
    std::function<int (int layout, const juce::String& title, const juce::String& message)> modalPrompt;

    //==============================================================================
    // Keys, momentary commands and the keyboard-focus notice (view/MainComponentKeys.cpp).

    /** Space stops a running note preview; any other key runs the first available command
        of the table whose key it is. False for keys that are not ours, so that they reach
        the command manager's mappings and the host. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Ends the momentary commands whose keys were released; the key goes on. */
    bool keyStateChanged (bool isKeyDown) override;

    /** With false, ends each momentary command whose key (with its modifiers) is no longer
        held; with true, nothing. */
    void endReleasedMomentaryStates (bool isKeyDown);

    /** Ends every momentary command at once, as when the focus leaves the document. */
    void endAllMomentaryStates();

    /** True while the key is held with exactly its modifiers (shift, ctrl, alt); never for
        the empty key. The functions, when set, answer for the keyboard. */
    static bool isShortcutHeld (const ShortcutKey& key, const std::function<bool (int keyCode)>& keyHeld,
                                const std::function<int()>& modifiersHeld);

    /** isShortcutHeld as this document's isKeyHeld and heldModifiers answer. */
    bool isShortcutHeld (const ShortcutKey& key) const   { return isShortcutHeld (key, isKeyHeld, heldModifiers); }

    /** Runs a command of the table as its key does; true when consumed. */
    bool runTableCommand (int commandId);

    /** The focus moved: outside the document every momentary command ends. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** A plug-in's document takes the keyboard focus from the host when the option asks. */
    void mouseEnter (const juce::MouseEvent&) override;

    /** The "Keyboard Focus Grabbed" notice while it fades. */
    void paintOverChildren (juce::Graphics&) override;

    /** Fades the focus notice at now (millisecond counter): gone 1.5 s after the grab, or at
        once when the focus left the document. */
    void updateFocusBox (juce::uint32 now);

    /** The largest interface scale in percent the enclosing scale container allows; 200
        without one. */
    double getMaxUIScale() const;

    /** True while a mouse gesture runs on the canvas. */
    bool isCanvasGestureRunning() const;

    /** The document's keys in force: the shortcuts panel's table. */
    const CommandTable& getCommandTable() const;
    /** "Localized Custom Shortcuts": keys are shown by their layout characters. */
    bool areShortcutsLocalized() const;
    /** What the keys and menus ask of the side bar. */
    SideBarHooks sideBarHooks;
    /** When the focus was grabbed (millisecond counter), and the notice's opacity (-1 hidden). */
    juce::uint32 focusGrabTime = 0;
    float focusBoxAlpha = -1.0f;
    /** Whether a key (our number) is held, and the modifiers (our bits) held now; tests set
        their own. */
    std::function<bool (int keyCode)> isKeyHeld;
    std::function<int()> heldModifiers;

    //==============================================================================
    // Menus and menu commands (view/MainComponentMenus.cpp).

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;
    /** A recent file of the standalone File menu; every other item arrives as a command. */
    void menuItemSelected (int itemId, int menuIndex) override;

    /** The side bar's view commands follow the document's. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    /** Undo and redo one step, unless a mouse gesture runs on the canvas. */
    void undoOneStep();
    void redoOneStep();

    /** The name of the step undo (or redo) would apply; empty when there is none. */
    juce::String getUndoStepName (bool redo) const;
    bool canUndoStep (bool redo) const;

    /** "Open Recent": the recent files that still exist, id 1000 + their position. */
    juce::PopupMenu buildRecentFilesMenu() const;

    /** The key text of a command-table row, empty without a key. */
    juce::String getShortcutText (int tableRow) const;

    /** The plug-ins' menu button popup: File and Edit inline, Mode and View as submenus,
        Help between separators. */
    juce::PopupMenu buildMenuButtonPopup();
    void showMenuButtonPopup();
    void handleMenuButtonResult (int result);

    /** Close and Quit run on a later message, once the menu has gone; nothing then when the
        document is gone or already closing. */
    void postCloseRequest();
    void postQuitRequest();

    /** The actions of the menu commands that other panels bring. */
    MenuCommandHooks menuCommandHooks;

    /** "Midi Export...": asks where, starting in the last export folder, and writes the
        notes of every placed clip there. */
    void exportMidi();

    /** The folder the last export went to; empty before the first. */
    juce::String midiExportPath;

    //==============================================================================
    // Audio export (view/MainComponentExport.cpp).

    /** Opens the export dialog ("Audio Export") with the document's options, unless an
        export runs or the dialog is open in front already. */
    void showExportDialog();

    /** Asks where to export ("Export...", from "Export" with the format's extension in the
        last export folder) and starts the export of the first clip with the options, the
        progress panel covering the document until it ends. False when nothing started: no
        first clip, an export running, a cancelled chooser, or a file or writer that could
        not be made (which shows "Error"). */
    bool exportAudio (const juce::String& formatName, double sampleRate, int bitsPerSample, int channels,
                      bool includeBackground, bool cycleAreaOnly);

    /** The export dialog, the export's thread and its progress panel. */
    std::unique_ptr<ExportDialog> exportDialog;
    std::unique_ptr<ExportTask> exportTask;
    std::unique_ptr<ExportProgressOverlay> exportProgress;
    /** What opens the online manual; the system browser when null. */
    BrowserLauncher* browserLauncher = nullptr;
    /** A Close or a Quit is posted and has not finished; closing while one of them runs. */
    bool closeRequested = false, quitRequested = false, closing = false;

    //==============================================================================
    // The document's stored state and its project file (view/MainComponentState.cpp,
    // view/MainComponentFiles.cpp).

    /** Writes the document's state; false when the stream refused a write. The changed
        flag stays: only a save that reached the disk marks the document saved. */
    bool writeState (juce::OutputStream& output);

    /** Reads a whole stored state, then applies it; true when it was applied. False, with
        the document as it was, for a newer version (its message, or its flag in a plug-in),
        damaged data ("Damaged Data...", or its flag in a plug-in), a state of this very
        document (unless the host reloads states: GarageBand and Logic), or, in the
        standalone program, audio the user did not find. */
    bool readState (juce::InputStream& input, const HostObjectTable& hostObjects) override;

    /** Applies the chooser row settings stored behind a host track's state to the document's
        row in its project's chooser. */
    void restoreHostTrackSettings (juce::InputStream& input) override;

    /** Deletes the placements and slots whose clip has no note model, as a restored state of
        a plain plug-in may hold; the caller holds renderLock, clipLock and slotLock. */
    void removeOrphanTracks();

    /** A reader for the document's main audio (a stored path counts as missing when it is
        foreign). With askUser, while none is found, "Could not find the source audio
        file:" offers "Set Path"; the chosen file becomes the main audio path. With
        rebindSlots the slots that follow the main audio and have no reader are bound to
        it. Null when none was found or the user cancelled. */
    juce::AudioFormatReader* findClipReader (bool askUser, bool rebindSlots);

    /** Writes the project to the path through a temporary file moved over it; only then
        the document is saved, keeps the path and enters the recent files. Otherwise "Error"
        with the reason, the old file untouched, the document still changed. True when
        saved. */
    bool saveProjectToFile (const juce::String& path);

    /** Asks where to save ("Save...", "*.vpf"), starting from the project file or the main
        audio file with ".vpf"; true only when the chosen file was saved. */
    bool saveProjectAs();

    /** The damaged-data message; clears its flag. */
    void loadProjectDamagedMessage();

    /** The newer-version message; clears its flag. */
    void showNewerVersionMessage();

    /** The file a Save As proposes first. */
    juce::File getProposedProjectFile() const;

    /** Messages a plug-in's restore leaves for the next editor update, and what the
        periodic update reports or retries after a load. */
    bool pendingDamagedMessage = false, pendingNewerVersionMessage = false;
    bool pendingMissingTransferReport = false, pendingReaderRetry = false;

    /** The project's transfer folder; empty when it has none. */
    juce::String transferDirectory;
    /** The number the last finished clip analysis carried, stored with the state. */
    int lastClipId = 0;
    /** The first host region update has fitted the document to its regions. */
    bool araStateRestored = false;

    /** The chooser Save As asks with; the desktop's when null. */
    PathChooser* projectPathChooser = nullptr;

    //==============================================================================
    // Host recordings into transfer files, their directories, the transfer-files panel and
    // the clips whose files are missing (view/MainComponentTransfer.cpp).

    /** The default transfer directory (the setting when it names a folder, else Music +
        "Kaloret/Transfer/"), the project's when it names a folder (else empty), and the one
        in force: the project's, else the default. */
    juce::String getDefaultTransferDirectory() const;
    juce::String getValidTransferDirectory() const;
    juce::String getCurrentTransferDirectory() const;

    /** Takes the project's "TransferDirectory" when the project properties hold one. */
    void loadTransferDirectory();

    /** Sets the project's transfer directory, in the project properties too when there
        are some, and marks the document changed. */
    void setProjectTransferDirectory (const juce::String& path);

    /** Message thread: opens a new transfer file in the directory in force and records into
        it from now on; samplesToSkip leave out the host's lead-in. A folder or file that
        cannot be made shows "Error" and returns false. */
    bool startTransferRecording (double hostSampleRate, int numChannels, int samplesToSkip);

    /** Audio thread: one host block for the running recording; nothing when none runs. */
    void writeTransferFile (const juce::AudioBuffer<float>& block);

    /** Message thread: ends the recording and closes its file, which the periodic update
        then opens as a clip. */
    void stopTransferRecording();

    /** The periodic update's part: the envelope's blocks are allocated ahead, a finished
        recording is opened and missing transfer files are reported. */
    void updateTransferState();

    /** The document's recordings (its slots that play a file of their own), read under
        slotLock. */
    std::vector<TransferFileRecord> getTransferFileRecords() const;

    /** Copies or moves (or, with keepFile, only looks for) the slot's file in the project's
        transfer directory and binds the slot's readers to it there. A copy or move never
        replaces another file; the slot is rebound only when the file is in place and opens.
        False when anything failed. */
    bool relocateSlotSource (RenderTrackSlot& slot, bool move, bool keepFile);

    /** The answer to the copy or move question of the panel: with "Yes", while nothing plays,
        every listed recording of a document still open goes into its transfer directory;
        then the list is refreshed and the panel shows the outcome. */
    void moveOrCopyTransferFiles (TransferFilesPanel& panel, int answer, bool move);

    /** Binds the clips waiting for their files to those found again and, while some are
        still missing, asks (message box layout 6) with onMissingFilesAnswer as the answer. */
    void reportMissingTransferFiles();

    /** The missing-files answer: 1 looks for the files in the folder chosen in the box, -1
        discards the waiting clips, anything else tries again; then the report runs again. */
    void onMissingFilesAnswer (int answer, InfoWindow& box);

    /** Placement ids and paths of the clips waiting for their files. */
    std::vector<std::pair<int, juce::String>> getTrackFilePaths() const;

    /** Opens the transfer-files panel ("Manage Transfer-Files"). */
    void showTransferFilesPanel();

    /** A shown transfer-files panel lists the recordings again. */
    void refreshTransferFilesPanel();

    /** The document's transfer-files panel. */
    std::unique_ptr<TransferFilesPanel> transferFilesPanel;
    /** The running host recording. */
    TransferRecording transferRecording;
    /** The file of the last recording and whether it waits to be opened as a clip. */
    juce::String finishedTransferFile;
    bool transferFinished = false;
    /** The host's rate of the recording and its level hop base (256, 512 above 60000 Hz);
        the audio thread follows a new host rate. */
    std::atomic<double> transferSampleRate { 44100.0 };
    std::atomic<int> transferChunkSize { 256 };

    /** Host transfer recording is on: while the host plays, its blocks go into a transfer
        file and pass unchanged. */
    std::atomic<bool> hostTransferRecording { false };

    /** Message thread: host transfer recording on (a new transfer file at the document's
        rate, the recorded host positions emptied) or off (the running recording ends). With
        updateButton the control bar's toggle shows the state. */
    void setHostTransferRecording (bool on, bool updateButton);

    /** Any thread, the audio thread included: asks the message thread to end the running
        host recording; nothing else happens here. */
    void stopHostRecording() noexcept   { hostRecordingStopRequested = true; }

    /** Audio thread: one block of a playing host while recording is on. Follows a new host
        rate, notes the block's host position when its tempo or signature changed, and
        hands the part of the block after a pre-roll to the recording. Never allocates. */
    void recordHostBlock (juce::AudioBuffer<float>& block, double seconds, double quarters, double tempo,
                          int numerator, int denominator, juce::int64 rawPosition, double hostRate) noexcept;

    /** The host positions of the running recording, one per tempo or signature change: the
        audio thread fills the preallocated entries and publishes their count. */
    static constexpr int maximumRecordedHostPositions = 4096;
    std::vector<HostPositionSample> recordedHostPositions = std::vector<HostPositionSample> ((size_t) maximumRecordedHostPositions);
    std::atomic<int> recordedHostPositionCount { 0 };
    /** The host position of the last recorded block and its raw host sample position. */
    HostPositionSample lastHostPosition;
    std::atomic<juce::int64> lastRecordedHostSample { 0 };
    /** A stop asked from the audio thread, carried out by the periodic update. */
    std::atomic<bool> hostRecordingStopRequested { false };
    /** The running recording's level envelope as the canvas draws it; message thread. */
    std::vector<float> recordingEnvelope;
    /** The name of the host track the document belongs to; empty when it has none. */
    juce::String hostTrackName;
    /** The missing-files message while it is shown. */
    juce::Component::SafePointer<juce::Component> missingFilesBox;

    //==============================================================================
    // History steps with the views they touch, the view options, bypass and the detected
    // scales (view/MainComponentHistory.cpp, view/MainComponentViewOptions.cpp,
    // view/MainComponentBypass.cpp).

    /** Redoes up to steps steps of the history; each kind refreshes what it touches, and the
        note boxes, the clip-order button and the canvas follow once at the end. Steps that
        do not exist are skipped. Category-0 steps go through the canvas, which prefers the
        history over a pending drawing. */
    void redo (int steps);

    /** Undoes up to steps steps, the twin of redo: a pending drawing steps back first. */
    void undoSteps (int steps);

    /** Tells the documents that show this one's notes beside theirs that they changed: in a
        plug-in without a host track every registered document, this one included; with a
        host track the other tracks' documents; none in the standalone program. Each forgets
        its pictures of this document and repaints its canvas. */
    void forEachOtherInstance();

    /** Applies the view options the settings file holds; an absent key leaves its option. */
    void restoreViewOptions();

    /** Takes over the view another document showed in the same editor. */
    void restoreViewState (const ViewOptions& view);

    /** The document's view, as the next document shown in the same editor takes it over. */
    ViewOptions getViewOptions() const;

    /** With "Scroll To DAW Clip Selection" on, a host region the document shows as a clip
        scrolls to the clip's start at the left edge and brings the clip to the front;
        anything else leaves the view. */
    void showRegionClip (const void* region);

    /** Engages or releases the bypass: the canvas drops its hover and shows the unedited
        notes, the clip players move again at once so that the change is heard, and the
        button follows. With propagate, in a plug-in applying it to all tracks, every other
        document follows; a looped range preview restarts. */
    void setBypassState (bool state, bool propagate);

    /** Gives every other registered document this bypass state, without propagating. */
    void setBypassForOthers (bool state);

    /** The overlay's opacity, limited to 10 .. 90; with store, kept in the settings file. */
    void setBypassOverlayTransparency (double percent, bool store);

    /** What the pitch modes (1 notes, 2 pitch track, 3 both) and the Timing mode (1 notes,
        2 with note starts) draw over a bypassed canvas; kept in the settings file. */
    void setBypassPitchOverlay (int mode);
    void setBypassTimingOverlay (int mode);

    /** The answer of the bypass options menu (0 and unknown ids only refresh the commands). */
    void bypassMenuItemChosen (int itemId);

    /** Detects the key of the clips' voiced pitches for the side bar's suggestions; with
        applyWhenUnset, key and scale boxes that show "-" take the best key. Nothing without
        voiced pitches. */
    void updateDetectedScales (bool applyWhenUnset) override;

private:
    void stepHistoryInViews (int steps, bool forward);

    bool loadProjectState (const juce::File& file);
    void writeSideBarBlock (juce::OutputStream& output);
    void readSideBarBlock (const juce::MemoryBlock& block, int version);
    std::unique_ptr<juce::AudioFormatReader> openClipFile (const juce::String& path);
    std::unique_ptr<juce::AudioFormatReader> findMainReader (juce::String& path, bool askUser);

private:
    void wireRulers();
    void unwireRulers();
    void attachPanels();
    void detachPanels();
    const Setup& adoptSetup (const Setup& given);
    void wireViewports();
    void updateCanvasScrollBars();
    void wireControlBar();
    void wireKeysAndMenus();
    void unwireKeysAndMenus();
    void wireSideBar();
    void attachAudioExport();
    void detachAudioExport();
    /** A key of a side-bar option: the click on its control. */
    void runSideBarTableCommand (int command);

    juce::Component::SafePointer<MainComponent> selfPointer;
    /** Each refresh of the display hands over the window events Xlib has read ahead. */
    juce::VBlankAttachment heldWindowEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace kaloret
