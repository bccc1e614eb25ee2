/*
 * Checks how a plug-in canvas draws the notes of other tracks, keeps the pictures it made of them
 * and switches to a track when its note is double-clicked. A fake source lists the other documents
 * and their colours; the canvas is painted into a recording context, and the images drawn there
 * are compared by pixels or by identity. Kept pictures carry over from one paint to the next, so a
 * test that wants a fresh drawing either clears them or makes the change that should drop them.
 */
#include "CanvasModelSupport.h"
#include "CanvasPaintFixture.h"

#include "engine/document/MainComponentManager.h"
#include "gui/GoldenImage.h"
#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "view/CanvasPaintConstants.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Kind = gui::RecordingGraphicsContext::Kind;

/** Lists the reference documents a test gives, with their host track colours. */
struct FakeReferences : ReferenceTrackSource
{
    Listing listReferenceDocuments (const MainComponent&) override   { return listing; }

    juce::Colour getHostTrackColour (const MainComponent& document) override
    {
        const auto found = colours.find (&document);
        // A document without an entry gets the default, fully transparent colour, which stands for
        // "no host colour".
        return found != colours.end() ? found->second : juce::Colour();
    }

    Listing listing;
    std::map<const MainComponent*, juce::Colour> colours;
};

/** A plug-in canvas showing two other tracks, each with one note; the first track's note
    changes from loud (frames 0..99) to nearly silent (100..199). */
struct ReferenceScene
{
    ReferenceScene()
    {
        // At 256 samples per frame and 44100 Hz, 200 frames last about 1.16 s. The first note thus
        // ends well before the second track's clip begins at 1.5 s, and 1.3 s lies beside both.
        auto& first = trackA.addClip (1, 200, 64.0f, 0.5f, { { 0, 200 } });
        std::fill (first.loudness.begin() + 100, first.loudness.end(), 0.02f);
        trackA.place (0, 1, 0.0);
        trackB.addClip (1, 200, 57.0f, 0.3f, { { 20, 180 } });
        trackB.place (0, 1, 1.5);

        references.listing.documents = { trackA.document.get(), trackB.document.get() };
        canvas.panel.referenceTracks.source = &references;
        // Records the request in place of switching. The lambda keeps the scene's address, so a
        // scene must not be copied or moved after construction.
        canvas.panel.referenceTracks.switchEditor = [this] (MainComponent& d) { switchedTo.push_back (&d); };
    }

    std::vector<gui::RecordingGraphicsContext::Operation> paintLayer (bool inFront = false)
    {
        // Each reference note is drawn as one image, in the order of the listing, so the image
        // operations can be counted and indexed by track.
        const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g)
                                            { canvas.panel.paintReferenceTracks (g, inFront); });
        return context->getOperations (Kind::drawImage);
    }

    PaintCanvas canvas { false }, trackA { false }, trackB { false };
    FakeReferences references;
    std::vector<MainComponent*> switchedTo;
};

/** True when every visible pixel of the image is a grey. */
bool isGrey (const juce::Image& image)
{
    // Pixels with an alpha of 20 or less are ignored, and channels may differ by up to 3, so
    // rounding at soft edges does not count as colour.
    const gui::PixelProbe probe (image);
    return probe.count (probe.getBounds(), [] (juce::Colour c)
                        {
                            return c.getAlpha() > 20
                                && (std::abs (c.getRed() - c.getGreen()) > 3 || std::abs (c.getGreen() - c.getBlue()) > 3);
                        })
        == 0;
}

int strongestAlpha (const juce::Image& image)
{
    const gui::PixelProbe probe (image);
    int strongest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            strongest = std::max (strongest, (int) probe.at (x, y).getAlpha());
    return strongest;
}

