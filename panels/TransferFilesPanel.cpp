/*
 * Gathers the recordings of the open documents into rows, turns their sample positions into time
 * and bar.beat texts, and shows them in a sortable table above two directory groups. Opening, a
 * header click and a stored directory all end in refreshList, which rebuilds the rows from scratch
 * and sorts them by whatever column the header holds; closing empties them again. Painting and
 * sorting read the same row texts through textOf. Copying and moving are only asked about here:
 * the answer goes to the document, and showResult puts an outcome into a second message box.
 */
#include "panels/TransferFilesPanel.h"

#include "engine/document/MainComponentManager.h"
#include "files/TransferFiles.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/TransferFilesPanelConstants.h"
#include "view/MainComponent.h"
#include "view/TempoGridQueries.h"

#include <algorithm>

namespace kaloret
{

namespace tp = transferpanelconstants;

namespace
{
/** A start this close after a beat still counts as on it: sample positions and float beat
    times rarely meet exactly. */
constexpr double beatTolerance = 1.0e-5;

// Used while painting, and the result is not kept. The text, shadow and scroll bar colours bypass
// it.
juce::Colour adjusted (unsigned int colour)
{
    return BrightnessManager::adjust (juce::Colour (colour));
}

// Appends the position to the time in brackets: bar 2, beat 1 gives "(2.1)" after the formatted
// seconds.
juce::String positionText (double seconds, int bar, int beat)
{
    return formatTransferTime ((float) seconds, true) + " (" + juce::String (bar) + "." + juce::String (beat) + ")";
}
} // namespace

TransferFilesPanel::TransferFilesPanel (MainComponent& owner)
    : OverlayPanel (owner),
      dropShadow (juce::DropShadow (juce::Colour (tp::shadowColour), tp::shadowRadius, {}))
{
    dropShadow.setOwner (this);

    title.setText (tp::titleText, juce::dontSendNotification);
    title.setFont (LookFonts::arial (tp::titleFontHeight));
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, juce::Colour (tp::textColour));
    addAndMakeVisible (title);

    for (auto* label : { &projectDirectoryLabel, &defaultDirectoryLabel })
    {
        label->setFont (LookFonts::arial (tp::labelFontHeight));
        label->setColour (juce::Label::textColourId, juce::Colour (tp::textColour));
        addAndMakeVisible (*label);
    }

    // Each button is tied to its text and action in one table, so a new button needs an entry
    // here, a member and a place in resized. The actions capture this, which is sound because the
    // buttons are members and die with the panel.
    const struct { LabelButton* button; const char* text; std::function<void()> action; } buttons[] = {
        { &setProjectButton, "Set Project Transfer Directory", [this] { chooseTransferDirectory (true); } },
        { &copyButton, "Copy All Files To This Directory", [this] { confirmCopyAllFiles(); } },
        { &moveButton, "Move All Files To This Directory", [this] { confirmMoveAllFiles(); } },
        { &setDefaultButton, "Set Default Transfer Directory", [this] { chooseTransferDirectory (false); } },
        { &closeButton, "Close", [this] { close(); } },
    };
    for (const auto& b : buttons)
    {
        b.button->setButtonText (b.text);
        b.button->onClick = b.action;
        addAndMakeVisible (*b.button);
    }

    auto& header = table.getHeader();
    header.setLookAndFeel (&headerLook);
    // The header's popup menu would let the user hide columns.
    header.setPopupMenuActive (false);
    // Columns are neither resizable nor draggable by the user; only fitFileColumn changes a width
    // later. Their ids start at 1 because the header reports 0 when no column is sorted.
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::sortable;
    header.addColumn ("Track", trackColumn, tp::trackColumnWidth, tp::minimumColumnWidth, -1, flags);
    header.addColumn ("Start Time (Beat)", startColumn, tp::timeColumnWidth, tp::minimumColumnWidth, -1, flags);
    header.addColumn ("End Time (Beat)", endColumn, tp::timeColumnWidth, tp::minimumColumnWidth, -1, flags);
    header.addColumn ("File", fileColumn, tp::fileColumnWidth, tp::minimumColumnWidth, -1, flags);

