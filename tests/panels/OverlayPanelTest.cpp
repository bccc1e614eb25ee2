#include "PanelTestSupport.h"

#include "gui/TestDesktopWindow.h"
#include "panels/OverlayPanel.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace paneltest;
using Rect = juce::Rectangle<int>;

/** How a stand-in overlay behaves: like the about panel (every key and outside click
    closes), the export dialog (Return acts, then closes; outside clicks do nothing) or the
    transfer-files panel (sized from the document). */
enum class Kind { about, exportDialog, transferFiles };

/** A stand-in overlay panel that notes what happens to it. */
struct StandInPanel  : OverlayPanel
{
    StandInPanel (MainComponent& document, Kind kindToBe)
        : OverlayPanel (document), kind (kindToBe)
    {
        setSize (460, 210);
    }

    void prepareToOpen() override                        { events.add ("prepare"); }
    // The width in the note shows that this hook runs after the panel has got its size.
    void sizedForDocument() override                     { events.add ("sized " + juce::String (getWidth())); }
    void aboutToClose() override                         { events.add ("closing"); }
    void closed() override                               { events.add ("closed"); }

    juce::Point<int> getSizeForDocument (int w, int h) const override
    {
        // A 1000 x 600 document gives 800 x 400, which leaves 100 px on each side of the centred
        // panel.
        return kind == Kind::transferFiles ? juce::Point<int> (w - 200, h - 200) : OverlayPanel::getSizeForDocument (w, h);
    }

    void documentResized() override
    {
        if (kind != Kind::transferFiles)
            return OverlayPanel::documentResized();

        const auto size = getSizeForDocument (getDocument().getWidth(), getDocument().getHeight());
        setSize (size.x, size.y);
        centreOnDocument();
    }

    bool returnPressed() override
    {
        // Noted before the base class closes the panel, so the export is on record ahead of the
        // closing.
        if (kind == Kind::exportDialog)
            events.add ("export");
        return OverlayPanel::returnPressed();
    }

    void clickedOutside() override
    {
        // Leaving out the base call is what keeps the export dialog open after a click outside it.
        if (kind != Kind::exportDialog)
            OverlayPanel::clickedOutside();
    }

    const Kind kind;
    juce::StringArray events;
};

/** Counts the command manager's announcements of changed command states. */
struct CommandChanges  : juce::ApplicationCommandManagerListener
{
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override {}
    // JUCE delivers this from the message loop after a change is reported, so a test runs the loop
    // before it reads the count.
    void applicationCommandListChanged() override   { ++count; }
    int count = 0;
};

struct OverlayTest  : PanelTest
{
    void SetUp() override
    {
        PanelTest::SetUp();
        commands.addListener (&changes);
        document = makeDocument (true, &commands);
        document->setVisible (true);
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp(): the document goes while its command manager,
        // the look and the brightness manager still exist.
        document.reset();
        commands.removeListener (&changes);
        PanelTest::TearDown();
    }

    juce::ApplicationCommandManager commands;
    CommandChanges changes;
    std::unique_ptr<MainComponent> document;
};

//==============================================================================
TEST_F (OverlayTest, OpeningCoversTheDocumentModallyAndClosingUncoversIt)
{
    StandInPanel panel (*document, Kind::about);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.isOpen());

    panel.open();
    EXPECT_TRUE (document->overlayOpen);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (document->getChildren().getLast(), &panel) << "in front of every other child";
    // The document is 1000 x 600, so the panel lies at (1000 - 460) / 2 = 270 and (600 - 210) / 2
    // = 195.
    EXPECT_EQ (panel.getBounds(), Rect (270, 195, 460, 210)) << "its own size, centred on the document";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &panel);
    EXPECT_TRUE (document->trackPanel.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (panel.events, juce::StringArray ({ "prepare", "sized 460" }));
    runMessageLoop (30);
    EXPECT_GE (changes.count, 1) << "the commands' states are asked for again";

    const auto before = changes.count;
    panel.close();
    EXPECT_FALSE (document->overlayOpen);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.isOpen());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_FALSE (document->trackPanel.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (panel.events, juce::StringArray ({ "prepare", "sized 460", "closing", "closed" }));
    runMessageLoop (30);
    EXPECT_GT (changes.count, before);

    // Reused: it opens again the same way.
    panel.open();
    EXPECT_TRUE (panel.isOpen());
    EXPECT_TRUE (document->overlayOpen);
    panel.close();
}

TEST_F (OverlayTest, OpeningTheTopmostPanelAgainDoesNothing)
{
    StandInPanel panel (*document, Kind::about);
    panel.open();
    const auto children = document->getNumChildComponents();
    // A repeated open() must not run the hooks again or enter the modal state twice, as a single
    // close() has to end it.
    panel.open();
    EXPECT_EQ (panel.events, juce::StringArray ({ "prepare", "sized 460" }));
    EXPECT_EQ (document->getNumChildComponents(), children);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    panel.close();
}

