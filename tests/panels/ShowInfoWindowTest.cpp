/*
 * Exercises the message boxes that a document opens with showInfoWindow, in both of its forms.
 * With the last flag false the call returns at once and leaves a modal box among the document's
 * children; with true it runs a modal loop until that box is answered. A blocking test therefore
 * queues its answer in an InsideTheLoop first, since nothing after the call runs until the loop
 * ends. The tests then look at the child boxes, floatingComponents and JUCE's count of modal
 * components to see that nothing outlives an answer or the document.
 */
#include "PanelTestSupport.h"

#include "gui/TestDesktopWindow.h"
#include "panels/InfoWindow.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <thread>

namespace kaloret
{
namespace
{

using namespace paneltest;

/** The message boxes among the document's children. */
std::vector<InfoWindow*> boxesOf (MainComponent& document)
{
    // Only direct children are searched. The pointers own nothing and go stale when a box closes,
    // so the tests fetch a new list after each answer.
    std::vector<InfoWindow*> boxes;
    for (auto* child : document.getChildren())
        if (auto* box = dynamic_cast<InfoWindow*> (child))
            boxes.push_back (box);
    return boxes;
}

/** Runs f inside the next modal loop, with the box that loop waits for. A watchdog ends
    the loop after a while, so a box nobody closes fails the test instead of hanging it. */
struct InsideTheLoop
{
    // Build this before the blocking call and keep it alive until that call returns, because the
    // posted lambda holds this and writes to it.
    explicit InsideTheLoop (std::function<void (InfoWindow&)> action)
    {
        // callAsync only queues the lambda. It is dispatched by the loop that showInfoWindow
        // starts, and by then the box is the current modal component.
        juce::MessageManager::callAsync ([this, action = std::move (action)]
        {
            // If something other than an InfoWindow is modal, the action is skipped and reached
            // stays false, which the tests check after the call.
            if (auto* box = dynamic_cast<InfoWindow*> (juce::Component::getCurrentlyModalComponent()))
            {
                // Set before the action, so it records that the box was found even when the action
                // goes on to destroy the document.
                reached = true;
                action (*box);
            }
        });

        // Five seconds. The timer also needs a running message loop to fire, which the blocking
        // call provides.
        watchdog.startTimer (5000);
    }

    /** Ends whatever modal loop still runs; stops with the test. */
    struct Watchdog  : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            // -99 differs from the results the blocking tests expect (-1, 0 and 1), so a box ended
            // here cannot pass for an answered one.
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (-99);
        }
    };

    bool reached = false;
    Watchdog watchdog;
};

