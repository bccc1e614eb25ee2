/*
 * Opens the automatic correction dialogs on a document shown in a test window, by a click on a
 * corner button and by the key of command 1051. Each case builds a fresh document, sets the edit
 * mode and then reads which panel is visible. Mode 0 leads to the pitch dialog and mode 1 to the
 * time dialog; in the other modes tried, the key is consumed but opens nothing.
 */
#include "CanvasModelSupport.h"

#include "commands/ShortcutsPanel.h"
#include "gui/TemporarySettings.h"
#include "gui/TestDesktopWindow.h"

#include <gtest/gtest.h>

// The corner buttons and the key that open the automatic correction dialogs.

namespace kaloret
{
namespace
{

using namespace viewtest;

/** A standalone document on screen with a clip of three notes and its own settings. */
struct CorrectionDocument
{
    CorrectionDocument()
    {
        // The notes are replaced first, and what depends on them is rebuilt afterwards: the clip's
        // bounds, then the panel's timeline length and note boxes.
        runMessageLoop (20);
        addVoicedClip (*document, 1, 0, 0.0, 600);
        auto& clip = *document->editModel.noteModels[1];
        clip.notes = { { 50, 150, 57.3f }, { 250, 350, 58.4f }, { 450, 550, 59.2f } };
        clip.analysedNotes = clip.notes;
        clip.buildNoteBounds();
        panel.updateTimelineLength();
        panel.rebuildNoteBoxes();
    }

    ~CorrectionDocument()
    {
        // Runs before any member is destroyed, so open dialogs are closed while the window and the
        // document still exist.
        panel.cancelCorrectionDialogs();
    }

    // Declaration order matters: the document takes the settings' properties, and panel and window
    // refer to the document. Destruction in reverse removes the window first and the settings
    // last.
    gui::TemporarySettings settings;
    std::unique_ptr<MainComponent> document { makeDocument (true, settings.properties.get()) };
    TrackPanel& panel { document->trackPanel };
    gui::TestDesktopWindow window { *document, { 0, 0, 1200, 700 } };
};

TEST (CorrectionButtons, AClickOnTheCornerButtonOpensTheModesDialog)
{
    struct Case
    {
        int mode;
        bool pitch;
    };

    for (const auto& c : { Case { 0, true }, Case { 1, false } })
    {
        SCOPED_TRACE (c.mode);
        CorrectionDocument doc;
        doc.panel.setEditMode (c.mode, false);
        // The button must be laid out for the new mode before the click, which needs it showing on
        // screen.
        doc.panel.layoutOverlayControls();
        auto& button = c.pitch ? static_cast<juce::Component&> (doc.panel.autoPitchCorrectButton)
                               : static_cast<juce::Component&> (doc.panel.autoTimeCorrectButton);
        ASSERT_TRUE (button.isShowing());

        doc.window.click (button, 100);
        runMessageLoop (20);
        EXPECT_EQ (doc.panel.autoPitchCorrectPanel.isVisible(), c.pitch);
        EXPECT_EQ (doc.panel.autoTimeCorrectPanel.isVisible(), ! c.pitch);
        EXPECT_TRUE (doc.panel.correctionPanelVisible);
    }
}

TEST (CorrectionButtons, TheDialogKeyIsTakenInEveryModeAndOpensOnlyInItsTwo)
{
    struct Case
    {
        int mode;
        bool opens;
    };

    for (const auto& c : { Case { 0, true }, Case { 1, true }, Case { 2, false }, Case { 3, false }, Case { 4, false },
                           Case { 6, false } })
    {
        SCOPED_TRACE (c.mode);
        CorrectionDocument doc;
        doc.panel.setEditMode (c.mode, false);
        // The key is read from the table, so the test holds whatever key the row has by default.
        const auto* row = doc.document->shortcutsPanel->commandTable.findRow (1051);
        ASSERT_NE (row, nullptr);

        EXPECT_TRUE (doc.document->keyPressed (row->currentKey.toKeyPress())) << "the key goes no further";
        EXPECT_EQ (doc.panel.correctionPanelVisible, c.opens);
    }
}

} // namespace
} // namespace kaloret
