/*
 * Runs undo, redo, key detection and the stored view options through a whole document and checks
 * that model, canvas and side bar agree afterwards. The history tests share a document with three
 * known notes and count its refresh requests. The scale tests use the same notes to see when a
 * detected key may replace the user's choice. The view tests carry options through a settings file
 * or directly from one document to another.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"
#include "model/SelectionCommands.h"
#include "panels/ControlBarConstants.h"
#include "panels/SideBarConstants.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace sb = sidebar;
namespace cb = controlbarconstants;
namespace vc = viewconstants;

/** A document that counts the refreshes of its commands after edits, undo and redo. */
struct CountingDocument : MainComponent
{
    explicit CountingDocument (const Setup& setup) : MainComponent (setup) {}

    // Counts the request and passes it on, so the document still refreshes as usual.
    void triggerAsyncUpdate() override
    {
        ++updates;
        MainComponent::triggerAsyncUpdate();
    }

    int updates = 0;
};

/** Three notes at 57 semitones (frames 100-300, 400-600, 700-900) of clip 1, placed as
    placement 3 at 1 s. */
struct HistoryDocument
{
    // Builds the document, gives the clip its notes and only then fixes the scale and size of the
    // canvas. The note boxes are rebuilt last, because they depend on all of these.
    HistoryDocument()
    {
        MainComponent::Setup setup;
        document = std::make_unique<CountingDocument> (setup);
        runMessageLoop (20);
        addVoicedClip (*document, 1, 3, 1.0, 2000);
        NoteDocument::setNotes (clip(), { { 100, 300, 57.0f }, { 400, 600, 57.0f }, { 700, 900, 57.0f } });
        panel().pixelsPerSecond = 300.0f;
        panel().pixelsPerSemitone = 35.0f;
        panel().setSize (6000, 2100);
        panel().rebuildNoteBoxes();
    }

    TrackPanel& panel()   { return document->trackPanel; }
    EditModel& model()    { return document->editModel; }
    // Throws if clip 1 does not exist, so a broken set-up fails at once.
    NoteModel& clip()     { return *model().noteModels.at (1); }

    std::unique_ptr<CountingDocument> document;
};

//==============================================================================
TEST (HistorySteps, RedoOfMoreStepsThanThereAreAppliesThoseAndRefreshesOnce)
{
    HistoryDocument doc;
    auto& model = doc.model();
    // Three steps: two raise the first note by 1 semitone each, from 57 to 59, and the third
    // merges the other two notes, which leaves two of three. The current step is a zero-based
    // index, so it ends at 2.
    applyPitchToSelection (model, { { 1, { 0 } } }, 1.0f, true, 3);
    applyPitchToSelection (model, { { 1, { 0 } } }, 1.0f, true, 3);
    model.mergeNotesOfSelection ({ { 1, { 1, 2 } } }, 3);
    ASSERT_EQ (model.currentStep, 2);
    ASSERT_EQ (doc.clip().getNoteCount(), 2);

    doc.document->undoSteps (3);
    // An index of -1 means that no step is applied.
    EXPECT_EQ (model.currentStep, -1);
    EXPECT_FLOAT_EQ (doc.clip().notes[0].pitch, 57.0f);
    EXPECT_EQ (doc.clip().getNoteCount(), 3);
    EXPECT_EQ (doc.panel().noteBoxes.size(), 3u);

    // Selects the third box, which will not exist once the merge is applied again.
    doc.panel().selectedNotes.addToSelection (2);
    // Cleared here so that the count covers the redo alone.
    doc.document->updates = 0;
    // Asks for five steps where three are left; the surplus must be ignored, and the three
    // together may request only one refresh.
    doc.document->redo (5);

    EXPECT_EQ (model.currentStep, 2);
    EXPECT_NEAR (doc.clip().notes[0].pitch, 59.0f, 1.0e-4f);
    EXPECT_EQ (doc.clip().getNoteCount(), 2);
    EXPECT_EQ (doc.panel().noteBoxes.size(), 2u) << "the note boxes follow the merged notes";
    EXPECT_EQ (doc.panel().selectedNotes.getNumSelected(), 0) << "a changed note list drops the selection";
    EXPECT_EQ (doc.document->updates, 1);

    // Nothing left to redo: nothing changes.
    doc.document->redo (2);
    EXPECT_EQ (model.currentStep, 2);
    EXPECT_EQ (doc.clip().getNoteCount(), 2);
}

