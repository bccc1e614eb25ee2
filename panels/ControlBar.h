#pragma once

#include "look/PopupMenuLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/buttons/BurgerButton.h"
#include "look/buttons/BypassButton.h"
#include "look/buttons/CycleButton.h"
#include "look/buttons/ForwardButton.h"
#include "look/buttons/FreeDrawButton.h"
#include "look/buttons/FreeSelectionButton.h"
#include "look/buttons/HarmonizerButton.h"
#include "look/buttons/LineModeButton.h"
#include "look/buttons/LinkPlaybackButton.h"
#include "look/buttons/NoteModeButton.h"
#include "look/buttons/NoteSeparationButton.h"
#include "look/buttons/PitchShiftButton.h"
#include "look/buttons/PlayButton.h"
#include "look/buttons/RecordButton.h"
#include "look/buttons/RewindButton.h"
#include "look/buttons/SideBarButton.h"
#include "look/buttons/StopButton.h"
#include "look/buttons/TimeStretchButton.h"
#include "look/buttons/UndoRedoButton.h"
#include "look/buttons/VolumeSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace kaloret
{

class MainComponent;
class TrackPanel;

//==============================================================================
/** The strip across the top of a document: the main-menu button (plug-ins), the transport,
    the edit modes, the two views, Notes +/-, the undo history, bypass, the output volume and
    the side-bar switch. setEditMode is the one place the edit mode changes. In the
    standalone program the free area of the bar drags and maximises the main window.

    The document owns the bar and places it at (0, 0, width, 90); the controls lie in the top
    50 px. What the bar asks of its document that the document does not do itself yet goes
    through the hooks, which the document sets; an empty hook does nothing.
*/
class ControlBar : public juce::Component,
                   public juce::ChangeBroadcaster
{
public:
    /** What the bar's controls ask of the document and its neighbours. */
    struct Hooks
    {
        /** The transport buttons. */
        std::function<void()> stop, rewind, togglePlayback, forward;
        /** The cycle button's new state, for the time ruler and the document. */
        std::function<void (bool on)> setCycle;
        /** The host-transfer button's new state. */
        std::function<void (bool on)> setHostTransferRecording;
        /** The main-menu button's popup. */
        std::function<void()> showMainMenu;
        /** The volume slider's new value, the gain the document plays with. */
        std::function<void (float gain)> setOutputGain;
        /** The bypass button's new state (propagate: it may reach the other documents). */
        std::function<void (bool state, bool propagate)> setBypassState;
        /** Gives every other document this bypass state. */
        std::function<void (bool state)> setBypassForOthers;
        /** The bypass overlays and their transparency (store: into the settings file). */
        std::function<void (int overlay)> setPitchModesOverlay, setTimingModeOverlay;
        std::function<void (double percent, bool store)> setOverlayTransparency;
    };

    //==============================================================================
    /** The popup of the undo-history button: a child of the document while open, which
        closes itself (closeHistoryPopup) on a click elsewhere, Escape and the like. */
    class HistoryPopup : public juce::Component
    {
    public:
        /** Rebuilds the list and the size, just before the popup opens. */
        virtual void updateLayout() = 0;

        /** Follows a single undo or redo while open; by default the whole layout. */
        virtual void updateCurrentRow()   { updateLayout(); }
    };

    //==============================================================================
    /** Builds the controls for a document: isPlugin when it has no standalone audio host,
        showMenuButton to lead with the main-menu button. */
    ControlBar (MainComponent& document, TrackPanel& trackPanel, bool isPlugin, bool showMenuButton);
    ~ControlBar() override;

    //==============================================================================
    /** Switches the edit mode (0 Pitch / Amplitude, 1 Timing, 2 Pitch Drawing, 3 Temporary
        Note, 4 Notes +/-, 6 Harmony): the buttons show it, the canvas takes it (Notes +/-
        temporarily only while its key is held and the previous mode was 0 or 1), the
        harmony voices show exactly in Harmony mode. Nothing happens while a mouse button is
        held on the canvas. */
    void setEditMode (int mode);

    /** The Notes +/- button's click: back to the previous mode while it is on, else Notes
        +/-. */
    void notesPlusMinusClicked();

    /** The transport tooltips; without transport they explain why, even while tooltips are
        switched off. */
    void updateTransportTooltips (bool enabled);

    /** The output level for the volume slider's meter (see VolumeSlider::setLevel): only a
        change of the number of lit bars repaints. */
    void setLevel (float level);

    /** What a saved document keeps of the bar, in the order it is stored. */
    struct SavedState
    {
        bool cycle = false, linkedPlayback = false;
        /** The note view is on, rather than the pitch-track view. */
        bool noteView = true;
        double volume = 1.0;
    };

    SavedState getSavedState() const;

    /** Restores a saved state: the cycle button quietly but its cycle handed to the
        document, the linked-playback button quietly, the view button with its click (so the
        canvas follows), the volume asynchronously. */
    void restoreSavedState (const SavedState& state);

    /** The host-transfer button leaves the bar once a host track drives the document. */
    void removeHostTransferButton();

    //==============================================================================
    /** The popup the undo-history button opens; owned by the bar. */
    void setHistoryPopup (std::unique_ptr<HistoryPopup> popup);
    HistoryPopup* getHistoryPopup() const noexcept   { return historyPopup.get(); }

    /** The undo-history button's click: opens the popup unless the click has just closed it. */
    void historyButtonClicked();

    /** Closes the popup if open. byHistoryButton when the press that closed it was on the
        history button, which keeps that press's click from opening it again. */
    void closeHistoryPopup (bool byHistoryButton);

    //==============================================================================
    // The options popups of the view and bypass buttons (panels/ControlBarMenus.cpp). Each
    // is built anew as a list of items, shown at its button, and its result handled by its
    // handler.

    /** "Color relative to Note" (1) and "Color relative to Pitch" (2), the current one ticked. */
    juce::PopupMenu buildLineModeMenu() const;
    void handleLineModeResult (int result);
    void showLineModeMenu();

    /** The bypass options: apply-to-all (plug-ins), the two overlay submenus and the
        transparency slider. */
    juce::PopupMenu buildBypassOptionsMenu();
    void handleBypassOptionsResult (int result);
    void showBypassOptionsMenu();

    /** The transparency slider's new value reaches the document at once. */
    void transparencyChanged();

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    MainComponent& document;
    TrackPanel& trackPanel;
    const bool isPlugin;
    const bool showMenuButton;
    Hooks hooks;

    /** A press on the history button closed its popup (set by closeHistoryPopup). */
    bool historyClosedByClick = false;
    /** The window's position and the pointer's screen position when a window drag began. */
    juce::Point<int> dragStartWindowPosition;
    juce::Point<float> dragStartScreenPosition;
    /** A press in the top 50 px arms the window drag. */
    bool windowDragArmed = false;
    /** The last edit mode other than Notes +/-. */
    int lastEditMode = 0;
    /** Notes +/- is on only while its key is held (set by the document's key handling). */
    bool temporaryNotesMode = false;

    // Looks, which outlive the controls that use them.
    PopupMenuLookAndFeel menuLookAndFeel { 0 };
    SideBarSliderLookAndFeel transparencySliderLookAndFeel;

    BurgerButton menuButton;
    StopButton stopButton;
    RewindButton rewindButton;
    PlayButton playButton;
    ForwardButton forwardButton;
    CycleButton cycleButton;
    RecordButton hostTransferButton;
    LinkPlaybackButton linkPlaybackButton;
    PitchShiftButton pitchAmplitudeButton;
    TimeStretchButton timingButton;
    FreeDrawButton pitchDrawingButton;
    FreeSelectionButton temporaryNoteButton;
    HarmonizerButton harmonyButton;
    NoteModeButton noteViewButton;
    LineModeButton lineViewButton;
    NoteSeparationButton notesPlusMinusButton;
    UndoRedoButton historyButton;
    BypassButton bypassButton;
    VolumeSlider volumeSlider;
    SideBarButton sideBarButton;

    juce::Label modeCaption, viewCaption, notesCaption, editCaption, bypassCaption;

    /** The note overlay transparency item of the bypass options; never a child of the bar. */
    juce::Component transparencyItem;
    juce::Label transparencyLabel;
    juce::Slider transparencySlider;

private:
    bool isHostTransferShown() const;
    juce::DocumentWindow* findWindow() const;
    std::array<juce::Button*, 6> modeButtons();
    void setUpControls();
    void setUpCaptions();
    void setUpTransparencyItem();

    std::unique_ptr<HistoryPopup> historyPopup;
    bool hostTransferRemoved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlBar)
};

} // namespace kaloret
