/*
 * Frames the list of undo steps as a popup: it fits its size to the rows and the room in the
 * document, scrolls the list, and turns presses and keys into hover moves, jumps or closing. A
 * layout starts by letting the list rebuild its rows, since the popup's size comes from the list's
 * size. The list in turn sets the popup's two highlight flags, which the painting of the headings
 * reads. Closing goes through the control bar; the popup does not remove itself.
 */
#include "panels/UndoRedoHistory.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/FloatingPopupConstants.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace fp = floatingpopupconstants;

UndoRedoHistory::UndoRedoHistory (ControlBar& bar, juce::Button& button, MainComponent& owner, TrackPanel& trackPanel)
    : controlBar (bar), historyButton (button), document (owner), canvas (trackPanel),
      list (owner, trackPanel, *this),
      shadow (juce::DropShadow (juce::Colour (fp::historyShadowColour), fp::historyShadowRadius, {}))
{
    setWantsKeyboardFocus (true);

    // The list is a member, so the viewport is told not to delete it.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (fp::historyScrollBarThickness);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (fp::scrollThumbColour));
    // The viewport and the button below refuse the focus, so that it stays on the popup and the
    // arrow keys move the hovered boundary instead of scrolling the viewport.
    viewport.setWantsKeyboardFocus (false);
    viewport.setTopLeftPosition (1, fp::historyListTop);
    addAndMakeVisible (viewport);

    clearButton.setButtonText (fp::historyClearText);
    clearButton.setWantsKeyboardFocus (false);
    // The rows are copies of the history, so they have to be rebuilt after clearing or the old
    // steps would stay on show.
    clearButton.onClick = [this] {
        canvas.clearEditContextAndRefresh();
        updateLayout();
    };
    addAndMakeVisible (clearButton);

    shadow.setOwner (this);
    memoryUsage = canvas.getHistoryMemoryUsage();
}

UndoRedoHistory::~UndoRedoHistory()
{
    // The desktop keeps a plain pointer to its listeners, so one left behind would be called after
    // the popup is gone.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

//==============================================================================
void UndoRedoHistory::updateLayout()
{
    // This comes first because the list's height and width, read below, follow from its rows.
    list.refreshEntries();
    memoryUsage = canvas.getHistoryMemoryUsage();

    const int listHeight = list.getHeight();
    const int needed = juce::jmin (fp::historyMaxHeight, listHeight + fp::historyListTop + fp::historyFooterHeight + 1);
    // The button's top edge in the document's coordinates; the room is counted from there down to
    // the document's bottom edge.
    const int buttonY = document.getLocalPoint (&historyButton, juce::Point<int>()).y;
    const int room = document.getHeight() - buttonY;
    // This amounts to the smaller of needed and room - 39: with a room of 300, a need of 250 stays
    // 250, while a need of 400 becomes 261.
    const int height = room - 40 < needed ? room - 39 : needed;

    const int viewHeight = height - fp::historyFooterHeight - fp::historyListTop - 1;
    int width = list.getWidth() + 2;
    // The list does not fit, so the scroll bar gets width of its own instead of covering the time
    // texts. In a very low document viewHeight can fall below zero, which is why the viewport's
    // height is clamped.
    if (viewHeight < listHeight)
        width += fp::historyScrollBarThickness + 2;

    setSize (width, height);
    viewport.setBounds (1, fp::historyListTop, width - 1, juce::jmax (0, viewHeight));
    clearButton.setBounds (width / 2 - fp::historyClearButtonWidth / 2, height - fp::historyClearButtonFromBottom,
                           fp::historyClearButtonWidth, fp::historyClearButtonHeight);
    // Scrolling reads the viewport's height, so it has to wait until the bounds are set.
    scrollToRow (true);
    repaint();
}

void UndoRedoHistory::updateCurrentRow()
{
    if (getParentComponent() == nullptr)
        return;

    // The line is placed before the hover state is worked out, because the highlights depend on
    // which side of the line the hovered boundary lies. The rows themselves are not read again, so
    // this suits only changes that leave them as they were.
    list.refreshCurrentRow();
    list.updateHoverState();
    list.repaint();
    scrollToRow (true);
    repaint();
}

void UndoRedoHistory::scrollToRow (bool useCurrentRow)
{
    const int boundary = useCurrentRow ? list.currentRow : list.hoverRow;
    if (boundary == -1)
        return;

    const int y = fp::historyRowHeight * boundary;
    const int viewHeight = viewport.getHeight();
    int top = viewport.getViewPositionY();
    // A boundary outside the view is brought in with one row to spare. With rows of 20 and a view
    // of 100 scrolled to 0, boundary 7 lies at 140, so the top becomes 60 and the view covers 60
    // to 160. Going up, boundary 0 would give -20, which the limit below turns into 0; the same
    // limit holds a list shorter than the view at 0.
    if (y >= top + viewHeight)
        top = y - viewHeight + fp::historyRowHeight;
    else if (y <= top)
        top = y - fp::historyRowHeight;

    viewport.setViewPosition (0, juce::jlimit (0, juce::jmax (0, list.getHeight() - viewHeight), top));
}

juce::String UndoRedoHistory::formatMemoryUsage (juce::int64 bytes)
{
    constexpr juce::int64 kilo = 1024, mega = kilo * 1024, giga = mega * 1024;

    // The comparisons are strict, so a size of exactly one unit is still written in the smaller
    // one: 1048576 bytes give "1024.0 kB", and one byte more gives "1.0 MB".
    if (bytes > giga)
        return juce::String::formatted ("%.1f GB", (double) bytes / (double) giga);
    if (bytes > mega)
        return juce::String::formatted ("%.1f MB", (double) bytes / (double) mega);
    if (bytes <= kilo)
        return juce::String (bytes) + " byte";
    return juce::String::formatted ("%.1f kB", (double) bytes / (double) kilo);
}

void UndoRedoHistory::close (bool closedByButton)
{
    controlBar.closeHistoryPopup (closedByButton);
}

//==============================================================================
void UndoRedoHistory::mouseDown (const juce::MouseEvent& event)
{
    // As a listener of the desktop the popup also hears presses on other components, so
    // eventComponent tells where the press landed. Those on the popup or its children are left to
    // them.
    auto* clicked = event.eventComponent;
    if (clicked == nullptr || clicked == this || isParentOf (clicked))
        return;
    // A press inside another popup of this class does not close this one either.
    if (dynamic_cast<UndoRedoHistory*> (clicked) != nullptr || clicked->findParentComponentOfClass<UndoRedoHistory>() != nullptr)
        return;

    // A press on a view control (or on a part of one, such as a scroll bar's button) keeps
    // the list open, so the user can look for a step while it shows.
    const auto passThrough = collectHistoryPassThroughComponents (document);
    for (auto* c = clicked; c != nullptr; c = c->getParentComponent())
        if (passThrough.count (c) > 0)
            return;

    // The bar is told whether its own button was pressed, since that button also receives the same
    // press.
    close (clicked == &historyButton);
}

bool UndoRedoHistory::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
    {
        list.jumpToHoveredEntry (true);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        close (false);
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // Without a hovered boundary the keys start from the current-state line. With five rows
        // and the line at 2, Down hovers 3, which would undo one step. Boundaries run from 0 to
        // the number of rows, one more than there are rows, so the last one undoes everything.
        const int from = list.hoverRow == -1 ? list.currentRow : list.hoverRow;
        if (code == juce::KeyPress::upKey && from > 0)
            list.hoverRow = from - 1;
        else if (code == juce::KeyPress::downKey && from < list.getNumRows())
            list.hoverRow = from + 1;
        list.updateHoverState();
        scrollToRow (false);
        return true;
    }
    return false;
}

