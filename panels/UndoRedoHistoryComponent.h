#pragma once

#include "panels/UndoHistoryEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kaloret
{

class MainComponent;
class TrackPanel;
class UndoRedoHistory;

//==============================================================================
/** The rows of the undo history popup, newest at the top, with the line of the current
    state between the undone steps above it and the steps in force below. Pointing at a
    boundary between rows brackets what a click there would undo (red, below the line) or
    redo (blue, above it); the click or Return applies that many steps at once.
*/
class UndoRedoHistoryComponent : public juce::Component
{
public:
    /** The list of the popup owner for a document and its canvas (neither owned). */
    UndoRedoHistoryComponent (MainComponent& document, TrackPanel& canvas, UndoRedoHistory& owner);

    /** Rebuilds the rows from the history, places the line, clears the hover and sizes the
        list to its rows and its widest text. */
    void refreshEntries();

    /** Places the current-state line again without rebuilding the rows. */
    void refreshCurrentRow();

    /** The highlights follow the hovered boundary; the popup's headings too. */
    void updateHoverState();

    /** Undoes or redoes the steps between the line and the hovered boundary; fromKeyboard
        keeps the next mouse move from taking the hover at once. */
    void jumpToHoveredEntry (bool fromKeyboard);

    /** The number of rows. */
    int getNumRows() const noexcept   { return (int) entries.size(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    /** The document whose history is listed, its canvas and the popup around the list. */
    MainComponent& document;
    TrackPanel& canvas;
    UndoRedoHistory& owner;

    /** One entry per step, oldest first; drawn newest first. */
    std::vector<UndoHistoryEntry> entries;
    /** Rows above the current-state line, that is undone steps. */
    int currentRow = 0;
    /** The boundary under the mouse or the keyboard cursor, 0 .. rows; -1 for none. */
    int hoverRow = -1;
    /** Which bracket the hover draws: red below the line, blue above it. */
    bool undoHighlight = false, redoHighlight = false;
    /** Set by a keyboard jump: the next mouse move leaves the hover alone. */
    bool ignoreNextMouseMove = false;
    /** "Arial" 12 of the rows. */
    juce::Font font;

private:
    /** Applies count steps; true when the rows changed with them. */
    bool stepHistory (int count, bool undo);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedoHistoryComponent)
};

} // namespace kaloret
