#pragma once

#include "files/MidiSequenceData.h"
#include "look/ComboBoxLookAndFeel.h"
#include "look/PopupMenuLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/buttons/LabelButton.h"
#include "look/buttons/VoicePitchSelectButton.h"
#include "model/DocumentServices.h"
#include "model/KeyDetection.h"
#include "panels/DetectedScalesChooser.h"
#include "panels/MouseGestureSlider.h"
#include "panels/ScaleComboBox.h"
#include "platform/MillisecondClock.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kaloret
{

class MainComponent;
class PathChooser;
class PreviewAutoCycleChooser;
class TrackPanel;

//==============================================================================
/** The options panel at the right edge of a document's editor: time, grid and tempo, key,
    scale and reference pitch, the main voice, the options every open document shares
    through the settings file, the MIDI reference and, in the standalone program, the
    background track.

    Every document builds one and owns it for its whole life. The document, its canvas and
    the settings file outlive it. The kind of document decides which controls are children;
    every control is a member in all kinds. Message thread only.
*/
class SideBar : public juce::Component,
                public juce::ApplicationCommandTarget,
                public juce::ChangeListener
{
public:
    /** Which controls a side bar shows. */
    enum class Kind
    {
        standalone,
        pluginWithHostTrack,
        plugin
    };

    /** Builds the controls for the document's kind, connects them and applies the stored
        settings. settings may be null: then nothing is read or stored. */
    SideBar (MainComponent& document, TrackPanel& canvas, juce::PropertiesFile* settings);

    /** Leaves the settings file and the project properties before the controls go. */
    ~SideBar() override;

    /** The kind of document, as the side bar last saw it. */
    Kind getKind() const noexcept   { return kind; }

    /** A host track took the document over: its options are shown, the tempo controls and
        the project properties follow the host, and the bar is laid out again. */
    void hostTrackBound();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The settings file: applyGlobalSettings (false); the project properties:
        loadProjectProperties (true); anything else is ignored. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The side bar is the last target: none follows it. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override   { return nullptr; }
    /** The view commands 23 to 31, and 32 in plug-ins. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** Name, category "View", ticked from the toggle; disabled while an overlay is open. */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    /** Clicks the command's toggle (23 to 26 on, 27 to 32 flipped); true for any id. */
    bool perform (const InvocationInfo& info) override;

    /** Adds the grid items with their ids (the grid values of the canvas). */
    static void fillGridComboBox (juce::ComboBox& box);

    /** The commands' ids, in registration order. */
    static constexpr int firstViewCommand = 23, lastViewCommand = 32;

    //==============================================================================
    // Options kept in the settings file (panels/SideBarOptions.cpp).

    /** Brings the toggles and held values in line with the settings file; initial also
        applies the default reference and the sibilant default. */
    void applyGlobalSettings (bool initial);

    /** "Editing Sound on/off": flips the editing-sound state, stores it and hands it to the
        canvas. */
    void togglePreviewEditingSound();

    /** True when the settings file has no "DefaultNoSibilantsPitchShifting", else its value. */
    bool getDefaultNoSibilantsPitchShifting() const;

    /** The handler of "Set Preview-Sound / Auto-Cycle": opens the preview popup below the
        button unless it is on or was closed at most 300 ms ago. */
    void openPreviewAutoCycleChooser();

    /** The preview popup closed: its button goes off and the closing time is kept. */
    void previewChooserClosed();

    /** The two range codes of the preview popup (0 counts as 1); store writes
        "PreviewAutoCycleAdd" as "first,second"; the canvas takes them, and with refresh an
        open popup shows them. */
    void setPreviewAutoCycleRanges (int first, int second, bool store, bool refresh);

    /** The held preview values reach the canvas (the popup changed them). */
    void publishPreviewValues();

    /** The popup of "Set Preview-Sound / Auto-Cycle", which onOpenPreviewChooser opens. */
    std::unique_ptr<PreviewAutoCycleChooser> previewChooser;

    /** The sibilant defaults menu: one custom item, the default toggle set from the
        settings file, which stays open while the toggle is clicked. */
    juce::PopupMenu buildSibilantDefaultsMenu();

    /** Shows the sibilant defaults menu at its arrow button. */
    void showSibilantDefaultsMenu();

    /** Click handlers of the option toggles; store writes the key, false only re-applies. */
    void scrollCursorToggled (bool store, bool scroll);
    void showPitchLinesToggled (bool store);
    void showTrackNameToggled (bool store);
    void showFormantsToggled (bool store);
    void sibilantsEditingModeToggled (bool store);
    void snapCycleToggled (bool store);
    void snapToSemitonesToggled (bool store);
    void drawSnapToSemitonesToggled (bool store);
    void showTooltipsToggled (bool store);

    /** Shows "Snap To Semitones", or "Snap Drawing To Semitones" in the Pitch Drawing mode. */
    void applyEditMode (int mode);

    /** The brightness slider's value reaches the looks; store writes "GuiBrightness". */
    void applyBrightness (bool store);

    /** The brightness slider's value text: "0 %", "+12 %", "-7 %". */
    static juce::String formatBrightness (double value);

    /** Splits a "PreviewAutoCycleAdd" text into its two numbers; false with fewer than two. */
    static bool parseAutoCycleAdd (const juce::String& text, int& first, int& second);

    //==============================================================================
    // Time, tempo, beat, grid and reference (panels/SideBarTime.cpp).

    /** Shows the tempo and beat controls for the host's tempo or the document's own. */
    void updateTempoControls (bool notify, bool store);
    /** Pushes tempo, beat, grid and the time display into the canvas. */
    void applyTempoSettings (bool notify, bool store);
    /** Reads the musical settings of the host project. */
    void loadProjectProperties (bool notify);
    /** Moves every pitch to the reference field's frequency. */
    void applyReferenceFrequency (bool store);
    /** The "DefaultReferenceFrequency" setting, 400 to 500, 440 when missing. */
    int getDefaultReferenceFrequency() const;
    /** Shows the tempo in the tempo field. */
    void setTempoText (double beatsPerMinute);
    /** True in a plug-in while "Use DAW Tempo / Beat" is on. */
    bool isUsingHostTempo() const;
    /** The beat field's time signature (numerator, denominator). */
    std::pair<int, int> parseTimeSignature() const;
    /** The tempo field's tempo: 120 below 0.1, at most the grid's limit. */
    double getTempoFromText() const;
    /** Opens the beat menu at its button; beatMenuChosen applies an item. */
    void showBeatMenu();
    void beatMenuChosen (int itemId);
    /** The reference menu: store the field as default (1), the default (2), 430 to 450 Hz. */
    juce::PopupMenu buildReferenceMenu();
    /** Opens the reference menu at its button; referenceMenuChosen applies an item. */
    void showReferenceMenu();
    void referenceMenuChosen (int itemId);

    //==============================================================================
    // Key and scale (panels/SideBarScale.cpp).

    /** Fills the key box in the document's note-name style. */
    void fillScaleComboBox();
    /** Pushes the key and scale into the canvas. */
    void applyScale (bool notify, bool store);
    /** The boxes' key index and scale index, both -1 unless both show more than "-". */
    std::pair<int, int> getSelectedScale() const;
    /** Shows a key and scale on the canvas without choosing it (-2: the box's own; -1
        restores). */
    void previewScale (int keyIndex, int scaleIndex);
    /** Shows the side bar's own key and scale on the canvas again. */
    void restoreScalePreview();
    /** Refills the double-click snap box with the items that apply now. */
    void fillDoubleClickSnapCombo();
    /** The result of the key or scale box's popup. */
    void scaleBoxChosen (int result);
    /** The handler of "Show Detected Scales": opens the candidates' popup below the button
        unless it is open or closed at most 300 ms ago. */
    void openDetectedScalesChooser();

    //==============================================================================
    // MIDI reference (panels/SideBarMidiReference.cpp).

    /** Shows a time offset of bar and beat in its field. */
    void setTimeOffsetText (int bar, int beat);
    /** Enables the MIDI reference controls for the loaded reference. */
    void updateMidiReferenceControls();
    /** "Open" asks for a MIDI file and loads it; "Remove" empties the reference. */
    void openMidiReferenceFile();
    /** Loads a MIDI file as the reference; a file that cannot be read shows an error and
        keeps the reference as it was (false). */
    bool loadMidiReference (const juce::File& file);
    /** Takes the reference's tempo and time signature for the project. */
    void useMidiReferenceTempo();
    /** Reads the time offset field, limited to the grid's beats. */
    void applyTimeOffsetText();
    /** The time offset in seconds of its bar and beat. */
    void updateBeatPositionSeconds();
    /** True while a MIDI file is loaded. */
    bool isMidiReferenceLoaded() const;
    /** The reference's tracks, chosen track, offset and transposition for the document. */
    MidiReferenceLookup getMidiReferenceLookup() const;
    /** Asks for the MIDI file; null uses the desktop's chooser. */
    PathChooser* midiFileChooser = nullptr;

    //==============================================================================
    // Background track (panels/SideBarBackground.cpp).

    /** The background button's click: runs toggleBackgroundFile on a later message, once
        the click is over; nothing when the side bar is gone by then. */
    void openBackgroundTrack();
    /** "Open" asks for a file and makes it the document's background; "Remove" stops and
        removes the background. A file that cannot be read shows "Error" and leaves the
        background, the label and the button as they were. */
    void toggleBackgroundFile();
    /** Asks for the background file; null uses the desktop's chooser. */
    PathChooser* backgroundFileChooser = nullptr;

    //==============================================================================
    // Main voice (panels/SideBarMainVoice.cpp).

    /** A finished drag of a main-voice slider: one undo step from its last committed value. */
    void mainVoiceSliderChanged (juce::Slider& slider);
    /** Undo or redo set a main-voice value: its slider and last committed value follow. */
    void mainVoiceValueRestored (int type, float value);

    //==============================================================================
    // The block in a saved document (panels/SideBarState.cpp).

    /** Writes the 30 rows of the side bar's block. */
    void writeToStream (juce::OutputStream& stream);

    /** Reads a block of the given document-state version (1 or 2) and applies it. False when
        the block ends early or a count cannot fit the bytes left: the rows read so far stay
        applied, nothing further is read. */
    bool readFromStream (juce::InputStream& stream, int version);

    //==============================================================================
    /** Read by the document's rendering and view code. */
    float getMainVoiceValue (int index) const;
    bool isNoSibilantsPitchShiftingOn() const   { return noSibilantsToggle.getToggleState(); }
    bool isBeatsViewOn() const                  { return beatsToggle.getToggleState(); }
    int getDoubleClickSnapId() const            { return doubleClickSnapBox.getSelectedId(); }
    bool areTooltipsShown() const               { return showTooltipsToggle.getToggleState(); }

    //==============================================================================
    MainComponent& document;
    TrackPanel& canvas;
    juce::PropertiesFile* const settings;

    // Detected key and scale.
    int detectedKeyIndex = 0, detectedScaleIndex = 0;
    std::vector<ScaleCandidate> detectedScales;

    // The MIDI reference and its time offset.
    MidiSequenceData midiReference;
    int timeOffsetBar = 1, timeOffsetBeat = 1;
    float timeOffsetSeconds = 0.0f;

    // Looks of the controls.
    SideBarSliderLookAndFeel sliderLookAndFeel;
    SideBarButtonLookAndFeel buttonLookAndFeel { 0 };
    ComboBoxLookAndFeel comboBoxLookAndFeel;
    PopupMenuLookAndFeel popupMenuLookAndFeel { 0 };

    // Time.
    juce::Label timeTitle;
    juce::ToggleButton beatsToggle { "Beats" }, timeToggle { "Time" };
    juce::Label beatLabel, beatField;
    VoicePitchSelectButton beatMenuButton { 0 };
    juce::StringArray beatTexts;
    juce::PopupMenu beatMenu;
    juce::Label tempoField, tempoLabel;
    juce::ToggleButton useHostTempoToggle { "Use DAW Tempo / Beat" };
    juce::Label gridLabel;
    juce::ComboBox gridBox;
    juce::ToggleButton snapCycleToggle { "Snap Cycle" };

    // Pitch.
    juce::Label pitchTitle;
    juce::ToggleButton chromaticToggle { "Chromatic" }, scaleToggle { "Scale" };
    juce::Label referenceLabel, referenceField;
    VoicePitchSelectButton referenceMenuButton { 0 };
    ScaleComboBox keyBox, scaleBox;
    LabelButton showDetectedScalesButton { 1 };
    juce::ToggleButton showScaleColorsToggle { "Show Scale Colors" };
    juce::ToggleButton snapToSemitonesToggle { "Snap To Semitones" };
    juce::ToggleButton drawSnapToSemitonesToggle { "Snap Drawing To Semitones" };
    juce::Label doubleClickSnapLabel;
    juce::ComboBox doubleClickSnapBox;

    // Main voice: pitch, formants, volume, pan.
    static constexpr int mainVoiceCount = 4;
    juce::Label mainVoiceTitle;
    std::array<juce::Label, mainVoiceCount> mainVoiceLabels;
    std::array<MouseGestureSlider, mainVoiceCount> mainVoiceSliders;

    // Options.
    juce::Label brightnessLabel;
    juce::Slider brightnessSlider;
    LabelButton uiScaleButton { 2 }, previewAutoCycleButton { 2 };
    juce::ToggleButton sibilantsEditingToggle { "Sibilants Editing" };
    juce::ToggleButton noSibilantsToggle { "No Sibilants Pitch-Shifting" };
    VoicePitchSelectButton sibilantDefaultsButton { 1 };
    juce::ToggleButton sibilantDefaultToggle { "No Sibiliants Pitch-Shifting for New Tracks/Projects" };
    juce::ToggleButton showFormantsToggle { "Show Formants" }, followCursorToggle { "Follow Cursor" };
    juce::ToggleButton followHostSelectionToggle { "Scroll To DAW Clip Selection" };
    juce::ToggleButton followHostZoomToggle { "Follow DAW Zoom" };
    juce::ToggleButton showTrackNameToggle { "Show Track Name" };
    juce::ToggleButton showPitchLinesToggle { "Show Pitch Lines" };
    juce::ToggleButton showTooltipsToggle { "Show Tooltips" };
    juce::ToggleButton mouseEnterFocusToggle { "Keyboard Focus On Mouse Enter" };
    LabelButton shortcutsButton { 2 }, transferFilesButton { 2 };

    // Background track (standalone).
    juce::Label backgroundTitle, backgroundFileLabel;
    LabelButton backgroundOpenButton { 1 };
    juce::Label backgroundPanLabel;
    juce::Slider backgroundPanSlider;

    // MIDI reference.
    juce::Label midiTitle, midiFileLabel;
    LabelButton midiOpenButton { 1 };
    juce::Label midiTrackLabel;
    juce::ComboBox midiTrackBox;
    juce::ToggleButton showMidiReferenceToggle { "Show Midi Reference" };
    juce::Label transposeLabel;
    juce::Slider transposeSlider;
    juce::Label timeOffsetLabel, timeOffsetField;
    LabelButton midiTempoButton { 0 };

    // The host's tempo as last reported.
    double hostTempo = 120.0;
    int hostNumerator = 4, hostDenominator = 4;

    // Preview and auto-cycle values of this document.
    int previewMode = 1, autoCycleMode = 0, previewEditingMode = 1;
    int autoCycleAddFirst = 1, autoCycleAddSecond = -2;
    bool previewEditingSound = false;

    /** Milliseconds at which the detected-scales popup and the preview popup last closed. */
    juce::int64 detectedScalesClosedMs = 0, previewChooserClosedMs = 0;
    /** The clock of the detected-scales popup's closing time. */
    MillisecondClock* popupClock = &getSystemMillisecondClock();
    /** The popup of "Show Detected Scales". */
    DetectedScalesChooser detectedScalesChooser { *this };

    /** The main-voice sliders' last committed values: pitch, formants, volume, pan. */
    std::array<float, mainVoiceCount> lastMainVoiceValues { 0.0f, 0.0f, 100.0f, 0.0f };

    /** What opens the preview popup (which calls previewChooserClosed when it closes). */
    std::function<void()> onOpenPreviewChooser;
    /** Told after the preview values changed, for an open preview popup. */
    std::function<void()> onPreviewSettingsChanged;
    /** Opens the GUI-scale menu at the button. */
    std::function<void (juce::Component& button)> onShowGuiScaleMenu;
    /** Open the keyboard-shortcuts and transfer-files panels. */
    std::function<void()> onShowShortcutsPanel, onShowTransferFilesPanel;

private:
    void setUpControls();
    void addChildrenForKind();
    void connectOptionHandlers();
    void connectSectionHandlers();
    void connectTimeHandlers();
    void connectScaleHandlers();
    void connectMainVoiceHandlers();
    void connectMidiReferenceHandlers();
    void connectBackgroundHandlers();
    void writeMainVoiceValue (int index);
    void showMidiReferenceOnCanvas();
    juce::ToggleButton* findCommandToggle (int commandID);
    void storeBool (const char* key, bool value);
    void pushPreviewSettings();
    void rebuildCommandTable();
    bool showsFollowHostZoom() const;

    Kind kind;
    /** Which of "Follow DAW Zoom" a host track shows. */
    bool followHostZoomShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideBar)
};

} // namespace kaloret