TEST (HistorySteps, DeletedNotesComeBackAndGoAgainWithTheCanvasFollowing)
{
    HistoryDocument doc;
    auto& panel = doc.panel();
    for (int box = 0; box < 3; ++box)
        panel.selectedNotes.addToSelection (box);
    panel.deleteSelectedNotes();
    ASSERT_EQ (doc.model().currentStep, 0);
    // The count after deletion is kept rather than fixed, since redo only has to reproduce it; the
    // test asks just for fewer than the three boxes.
    const auto boxesAfterDelete = panel.noteBoxes.size();
    ASSERT_LT (boxesAfterDelete, 3u);

    doc.document->undoSteps (1);
    EXPECT_EQ (panel.noteBoxes.size(), 3u);
    // The panel remembers its placement by id, and that id must still be found after the clip's
    // notes have gone and come back.
    EXPECT_TRUE (doc.model().findPlacement (panel.currentPlacement) != nullptr) << "the current clip is one that shows";

    doc.document->redo (1);
    EXPECT_EQ (doc.model().currentStep, 0);
    EXPECT_EQ (panel.noteBoxes.size(), boxesAfterDelete);
    EXPECT_TRUE (doc.model().findPlacement (panel.currentPlacement) != nullptr);
}

TEST (HistorySteps, UndoStepsBackAPendingDrawingBeforeTheHistory)
{
    HistoryDocument doc;
    auto& model = doc.model();
    auto& panel = doc.panel();
    // One finished step goes into the history first, so that the undo below has two things it
    // could take back.
    applyPitchToSelection (model, { { 1, { 0 } } }, 2.0f, true, 3);
    panel.editMode = 2;
    const std::vector<DrawingPoint> stroke { { 1.0f, 1.0f } };
    // A pending drawing is set up by hand: one stroke in the panel's own history, with index 0
    // marking it as the current one.
    panel.drawingHistory = { stroke };
    panel.drawingHistoryIndex = 0;
    panel.drawingPoints = stroke;

    doc.document->undoSteps (1);
    EXPECT_TRUE (panel.drawingPoints.empty());
    // The first undo empties the drawing and leaves the pitch step applied; only the second
    // reaches the model.
    EXPECT_EQ (model.currentStep, 0) << "the history waits for the drawing";

    doc.document->undoSteps (1);
    EXPECT_EQ (model.currentStep, -1);
    EXPECT_FLOAT_EQ (doc.clip().notes[0].pitch, 57.0f);

    // Forward, the history comes back before the drawing.
    doc.document->redo (1);
    // Redo runs in the reverse order of undo: the pitch step returns while the drawing is still
    // empty, and the next redo brings back the stroke.
    EXPECT_EQ (model.currentStep, 0);
    EXPECT_TRUE (panel.drawingPoints.empty());
    doc.document->redo (1);
    EXPECT_EQ (panel.drawingPoints, stroke);
}

TEST (HistorySteps, MainVoiceStepsMoveTheSideBarsSliderBothWays)
{
    HistoryDocument doc;
    auto& model = doc.model();
    // The record is added without changing the volume itself, so the values seen below can only
    // come from undo and redo. Undo writes auxBefore, 100, and redo writes auxAfter, 40. The clip
    // id of -1 ties the step to no clip.
    EditRecord record;
    record.type = mainVolume;
    record.clipId = -1;
    record.auxBefore = 100.0f;
    record.auxAfter = 40.0f;
    model.addUndoStep ({ record }, -1);

    doc.document->undoSteps (1);
    EXPECT_FLOAT_EQ (doc.document->mainVolume.load(), 100.0f);
    // The slider must follow the stored volume, otherwise the side bar would show a value that is
    // not in use.
    EXPECT_FLOAT_EQ (doc.document->sideBar.getMainVoiceValue (2), 100.0f);

    doc.document->redo (1);
    EXPECT_FLOAT_EQ (doc.document->mainVolume.load(), 40.0f);
    EXPECT_FLOAT_EQ (doc.document->sideBar.getMainVoiceValue (2), 40.0f);
}

