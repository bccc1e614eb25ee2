/*
 * Checks how a row of the transfer list changes hands and how the panel orders its rows. The first
 * test works on bare TransferFileEntry objects and asks that a move or swapInto passes on the
 * whole row and empties the giver. The second opens the panel of a document with four recordings
 * and sorts it through the table header. Its steps build on each other, because rows with equal
 * texts stay in the order the previous sort left.
 */
#include "DocumentStateSupport.h"

#include "engine/document/MainComponentManager.h"
#include "panels/TransferFileEntry.h"
#include "panels/TransferFilesPanel.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

// Gives a value to the texts and to the record fields that isEmpty reads, so a row still in place
// cannot pass for an emptied one. document keeps its default.
TransferFileEntry makeEntry (const juce::String& name)
{
    TransferFileEntry entry;
    entry.record.path = "/music/transfer/" + name;
    entry.record.fileName = name;
    entry.record.endSample = 44100;
    entry.track = "Lead";
    entry.start = "00:01.000 (1.3)";
    entry.end = "00:02.000 (2.1)";
    entry.file = name;
    return entry;
}

// Judges the record by path and endSample and requires the four texts and the document pointer to
// be cleared too.
bool isEmpty (const TransferFileEntry& entry)
{
    return entry.document == nullptr && entry.record.path.isEmpty() && entry.record.endSample == 0
        && entry.track.isEmpty() && entry.start.isEmpty() && entry.end.isEmpty() && entry.file.isEmpty();
}

TEST (TransferFileEntry, MovingOrSwappingHandsTheWholeRowOverAndLeavesTheSourceEmpty)
{
    auto first = makeEntry ("first.wav");
    TransferFileEntry moved (std::move (first));
    EXPECT_TRUE (isEmpty (first));
    EXPECT_EQ (moved.file, "first.wav");
    EXPECT_EQ (moved.record.path, "/music/transfer/first.wav");
    EXPECT_EQ (moved.track, "Lead");
    EXPECT_EQ (moved.end, "00:02.000 (2.1)");

    // The target's own row is released, not kept in the source.
    auto target = makeEntry ("second.wav");
    // The row goes from the object to the argument: target now holds "first.wav", moved is empty
    // and "second.wav" is gone.
    moved.swapInto (target);
    EXPECT_TRUE (isEmpty (moved));
    EXPECT_EQ (target.file, "first.wav");
    EXPECT_EQ (target.record.fileName, "first.wav");

    // Handing a row to itself must keep it. Clearing the source after the transfer would lose the
    // row here.
    target.swapInto (target);
    EXPECT_EQ (target.file, "first.wav");
}

class TransferFileRows : public statetest::StateFixture
{
protected:
    MainComponentManager manager;
};

TEST_F (TransferFileRows, EachSortOfAColumnOrdersTheRowsAndEqualTextsKeepTheirOrder)
{
    auto document = makeDocument (true);
    document->hostTrackName = "Lead";
    // At 44100 Hz the starts are 10 s, 2 s, 60 s and 2 s, so c.wav and d.wav tie in the start
    // column.
    const struct { const char* name; int start; } recordings[] = {
        { "b.wav", 441000 }, { "c.wav", 88200 }, { "a.wav", 2646000 }, { "d.wav", 88200 } };
    for (int i = 0; i < 4; ++i)
    {
        auto& slot = placeTake (*document, writeTake (recordings[i].name), i, i, true);
        slot.startSample = recordings[i].start;
        slot.endSample = recordings[i].start + 100;
    }

    document->setSize (1000, 700);
    document->sideBar.transferFilesButton.triggerClick();
    viewtest::runMessageLoop (30);
    auto& panel = *document->transferFilesPanel;
    ASSERT_TRUE (panel.isOpen());
    auto& header = panel.getTable().getHeader();

    // What a click on a title does: the first click sorts forwards, the next backwards.
    const auto clickTitle = [&header] (int columnId) {
        // Forwards for a new column or one now sorted backwards, backwards otherwise: two clicks
        // on startColumn pass true, then false.
        header.setSortColumnId (columnId, header.getSortColumnId() != columnId || ! header.isSortedForwards());
        viewtest::runMessageLoop (20);
    };
    const auto files = [&panel] {
        juce::StringArray names;
        for (const auto& row : panel.getRows())
            names.add (row.file);
        return names.joinIntoString (" ");
    };

    EXPECT_EQ (files(), "b.wav c.wav a.wav d.wav");
    clickTitle (TransferFilesPanel::trackColumn);
    EXPECT_EQ (header.getSortColumnId(), (int) TransferFilesPanel::trackColumn);
    EXPECT_EQ (files(), "b.wav c.wav a.wav d.wav") << "every row names the same track";

    clickTitle (TransferFilesPanel::startColumn);
    EXPECT_EQ (files(), "c.wav d.wav b.wav a.wav") << "c and d start together";
    // Not the forward list reversed: c.wav and d.wav tie, so c.wav stays ahead of d.wav in this
    // direction too.
    clickTitle (TransferFilesPanel::startColumn);
    EXPECT_EQ (files(), "a.wav b.wav c.wav d.wav");

    clickTitle (TransferFilesPanel::fileColumn);
    EXPECT_EQ (files(), "a.wav b.wav c.wav d.wav");
    clickTitle (TransferFilesPanel::fileColumn);
    EXPECT_EQ (files(), "d.wav c.wav b.wav a.wav");
    panel.close();
}

} // namespace
} // namespace kaloret