TEST_F (OverlayTest, ASecondPanelLiesOverTheFirstAndEachClosingClearsTheFlag)
{
    StandInPanel first (*document, Kind::about), second (*document, Kind::exportDialog);
    first.open();
    second.open();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &second);
    EXPECT_EQ (document->getChildren().getLast(), &second);

    // The flag is no count: the first panel's own closing would set it false too.
    second.close();
    EXPECT_FALSE (document->overlayOpen);
    // Closing the upper panel gives the modal state back to the one below, which has stayed open.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &first);
    first.close();

    // Closing what is not open is harmless.
    first.close();
    EXPECT_FALSE (first.isOpen());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (OverlayTest, ReturnEscapeAndOtherKeysByKindOfPanel)
{
    // The modifiers vary to show that Return and Escape work with Shift or Ctrl held too. In these
    // rows a consumed key closes the panel and one that is passed on leaves it open.
    struct Row { Kind kind; int key; int modifiers; bool consumed; bool staysOpen; bool exports; };
    const std::vector<Row> rows {
        { Kind::about, KeyCodes::returnKey, 0, true, false, false },
        { Kind::about, KeyCodes::escapeKey, 0, true, false, false },
        { Kind::about, KeyCodes::escapeKey, KeyCodes::ctrlModifier, true, false, false },
        { Kind::about, 'a', 0, false, true, false },
        { Kind::about, KeyCodes::leftKey, KeyCodes::shiftModifier, false, true, false },
        { Kind::exportDialog, KeyCodes::returnKey, KeyCodes::shiftModifier, true, false, true },
        { Kind::exportDialog, KeyCodes::escapeKey, 0, true, false, false },
        { Kind::exportDialog, KeyCodes::spaceKey, 0, false, true, false },
    };

    for (const auto& row : rows)
    {
        StandInPanel panel (*document, row.kind);
        panel.open();
        EXPECT_EQ (panel.keyPressed (keyOf (row.key, row.modifiers)), row.consumed) << "key " << row.key;
        EXPECT_EQ (panel.isOpen(), row.staysOpen) << "key " << row.key;
        EXPECT_EQ (document->overlayOpen, row.staysOpen);
        EXPECT_EQ (panel.events.contains ("export"), row.exports);
        // A panel left open would keep the document's flag set and stay modal into the next row.
        if (panel.isOpen())
            panel.close();
    }
}

TEST_F (OverlayTest, AClickOutsideClosesThePanelsThatSaySoAndAClickInsideNone)
{
    gui::TestDesktopWindow window (*document, { 0, 0, 1000, 600 });
    juce::int64 time = 1000;
    // Time runs on from click to click, at 1100, 1150, 1250 and 1300 for the first two, so no
    // event seems older than the one before.
    const auto click = [&] (juce::Point<float> at)
    {
        window.press (at, time += 100);
        window.release (at, time += 50);
    };

    struct Row { Kind kind; bool closedByOutsideClick; };
    for (const auto& row : { Row { Kind::about, true }, Row { Kind::transferFiles, true }, Row { Kind::exportDialog, false } })
    {
        StandInPanel panel (*document, row.kind);
        panel.open();

        click (panel.getBounds().getCentre().toFloat());
        EXPECT_TRUE (panel.isOpen()) << "a click inside, kind " << (int) row.kind;

        // x = 40 is outside both sizes in use: the panels start at 270 or, for the transfer-files
        // kind, at 100.
        click ({ 40.0f, 300.0f });
        EXPECT_EQ (panel.isOpen(), ! row.closedByOutsideClick) << "kind " << (int) row.kind;
        EXPECT_EQ (document->overlayOpen, ! row.closedByOutsideClick);
        if (panel.isOpen())
            panel.close();
    }
}

TEST_F (OverlayTest, ResizingTheDocumentRecentresAndResizesOnlyWhatFollowsItsSize)
{
    StandInPanel about (*document, Kind::about), files (*document, Kind::transferFiles);

    files.open();
    EXPECT_EQ (files.getBounds(), Rect (100, 100, 800, 400));
    EXPECT_TRUE (files.events.contains ("sized 800")) << "the column is fitted after sizing";
    document->setSize (1200, 700);
    // The size follows the document: 1200 - 200 = 1000 by 700 - 200 = 500, and the margins of 100
    // stay.
    EXPECT_EQ (files.getBounds(), Rect (100, 100, 1000, 500));
    files.close();

    about.open();
    document->setSize (900, 500);
    // The size is kept and the place is worked out anew: (900 - 460) / 2 = 220 and (500 - 210) / 2
    // = 145.
    EXPECT_EQ (about.getBounds(), Rect (220, 145, 460, 210));
    document->setTopLeftPosition (30, 40);
    EXPECT_EQ (about.getBounds(), Rect (220, 145, 460, 210)) << "a move alone changes nothing";
    about.close();

    // Closed panels no longer follow the document.
    document->setSize (1000, 600);
    // A panel that still followed would be at (270, 195) now, and the transfer-files one back at
    // 800 x 400.
    EXPECT_EQ (about.getBounds(), Rect (220, 145, 460, 210));
    EXPECT_EQ (files.getBounds(), Rect (100, 100, 1000, 500));
}

} // namespace
} // namespace kaloret
