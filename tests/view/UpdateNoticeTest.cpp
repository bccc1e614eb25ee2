/*
 * Checks the update notice on its own and then inside a document. The box tests count its
 * callbacks, so each way out can be matched to one action and one close. The document tests put an
 * answer on the fixture's fake server, start the notices, wait for the automatic result and then
 * run the message loop before asking the presenter for its box. Button clicks travel through that
 * loop too, so their effects are read only after it has run.
 */
#include "ViewTestSupport.h"

#include "commands/UpdateCheckFakes.h"
#include "panels/UpdateNoticeBox.h"
#include "view/DocumentUpdateNoticePresenter.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

// The order of the fields matters: the expected values below are brace lists, so { 0, 1, 1 } means
// no download, one skip and one close.
struct Counts
{
    int downloads = 0, skips = 0, closes = 0;
};

// The callbacks keep a reference to counts, so counts must outlive the returned box; callers
// declare it first.
UpdateNoticeBox makeBox (Counts& counts, const juce::String& changeLog)
{
    UpdateNotice notice;
    notice.title = "Update Available";
    notice.message = "There is a Kaloret update available. (New Version: 1.2, Your Version: 1.1-beta1)";
    notice.changeLog = changeLog;
    notice.download = [&counts] { ++counts.downloads; };
    notice.skipThisVersion = [&counts] { ++counts.skips; };
    return UpdateNoticeBox (notice, [&counts] { ++counts.closes; });
}

//==============================================================================
TEST (UpdateNoticeBox, ShowsTheChangeLogOnlyWhenThereIsOne)
{
    Counts counts;
    for (const auto* changeLog : { "", "- faster pitch drawing\n- fewer clicks" })
    {
        SCOPED_TRACE (changeLog);
        UpdateNotice notice;
        notice.title = "Update Available";
        notice.changeLog = changeLog;
        // The close callback is left empty, as this test presses no button.
        UpdateNoticeBox box (notice, {});
        const bool shown = juce::String (changeLog).isNotEmpty();

        EXPECT_EQ (box.getTitleLabel().getText(), "Update Available");
        EXPECT_EQ (box.getChangeLogField().isVisible(), shown);
        EXPECT_EQ (box.getHeight(), UpdateNoticeBox::getHeightFor (shown));
        if (shown)
            EXPECT_EQ (box.getChangeLogField().getText(), changeLog);

        // The buttons stay inside the box, apart, with their whole texts.
        const auto inside = box.getLocalBounds();
        EXPECT_TRUE (inside.contains (box.getDownloadButton().getBounds()));
        EXPECT_TRUE (inside.contains (box.getLaterButton().getBounds()));
        EXPECT_FALSE (box.getSkipButton().getBounds().intersects (box.getDownloadButton().getBounds()));
        EXPECT_FALSE (box.getSkipButton().getBounds().intersects (box.getLaterButton().getBounds()));
        EXPECT_EQ (box.getSkipButton().getButtonText(), "Skip This Version");
        EXPECT_EQ (box.getDownloadButton().getButtonText(), "Download");
    }
}