//==============================================================================
TEST (DetectedScales, FillTheSideBarAndOnlyUnchosenBoxesTakeTheBestKey)
{
    struct Case
    {
        const char* what;
        int keyId, scaleId;
        bool applyWhenUnset;
        bool takesBest;
    };

    // The best key is taken only if the caller asks for it and the boxes are unset. The second
    // case has a choice to protect, the third has none but does not ask.
    for (const auto& c : { Case { "nothing chosen", sb::noScaleId, sb::noScaleId, true, true },
                           Case { "a key chosen", sb::firstKeyId + 3, sb::firstScaleId, true, false },
                           Case { "not asked to apply", sb::noScaleId, sb::noScaleId, false, false } })
    {
        HistoryDocument doc;
        auto& side = doc.document->sideBar;
        // Set without notification, so that preparing the boxes does not itself set off an action
        // in the document.
        side.keyBox.setSelectedId (c.keyId, juce::dontSendNotification);
        side.scaleBox.setSelectedId (c.scaleId, juce::dontSendNotification);
        ASSERT_EQ (doc.panel().selectedNotes.getNumSelected(), 0);

        doc.document->updateDetectedScales (c.applyWhenUnset);

        // The detected list and the marked best entry are filled in every case; only the boxes
        // depend on the choice.
        ASSERT_EQ (side.detectedScales.size(), 24u) << c.what;
        const auto& best = side.detectedScales.front();
        EXPECT_EQ (side.detectedKeyIndex, best.keyCode) << c.what;
        EXPECT_EQ (side.detectedScaleIndex, best.scaleIndex) << c.what;
        EXPECT_TRUE (side.showDetectedScalesButton.isEnabled()) << c.what;
        // Codes and indices count from zero while the box ids start at firstKeyId and
        // firstScaleId, so the offset is added on the way to the box. In the case with a key
        // chosen, firstKeyId + 3 has to stay.
        EXPECT_EQ (side.keyBox.getSelectedId(), c.takesBest ? best.keyCode + sb::firstKeyId : c.keyId) << c.what;
        EXPECT_EQ (side.scaleBox.getSelectedId(), c.takesBest ? best.scaleIndex + sb::firstScaleId : c.scaleId) << c.what;
    }
}

TEST (DetectedScales, AFinishedAnalysisProposesTheKeyOfTheNewNotes)
{
    HistoryDocument doc;
    auto& side = doc.document->sideBar;
    side.keyBox.setSelectedId (sb::noScaleId, juce::dontSendNotification);
    // Here the detection is not called directly; finishing an analysis has to start it and apply
    // the best key to the unset box.
    doc.document->refreshAfterAnalysis();
    ASSERT_FALSE (side.detectedScales.empty());
    EXPECT_EQ (side.keyBox.getSelectedId(), side.detectedScales.front().keyCode + sb::firstKeyId);
}

TEST (DetectedScales, WithoutVoicedPitchesNothingIsProposed)
{
    // This document gets no notes, so the list stays empty and the button that would show it is
    // disabled.
    auto document = makeDocument (true, nullptr);
    document->updateDetectedScales (true);
    EXPECT_TRUE (document->sideBar.detectedScales.empty());
    EXPECT_FALSE (document->sideBar.showDetectedScalesButton.isEnabled());
}

//==============================================================================
TEST (ViewOptions, TheTransparencyKeepsItsDefaultWithoutAKeyAndIsLimitedWhenRead)
{
    TemporarySettings settings;
    auto document = makeDocument (true, settings.properties.get());
    EXPECT_DOUBLE_EQ (document->bypassSettings.overlayTransparency, 50.0);

    // Values are limited to 10 .. 90 when read: 5 becomes 10, 95 becomes 90, and 35 passes
    // unchanged.
    for (const auto& [stored, expected] : { std::pair { 5.0, 10.0 }, std::pair { 95.0, 90.0 }, std::pair { 35.0, 35.0 } })
    {
        // The document listens to the settings file.
        settings.properties->setValue (cb::bypassOverlayTransparencyKey, stored);
        // Gives the change notice time to arrive before the option is read.
        runMessageLoop (30);
        EXPECT_DOUBLE_EQ (document->bypassSettings.overlayTransparency, expected) << stored;
    }
}