//==============================================================================
TEST (ReferenceTracks, TheColourModeChoosesTheColours)
{
    ReferenceScene scene;
    const auto defaults = scene.paintLayer();
    ASSERT_EQ (defaults.size(), 2u);
    EXPECT_FALSE (isGrey (defaults[0].image));

    // Without this the next paint could reuse the pictures made in the previous colour mode.
    scene.canvas.panel.referenceTracks.clear();
    scene.references.listing.colourMode = paintconstants::referenceTrackColours;
    scene.references.colours[scene.trackB.document.get()] = juce::Colour (0xff20c020);
    const auto byTrack = scene.paintLayer();
    ASSERT_EQ (byTrack.size(), 2u);
    // A track without a colour keeps the default colours.
    EXPECT_EQ (gui::GoldenImage::compareImages (defaults[0].image, byTrack[0].image, {}).differingPixels, 0);
    const auto green = gui::PixelProbe (byTrack[1].image).at (byTrack[1].image.getWidth() / 2, 1);
    EXPECT_GT (green.getGreen(), green.getRed());

    scene.canvas.panel.referenceTracks.clear();
    scene.references.listing.colourMode = paintconstants::referenceShadows;
    const auto shadows = scene.paintLayer();
    ASSERT_EQ (shadows.size(), 2u);
    for (const auto& op : shadows)
    {
        EXPECT_TRUE (isGrey (op.image));
        // The body and the line are both near 0x1e1e1e.
        const gui::PixelProbe probe (op.image);
        // Looking at red is enough because the picture has just been found grey. The bound 0x30
        // leaves some room above 0x1e.
        EXPECT_EQ (probe.count (probe.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 20 && c.getRed() > 0x30; }), 0);
        // Sixty percent of 255 is 153, so the strongest pixel should come close to that.
        EXPECT_GT (strongestAlpha (op.image), 150);
    }
}

TEST (ReferenceTracks, ShadowsAre1e1e1eAtSixtyPercent)
{
    NoteRenderer::Style style;
    style.reference = true;
    style.referenceColour = juce::Colour (paintconstants::referenceShadowColour);
    const auto colours = NoteRenderer::chooseColours (60.3f, style, {}, BrightnessManager::getMultiplier());
    // The expected colour goes through the multiplier for a layer of the same alpha, 0.6, since
    // the renderer adjusts the shadow in that way. The alpha itself stays 0.6 * 255 = 153.
    const auto expected = BrightnessManager::adjustWith (juce::Colour (0xff1e1e1e).withAlpha (0.6f),
                                                         BrightnessManager::getCanvasLayerMultiplier (0.6f));
    EXPECT_EQ (colours.line, expected);
    EXPECT_EQ (colours.line.getAlpha(), (juce::uint8) 153);
}

TEST (ReferenceTracks, PicturesAreKeptUntilSomethingChanges)
{
    ReferenceScene scene;
    const auto first = scene.paintLayer();
    ASSERT_EQ (first.size(), 2u);
    const auto second = scene.paintLayer();
    ASSERT_EQ (second.size(), 2u);
    // Compares which pixel buffer is used, not what it contains: the same buffer means the picture
    // was not drawn again. The recorded operations keep their images alive, so a new picture
    // cannot turn up at an old address.
    EXPECT_EQ (first[0].image.getPixelData(), second[0].image.getPixelData());

    const auto inFront = scene.paintLayer (true);
    ASSERT_EQ (inFront.size(), 2u);
    // A paint in front of the canvas's own notes must not reuse the pictures made for behind them.
    EXPECT_NE (first[0].image.getPixelData(), inFront[0].image.getPixelData());

    scene.canvas.panel.setShowScaleColors (1);
    EXPECT_TRUE (scene.canvas.panel.referenceTracks.pictures.empty());
}

// Unlike the colour mode test, nothing is cleared between the paints: the new host colour alone
// has to make the canvas draw that track again, and only that one.
TEST (ReferenceTracks, ATrackTheHostRecoloursIsDrawnAnew)
{
    ReferenceScene scene;
    scene.references.listing.colourMode = paintconstants::referenceTrackColours;
    auto& colours = scene.references.colours;
    colours[scene.trackB.document.get()] = juce::Colour (0xff20c020);
    const auto green = scene.paintLayer();
    ASSERT_EQ (green.size(), 2u);

    colours[scene.trackB.document.get()] = juce::Colour (0xffc02020);
    const auto red = scene.paintLayer();
    ASSERT_EQ (red.size(), 2u);
    EXPECT_EQ (red[0].image.getPixelData(), green[0].image.getPixelData()) << "the other track kept its picture";
    EXPECT_NE (red[1].image.getPixelData(), green[1].image.getPixelData());
    const auto middle = gui::PixelProbe (red[1].image).at (red[1].image.getWidth() / 2, 1);
    EXPECT_GT (middle.getRed(), middle.getGreen()) << middle.toString();
}