TEST (UpdateNoticeBox, EachWayOutRunsItsActionOnceAndCloses)
{
    // Buttons are clicked through triggerClick, which only posts a message, while Escape goes
    // straight to keyPressed and acts within the call.
    const struct { const char* name; std::function<void (UpdateNoticeBox&)> press; Counts expected; } cases[] = {
        { "Download", [] (UpdateNoticeBox& b) { b.getDownloadButton().triggerClick(); }, { 1, 0, 1 } },
        { "Skip This Version", [] (UpdateNoticeBox& b) { b.getSkipButton().triggerClick(); }, { 0, 1, 1 } },
        { "Later", [] (UpdateNoticeBox& b) { b.getLaterButton().triggerClick(); }, { 0, 0, 1 } },
        { "Escape", [] (UpdateNoticeBox& b) { b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, { 0, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Counts counts;
        auto box = makeBox (counts, {});
        c.press (box);
        // A second press before the box is taken away does nothing more.
        c.press (box);
        // Download is tried after every way out, so the first one has to win. For "Later" the
        // queue holds Later, Later, Download, yet the counts must end at 0, 0, 1.
        box.getDownloadButton().triggerClick();
        // Delivers the posted clicks; without it the button cases would still count zero.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (counts.downloads, c.expected.downloads);
        EXPECT_EQ (counts.skips, c.expected.skips);
        EXPECT_EQ (counts.closes, c.expected.closes);
    }
}

//==============================================================================
class DocumentUpdateNotice : public test::UpdateCheckFixture {};

// The version stands in both the link and updateVersion, so replacing "1.2" yields a consistent
// answer for another version.
const juce::String available ("<Answer responseType=\"Available\" link=\"https://update.kaloret.example/k-1.2.tar.gz\" "
                              "updateVersion=\"1.2\" changeLog=\"Fewer clicks\"/>");

TEST_F (DocumentUpdateNotice, AnUpdateFoundAtStartIsShownOverTheDocumentAndDownloadOpensItsLink)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, available);
    auto& check = makeFakeCheck();

    auto document = viewtest::makeDocument (true, nullptr);
    document->setSize (900, 600);
    document->startUpdateNotices();
    ASSERT_TRUE (waitForAutomaticResult (check));
    runMessageLoop (150);

    auto* box = document->updateNoticePresenter->getShownBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), document.get());
    // The document is 900 by 600, so a centred box has its middle at 450, 300.
    EXPECT_EQ (box->getBounds().getCentre(), juce::Point<int> (450, 300));
    EXPECT_EQ (box->getChangeLogField().getText(), "Fewer clicks");

    box->getDownloadButton().triggerClick();
    runMessageLoop (50);
    EXPECT_EQ (launched(), juce::StringArray ("https://update.kaloret.example/k-1.2.tar.gz"));
    // Asks the presenter again instead of using box, which may no longer exist once the click has
    // been handled.
    EXPECT_EQ (document->updateNoticePresenter->getShownBox(), nullptr);
}

// One check serves two documents in turn: the first skips 1.2, the second is destroyed before the
// message loop runs again.
TEST_F (DocumentUpdateNotice, SkipThisVersionSilencesItAndADocumentClosedFirstShowsNothing)
{
    settings().setValue ("UpdateCheckInterval", 0);
    server->answer (200, available);
    auto& check = makeFakeCheck();

    {
        auto document = viewtest::makeDocument (true, nullptr);
        document->setSize (900, 600);
        document->startUpdateNotices();
        ASSERT_TRUE (waitForAutomaticResult (check));
        runMessageLoop (150);
        ASSERT_NE (document->updateNoticePresenter->getShownBox(), nullptr);
        document->updateNoticePresenter->getShownBox()->getSkipButton().triggerClick();
        runMessageLoop (50);
        EXPECT_EQ (settings().getValue ("SkipUpdateVersion"), "1.2");
        EXPECT_TRUE (launched().isEmpty());
    }

    // Another process start: the check begins, the document goes before its answer is shown.
    UpdateCheck::allowAnotherAutomaticCheckForTesting();
    // A version other than the skipped 1.2 lets the last assertion tell the second answer from the
    // first.
    server->answer (200, available.replace ("1.2", "1.3"));
    {
        auto document = viewtest::makeDocument (true, nullptr);
        document->startUpdateNotices();
    }
    // Waits up to 500 turns of 10 ms, about 5 s, for the second post; the first document's check
    // made the other one.
    for (int i = 0; i < 500 && server->postCount() < 2; ++i)
        runMessageLoop (10);
    // Gives the late answer time to be delivered with its document gone; a callback still bound to
    // that document would run here.
    runMessageLoop (150);
    EXPECT_EQ (server->postCount(), 2u);
    EXPECT_EQ (check.getLastAnswer().updateVersion, "1.3");
}

} // namespace
} // namespace kaloret
