/*
 * Checks what closeAllPanels() closes and what it leaves alone. Each test starts from a
 * DocumentWithPopups, opens what it needs, calls closeAllPanels() and then looks at parent
 * components, button states and the document's overlayOpen flag. A popup or panel counts as open
 * while it has a parent component. The flag is shared between the shortcuts panel and the about
 * panel, so closing one must not clear it for the other.
 */
#include "FloatingPopupTestSupport.h"

#include "commands/ShortcutsPanel.h"
#include "panels/AboutPanel.h"
#include "panels/PreviewAutoCycleChooser.h"
#include "panels/TransferFilesPanel.h"

#include <gtest/gtest.h>

namespace kaloret::controlbartest
{

namespace
{
    /** A standalone document whose two side-bar popups and history popup are open. */
    struct DocumentWithPopups
    {
        // Shows the side bar only, and lets the message loop run before anything is opened. The
        // popups stay closed until a test calls openPopups().
        DocumentWithPopups()
        {
            shown.document->setShowSidebar (true);
            runMessageLoop (20);
        }

        MainComponent& document()   { return *shown.document; }
        SideBar& side()   { return shown.document->sideBar; }

        void openPopups()
        {
            shown.click (document().controlBar.historyButton);

            side().previewChooserClosedMs = 0;
            // Scrolls so that the button lies about 200 pixels below the top of the visible part
            // before its chooser is opened.
            shown.document->sideBarViewport.setViewPosition (0, side().previewAutoCycleButton.getY() - 200);
            side().openPreviewAutoCycleChooser();
        }

        bool historyOpen()
        {
            // The history popup may not exist yet, hence the null check. The preview chooser is
            // there even while closed, so previewOpen() asks for its parent directly.
            auto* popup = document().controlBar.getHistoryPopup();
            return popup != nullptr && popup->getParentComponent() != nullptr;
        }

        bool previewOpen()   { return side().previewChooser->getParentComponent() != nullptr; }

        ShownDocument shown;
    };
}

TEST (CloseAllPanels, ClosesThePopupsAndTheShortcutsPanel)
{
    DocumentWithPopups d;
    d.openPopups();
    ASSERT_TRUE (d.historyOpen());
    ASSERT_TRUE (d.previewOpen());

    // Opened last, so that both popups and the shortcuts panel have to be closed by a single call.
    d.document().showShortcutsPanel();
    ASSERT_TRUE (d.document().overlayOpen);

    d.document().closeAllPanels();

    EXPECT_FALSE (d.historyOpen());
    EXPECT_FALSE (d.previewOpen());
    // The buttons must be released together with their popups, or they would still look pressed
    // with nothing open.
    EXPECT_FALSE (d.document().controlBar.historyButton.getToggleState());
    EXPECT_FALSE (d.side().previewAutoCycleButton.getToggleState());
    EXPECT_EQ (d.document().shortcutsPanel->getParentComponent(), nullptr);
    EXPECT_FALSE (d.document().overlayOpen);
}

TEST (CloseAllPanels, LeavesTheAboutPanelAndItsOverlayFlag)
{
    DocumentWithPopups d;
    d.document().showAboutPanel();
    ASSERT_TRUE (d.document().overlayOpen);

    // The closed shortcuts and transfer-files panels are not closed again: that would clear
    // the flag the about panel holds.
    d.document().closeAllPanels();

    EXPECT_EQ (d.document().aboutPanel->getParentComponent(), &d.document());
    EXPECT_TRUE (d.document().aboutPanel->isVisible());
    EXPECT_TRUE (d.document().overlayOpen);
}

TEST (CloseAllPanels, NothingOpenChangesNothing)
{
    DocumentWithPopups d;
    d.document().closeAllPanels();

    EXPECT_FALSE (d.historyOpen());
    EXPECT_FALSE (d.previewOpen());
    EXPECT_FALSE (d.document().overlayOpen);
    EXPECT_TRUE (d.side().previewAutoCycleButton.isEnabled());
}

} // namespace kaloret::controlbartest