TEST (ReferenceTracks, EachPlacementOfAClipKeepsItsOwnPictures)
{
    ReferenceScene scene;
    // A second placement of the same clip, starting at 3 s, so the one note is drawn twice for
    // this track.
    scene.trackA.place (1, 1, 3.0);
    EXPECT_EQ (scene.paintLayer().size(), 3u);
    const auto& kept = scene.canvas.panel.referenceTracks.pictures.at (scene.trackA.document.get()).entries;
    EXPECT_EQ (kept.size(), 2u);
    // The keys pair the placement with the note's index. With the clip or note alone as key, the
    // two placements would overwrite each other's picture.
    EXPECT_EQ (kept.count ({ 0, 0 }), 1u);
    EXPECT_EQ (kept.count ({ 1, 0 }), 1u);
}

TEST (ReferenceTracks, PicturesOfAGoneDocumentAreNeverDrawnForANewOne)
{
    ReferenceScene scene;
    auto* document = scene.trackA.document.get();
    const auto box = scene.canvas.panel.getNoteBox (0, document->editModel.noteModels.at (1)->notes[0], &document->editModel,
                                                    { 0, 199 });

    // What a closed document at this address left behind: pictures of the same box.
    juce::Image stale (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    stale.clear (stale.getBounds(), juce::Colours::red);
    auto& left = scene.canvas.panel.referenceTracks.pictures[document];
    // The map is keyed by address, and a new document can get the address of a closed one. The
    // null pointer marks the entry as belonging to a document that is gone, although its key
    // matches.
    left.document = nullptr;
    // The entry has the right key and the right box, so only the null document pointer tells the
    // canvas that this picture is out of date.
    left.entries[{ 0, 0 }] = { box, 0, false, false, false, stale };

    const auto drawn = scene.paintLayer();
    ASSERT_EQ (drawn.size(), 2u);
    EXPECT_NE (drawn[0].image.getPixelData(), stale.getPixelData());
}

TEST (ReferenceTracks, AClosingDocumentIsForgottenByTheOthers)
{
    MainComponentManager manager;
    auto scene = std::make_unique<ReferenceScene>();
    ASSERT_EQ (scene->paintLayer().size(), 2u);
    auto& pictures = scene->canvas.panel.referenceTracks.pictures;
    // Used only as a key once the document is closed; it must not be dereferenced after that.
    const MainComponent* closing = scene->trackB.document.get();
    ASSERT_EQ (pictures.count (closing), 1u);

    // The listing holds plain pointers, so the document is taken out of it before it is destroyed.
    scene->references.listing.documents.pop_back();
    scene->trackB.document.reset();
    // No paint happens in between, so it is the closing itself that removed the pictures.
    EXPECT_EQ (pictures.count (closing), 0u);
    EXPECT_EQ (pictures.count (scene->trackA.document.get()), 1u);
}

//==============================================================================
TEST (ReferenceTracks, ADoubleClickOnAReferenceNoteSwitchesOnlyOnItsBody)
{
    struct Case
    {
        const char* name;
        float seconds;
        int rowsBelowBoxTop;   // -1: the box's centre
        bool taken, switches;
    };

    const double frameSeconds = 256.0 / 44100.0;
    // Frame 50 lies at 0.29 s in the loud half and frame 150 at 0.87 s in the quiet half. There
    // the body is thin, so a point 3 px below the top of the box is inside the box but above the
    // body: the click is taken, yet no editor is switched.
    for (const auto& c : { Case { "on the loud body", (float) (50 * frameSeconds), -1, true, true },
                           Case { "above the quiet body", (float) (150 * frameSeconds), 3, true, false },
                           Case { "on the quiet body", (float) (150 * frameSeconds), -1, true, true },
                           Case { "beside every note", 1.3f, -1, false, false } })
    {
        SCOPED_TRACE (c.name);
        ReferenceScene scene;
        auto& model = scene.trackA.document->editModel;
        const auto box = scene.canvas.panel.getNoteBox (0, model.noteModels.at (1)->notes[0], &model);
        const int x = (int) std::lround (c.seconds * scene.canvas.panel.pixelsPerSecond);
        const int y = c.rowsBelowBoxTop < 0 ? box.getY() + box.getHeight() / 2 : box.getY() + c.rowsBelowBoxTop;

        // The return value says whether a reference note took the click, which is a wider
        // condition than switching to its track.
        EXPECT_EQ (scene.canvas.panel.switchToReferenceTrackAt ({ x, y }), c.taken);
        EXPECT_EQ (scene.switchedTo.size(), c.switches ? 1u : 0u);
        if (c.switches && ! scene.switchedTo.empty())
            EXPECT_EQ (scene.switchedTo[0], scene.trackA.document.get());
    }
}

TEST (ReferenceTracks, ADoubleClickTakenByAReferenceNoteSetsNoPlayMarker)
{
    struct Case
    {
        const char* name;
        float seconds;
        bool markerSet;
    };

    // 0.87 s is again frame 150, in the quiet half. With y at 3 px below the box's top the click
    // is taken without a switch, so neither case may record one.
    for (const auto& c : { Case { "inside the reference note's box", 0.87f, false }, Case { "beside every note", 1.3f, true } })
    {
        SCOPED_TRACE (c.name);
        ReferenceScene scene;
        auto& panel = scene.canvas.panel;
        auto& model = scene.trackA.document->editModel;
        const auto box = panel.getNoteBox (0, model.noteModels.at (1)->notes[0], &model);
        const juce::Point<float> at (c.seconds * panel.pixelsPerSecond, (float) box.getY() + 3.0f);

        Pointer pointer (panel);
        pointer.press (at, 1000);
        pointer.release (at, 1050);
        // The last argument is the click count: the second press at the same point arrives as a
        // double-click.
        pointer.press (at, 1200, Pointer::left, 2);
        pointer.release (at, 1250, Pointer::left, 2);

        // A negative request time means that no play marker was asked for.
        EXPECT_EQ (panel.markerRequestTime >= 0.0f, c.markerSet);
        EXPECT_TRUE (scene.switchedTo.empty());
    }
}

TEST (ReferenceTracks, TheStandaloneProgramShowsNone)
{
    PaintCanvas canvas (true), other (true);
    other.addClip (1, 200, 60.0f, 0.3f, { { 20, 180 } });
    other.place (0, 1, 0.0);
    const auto context = canvas.record (canvas.panel.getLocalBounds(), [&] (juce::Graphics& g)
                                        { canvas.panel.paintReferenceTracks (g, false); });
    EXPECT_TRUE (context->getOperations().empty());
    // The point is at the height of the other document's note, yet a standalone canvas does not
    // take the click.
    EXPECT_FALSE (canvas.panel.switchToReferenceTrackAt ({ 30, (int) pitchY (60.0f) }));
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

// Editing a note in one document must drop the pictures that another canvas keeps of it, both
// while the mouse is dragging and again when it is released.
TEST (ReferenceTracks, AHandleDragDropsThePicturesOtherCanvasesKeptOfTheDraggedTrack)
{
    MainComponentManager manager;
    EditingDocument edited (35.0f, false);
    PaintCanvas viewer { false };
    FakeReferences references;
    references.listing.documents = { edited.document.get() };
    viewer.panel.referenceTracks.source = &references;
    auto& pictures = viewer.panel.referenceTracks.pictures;
    // Paints the viewer, which fills its store again, and returns whether it now holds pictures of
    // the edited track. Both checks below need a filled store first, or an empty one would prove
    // nothing.
    const auto paintViewer = [&]
    {
        viewer.record (viewer.panel.getLocalBounds(), [&] (juce::Graphics& g) { viewer.panel.paintReferenceTracks (g, false); });
        return pictures.count (edited.document.get()) == 1;
    };

    ASSERT_TRUE (paintViewer());
    edited.hoverHandle (1, HandleDrag::body);
    const auto from = edited.lastPosition();
    edited.pointer.press (from, 0);
    edited.pointer.drag (from.translated (0.0f, -40.0f), 50);
    EXPECT_EQ (pictures.count (edited.document.get()), 0u) << "the live step";

    // The drag has already emptied the store, so it is filled once more to show that the release
    // empties it on its own.
    ASSERT_TRUE (paintViewer());
    edited.pointer.release (from.translated (0.0f, -40.0f), 70);
    // Makes sure that the release really committed an edit before its effect on the pictures is
    // judged.
    ASSERT_EQ (edited.model.currentStep, 0);
    EXPECT_EQ (pictures.count (edited.document.get()), 0u) << "the commit";
}

} // namespace
} // namespace kaloret