    table.setHeaderHeight (tp::headerHeight);
    table.setModel (this);
    // Transparent, so that the table colour filled by paint shows through behind the odd rows.
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    if (auto* viewport = table.getViewport())
    {
        // Both scroll bars stay hidden, while the last two arguments still allow scrolling without
        // them.
        viewport->setScrollBarsShown (false, false, true, true);
        viewport->setScrollBarThickness (tp::scrollBarThickness);
        for (auto* bar : { &viewport->getVerticalScrollBar(), &viewport->getHorizontalScrollBar() })
            bar->setColour (juce::ScrollBar::thumbColourId, juce::Colour (tp::scrollBarThumbColour));
    }
    addAndMakeVisible (table);

    // Comes last because it triggers resized, which places the children added above.
    setSize (tp::initialWidth, tp::initialHeight);
}

// The panel is the table's model and owns the header's look, so both are detached while everything
// still exists. The rows are declared after the table and are therefore destroyed before it; a
// table still attached could ask for rows that are gone.
TransferFilesPanel::~TransferFilesPanel()
{
    questionBox.reset();
    resultBox.reset();
    table.setModel (nullptr);
    table.getHeader().setLookAndFeel (nullptr);
}

//==============================================================================
void TransferFilesPanel::refreshList()
{
    auto& document = getDocument();
    document.loadTransferDirectory();

    const auto projectDirectory = document.getValidTransferDirectory();
    projectDirectoryLabel.setText (tp::projectDirectoryPrefix + projectDirectory, juce::dontSendNotification);
    defaultDirectoryLabel.setText (tp::defaultDirectoryPrefix + document.getDefaultTransferDirectory(),
                                   juce::dontSendNotification);

    // Decided at the moment of the refresh: both buttons need a valid project directory and a
    // document that is not playing.
    const bool canCopy = projectDirectory.isNotEmpty() && document.playing.load() == 0;
    copyButton.setEnabled (canCopy);
    moveButton.setEnabled (canCopy);

    // Every open document's recordings; without a registry only this document's.
    std::vector<MainComponent*> documents;
    if (auto* manager = MainComponentManager::getInstance())
        manager->forEachDocumentExcept (nullptr, [&documents] (DocumentCore& core) {
            if (auto* other = dynamic_cast<MainComponent*> (&core))
                documents.push_back (other);
        });
    else
        documents.push_back (&document);

    rows.clear();
    // The latest end in seconds over all rows, needed before the beat grid can be built. A
    // recording without a positive sample rate does not count towards it.
    double lastEnd = 0.0;
    for (auto* other : documents)
    {
        for (const auto& record : other->getTransferFileRecords())
        {
            TransferFileEntry row;
            row.document = other;
            row.record = record;
            row.track = other->hostTrackName;
            row.file = record.fileName;
            if (record.sampleRate > 0.0)
                lastEnd = std::max (lastEnd, (double) record.endSample / record.sampleRate);
            // The row can only be moved, and the noexcept move constructor also lets the vector
            // grow by moving its rows.
            rows.push_back (std::move (row));
        }
    }

    // Rows of other documents are placed on this document's tempo and metre too, so all positions
    // in the list share one grid. It is asked to span the timeline or the latest recording end,
    // whichever is longer.
    const auto& panel = document.trackPanel;
    const auto grid = buildConstantTempoGrid (panel.tempo, panel.beatsPerBar, (float) panel.beatUnit,
                                              (float) std::max (lastEnd, (double) panel.timelineLength));
    const auto& beats = grid.beatTimes;

    for (auto& row : rows)
    {
        // The division below needs a positive rate. Such a row stays in the list with empty time
        // texts.
        if (! (row.record.sampleRate > 0.0))
            continue;

        const double s = (double) row.record.startSample / row.record.sampleRate;
        const double e = (double) row.record.endSample / row.record.sampleRate;
        int bar = 0, beat = 0;

        // Stops one beat early because the end test reads beats[j + 1]. With beats every 0.5 s and
        // four to a bar, a start at 2.0 s meets beats[4], the fifth beat, and reads 2.1; an end at
        // 1.9 s lies between 1.5 s and 2.0 s and reads 1.4.
        for (size_t j = 0; j + 1 < beats.size(); ++j)
        {
            // A beat beyond the end of the flags counts as no bar start. The bar number rises at
            // each flagged beat, so the first flagged one opens bar 1, and the beat number
            // restarts at 1 there.
            const bool barStart = j < grid.barStartFlags.size() && grid.barStartFlags[j];
            bar += barStart ? 1 : 0;
            beat = barStart ? 1 : beat + 1;

            // The start takes the first beat that is not before it, within the tolerance; the
            // empty text marks it as not yet found, so later beats leave it alone.
            if (row.start.isEmpty() && (double) beats[j] >= s - beatTolerance)
                row.start = positionText (s, bar, beat);

            // The end takes the last beat at or before it, and nothing further is searched for
            // this row.
            if ((double) beats[j] <= e && e < (double) beats[j + 1])
            {
                row.end = positionText (e, bar, beat);
                break;
            }
        }
    }

    auto& header = table.getHeader();
    // Column 0 means that no sorting is chosen: the rows then keep the order of the documents and
    // their records.
    if (const int column = header.getSortColumnId(); column != 0)
        sortRows (column, header.isSortedForwards());

    table.updateContent();
    repaint();
}

