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
#include "look/buttons/TrackChooserButton.h"
#include "look/buttons/VerticalZoomButton.h"
#include "look/buttons/ViewOrderButton.h"
#include "model/Note.h"
#include "model/SelectionMap.h"
#include "model/TimeGrid.h"
#include "model/UndoRange.h"
#include "panels/AutoPitchCorrectPanel.h"
#include "panels/AutoTimeCorrectPanel.h"
#include "panels/EditControlBar.h"
#include "panels/HarmonizerControlBar.h"
#include "platform/MillisecondClock.h"
#include "view/AutoZoomOptions.h"
#include "view/CorrectionLink.h"
#include "view/PreviewRange.h"
#include "view/DrawingPoint.h"
#include "view/PenStroke.h"
#include "view/ViewConstants.h"
#include "view/NoteRenderer.h"
#include "view/ReferenceTracksLayer.h"
#include "view/VisibleRange.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

class EditModel;
class MainComponent;
class NoteModel;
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
                   public juce::ChangeListener,
                   public juce::LassoSource<int>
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

    /** Takes the host track's name and colour for the name tab, shows the track-switcher
        button where the document's project has tracks to switch to, then recomputes the
        time line's length and the canvas's size and repaints: the refresh after documents
        or host tracks changed. */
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
    /** The follow step of a play cursor moving from previous to seconds. */
    void followPlayCursor (float previous, float seconds);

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

    /** Follows the play cursor where it stands, as a move to it would, when the view changed
        size under it (the plug-in window was resized). */
    void followPlayCursorAgain();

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
    // The note-box table, the handles, preview ranges and the grid.

    /** The box of a note of a placement: x from its first frame's time, at least 1 px wide,
        centred on its pitch and as high as its loudest frame. frames limits the note's frames
        ({-1, ...}: its own); unedited uses the analysed level and the plain frame times. The
        model may be another document's; a missing placement or note model gives an empty box. */
    juce::Rectangle<int> getNoteBox (int placementId, const Note& note, const EditModel* model,
                                     std::pair<int, int> frames = { -1, -1 }, bool unedited = false) const;

    /** Recomputes one row's box, frame range and end boundary in every placement of its clip
        (-1: the temporary note), then the hover area and handles. */
    void updateItemGeometry (int boxIndex);

    /** updateItemGeometry for each box of the set and, with sameClip, every box of box's clip. */
    void updateGeometryOfItems (const std::set<int>& boxIds, int box, bool sameClip);

    /** Recomputes hoverArea around the hovered note's box; empty without one. */
    void updateHoverArea();

    /** The first uncovered box whose horizontal extent holds x (edges included), or -1. */
    int findNoteBoxAtX (int x) const;

    /** Rebuilds handleRects around hoverArea; compact keeps only the buttons, moved up. */
    void layoutNoteHandles (bool compact);

    /** Forgets the hovered note, column, preview start and boundary; repaints. */
    void clearHover();

    /** Drops the highlighted range, if any. */
    void clearHighlightRange();

    /** What a note preview of the boxes firstBox .. lastBox (frames startFrame .. endFrame of
        the placement) plays, widened by the preview mode (forPreview) or the editing-preview
        mode. */
    PreviewRange extendPreviewRange (int firstBox, int lastBox, int startFrame, int endFrame, int placementId,
                                     bool forPreview) const;

    /** The range the auto cycle would set, seconds; {3.4028235e38, 0} for none. */
    std::pair<float, float> computeAutoCycleRange() const;

    /** Highlights the auto-cycle range, when there is one, and asks the time ruler for it. */
    void setHighlightFromAutoCycle();

    /** start .. end widened outward to the grid lines (bars: to bar starts); {0, 0} outside
        the grid. */
    std::pair<float, float> snapRangeToGrid (float start, float end, bool bars) const;

    /** The bar and beat grid of the whole time line, with the grid times of gridType. */
    TimeGrid buildTimeGrid() const;

    // What the undo history popup shows of the canvas (view/TrackPanelHistory.cpp).

    /** "bar.beat" of a time on the grid, both from 1 (the beat as two digits with 10 or more
        beats in the bar); the bar and beat at or before the time; "" outside the grid. */
    static juce::String getBarBeatTextAt (float time, const TimeGrid& grid);

    /** The bytes the undo history holds: 36 per record plus 4 per value, and in the Pitch
        Drawing mode 24 per point of every pending stroke. 64 bits: a long history passes
        2 GiB. */
    juce::int64 getHistoryMemoryUsage() const;

    /** Draws the hover time line or shades what lies outside the highlighted range. */
    void paintTimeHighlight (juce::Graphics& g);

    /** Brings a placement to the front of the clip order and drops covered boxes from the
        selection. */
    void bringClipToFront (int placementId, bool publish);

    /** Rebuilds every box and places the overlay controls again. */
    void rebuildAllClips();

    /** Re-derives the mode's edit state after an edit, undo or mode change. */
    void refreshEditState();

    /** refreshEditState, then empties the undo history. */
    void clearEditContextAndRefresh();

    /** Commits the pending pitch drawing of the Pitch Drawing mode. */
    void applyPendingDrawing();

    /** The selected notes by placement id. */
    std::map<int, std::set<int>> buildPlacementNoteMap() const;

    /** "Delete Notes": cuts the selected notes' time out of their placements. */
    void deleteSelectedNotes();

    /** Beat `beat` of bar `bar` (from 1) in the panel's grid: {index into the beat times,
        beat}, the index -1 when there is no such beat. */
    std::pair<int, int> findBeatIndex (int bar, int beat) const;

    /** The lowest and highest pitch of the notes voiced between their fades;
        {3.4028235e38, 1.1754944e-38} when there is none. */
    std::pair<float, float> getNotePitchRange() const;

    /** Switches "Show Scale Colors" and repaints. */
    void setShowScaleColors (int flag);

    /** Called when a setting of the canvas's look changes so that cached note pictures go;
        set by the layer that keeps them. */
    std::function<void()> onNoteColoursChanged;

    // Note boundaries of the Timing mode, parallel, by boundary index: the time (-1 beyond the
    // placement's end), clip, note (-1 for a placement's start), placement, the box before it
    // and whether it is covered.
    std::vector<float> boundaryTimes;
    std::vector<int> boundaryClipIds, boundaryNoteIndices, boundaryPlacementIds, boundaryBoxBefore;
    std::vector<bool> boundaryMaskedBits;
    /** Per placement id: the boundary index of each note of its clip, -1 outside it. */
    std::map<int, std::vector<int>> placementBoundaryIndices;

    /** "Show Scale Colors": notes take the scale's colours. */
    int showScaleColors = 0;
    /** The auto pitch or timing correction panel shows; hover and note commands wait. */
    bool correctionPanelVisible = false;

    //==============================================================================
    // Automatic pitch and timing correction and the scale highlight
    // (view/TrackPanelCorrections.cpp).

    /** Corrects the pitch of the selected notes (with allWhenNoSelection and no selection:
        every note) toward the nearest semitone, the side bar's scale or the MIDI reference.
        Deviations are semitones from the nearest semitone, minLength seconds, amount 0..1.
        Without apply it previews and, with maskUnaffected, leaves the boxes that do not pass
        in correctionMask; with apply it records one undo step under placementId. Returns
        {notes that passed (0 with apply), notes considered}. */
    std::pair<int, int> computeAutoPitchCorrection (float minDeviation, float maxDeviation, float minLength, float amount,
                                                    bool allWhenNoSelection, bool snapToScale, bool snapToMidiReference,
                                                    int placementId, bool apply, bool maskUnaffected);

    /** Moves the onsets of the selected notes (or of every note) toward the lines of the
        canvas's grid, or with useMidiOnsets toward the MIDI reference's onsets. Deviations are
        fractions of half the target spacing, amount 0..1; apply records one undo step.
        Every considered clip's working timing starts again from its committed timing.
        Returns {notes that passed, notes considered}. */
    std::pair<int, int> computeAutoTimingCorrection (float minDeviation, float maxDeviation, float amount,
                                                     bool useMidiOnsets, bool apply, bool maskUnaffected);

    /** The clips of a set of boxes: clip id to {placement id of its first box, its note indices}. */
    std::map<int, std::pair<int, std::set<int>>> groupBoxesByClip (const std::set<int>& boxes) const;

    /** Highlights the notes of a scale (a negative key or scale clears it); the pitch ruler,
        the overview and the pitch dialog's "Snap To Scale" follow. */
    void setScaleHighlight (int keyCode, int scaleIndex);

    /** Enables the corrections' MIDI reference targets while the document has a reference;
        disabling also switches them off. An open dialog previews again. */
    void setAutoCorrectEnabled (bool enabled);

    /** Opens the pitch dialog for the selection, at the top right of the visible area. */
    void showAutoPitchCorrectPanel();

    /** Opens the timing dialog for the selection and the canvas's grid. */
    void showAutoTimeCorrectPanel();

    /** "Show Auto Pitch/Time Correct": in the Pitch / Amplitude mode opens the pitch dialog,
        or cancels it when it shows; in the Timing mode the same with the timing dialog;
        nothing in other modes. True when a dialog opened or closed. */
    bool toggleAutoCorrectionPanel();

    /** Cancels whichever correction dialog shows, so that the committed notes show again:
        before a mode change, an undo or redo, and a loaded document state. */
    void cancelCorrectionDialogs();

    /** Places the visible correction dialog 6 pixels inside the visible area's top right. */
    void placeCorrectionPanel();

    /** A double-click's correction of the selection at full strength, snapping as the side
        bar's "Double Click Snap" says, recorded under the placement. */
    void correctAfterDoubleClick (int placementId);

    /** Where the corrections read the side bar and the command table. */
    CorrectionLink correctionLink;
    /** The correction dialogs; children of the canvas only while they show. */
    AutoPitchCorrectPanel autoPitchCorrectPanel { *this };
    AutoTimeCorrectPanel autoTimeCorrectPanel { *this };

    //==============================================================================
    // Hover, mouse gestures, the Pitch / Amplitude tool and selection.

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The uncovered boxes that meet the lasso's area, in table order. */
    void findLassoItemsInArea (juce::Array<int>& items, const juce::Rectangle<int>& area) override;
    /** The note selection. */
    juce::SelectedItemSet<int>& getLassoSelection() override;

    /** The mouse changes nothing: the view is dragged, a correction panel shows, the document
        records a host transfer or is bypassed. */
    bool isInputLocked() const;

    /** The box under a position: the hovered note while the position lies in its area or up
        to 30 px below, else the first uncovered box whose zone (34 px above, 68 px below)
        holds it; -1 for none. */
    int findNoteBoxAt (juce::Point<int> position) const;

    /** The first uncovered box whose zone holds the position, or -1. */
    int findNoteBoxInZone (juce::Point<int> position) const;

    /** Finds the handle under the position; a change sets the tooltip, the button timers and,
        for Fine Pitch, the cent label; repaints. */
    void updateHoveredHandle (juce::Point<float> position);

    /** The hit test of the Timing and Notes +/- modes, with the compact handles. */
    void updateHoveredNote (juce::Point<int> position, bool zoneOnly);

    /** valueLabel = the note's distance from its semitone in cents. */
    void setCentOffsetLabel (const Note& note);

    /** What a preview of the hovered note (with its selected neighbours of the same clip and
        placement) plays; withFallback takes the selection, or the preview key's box, when no
        note is hovered. */
    PreviewRange getPreviewRange (bool withFallback) const;

    /** The note under the pointer's x as a preview range. */
    PreviewRange getPreviewRangeAtMouse() const;

    /** Widens the range, remembers what it previews and plays it (updateOnly: moves the
        running preview's bounds). */
    void startPreview (int firstBox, int lastBox, int startFrame, int endFrame, int placementId, bool updateOnly,
                       bool immediate);

    /** Plays the placement under x from there (a double-click's preview). */
    void previewFromPosition (float x, bool updateOnly);

    /** The clip id to note indices map of a set of boxes. */
    SelectionMap buildSelectionMap (const std::set<int>& boxes) const;

    /** The boxes and their direct neighbours in the table. */
    std::set<int> collectNeighbourBoxes (const std::set<int>& boxes) const;

    /** A drag step of the Pitch / Amplitude tool. */
    void dragInPitchAmplitudeMode (const juce::MouseEvent& event);

    /** Applies the handle's value for dy to the boxes with commit off and shows its label. */
    void updateHandleDrag (const std::set<int>& boxes, float dy, bool shift);

    /** The release of the Pitch / Amplitude tool. */
    void mouseUpInPitchAmplitudeMode (const juce::MouseEvent& event);

    /** Applies the dragged handle's value for dy to the boxes with commit on: one undo step. */
    void commitHandleDrag (const std::set<int>& boxes, float dy, bool shift);

    /** Selects every uncovered box, in the Pitch / Amplitude and Timing modes only. */
    void selectAllNotes();

    //==============================================================================
    // The Timing and Notes +/- tools (view/TrackPanelTiming.cpp) and their layers
    // (view/TrackPanelTimingPaint.cpp).

    /** Timing press: captures the stretch mode on a boundary, starts the lasso elsewhere and,
        when editing previews sound, plays the notes around the boundary. */
    void pressInTimingMode (const juce::MouseEvent& event);

    /** Timing drag step: the lasso, or the hovered boundary moved live once the pointer left
        the press position. */
    void dragInTimingMode (const juce::MouseEvent& event);

    /** Timing release: the note menu, the click toggle, the committed move ("Timing Change")
        or, on a double-click, the snap of the boundary to the nearest grid line. */
    void mouseUpInTimingMode (const juce::MouseEvent& event);

    /** Moves the hovered boundary by shift seconds within its limits, live or with commit as
        one undo step; a snap (snapping) that would need limiting changes nothing. */
    void moveBoundary (bool commit, float shift, const juce::MouseEvent& event, bool snapping);

    /** Plays, while the hovered boundary is pressed, the notes its drag changes: the note
        before it and, for the local drag, the note after it, each with its run of selected
        notes. */
    void previewBoundary();

    /** Notes +/- press: the lasso starts off notes, the pitch curve and merge points. */
    void pressInNotesMode (const juce::MouseEvent& event);

    /** Notes +/- drag step: the lasso. */
    void dragInNotesMode (const juce::MouseEvent& event);

    /** Notes +/- release: merges the candidate with the next note or splits the note at the
        press position, each one undo step that empties the selection. */
    void mouseUpInNotesMode (const juce::MouseEvent& event);

    /** The Timing mode's markers: a line per note boundary, coloured by its distance from
        the grid. */
    void paintTimingMarkers (juce::Graphics&);

    /** The Notes +/- layer: lines where notes meet and the preview of the merge or split a
        click would make. */
    void paintNotesModeLayer (juce::Graphics&);

    /** The closed outline of a note's body over the frames [first, second) of a placement,
        as thick as its loudness; a negative left or right x leaves that side at the frames'
        own times. Empty without frames. */
    juce::Path buildNoteOutline (int placementId, const NoteModel& model, std::pair<int, int> frames,
                                 juce::Rectangle<int> box, float leftX, float rightX) const;

    /** The press on a boundary takes the ripple variant of timing drags. */
    bool rippleDragCaptured = false;
    /** A live boundary move shows that no undo step holds yet. */
    bool timingMoveLive = false;

    /** Steps back the pending drawing of the Pitch Drawing mode, else the document's history
        (lastStep: the final step of a run, which computes what to show); true when the drawing
        stepped. */
    bool undoStep (bool scrollToChange, bool lastStep = true);

    /** Steps the document's history forward, else the pending drawing; true when the drawing
        stepped. */
    bool redoStep (bool scrollToChange, bool lastStep = true);

    /** The shift key's live state, as the document passes it on; repaints. */
    void setShiftHeld (bool held);

    /** Runs the delayed click selection and the button-hover timers; false for other ids. */
    bool handleGestureTimer (int timerId);

    /** Sent when the semitone of a dragged note changes; the note ruler highlights it. */
    juce::ChangeBroadcaster noteChangeBroadcaster;

    /** Opens the note context menu at a position; set by the menu's owner. */
    std::function<void (juce::Point<int>)> onNoteContextMenu;
    /** Corrects the selection's pitch after a double-click inside a note of that placement;
        set by the pitch correction. */
    std::function<void (int placementId)> onDoubleClickCorrection;
    /** The document records a host transfer file; set by the transfer recorder. */
    std::function<bool()> isRecordingTransfer;
    /** Applies the pending drawing after its history stepped; set by the drawing tool. */
    std::function<void()> onDrawingHistoryChanged;

    /** The pending pitch drawing's points and their history (index -1: before the first). */
    std::vector<DrawingPoint> drawingPoints;
    std::vector<std::vector<DrawingPoint>> drawingHistory;
    int drawingHistoryIndex = -1;

    //==============================================================================
    // The Pitch Drawing, Temporary Note and Harmony tools and their layers
    // (view/TrackPanelDrawing.cpp, TrackPanelTemporaryNote.cpp, TrackPanelHarmony.cpp,
    // TrackPanelDrawingPaint.cpp).

    /** Hover in the Pitch Drawing mode: marks the sine points under the pointer. */
    void hoverPitchDrawingMode (juce::Point<int> position);
    /** One drag step of the Pitch Drawing tool: the pen's stroke grows, or a sine point is
        placed or moved; the drawing shows live. */
    void dragPitchDrawing (const juce::MouseEvent& event);
    /** The release of the Pitch Drawing tool: the pen commits its stroke as one undo step; a
        right click deletes the sine point under the pointer. */
    void mouseUpInPitchDrawingMode (const juce::MouseEvent& event);
    /** Writes the pending drawing into the current placement's clip: the pen's stroke, or
        the curve through the sine points (none: the working curves go back). pushHistory
        adds the points to the drawing history. */
    void applyPitchDrawing (bool pushHistory, bool commit);
    /** Places the sine points' hit squares. */
    void layoutDrawingPoints();
    /** Forgets the pending drawing: points, history, segments and the hovered point. */
    void clearPitchDrawing();
    /** Takes a drawing that is still pending out of the curves and forgets it: leaving the
        mode keeps nothing no undo step holds. */
    void discardPendingDrawing();

    /** Hover in the Temporary Note mode: the temporary note's handles, when it exists. */
    void hoverTemporaryNoteMode (const juce::MouseEvent& event);
    /** The press of the Temporary Note tool: chooses the placement under the pointer. */
    void mouseDownInTemporaryNoteMode (const juce::MouseEvent& event);
    /** A drag step of the Temporary Note tool: draws a new span, or drags a handle of the
        temporary note. */
    void dragInTemporaryNoteMode (const juce::MouseEvent& event);
    /** The release of the Temporary Note tool: makes the drawn span the temporary note, or
        commits the handle drag as one undo step. */
    void mouseUpInTemporaryNoteMode (const juce::MouseEvent& event);
    /** Recomputes the temporary note's box, hover area and handles from its clip. */
    void updateTemporaryNoteBox();

    /** A drag step of the Harmony tool: shows the dragged range added to (or cut from) the
        harmony row. */
    void dragInHarmonyMode (const juce::MouseEvent& event);
    /** The release of the Harmony tool: records the dragged range as one undo step. */
    void mouseUpInHarmonyMode (const juce::MouseEvent& event);

    /** What a preview in the Pitch Drawing mode plays: the pending drawing's frames between
        the notes at its ends (none when either end has no note), else the note under the
        pointer. */
    PreviewRange getDrawingPreviewRange() const;
    /** What a preview in the Temporary Note mode plays: the temporary note, else the note
        under the pointer. */
    PreviewRange getTemporaryNotePreviewRange() const;
    /** Previews the pending drawing while the pointer at x lies on the current placement;
        whileDragging moves a running preview's bounds instead of starting one. */
    void previewDrawingUnderMouse (bool whileDragging, float x);

    /** Asks the viewport to scroll toward a point of its content (-1: the middle of its
        width or height), at most 20 px a step. */
    void autoScrollViewport (int x, int y);

    void paintPitchDrawingLayers (juce::Graphics&);
    void paintDrawingPoints (juce::Graphics&);
    void paintTemporaryNoteLayers (juce::Graphics&);
    void paintTemporaryNote (juce::Graphics&);
    void paintHarmonyLayers (juce::Graphics&);

    /** The pen's stroke while it is drawn. */
    PenStroke penStroke;
    /** The frame ranges of the pending drawing in the current placement's clip. */
    std::vector<std::pair<int, int>> drawingFrameRanges;
    int hoveredDrawingPoint = -1;
    /** The temporary note's box, and the pixel span of one being drawn (-1: none). */
    juce::Rectangle<int> temporaryNoteBox;
    int temporaryNoteLeft = -1, temporaryNoteRight = -1;

    // Gesture state of a press.
    bool buttonDown = false, commandAtPress = false, shiftAtPress = false, shiftHeld = false;
    bool pointerInNoteBox = false, lassoActive = false;
    /** The boxes the live steps of the running drag changed, empty when none did. */
    std::set<int> liveStepBoxes;
    /** Notes +/- mode: the pointer lies near the pitch curve. */
    bool nearPitchCurve = false;
    juce::Point<float> pressPosition, lastDragPosition;
    juce::Time pressTime;
    int draggedNote = -1;
    /** The settings a handle drag reads. */
    bool snapToSemitones = true, previewEditingSound = false;
    juce::ComponentDragger viewDragger;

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
    /** "Track Switcher": a child only in the plug-ins, shown while the project has chooser
        rows; its click goes to the nearest TrackChooserOpener among the canvas's parents. */
    TrackChooserButton trackChooserButton;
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

    //==============================================================================
    // Painting (view/TrackPanelPaint.cpp, TrackPanelNotes.cpp, TrackPanelCurves.cpp,
    // TrackPanelHandles.cpp). Painting reads the canvas and the edit model and changes neither.

    /** Draws the canvas: background and grid, clip areas, the layers of the edit mode, then
        the right edge, cursors, recording envelope, track name and quick help. */
    void paint (juce::Graphics&) override;

    /** What the graphics' clip shows of one placement (none: frames 0) of the edit model
        (the canvas's own by default), by nearest frames or, with exactFrames, by plain ones. */
    VisibleRange getVisibleRange (int placementId, juce::Graphics& g, const EditModel* model = nullptr,
                                  bool exactFrames = false) const;

    /** The picture of a note of a placement's clip in its box, at the graphics' pixel scale. */
    juce::Image renderNoteImage (int placementId, const Note& note, std::pair<int, int> frames, juce::Rectangle<int> box,
                                 const NoteRenderer::Style& style, const VisibleRange& range, const EditModel* model,
                                 float pixelScale) const;

    /** The scales the note pictures follow, and how they are coloured by the scale. */
    NoteRenderer::Canvas getNoteCanvas() const;
    NoteRenderer::Colouring getNoteColouring() const;

    /** Grey notes: the line mode, or the Timing mode without note colours. */
    bool isGreyNoteStyle() const;

    void paintBackground (juce::Graphics&);
    void paintClipAreas (juce::Graphics&);
    void paintPitchAmplitudeLayers (juce::Graphics&);
    void paintMidiReference (juce::Graphics&, bool inFront);
    void paintRecordingEnvelope (juce::Graphics&);
    void paintPreviewCursor (juce::Graphics&);
    void paintTrackNameTab (juce::Graphics&);
    void paintQuickHelp (juce::Graphics&);
    void paintNotes (juce::Graphics&);
    void paintSelectionShadows (juce::Graphics&);
    void paintSelectionOutlines (juce::Graphics&);
    void paintAmplitudeEnvelope (juce::Graphics&);
    void paintPitchTrack (juce::Graphics&);
    /** The pitch track, unless a bypassed canvas hides the actual one. */
    void paintPitchTrackUnlessHidden (juce::Graphics&);
    void paintFormants (juce::Graphics&);
    void paintReferenceTracks (juce::Graphics&, bool inFront);

    // The overlays of a bypassed canvas (view/TrackPanelBypass.cpp).

    /** The unedited notes, at their plain frame times, in the overlay's colour and opacity. */
    void paintBypassNotes (juce::Graphics&);
    /** The unedited pitch in green, fading out towards 20 px/s. */
    void paintBypassPitch (juce::Graphics&);
    /** A line at the start of every unedited note in Timing mode, and a wider one at the
        end of the last. */
    void paintBypassTiming (juce::Graphics&);
    /** The colour of the unedited notes for the edit mode and the pitch overlay. */
    juce::Colour getBypassOverlayColour() const;

    /** The handles and buttons around hoverArea; compact draws the buttons alone. */
    void paintHoveredNote (juce::Graphics&, juce::Rectangle<int> noteBox, bool compact);

    /** valueLabel in a bubble above box index (-1: the temporary note), higher with hover. */
    void paintValueLabel (juce::Graphics&, int boxIndex, bool hover);

    /** True when a double-click at the position belongs to a reference note (see
        ReferenceTracksLayer). */
    bool switchToReferenceTrackAt (juce::Point<int> position);

    /** Forgets the kept pictures of a reference document whose notes changed, and repaints. */
    void forgetReferenceDocument (const MainComponent* changed);

    /** The transfer recording's levels as the recorder publishes them: only the first
        publishedCount values are read. */
    struct RecordingLevels
    {
        const float* values = nullptr;
        int publishedCount = 0;
        double sampleRate = 44100.0;
        /** Where the recording starts, samples. */
        double startOffset = 0.0;
        bool running = false;
    };

    /** Other tracks' notes, and their pictures. */
    ReferenceTracksLayer referenceTracks;
    /** Quick help: key text and description per row; an empty key is a spacer. */
    std::vector<std::pair<juce::String, juce::String>> quickHelpRows;
    /** Notes (box indices) the correction preview leaves alone, drawn darker. */
    std::set<int> correctionMask;
    /** The side bar's "ShowPitchLines", "ShowTrackName" and "Show Midi Reference". */
    bool showPitchLines = false, showTrackName = true, showMidiReference = false;
    /** The side bar's "Snap Drawing To Semitones". */
    bool drawSnapToSemitones = false;
    /** The host track's name and colour (alpha 0: none), as the plug-in gives them. */
    juce::String hostTrackName;
    juce::Colour hostTrackColour;
    /** The track switcher's button shows at the top left. */
    bool trackChooserButtonVisible = false;
    RecordingLevels recordingLevels;

    //==============================================================================
    // Keys and the note and clip-order menus (view/TrackPanelKeys.cpp,
    // view/TrackPanelNoteMenu.cpp).

    /** The "Preview Sound" key went down or up: down previews the notes under the mouse,
        up ends that preview. Not available under GarageBand, nor under Logic Pro without
        ARA. */
    void setPreviewKeyDown (bool down);

    /** Draws the other tracks' notes in front while the key is held; repaints on a change. */
    void setReferenceToFront (bool inFront);

    /** A note as the menus remember it while they are open: the note boxes may be rebuilt
        before the answer comes. */
    struct NoteAddress
    {
        int placementId = -1, clipId = -1, noteIndex = -1;
    };

    /** The address of a box's note; all -1 for no box. */
    NoteAddress getNoteAddress (int box) const;

    /** The box that shows the note now (in its placement when that still shows it), or -1
        when the clip or the note is gone. */
    int findBoxOfNote (const NoteAddress& note) const;

    /** Makes the hovered note the menu note, builds the note context menu from the selection
        as it is and then makes the menu note the only selected note when it was not
        selected; an empty menu without a hovered note. */
    juce::PopupMenu buildNoteContextMenu();

    /** Shows the note context menu at the mouse; nothing without a hovered note. */
    void showNoteContextMenu();

    /** The note context menu's answer for the note it was opened on and the selection it
        was opened with (found again by clip and index): nothing when dismissed or when the
        note is gone. */
    void handleNoteContextMenuResult (int result, const NoteAddress& note, const std::vector<NoteAddress>& selection);

    /** Runs one note command (101 ... 603) on the selection and note box `note` (-1: none),
        fromShortcut when a key asked for it. */
    void applyNoteCommand (int command, int note, bool fromShortcut);

    /** Selects every note box of the clips. */
    void selectClipNotes (const std::set<int>& clipIds);

    /** Selects every note box of the clip less than half a semitone from the box's pitch. */
    void selectNotesInSemitoneRange (int note, int clipId);

    /** One plain row per placement, id placement id + 1, with its name. */
    juce::PopupMenu buildClipOrderMenu();

    /** Shows the clip-order menu below its button. */
    void showClipOrderMenu();

    /** The clip-order menu's answer: r fronts placement r - 1 when it still exists; a
        dismissed menu rebuilds the clips. */
    void handleClipOrderResult (int result);

    /** The "Preview Sound" key is held. */
    bool previewKeyDown = false;

private:
    TrackPanelOverlayLayout computeOverlayLayout() const;
    void updateMinimumScales();
    void setUpSliders (bool standalone);
    void setUpButtons();
    /** updateTrackChooserButton without taking the host track's name and colour. */
    void showTrackChooserButton();
    void storeAutoZoomOptions();
    double millisecondsSinceMove() const;
    void sendViewChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackPanel)
};

} // namespace kaloret
