/*
 * Checks what switching the bypass does to a running document and what the canvas then paints. The
 * state tests build a document around a real tone clip, or two plug-in documents, flip the bypass
 * through the button, the menu or the setter, and read the flags left behind. The overlay tests
 * set the mode and overlay first, paint the canvas into an image, and judge single pixels at
 * points computed from frame numbers and pitches. Where a test creates the component manager, it
 * does so before any document, so the manager outlives them.
 */
#include "CanvasPaintFixture.h"

#include "engine/document/MainComponentManager.h"
#include "look/BrightnessManager.h"
#include "panels/ControlBarConstants.h"
#include "support/MemoryAudioReader.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace cb = controlbarconstants;

/** A document with a two-second tone clip whose slot reads it, at 44100 Hz. */
struct ToneDocument
{
    explicit ToneDocument (bool standalone = true) : document (makeDocument (standalone, nullptr))
    {
        const double rate = 44100.0;
        const int length = (int) (2.0 * rate);
        reader = std::make_unique<test::MemoryAudioReader> (
            std::vector<std::vector<float>> { test::makeHarmonicTone (220.0, rate, length, { 0.4f, 0.2f }) }, rate);
        // The tone has 88200 samples, which is 344 whole frames of 256 and a remainder; the added
        // frame covers that remainder.
        addVoicedClip (*document, 0, 0, 0.0, length / 256 + 1);
        auto made = std::make_unique<RenderTrackSlot> (4096, 256, rate, reader.get(), true);
        made->noteModelId = 0;
        made->setPlaybackWindow (0.0, (double) length / rate, 0.0, (double) length / rate, 0.0);
        // The raw pointer has to be taken before the move below, which leaves the unique pointer
        // empty. It stays valid only while the document keeps the slot.
        slot = made.get();
        // Held to the end of the constructor, so the slot is put in place under the document's
        // slot lock.
        const juce::ScopedLock slots (document->slotLock);
        document->renderSlots[0] = std::move (made);
    }

    /** Starts a preview of the clip as the canvas would. */
    void startPreview()
    {
        auto& preview = document->previewRendering;
        preview.setThreadStartedByPrepare (false);
        preview.prepare (slot, document->editModel.findPlacement (0), document->editModel.findNoteModel (0), 10, 10, 100,
                         1.0f, 0.0f, 0.0f, 0.0f, 44100.0, false, false, true, 0);
    }

    // Members are destroyed in reverse order, so the document and its slot go before the reader,
    // which the slot was given only as a raw pointer. Keep this declaration first.
    std::unique_ptr<test::MemoryAudioReader> reader;
    std::unique_ptr<MainComponent> document;
    RenderTrackSlot* slot = nullptr;
};

//==============================================================================
TEST (BypassState, TheCanvasDropsItsHoverAndThePlayersMoveAgainWhereTheyAre)
{
    ToneDocument doc;
    auto& document = *doc.document;
    document.setPlayPosition (0.5);
    // Cleared after the seek, so finding it true further down shows that the bypass switch
    // positioned the slot again.
    doc.slot->positioned = false;
    document.trackPanel.hoveredNote = 0;
    document.trackPanel.hoveredHandle = 2;
    document.trackPanel.temporaryNoteActive = true;

    // The synchronous notification runs the button's listeners before this call returns, so the
    // checks can follow at once.
    document.controlBar.bypassButton.setToggleState (true, juce::sendNotificationSync);

    EXPECT_TRUE (document.bypassed.load()) << "the audio is bypassed, not only the canvas";
    EXPECT_TRUE (document.bypassSettings.bypassed);
    EXPECT_TRUE (document.trackPanel.bypassDisplay);
    EXPECT_EQ (document.trackPanel.hoveredNote, -1);
    EXPECT_EQ (document.trackPanel.hoveredHandle, -1);
    EXPECT_FALSE (document.trackPanel.temporaryNoteActive);
    EXPECT_TRUE (doc.slot->positioned);
    // Half a second at 44100 Hz is sample 22050; the tolerance is one frame of 256 samples.
    EXPECT_NEAR (doc.slot->writePos, 22050, 256);

    // This time the switch goes through the document, and the button has to follow it.
    document.setBypassState (false, true);
    EXPECT_FALSE (document.bypassed.load());
    EXPECT_FALSE (document.controlBar.bypassButton.getToggleState());
}