// Compares the shown texts, not the numbers behind them, so times sort character by character.
// Rows can't be move-assigned, which rules out std::sort and is why swapInto shifts them.
void TransferFilesPanel::sortRows (int columnId, bool forwards)
{
    const auto before = [this, columnId, forwards] (const TransferFileEntry& a, const TransferFileEntry& b) {
        const int order = textOf (a, columnId).compare (textOf (b, columnId));
        return forwards ? order < 0 : order > 0;
    };

    // Insertion: rows of equal text keep their order.
    for (size_t i = 1; i < rows.size(); ++i)
    {
        // Lifting the row out leaves an empty slot that travels left as larger rows shift right.
        // Sorting B, C, A forwards: A is held, C moves to slot 2, B to slot 1, and A lands in slot
        // 0. When nothing shifts, the row returns to its own slot.
        TransferFileEntry held (std::move (rows[i]));
        size_t j = i;
        for (; j > 0 && before (held, rows[j - 1]); --j)
            rows[j - 1].swapInto (rows[j]);
        held.swapInto (rows[j]);
    }
}

// Returns a reference into the row, valid only until the rows are changed. An id other than the
// first three columns gives the file name.
const juce::String& TransferFilesPanel::textOf (const TransferFileEntry& row, int columnId) const
{
    switch (columnId)
    {
        case trackColumn: return row.track;
        case startColumn: return row.start;
        case endColumn:   return row.end;
        default:          return row.file;
    }
}

// Gives the file column what the other visible columns and the slack leave. With widths of 170,
// 140 and 140 plus 10 slack, a table of 976 px leaves 516; one of 876 px would leave 416 and gets
// the minimum of 450 instead, so the table then scrolls sideways.
void TransferFilesPanel::fitFileColumn()
{
    auto& header = table.getHeader();
    int others = tp::fileColumnSlack;
    for (int i = 0; i < header.getNumColumns (true); ++i)
        if (const int id = header.getColumnIdOfIndex (i, true); id != fileColumn)
            others += header.getColumnWidth (id);

    header.setColumnWidth (fileColumn, std::max (tp::minimumFileColumnWidth, table.getWidth() - others));
}