TEST (ViewOptions, StoredKeysReachTheirOptionsAndAbsentOnesLeaveThem)
{
    TemporarySettings settings;
    auto& file = *settings.properties;
    auto document = makeDocument (true, &file);
    // The options as they were before the file had any keys, for comparing those that stay without
    // one.
    const auto before = document->bypassSettings;

    file.setValue (vc::showSidebarKey, true);
    file.setValue (vc::chromaticPitchLabelsKey, 2);
    file.setValue (vc::latinPitchLabelsKey, true);
    file.setValue (vc::cycleAboveTimeRulerKey, true);
    file.setValue (cb::bypassPitchModesOverlayKey, 1);
    file.setValue (cb::bypassTimingModeOverlayKey, 2);
    // Reads the file straight away, so the checks do not depend on the change notice.
    document->restoreViewOptions();

    EXPECT_TRUE (document->showSidebar) << "the side-bar button's action shows it";
    EXPECT_TRUE (document->controlBar.sideBarButton.getToggleState());
    EXPECT_EQ (document->pitchLabelOptions.chromatic, 2);
    EXPECT_TRUE (document->pitchLabelOptions.latin);
    EXPECT_TRUE (document->cycleAboveTimeRuler);
    EXPECT_EQ (document->bypassSettings.pitchModesOverlay, 1);
    EXPECT_EQ (document->bypassSettings.timingModeOverlay, 2);
    // These two options have no key in the file and must keep their earlier values instead of
    // falling to false or zero.
    EXPECT_EQ (document->bypassSettings.hideActualPitchTrack, before.hideActualPitchTrack);
    EXPECT_EQ (document->bypassSettings.applyToAllTracks, before.applyToAllTracks);
    EXPECT_FALSE (document->showOverview);

    // A second document built on the same file starts from it.
    auto second = makeDocument (true, &file);
    EXPECT_TRUE (second->showSidebar);
    EXPECT_EQ (second->bypassSettings.pitchModesOverlay, 1);
}

TEST (ViewOptions, AnotherDocumentsViewIsTakenOver)
{
    // Neither document has a settings file, so the view can only travel through the options
    // object.
    auto shown = makeDocument (false, nullptr);
    auto next = makeDocument (false, nullptr);
    // Each control is moved away from where the second document starts, with notification, so that
    // the first document's own state follows its buttons.
    shown->controlBar.setEditMode (1);
    shown->trackPanel.editControlBar.timingRight.setToggleState (true, juce::sendNotification);
    shown->trackPanel.editControlBar.sineTool.setToggleState (true, juce::sendNotification);
    shown->controlBar.lineViewButton.setToggleState (true, juce::sendNotification);
    shown->controlBar.sideBarButton.setToggleState (true, juce::sendNotification);
    shown->trackPanel.overviewButton.setToggleState (true, juce::sendNotificationSync);
    shown->sideBar.timeToggle.setToggleState (true, juce::sendNotification);
    shown->sideBar.scaleToggle.setToggleState (true, juce::sendNotification);
    shown->sideBar.keyBox.setSelectedId (sb::firstKeyId + 5, juce::sendNotification);

    const auto view = shown->getViewOptions();
    // The second document has to end up with matching state as well as matching buttons, hence the
    // checks on the edit mode, side bar and overview flags.
    next->restoreViewState (view);

    EXPECT_EQ (next->trackPanel.editMode, 1);
    EXPECT_TRUE (next->trackPanel.editControlBar.timingRight.getToggleState());
    EXPECT_TRUE (next->trackPanel.editControlBar.sineTool.getToggleState());
    EXPECT_TRUE (next->controlBar.lineViewButton.getToggleState());
    EXPECT_TRUE (next->showSidebar);
    EXPECT_TRUE (next->showOverview);
    EXPECT_TRUE (next->sideBar.timeToggle.getToggleState());
    EXPECT_TRUE (next->sideBar.scaleToggle.getToggleState());
    EXPECT_EQ (next->sideBar.keyBox.getSelectedId(), sb::firstKeyId + 5);
    EXPECT_EQ (next->getViewOptions().horizontalZoom, view.horizontalZoom);
}

} // namespace
} // namespace kaloret
