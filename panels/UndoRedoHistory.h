#pragma once

#include "look/buttons/LabelButton.h"
#include "panels/ControlBar.h"
#include "panels/UndoRedoHistoryComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace kaloret
{

class MainComponent;
class TrackPanel;

//==============================================================================
/** The popup of the control bar's "Undo/Redo History" button: the list of undo steps under
    the "Undo" and "Redo" headings, the memory the history holds and "Clear History".

    While open it is a child of the document below its button and a mouse listener of the
    desktop, so that a press anywhere else closes it, except on the document's view controls
    (zoom sliders, scroll bars, overview), which leave it open.
*/
class UndoRedoHistory : public ControlBar::HistoryPopup
{
public:
    /** The popup of a control bar's history button, for the document and its canvas; none
        of them owned. */
    UndoRedoHistory (ControlBar& controlBar, juce::Button& historyButton, MainComponent& document, TrackPanel& canvas);

    /** Leaves the desktop's mouse listeners, in case it goes while open. */
    ~UndoRedoHistory() override;

    /** Rebuilds the list, fits the popup's size to it and the room below the button, and
        scrolls to the current-state line. */
    void updateLayout() override;

    /** After a single undo or redo: the line moves, the rows stay; nothing while closed. */
    void updateCurrentRow() override;

    /** Scrolls the current-state line (useCurrentRow) or the hovered boundary into view. */
    void scrollToRow (bool useCurrentRow);

    /** "Memory Usage: " and the size: "1024 byte", "1.5 kB", "2.0 MB", "3.0 GB". */
    static juce::String formatMemoryUsage (juce::int64 bytes);

    /** A press anywhere while open: outside the popup and the view controls it closes. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Up and Down move the hovered boundary, Return jumps there, Escape closes. */
    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;

    //==============================================================================
    /** The bar and button that open the popup, the document it lies in, its canvas. */
    ControlBar& controlBar;
    juce::Button& historyButton;
    MainComponent& document;
    TrackPanel& canvas;

    /** The rows, shown by the viewport below the headings. */
    UndoRedoHistoryComponent list;
    juce::Viewport viewport;
    /** "Clear History": empties the model's history. */
    LabelButton clearButton { 1 };
    juce::DropShadower shadow;

    /** The "Undo" or "Redo" heading lights while the hover would undo or redo. */
    bool undoHighlight = false, redoHighlight = false;
    /** The bytes the history held at the last layout. */
    juce::int64 memoryUsage = 0;

private:
    void close (bool closedByButton);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedoHistory)
};

/** The document's view controls, a press on which leaves the undo history open: the
    overview, the editor's two scroll bars, the canvas's three zoom sliders, its vertical
    auto-zoom button and its "Show Overview" toggle. */
std::set<juce::Component*> collectHistoryPassThroughComponents (MainComponent& document);

} // namespace kaloret