void UndoRedoHistory::inputAttemptWhenModal()
{
    close (false);
}

//==============================================================================
void UndoRedoHistory::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The half pixel centres the one-pixel divider on a pixel column, so it is drawn sharp rather
    // than smeared over two.
    const float middle = (float) (w / 2) - 0.5f;

    g.fillAll (BrightnessManager::adjust (juce::Colour (fp::historyBackground)));
    g.setColour (BrightnessManager::adjust (juce::Colour (fp::historyFrame)));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (juce::Colour (fp::historyHeadingDivider));
    g.drawLine (middle, 7.0f, middle, 19.0f);

    g.setFont (LookFonts::arialWithoutKerning (fp::historyHeadingFontHeight).withExtraKerningFactor (fp::historyHeadingKerning));
    // The list sets both flags in updateHoverState and clears them after a jump.
    g.setColour (juce::Colour (undoHighlight ? fp::historyUndoColour : fp::historyHeadingText));
    g.drawText ("Undo", w / 2 - 46, 4, 40, 20, juce::Justification::centredRight, false);
    g.setColour (juce::Colour (redoHighlight ? fp::historyRedoColour : fp::historyHeadingText));
    g.drawText ("Redo", w / 2 + 5, 4, 40, 20, juce::Justification::centredLeft, false);

    g.setColour (BrightnessManager::adjust (juce::Colour (fp::historyFooterLine)));
    g.drawLine (0.0f, (float) (h - fp::historyFooterHeight), (float) w, (float) (h - fp::historyFooterHeight));

    g.setFont (LookFonts::arial (fp::historyMemoryFontHeight));
    g.setColour (juce::Colour (fp::historyMemoryText));
    g.drawText (fp::historyMemoryPrefix + formatMemoryUsage (memoryUsage), 0, h - 47, w, 20,
                juce::Justification::centred, false);
}

//==============================================================================
std::set<juce::Component*> collectHistoryPassThroughComponents (MainComponent& document)
{
    // The pointers lead to members of the document and its canvas and are valid only as long as
    // those live; mouseDown collects them anew for each press it has to judge.
    auto& canvas = document.trackPanel;
    return { &document.overviewPanel,
             &document.trackViewport.getHorizontalScrollBar(),
             &document.trackViewport.getVerticalScrollBar(),
             &canvas.horizontalZoomSlider,
             &canvas.verticalZoomSlider,
             &canvas.amplitudeZoomSlider,
             &canvas.verticalAutoZoomButton,
             &canvas.overviewButton };
}

} // namespace kaloret