TEST (BypassState, ALoopedRangePreviewRestartsWithTheNewState)
{
    // The preview borrows the registry's shared engines.
    MainComponentManager manager;
    // The flag is both the input and the expected result: a preview limited to a range asks for a
    // restart, one without the limit does not.
    for (const bool rangeLimited : { true, false })
    {
        ToneDocument doc;
        auto& document = *doc.document;
        doc.startPreview();
        // Without a running preview the pass expecting no restart would succeed for the wrong
        // reason.
        ASSERT_TRUE (document.isPreviewPlaying());
        document.rangePreviewRunning = rangeLimited;
        document.previewRangeMode = 0;
        document.trackPanel.previewPlacementId = 0;
        document.trackPanel.previewCursorTime = 0.2f;

        document.setBypassState (true, true);

        EXPECT_EQ (document.previewRestart, rangeLimited) << rangeLimited;
        EXPECT_EQ (document.previewRangeSet, rangeLimited) << rangeLimited;
        // Done while the slot, the reader and the manager still exist; the document goes at the
        // end of each pass.
        document.resetPreviewState (false, true);
    }
}

TEST (BypassState, ApplyingToAllTracksReachesTheOtherPlugInDocuments)
{
    MainComponentManager manager;
    auto first = makeDocument (false, nullptr);
    auto second = makeDocument (false, nullptr);

    first->setBypassState (true, true);
    EXPECT_FALSE (second->bypassed.load()) << "each track keeps its own state";

    // The first document is already bypassed here, so the second can only get the state from the
    // menu choice itself.
    first->bypassMenuItemChosen (cb::applyToAllItem);
    EXPECT_TRUE (second->bypassed.load()) << "turning it on hands the current state on";

    first->setBypassState (false, true);
    EXPECT_FALSE (second->bypassed.load());

    // Both documents are unbypassed at this point, so if the next switch were still handed on, the
    // second would turn true.
    first->bypassMenuItemChosen (cb::applyToAllItem);
    first->setBypassState (true, true);
    EXPECT_FALSE (second->bypassed.load()) << "off again, nothing more is handed on";
}

//==============================================================================
/** One clip of two notes at 60 semitones (frames 20-120 and 130-280) whose unedited pitch
    runs at 65 semitones; the edited notes moved away (no note boxes), the canvas bypassed.
    Colours are drawn as written (brightness factor 0.75). */
struct BypassedCanvas
{
    BypassedCanvas()
    {
        BrightnessManager::createInstance();
        BrightnessManager::getInstance()->setFactor (0.75f);
        auto& clip = canvas.addClip (1, 300, 60.0f, 0.25f, { { 20, 120 }, { 130, 280 } });
        // Five semitones above the notes, so the pitch line and the note boxes can be sampled at
        // different heights.
        clip.analysedPitch.assign (clip.analysedPitch.size(), 65.0f);
        clip.pitch.assign (clip.pitch.size(), 75.0f);
        for (auto& note : clip.notes)
            note.pitch = 75.0f;
        canvas.place (0, 1, 0.0);
        canvas.document->editModel.refreshPlacements (false);
        canvas.panel.bypassDisplay = true;
    }

    ~BypassedCanvas() { BrightnessManager::deleteInstance(); }

    // Timing overlay 1, the default, draws no note start markers, so the note and pitch tests need
    // not think about them.
    juce::Image paint (int mode, int pitchOverlay, int timingOverlay = 1, float pixelsPerSecond = 100.0f)
    {
        auto& bypass = canvas.document->bypassSettings;
        bypass.pitchModesOverlay = pitchOverlay;
        bypass.timingModeOverlay = timingOverlay;
        canvas.panel.editMode = mode;
        canvas.panel.pixelsPerSecond = pixelsPerSecond;
        return canvas.paint ({ 0, 0, 400, 600 });
    }

    /** A point inside the first unedited note, on the unedited pitch, and above the first note's start. */
    juce::Point<int> onNote (float pps = 100.0f) const     { return { (int) (70 * secondsPerFrame * pps), (int) pitchY (60.0f) }; }
    // Frame 200 lies in the second note, about 1.161 s in: x is 116 at 100 pixels per second and
    // 40 at 35. Pass the same scale as to paint.
    juce::Point<int> onPitch (float pps = 100.0f) const    { return { (int) (200 * secondsPerFrame * pps), (int) pitchY (65.0f) }; }
    // Fixed at 100 pixels per second, so it fits only images painted at the default scale; frame
    // 20 gives x 11.
    juce::Point<int> aboveStart() const                    { return { (int) (20 * secondsPerFrame * 100.0), 40 }; }

    static constexpr double secondsPerFrame = 256.0 / 44100.0;
    PaintCanvas canvas;
};

/** Far brighter than the canvas's grey rows; clearly green. */
bool isLight (juce::Colour c)     { return c.getBrightness() > 0.45f; }
// White and grey have nearly equal channels and fail this, and a slight green tint is not enough
// either.
bool isGreen (juce::Colour c)     { return c.getGreen() > c.getRed() + 60 && c.getGreen() > c.getBlue() + 60; }

