#pragma once

#include "look/CrossFaderLookAndFeel.h"
#include "look/LassoLookAndFeel.h"
#include "look/MagZoomSliderLookAndFeel.h"
#include "look/OvertoneMagSliderLookAndFeel.h"
#include "look/PopupMenuLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"
#include "look/ZoomSliderLookAndFeel.h"
#include "look/buttons/AutoPitchCorrectButton.h"
#include "look/buttons/AutoTimeCorrectButton.h"
#include "look/buttons/MagSwitchButton.h"
#include "look/buttons/OverviewButton.h"
#include "look/buttons/VerticalZoomButton.h"
#include "look/buttons/ViewOrderButton.h"
#include "model/UndoRange.h"
#include "panels/EditControlBar.h"
#include "panels/HarmonizerControlBar.h"
#include "platform/MillisecondClock.h"
#include "view/AutoZoomOptions.h"
#include "view/ViewConstants.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

class EditModel;
class MainComponent;
class TrackPanelOverlayLayout;

//==============================================================================
/** The editing canvas of one document: a component as large as the whole time line by the
    whole pitch range at the current zoom, shown and scrolled by the track viewport. Its zoom
    sliders and buttons stay fixed in the visible area.

    Time t lies at x = t * pixelsPerSecond; pitch v's row centre at
    y = height - (v - minPitch + 0.5) * pixelsPerSemitone (CanvasCoordinates). The zoom state
    is the three slider values; the scales and the size follow from them. Message thread
    only: other threads reach a canvas through runUpdateOnMessageThread.

    Owned by its document, which builds it first among its views and must outlive it.
*/
class TrackPanel : public juce::Component,
                   public juce::MultiTimer,
                   public juce::SettableTooltipClient,
                   public juce::ChangeListener
{
public:
    /** Builds the canvas of a document, shown by the viewport, reading the settings file
        (which may be null: nothing is then read or stored). */
    TrackPanel (MainComponent* document, EditModel* editModel, juce::Viewport* viewport, juce::PropertiesFile* settings);

    /** Stops listening to the settings file. */
    ~TrackPanel() override;

    //==============================================================================
    /** Refreshes the document's canvas (updateTrackChooserButton): at once on the message
        thread, else posted there; a posted refresh whose document is gone does nothing. */
    static void runUpdateOnMessageThread (MainComponent& document);

    /** Shows the track-switcher button where the document's project has tracks to switch
        to, then recomputes the time line's length and the canvas's size and repaints: the
        refresh after documents or host tracks changed. */
    void updateTrackChooserButton();

    //==============================================================================
    /** Reads the canvas's view settings; a key that is missing leaves its value alone. */
    void readViewSettings();

    /** The indices of the vertical auto-zoom options that are on, as stored ("0,3,7"). */
    juce::String getVerticalAutoZoomOptions() const;

    /** Switches each option on exactly when the stored text lists it, without notification. */
    void applyVerticalAutoZoomOptions (const juce::String& text);

    /** True when the vertical auto-zoom option of that index is on. */
    bool isAutoZoomOptionOn (int option) const;

    //==============================================================================
    /** Places the controls that stay fixed in the visible area. */
    void layoutOverlayControls();

    /** Places the bar of the drawing and timing modes at the top of the visible area. The
        bar itself comes with the edit modes' tools. */
    void updateModeOverlayButton();

    /** Places the harmony bar in the harmony mode. The bar itself comes with the harmony
        tool. */
    void updateHarmonyControlBar();

    //==============================================================================
    /** Reads the three sliders into the scales, resizes the canvas and, unless keepPosition,
        moves it so that the anchor keeps its place: the centre of the visible area, or with
        useMouse the last pointer position. */
    void applyZoom (bool keepPosition, bool useMouse);

    /** Recomputes the smallest scales, the amplitude curve's scale and the canvas's size. */
    void updateSize();

    /** Recomputes the time line's length from the latest clip end of this document and the
        documents shown with it. */
    void updateTimelineLength();

    /** Zooms so that start .. min(end, time line's end) fills the visible width and scrolls
        start to the left edge; nothing when the range is empty or shorter than the
        smallest zoom can show. */
    void zoomToTimeRange (double start, double end);

    /** Fits notes into the view, horizontally and or vertically: the selected notes, or with
        allOfClips every note whose placement id is in the set. */
    void zoomToNotes (bool allOfClips, bool horizontal, bool vertical, const std::set<int>& ids);

    /** Fits the pitches visible in the current time range into the visible height and
        centres them; nothing while a mouse button is held over the canvas or nothing
        voiced is visible. */
    void autoZoomVertically();

    /** autoZoomVertically when the option of that index is on. */
    void autoZoomIfToggled (int option);

    /** Scrolls a time to the left edge or the centre and, with centreOnPitch, the mean
        pitch of all notes to the vertical centre. */
    void scrollToTime (double seconds, bool centre, bool centreOnPitch);

    /** Brings a range into view (centred when none of it shows) and, with its showPitch, the
        pitch curve at its middle when none of it is visible. */
    void scrollToShowRange (const UndoRange& range);

    /** Moves the play cursor: follows it when following is on, repaints what it crossed and
        tells the listeners of viewChangedBroadcaster. Its own value, or one that is not a
        number, changes nothing. */
    void setPlayCursor (float seconds);

    /** Moves the preview cursor (-1: none), repainting the previewed notes it touches. */
    void setPreviewCursor (float seconds);

    /** The refresh after clips were added, removed or replaced: the time line, the zoom
        limits and, once per canvas with fitAmplitude, the amplitude zoom fitted to the
        notes; the selection is emptied unless keepSelection. */
    void refreshAfterModelChange (bool keepHorizontalZoom, bool fitAmplitude, bool keepSelection);

    /** Starts the ten steps of the keyboard zoom: in or out, in time and or in pitch. */
    void startZoomAnimation (bool zoomIn, bool zoomTime, bool zoomPitch);

    /** The lowest and highest working pitch of the voiced frames in the visible seconds,
        over this document's placements and those of the documents shown with it; the first
        is not below the second when there is none. */
    std::pair<float, float> getVisiblePitchRange() const;

    //==============================================================================
    /** Switches the edit mode (temporarily for the Notes +/- key): hover and handles are
        dropped, the mode's buttons show, and modes other than 0, 1 and 4 empty the
        selection. */
    void setEditMode (int mode, bool temporary);

    /** Chooses line or note drawing and how pitches are coloured, recomputing every note's
        colour. */
    void setDisplayOption (bool lineModeOn, bool relativeToNote);

    /** Draws the MIDI notes in front while the key is held. */
    void setMidiNotesToFront (bool inFront);

    /** Makes the lowest active placement current when the current one is not active. */
    void validateCurrentClip();

    /** Fills the note display arrays from the edit model. The note-box table comes with its
        own part; until then the arrays stay as they are. */
    void rebuildNoteBoxes();

    //==============================================================================
    /** The visible area's size, as the track viewport shows it. */
    int getVisibleWidth() const;
    int getVisibleHeight() const;

    /** The seconds the visible area shows, from the left edge to the right one. */
    std::pair<double, double> getVisibleTimeRange() const;

    //==============================================================================
    void moved() override;
    void parentSizeChanged() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void timerCallback (int timerId) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The normal cursor, or the dragging hand while the view is dragged. */
    void updateMouseCursor();

    //==============================================================================
    // Looks, which outlive the controls that use them.
    ZoomSliderLookAndFeel zoomSliderLookAndFeel;
    MagZoomSliderLookAndFeel magZoomSliderLookAndFeel;
    OvertoneMagSliderLookAndFeel overtoneMagSliderLookAndFeel;
    LassoLookAndFeel lassoLookAndFeel;
    CrossFaderLookAndFeel crossFaderLookAndFeel;
    PopupMenuLookAndFeel popupMenuLookAndFeel { 0 };
    SideBarButtonLookAndFeel sideBarButtonLookAndFeel { 0 };

    // The controls that stay in the visible area.
    juce::Slider verticalZoomSlider, horizontalZoomSlider, amplitudeZoomSlider;
    juce::Slider overtoneMagSlider, crossFaderSlider;
    VerticalZoomButton verticalAutoZoomButton;
    /** The content of the auto-zoom options pop-up, its label and its option toggles. */
    juce::Component autoZoomOptionsPanel;
    juce::Label autoZoomOptionsLabel;
    std::array<juce::ToggleButton, viewconstants::autoZoomOptionCount> autoZoomOptionToggles;
    std::vector<juce::ToggleButton*> autoZoomOptions;
    AutoPitchCorrectButton autoPitchCorrectButton;
    AutoTimeCorrectButton autoTimeCorrectButton;
    /** Shown in edit mode 5; never a child of the canvas. */
    MagSwitchButton magSwitchButton;
    OverviewButton overviewButton;
    ViewOrderButton clipOrderButton;
    juce::PopupMenu clipOrderMenu;
    /** The floating bars of the Pitch Drawing and Timing modes and of the Harmony mode. */
    EditControlBar editControlBar { *this };
    HarmonizerControlBar harmonyControlBar { *this };

    MainComponent* document = nullptr;
    EditModel* editModel = nullptr;
    juce::Viewport* viewport = nullptr;
    juce::PropertiesFile* settings = nullptr;

    /** Tells the time ruler of requested marker positions, cycle ranges and tempo changes. */
    juce::ChangeBroadcaster transportRequestBroadcaster;
    /** Sent after note edits. */
    juce::ChangeBroadcaster editBroadcaster;
    /** Sent when zoom, size, time-line length, play cursor or amplitude scale change, each
        time after viewChanged was set; the overview listens. */
    juce::ChangeBroadcaster viewChangedBroadcaster;

    // View geometry.
    int minPitch = viewconstants::minPitch;
    int maxPitch = viewconstants::maxPitch;
    float minPixelsPerSemitone = viewconstants::initialMinPixelsPerSemitone;
    float maxPixelsPerSemitone = viewconstants::maxPixelsPerSemitone;
    float pixelsPerSemitone = viewconstants::initialPixelsPerSemitone;
    float minPixelsPerSecond = viewconstants::initialMinPixelsPerSecond;
    float maxPixelsPerSecond = viewconstants::maxPixelsPerSecond;
    float pixelsPerSecond = viewconstants::initialPixelsPerSecond;
    float timelineLength = viewconstants::emptyTimelineLength;
    float timelineEndMargin = viewconstants::timelineEndMargin;
    float noteAmplitudeScale = viewconstants::initialNoteAmplitudeScale;
    float amplitudeCurveScale = viewconstants::initialAmplitudeCurveScale;
    float noteButtonSize = viewconstants::noteButtonSize;
    float handleBandHeight = viewconstants::handleBandHeight;
    float handleGap = viewconstants::handleGap;

    // Note display arrays, parallel, by box index.
    std::vector<juce::Rectangle<int>> noteBoxes;
    juce::Rectangle<int> hoverArea;
    std::vector<int> boxClipIds, boxNoteIndices, boxPlacementIds;
    std::vector<std::pair<int, int>> boxFrameRanges;
    std::vector<bool> boxHiddenBits;
    std::map<int, std::vector<int>> placementBoxIndices;
    std::vector<juce::Rectangle<float>> handleRects;

    // Pointer and tool state.
    int currentPlacement = 0;
    int hoveredNote = -1, hoveredColumnBoxIndex = -1, draggedBoxIndex = -1, menuBoxIndex = -1;
    juce::Point<int> lastMousePosition;
    /** 0 Pitch / Amplitude, 1 Timing, 2 Pitch Drawing, 3 Temporary Note, 4 Notes +/-, 5 the
        overtones, 6 Harmony. */
    int editMode = 0;
    /** The mode was entered only while its key is held. */
    bool temporaryEditMode = false;
    int hoveredHandle = -1, draggedHandle = -1;
    int hoveredBoundary = -1;
    bool temporaryNoteActive = false;
    int mergeCandidate = -1;
    /** The harmony row the Harmony tool edits, and its colour. */
    int harmonyRow = 0;
    juce::Colour harmonyColour { viewconstants::firstHarmonyColour };
    /** The live value label of a drag, and its font. */
    juce::String valueLabel;
    juce::Font labelFont;

    // Time markers, seconds.
    float playCursorTime = 0.0f;
    float previewCursorTime = -1.0f;
    std::pair<float, float> hoverRange { -1.0f, -1.0f };
    float hoverTime = -1.0f;
    float markerRequestTime = -1.0f;

    // Display flags.
    bool lineMode = false;
    bool colourRelativeToNote = true;
    bool sibilantsEditing = false;
    bool showFormants = false;
    bool scaleHighlightOn = false;

    juce::SelectedItemSet<int> selectedNotes;
    juce::LassoComponent<int> lasso;

    // Gesture state.
    /** The nearest semitone of a note dragged by its pitch handle, -1 when none. */
    int dragPitchRow = -1;
    /** The modifiers saved for a delayed click selection. */
    juce::ModifierKeys mouseDownModifiers;
    /** A mouse gesture edits; commands that must not run meanwhile wait. */
    bool editGestureActive = false;

    // The tempo grid, as the side bar's tempo controls set it.
    bool showTempoGrid = true;
    int beatsPerBar = 4, beatUnit = 4, gridType = 1;
    /** The tempo the grid is built from, beats per minute. */
    double tempo = 120.0;
    bool useHostTempo = true;

    // The scale highlight: the highlighted pitches as MIDI note numbers and a name per pitch
    // of the canvas's range.
    std::set<int> scaleHighlightNotes;
    std::vector<juce::String> scaleHighlightNames;
    /** A periodic Hann window of 48 points that shades the notes. */
    std::vector<float> noteShadingWindow;

    // View flags.
    bool followCursor = false;
    bool followCursorForwardOnly = false;
    bool snapCycle = false;
    bool viewChanged = false;
    bool referenceToFront = false;
    bool midiNotesToFront = false;
    bool viewDragKeyHeld = false;
    bool viewDragActive = false;

    // Settings-driven flags.
    bool doubleClickPreviewSound = false;
    bool timingModeHidePitchTrack = false;
    bool timingModeNoNoteColors = false;
    bool drawingSineModeShowOriginalPitchTrack = true;
    bool previewByKey = false;
    int previewStartBox = -1;
    bool amplitudeFitted = false;

    // Timing and preview state.
    /** When the canvas last moved, on clock, ms. */
    double lastMoveTimeMs = 0.0;
    int previewPlacementId = -1, previewFirstBox = -1, previewLastBox = -1;
    float lastMaxAmplitude = -1.0f;
    /** The document is bypassed and the canvas shows the unedited notes. */
    bool bypassDisplay = false;

    // The keyboard zoom animation.
    int zoomAnimationTicks = 0;
    bool zoomAnimationIn = false, zoomAnimateTime = false, zoomAnimatePitch = false;
    bool zoomToMousePosition = false;

    /** The clock of lastMoveTimeMs; tests set their own. */
    MillisecondClock* clock = &getSystemMillisecondClock();

private:
    TrackPanelOverlayLayout computeOverlayLayout() const;
    void updateMinimumScales();
    void setUpSliders (bool standalone);
    void setUpButtons();
    void storeAutoZoomOptions();
    double millisecondsSinceMove() const;
    void sendViewChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackPanel)
};

} // namespace kaloret