//==============================================================================
void TransferFilesPanel::chooseTransferDirectory (bool project)
{
    auto& chooser = pathChooser != nullptr ? *pathChooser : getSystemPathChooser();
    auto& document = getDocument();
    const auto start = project ? document.getValidTransferDirectory() : document.getDefaultTransferDirectory();
    // The panel may be deleted while the chooser is open, so nothing of it is touched afterwards
    // without this check.
    const SafePointer<TransferFilesPanel> self (this);
    // juce::File expects an absolute path; with anything else the chooser gets an empty file as
    // its starting place.
    const auto chosen = chooser.chooseFolder (tp::chooserTitle, juce::File::isAbsolutePath (start) ? juce::File (start) : juce::File());
    if (self != nullptr)
        applyChosenTransferDirectory (project, chosen);
}

void TransferFilesPanel::applyChosenTransferDirectory (bool project, const juce::String& chosenPath)
{
    // The absolute path test must come before the juce::File is built from the text.
    if (chosenPath.isEmpty() || ! juce::File::isAbsolutePath (chosenPath) || ! juce::File (chosenPath).isDirectory())
        return;

    auto& document = getDocument();
    if (project)
        document.setProjectTransferDirectory (chosenPath);
    else if (document.settings != nullptr)
        document.settings->setValue (defaultTransferDirectoryKey, chosenPath);

    refreshList();
}

void TransferFilesPanel::confirmCopyAllFiles()   { confirm (false); }
void TransferFilesPanel::confirmMoveAllFiles()   { confirm (true); }

// Only asks. The raw result is passed on whatever the answer, so telling yes from no is left to
// moveOrCopyTransferFiles. The callback holds a safe pointer because the answer may arrive after
// the panel is gone.
void TransferFilesPanel::confirm (bool move)
{
    const auto target = getDocument().getCurrentTransferDirectory();
    const juce::String question = move ? "Do you really want to move all project files to:\n\n"
                                       : "Do you really want to copy all project files to:\n\n";
    const SafePointer<TransferFilesPanel> self (this);
    showOwnBox (questionBox, tp::questionLayout, move ? "Move Project Files" : "Copy Project Files",
                question + target + " ?", [self, move] (int result, InfoWindow&) {
                    if (auto* panel = self.getComponent())
                        panel->getDocument().moveOrCopyTransferFiles (*panel, result, move);
                });
}

// Uses its own box, so showing a result never destroys the question box.
void TransferFilesPanel::showResult (bool succeeded, bool moved)
{
    const juce::String title = succeeded ? (moved ? "Files Moved" : "Files Copied") : "Error";
    const juce::String message = succeeded
        ? (moved ? "Files successfully moved. Don't forget to save your project!"
                 : "Files successfully copied. Don't forget to save your project!")
        : (moved ? "Could not move all files!" : "Could not copy all files!");
    showOwnBox (resultBox, succeeded ? tp::successLayout : tp::failureLayout, title, message, nullptr);
}

// The caller's pointer owns the box, which is also a child of this panel. Storing the new box
// destroys the previous one, so the old one must leave its modal state and the panel first.
void TransferFilesPanel::showOwnBox (std::unique_ptr<InfoWindow>& box, int layout, const juce::String& boxTitle,
                                     const juce::String& message, InfoWindow::ResultCallback callback)
{
    // A box still shown goes first; a box that finished has taken itself off already.
    if (box != nullptr)
    {
        box->exitModalState (0);
        removeChildComponent (box.get());
    }

    box = std::make_unique<InfoWindow> (nullptr, std::move (callback), this, false);
    box->setMessage (layout, boxTitle, message);
    box->setCentrePosition (getWidth() / 2, getHeight() / 2);
    addAndMakeVisible (*box);
    box->toFront (true);
    box->enterModalState (true);
}

//==============================================================================
int TransferFilesPanel::getNumRows()
{
    return (int) rows.size();
}

// Odd rows paint nothing and keep the table colour beneath. The fill leaves one pixel free at each
// side.
void TransferFilesPanel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool)
{
    if (rowNumber % 2 == 0)
    {
        g.setColour (adjusted (tp::evenRowColour));
        g.fillRect (1, 0, width - 2, height);
    }
}

void TransferFilesPanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // The table can ask for a row that the list no longer holds.
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    g.setFont (LookFonts::arial (tp::cellFontHeight));
    g.setColour (getLookAndFeel().findColour (juce::ListBox::textColourId));
    g.drawText (textOf (rows[(size_t) rowNumber], columnId), 7, 0, width - 4, height,
                juce::Justification::centredLeft, true);

    g.setColour (adjusted (tp::cellLineColour));
    g.fillRect (width - 1, 0, 1, height);
}

// The arguments are not needed, since refreshList reads column and direction from the header. Rows
// are sorted from document order each time, so rows of equal text do not keep the order of an
// earlier sort.
void TransferFilesPanel::sortOrderChanged (int, bool)
{
    refreshList();
}

//==============================================================================
void TransferFilesPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    g.fillAll (adjusted (tp::panelColour));
    g.setColour (adjusted (tp::panelOutlineColour));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (adjusted (tp::tableColour));
    g.fillRect (table.getBounds());

    // The frame follows the children's bounds, from 7 px above the label to 16 px below the
    // button. At a height of 600 the project group runs from 421 to 490 and the default group from
    // 495 to 564, just above the close button at 568.
    const auto group = [&] (const juce::Component& label, const juce::Component& button) {
        const auto top = (float) (label.getY() - 7);
        const auto area = juce::Rectangle<float> (12.0f, top, (float) (w - 24), (float) (button.getBottom() + 16) - top);
        g.setColour (adjusted (tp::groupColour));
        g.fillRoundedRectangle (area, tp::groupCornerRadius);
        g.setColour (adjusted (tp::groupOutlineColour));
        g.drawRoundedRectangle (area, tp::groupCornerRadius, tp::groupLineThickness);
    };
    group (projectDirectoryLabel, setProjectButton);
    group (defaultDirectoryLabel, setDefaultButton);

    g.setColour (adjusted (tp::groupOutlineColour));
    g.drawRect (table.getBounds(), 1);
}

// The table takes the height that the fixed rows leave: 242 px are reserved, so a height of 600
// gives it 358, and a panel lower than 242 gives it none. Everything below the table is placed
// from the bottom edge.
void TransferFilesPanel::resized()
{
    const int w = getWidth(), h = getHeight();

    title.setBounds (10, 14, w - 20, 25);
    table.setBounds (12, 50, w - 24, std::max (0, h - 242));
    projectDirectoryLabel.setBounds (18, h - 172, w - 120, 20);
    setProjectButton.setBounds (20, h - 146, 190, 20);
    copyButton.setBounds (220, h - 146, 190, 20);
    moveButton.setBounds (420, h - 146, 190, 20);
    defaultDirectoryLabel.setBounds (18, h - 98, w - 120, 20);
    setDefaultButton.setBounds (20, h - 72, 190, 20);
    closeButton.setBounds (w / 2 - 32, h - 32, 64, 20);
}

//==============================================================================
void TransferFilesPanel::prepareToOpen()
{
    refreshList();
}

// A document of 1200 by 800 gives 1000 by 600; one smaller than the margin still gives at least 1
// by 1.
juce::Point<int> TransferFilesPanel::getSizeForDocument (int documentWidth, int documentHeight) const
{
    return { std::max (1, documentWidth - tp::documentMargin), std::max (1, documentHeight - tp::documentMargin) };
}

void TransferFilesPanel::sizedForDocument()
{
    fitFileColumn();
}

void TransferFilesPanel::documentResized()
{
    const auto& document = getDocument();
    const auto size = getSizeForDocument (document.getWidth(), document.getHeight());
    setSize (size.x, size.y);
    centreOnDocument();
    // Must follow setSize, because the column width is derived from the table's new width.
    fitFileColumn();
}

// Drops the rows while the panel is closed and tells the table, so that its row count matches;
// prepareToOpen fills them again.
void TransferFilesPanel::closed()
{
    rows.clear();
    table.updateContent();
}

} // namespace kaloret