//==============================================================================
TEST_F (PanelTest, ShowInfoWindowWithoutALoopLeavesAModalBoxThatReportsAndGoes)
{
    auto document = makeDocument();
    // Both values start at something other than -1, so the checks after the call show that opening
    // a box resets them.
    document->trackPanel.hoveredNote = 3;
    document->trackPanel.previewStartBox = 2;

    std::vector<int> results;
    const auto choice = document->showInfoWindow (4, "Closing...", "Do you want to save the changes?", false,
                                                  [&results] (int result, InfoWindow& box)
                                                  {
                                                      results.push_back (result);
                                                      EXPECT_TRUE (box.isCurrentlyModal()) << "the callback runs while the box is modal";
                                                  });
    // The call is back before anyone has answered, so it can only give result 0 and no path. The
    // real answer reaches the callback later.
    EXPECT_EQ (choice.result, 0);
    EXPECT_TRUE (choice.chosenPath.isEmpty());
    EXPECT_FALSE (document->overlayOpen) << "only the blocking form covers the document";
    EXPECT_EQ (document->trackPanel.hoveredNote, -1);
    EXPECT_EQ (document->trackPanel.previewStartBox, -1);

    const auto boxes = boxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    auto* box = boxes.front();
    EXPECT_TRUE (box->isCurrentlyModal());
    // The box is 300 x 130, so its left edge is (1000 - 300) / 2 = 350 and its top is (600 - 130)
    // / 2 = 235.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (350, 235, 300, 130)) << "centred in the 1000 x 600 document";
    EXPECT_EQ (document->floatingComponents.size(), 1u);

    // Centred again when the document is resized.
    document->setSize (800, 400);
    EXPECT_EQ (box->getBounds().getCentre(), juce::Point<int> (400, 200));

    // No message loop runs between this key press and the checks, so the callback, the removal of
    // the box and the end of its modal state must all happen inside keyPressed.
    box->keyPressed (keyOf (KeyCodes::returnKey));
    EXPECT_EQ (results, std::vector<int> { 1 });
    EXPECT_TRUE (boxesOf (*document).empty());
    EXPECT_TRUE (document->floatingComponents.empty());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (PanelTest, ShowInfoWindowBlockingReturnsTheAnswerAndClearsTheOverlayFlag)
{
    struct Row { int layout; std::function<void (InfoWindow&)> answer; int result; juce::String path; };
    // Layout 4 appears twice because its third button and Escape give different results, -1 and 0.
    // In the layout 3 row the result is 0 and the answer lies in the path instead.
    const std::vector<Row> rows {
        { 4, [] (InfoWindow& box) { box.getButtonC().triggerClick(); }, -1, {} },
        { 4, [] (InfoWindow& box) { box.keyPressed (keyOf (KeyCodes::escapeKey)); }, 0, {} },
        { 5, [] (InfoWindow& box) { box.keyPressed (keyOf (KeyCodes::returnKey)); }, 1, {} },
        { 3, [] (InfoWindow& box) { box.keyPressed (keyOf (KeyCodes::returnKey)); }, 0, "/takes/a.wav" },
    };

    for (const auto& row : rows)
    {
        auto document = makeDocument();
        AnsweringPathChooser chooser;
        // The chooser is ready with this path in all rows, so the empty paths expected for layouts
        // 4 and 5 show that they do not pass it on.
        chooser.answer = "/takes/a.wav";
        document->infoWindowPathChooser = &chooser;

        // The flag has to be read from inside the loop, because it is false again by the time the
        // call returns.
        bool coveredWhileOpen = false;
        InsideTheLoop inside ([&] (InfoWindow& box)
        {
            coveredWhileOpen = document->overlayOpen;
            row.answer (box);
        });

        const auto choice = document->showInfoWindow (row.layout, "Title", "Message", true);
        EXPECT_TRUE (inside.reached);
        EXPECT_TRUE (coveredWhileOpen) << "layout " << row.layout;
        EXPECT_EQ (choice.result, row.result) << "layout " << row.layout;
        EXPECT_EQ (choice.chosenPath, row.path);
        EXPECT_FALSE (document->overlayOpen);
        EXPECT_TRUE (boxesOf (*document).empty()) << "the box is deleted after its loop";
        EXPECT_TRUE (document->floatingComponents.empty());
    }
}

TEST_F (PanelTest, ShowInfoWindowBlockingSurvivesTheDocumentClosedInsideItsLoop)
{
    auto document = makeDocument();
    int reported = 0;

    // The user's answer closes the document (as closing its tab does) before the loop ends.
    InsideTheLoop inside ([&] (InfoWindow&) { document.reset(); });

    // The action empties document while this call is still running. From then on raw dangles, so
    // only the returned choice may be used after the call.
    auto* raw = document.get();
    const auto choice = raw->showInfoWindow (4, "Closing...", "Do you want to save the changes?", true,
                                             [&reported] (int, InfoWindow&) { ++reported; });
    EXPECT_TRUE (inside.reached);
    EXPECT_EQ (document, nullptr);
    EXPECT_EQ (choice.result, 0) << "the loop ended with the document, not by the watchdog";
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (PanelTest, ShowInfoWindowWithoutALoopDiesWithItsDocument)
{
    auto document = makeDocument();
    document->showInfoWindow (0, "Error", "Could not read audio file...", false);
    document->showInfoWindow (7, "Title", "Message", false);
    // Calls without a loop do not wait for each other, so the second box opens while the first is
    // still modal and both count.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 2);
    // No messages are dispatched before the next check, so destroying the document must itself end
    // both modal states.
    document.reset();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (PanelTest, ACallbackThatClosesTheDocumentLeavesNothingBehind)
{
    auto document = makeDocument();
    // The document goes while the box's keyPressed is still on the stack, so the code that runs
    // this callback must not touch the document afterwards.
    document->showInfoWindow (5, "Title", "Message", false, [&document] (int, InfoWindow&) { document.reset(); });
    ASSERT_EQ (boxesOf (*document).size(), 1u);

    boxesOf (*document).front()->keyPressed (keyOf (KeyCodes::returnKey));
    EXPECT_EQ (document, nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (PanelTest, TheCoreMessagesOfADocumentShowInItsMessageBox)
{
    auto document = makeDocument();
    // The presenter takes the layout last, whereas the document's own showInfoWindow takes it
    // first.
    document->infoWindows->showInfoWindow ("Error", "The file take.wav could not be read.", 0);

    auto boxes = boxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front()->getTitleLabel().getText(), "Error");
    EXPECT_EQ (boxes.front()->getMessageField().getText(), "The file take.wav could not be read.");
    EXPECT_EQ (boxes.front()->getLayout(), 0);
    // Closes the first box, so that the counts below start from none.
    boxes.front()->keyPressed (keyOf (KeyCodes::returnKey));

    // From another thread the message waits for the message thread.
    std::thread ([presenter = document->infoWindows] { presenter->showInfoWindow ("Error", "Later", 1); }).join();
    // The thread has been joined, so its call has already returned, yet no box exists. It appears
    // only once the message thread dispatches for a while.
    EXPECT_TRUE (boxesOf (*document).empty());
    runMessageLoop (50);
    boxes = boxesOf (*document);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front()->getLayout(), 1);

    // A document gone before the message arrives shows nothing, and nothing breaks.
    std::thread ([presenter = document->infoWindows] { presenter->showInfoWindow ("Error", "Too late", 0); }).join();
    // The message is already queued at this point, so its delivery in the loop below finds no
    // document. Getting through that loop is the whole check.
    document.reset();
    runMessageLoop (50);
}

TEST_F (PanelTest, ABoxWouldReachOffTheScreenSoTheWindowMovesIntoTheMainDisplay)
{
    auto document = makeDocument();
    juce::DocumentWindow window ("Kaloret", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (false);
    // The window does not own the document, and the second argument keeps it from resizing itself
    // to fit.
    window.setContentNonOwned (document.get(), false);

    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Only the top left 200 x 150 pixels of the window lie inside the display's user area; 800
    // pixels stick out on the right and 450 at the bottom.
    window.setBounds (area.getRight() - 200, area.getBottom() - 150, 1000, 600);
    window.setVisible (true);
    window.addToDesktop (0);

    document->showInfoWindow (0, "Error", "Message", false);
    EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString() << " in " << area.toString();

    document->floatingComponents.clear();
    // Takes the document out of the window while both exist. The window was declared later, so it
    // is destroyed first.
    window.clearContentComponent();
}

} // namespace
} // namespace kaloret