TEST (BypassOverlays, TheUneditedNotesShowInTimingModeOrWithANotesOverlay)
{
    struct Case
    {
        int mode, pitchOverlay;
        bool notesShown;
    };

    // Mode 1 shows the notes even with pitch overlay 2, which hides them in modes 0 and 4.
    for (const auto& c : { Case { 1, 2, true }, Case { 0, 1, true }, Case { 0, 3, true }, Case { 0, 2, false },
                           Case { 4, 1, true }, Case { 4, 2, false } })
    {
        BypassedCanvas bypassed;
        const auto image = bypassed.paint (c.mode, c.pitchOverlay);
        const auto colour = image.getPixelAt (bypassed.onNote().x, bypassed.onNote().y);
        EXPECT_EQ (isLight (colour), c.notesShown) << "mode " << c.mode << ", overlay " << c.pitchOverlay << ": "
                                                   << colour.toDisplayString (true);
    }

    // Without the bypass nothing of it is drawn.
    BypassedCanvas released;
    // Mode 1 would show the notes under bypass, so only this flag can account for their absence.
    released.canvas.panel.bypassDisplay = false;
    const auto image = released.paint (1, 3);
    EXPECT_FALSE (isLight (image.getPixelAt (released.onNote().x, released.onNote().y)));
}

TEST (BypassOverlays, TheNotesTakeTheOverlaysTransparencyAndTheirColourFromTheMode)
{
    BypassedCanvas faint, strong, pale;
    faint.canvas.document->bypassSettings.overlayTransparency = 10.0;
    strong.canvas.document->bypassSettings.overlayTransparency = 90.0;
    const auto at = faint.onNote();
    const auto faintColour = faint.paint (1, 1).getPixelAt (at.x, at.y);
    const auto strongColour = strong.paint (1, 1).getPixelAt (at.x, at.y);
    EXPECT_GT (strongColour.getBrightness(), faintColour.getBrightness() + 0.3f);

    // Beside the unedited pitch the notes turn pale green; in Timing mode they stay white.
    const auto paleColour = pale.paint (0, 3).getPixelAt (at.x, at.y);
    EXPECT_GT (paleColour.getGreen(), paleColour.getRed() + 10) << paleColour.toDisplayString (true);
    // White has equal channels; a difference of up to 4 levels out of 255 is allowed.
    EXPECT_NEAR (strongColour.getGreen(), strongColour.getRed(), 4) << strongColour.toDisplayString (true);
}

TEST (BypassOverlays, TheGreenUneditedPitchShowsWithAPitchOverlayAndFadesOutAt20PixelsPerSecond)
{
    struct Case
    {
        int mode, pitchOverlay;
        float pixelsPerSecond;
        bool pitchShown;
    };

    // Overlays 2 and 3 show the pitch in mode 0, but mode 1 hides it even with overlay 3. At 35
    // pixels per second it is still green enough; at exactly 20 it is already gone.
    for (const auto& c : { Case { 0, 2, 100.0f, true }, Case { 0, 3, 100.0f, true }, Case { 0, 1, 100.0f, false },
                           Case { 1, 3, 100.0f, false }, Case { 0, 2, 35.0f, true }, Case { 0, 2, 20.0f, false },
                           Case { 0, 3, 15.0f, false } })
    {
        BypassedCanvas bypassed;
        const auto image = bypassed.paint (c.mode, c.pitchOverlay, 1, c.pixelsPerSecond);
        const auto at = bypassed.onPitch (c.pixelsPerSecond);
        const auto colour = image.getPixelAt (at.x, at.y);
        EXPECT_EQ (isGreen (colour), c.pitchShown) << "mode " << c.mode << ", overlay " << c.pitchOverlay << " at "
                                                   << c.pixelsPerSecond << " px/s: " << colour.toDisplayString (true);
    }
}

TEST (BypassOverlays, TheUneditedNoteStartsAreMarkedInTimingModeWithTheMarkersOverlay)
{
    struct Case
    {
        int mode, timingOverlay;
        bool marked;
    };

    // The markers need both mode 1 and timing overlay 2; the other two cases each take one of
    // these away.
    for (const auto& c : { Case { 1, 2, true }, Case { 1, 1, false }, Case { 0, 2, false } })
    {
        BypassedCanvas bypassed;
        const auto image = bypassed.paint (c.mode, 1, c.timingOverlay);
        const auto at = bypassed.aboveStart();
        EXPECT_EQ (isLight (image.getPixelAt (at.x, at.y)), c.marked) << "mode " << c.mode << ", overlay " << c.timingOverlay;
        // The second note's start too, and between the notes nothing.
        const int second = (int) (130 * BypassedCanvas::secondsPerFrame * 100.0);
        EXPECT_EQ (isLight (image.getPixelAt (second, at.y)), c.marked);
        // The second start falls at x 75, so this samples x 71, inside the gap after the first
        // note's end at about 69.7.
        EXPECT_FALSE (isLight (image.getPixelAt (second - 4, at.y)));
    }
}

} // namespace
} // namespace kaloret
