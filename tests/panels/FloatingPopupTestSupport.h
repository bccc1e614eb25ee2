#pragma once

#include "ControlBarTestSupport.h"

#include "engine/document/DocumentCoreTestFixture.h"
#include "model/NoteModel.h"

#include <gtest/gtest.h>

namespace kaloret::controlbartest
{

/** Gives the shown document clip 0 with one note and scrolls the canvas to it. */
inline void addClipWithNote (ShownDocument& shown)
{
    auto& document = *shown.document;
    auto& model = document.editModel;
    test::SteadyClip steady;
    model.noteModels[0] = std::make_unique<NoteModel> (&model, 0, test::makeSteadyAnalysis (steady, 2000), 440.0f);
    const double length = 2000 * 256.0 / 44100.0;
    model.placements[0] = std::make_unique<ClipPlacement> (&model, 0, 0.0, length, 0.0, length, 1.0, "Clip 1");
    auto& clip = *model.noteModels[0];
    clip.notes = clip.analysedNotes = { { 100, 900, 57.0f } };
    clip.buildNoteBounds();
    document.trackPanel.rebuildAllClips();
}

/** Presses (and releases) the pen on the canvas's first note, as a user clicks it. */
inline void clickFirstNote (ShownDocument& shown)
{
    auto& document = *shown.document;
    auto& canvas = document.trackPanel;
    canvas.rebuildNoteBoxes();
    ASSERT_FALSE (canvas.noteBoxes.empty());
    const auto note = canvas.noteBoxes.front();
    document.trackViewport.setViewPosition (juce::jmax (0, note.getX() - 50), juce::jmax (0, note.getCentreY() - 100));

    const auto inWindow = shown.window->getLocalPoint (&canvas, note.getCentre()).toFloat();
    ASSERT_EQ (shown.window->getComponentAt (inWindow.roundToInt()), &canvas);
    shown.now += 1000;
    shown.window->moveTo (inWindow, shown.now);
    shown.window->press (inWindow, shown.now + 10);
    shown.window->release (inWindow, shown.now + 50);
}

} // namespace kaloret::controlbartest
