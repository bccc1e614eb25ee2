/*
 * Tests the progress panel alone, then the overlay that lays it over a document during an
 * analysis. The panel tests build it around a double they own, paint it into a recording or a
 * pixel probe, and compare places, text and colours. The overlay tests drive showProgress and
 * hideProgress and look at the document's child list, since showing adds the cover and panel to it
 * and hiding takes them out. The last test goes the whole way from opening an audio file, with the
 * analysis job held halfway so that the state in between can be examined.
 */
#include "PanelTestSupport.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "panels/AnalysisProgressOverlay.h"
#include "panels/ProgressPanel.h"
#include "support/KnownAnalysisJob.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace paneltest;
using Rect = juce::Rectangle<int>;
using Recording = gui::RecordingGraphicsContext;

// Paints the component and its children into a context of its own size, so recorded positions are
// in the component's coordinates.
Recording recordPainting (juce::Component& component)
{
    Recording context (component.getLocalBounds());
    {
        // The Graphics object refers to the context, so the inner block ends its life before the
        // context is returned.
        juce::Graphics g (context);
        component.paintEntireComponent (g, false);
    }
    return context;
}

/** The glyphs drawn inside an area. */
juce::String textIn (const Recording& context, Rect area)
{
    juce::String text;
    // A glyph belongs to the area that holds its centre, so one overlapping the edge is not
    // counted twice. One recorded without a character becomes '?', which makes a comparison fail
    // visibly instead of dropping it.
    for (const auto& glyph : context.getOperations (Recording::Kind::drawGlyph))
        if (area.toFloat().contains (glyph.bounds.getCentre()))
            text << juce::String::charToString (glyph.character != 0 ? glyph.character : '?');
    return text;
}

//==============================================================================
TEST_F (PanelTest, ProgressPanelLaysOutItsMessageAndBarAndPaintsItsBox)
{
    double progress = 0.25;
    ProgressPanel panel (progress, "Export...", {});
    EXPECT_EQ (panel.getBounds(), Rect (0, 0, 400, 100));
    // Label and bar share the same margins: 30 + 340 + 30 fills the width of 400. The label ends
    // at y 40, leaving 14 pixels before the bar at 54.
    EXPECT_EQ (panel.getMessageLabel().getBounds(), Rect (30, 20, 340, 20));
    EXPECT_EQ (panel.getBar().getBounds(), Rect (30, 54, 340, 20));
    EXPECT_FALSE (panel.getWantsKeyboardFocus());

    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };
    for (const float factor : { 1.0f, 0.6f })
    {
        // The factor is shared state, so it is set before the painting and before the expected
        // colours are worked out by adjusted.
        BrightnessManager::getInstance()->setFactor (factor);
        const auto probe = gui::PixelProbe::ofPainting (panel);
        EXPECT_EQ (probe.at (0, 0), adjusted (0xff232323)) << "outline at factor " << factor;
        EXPECT_EQ (probe.at (399, 99), adjusted (0xff232323));
        EXPECT_EQ (probe.at (10, 50), adjusted (0xff2e2e2e)) << "background";
        EXPECT_EQ (probe.at (390, 90), adjusted (0xff2e2e2e));
    }

    // The message keeps its colour whatever the brightness.
    for (const float factor : { 1.0f, 0.5f, 1.5f })
    {
        BrightnessManager::getInstance()->setFactor (factor);
        const auto context = recordPainting (panel);
        EXPECT_EQ (textIn (context, { 30, 20, 340, 20 }), "Export...");
        for (const auto& glyph : context.getOperations (Recording::Kind::drawGlyph))
            if (Rect (30, 20, 340, 20).toFloat().contains (glyph.bounds.getCentre()))
                EXPECT_EQ (glyph.getColour(), juce::Colour (0xfff0f0f0)) << "factor " << factor;
    }
}

TEST_F (PanelTest, ProgressPanelBarShowsItsTextWhileTheProgressIsUnknown)
{
    // The bar takes the owner's value on its own timer.
    struct Row { double progress; const char* indeterminate; juce::String shown; };
    const std::vector<Row> rows {
        { -1.0, "Waiting...", "Waiting..." },
        { -1.0, "", "" },
        { 0.5, "Waiting...", "50%" },
    };

    for (const auto& row : rows)
    {
        // The variable changes after the panel is built, so the row passes only if the bar follows
        // the owner's variable and not a copy of its first value. It must outlive the panel.
        double progress = 0.0;
        ProgressPanel panel (progress, "Detecting Notes...", row.indeterminate);
        progress = row.progress;
        // The timer needs a running message loop; without this the bar would still show the
        // starting value.
        runMessageLoop (120);
        EXPECT_EQ (textIn (recordPainting (panel), { 30, 54, 340, 20 }), row.shown) << row.progress;
    }
}

//==============================================================================
TEST_F (PanelTest, AnalysisProgressCoversTheDocumentWithThePanelCentredAboveIt)
{
    auto document = makeDocument();
    document->setVisible (true);
    auto& overlay = *document->analysisProgress;
    auto& cover = overlay.getCover();
    auto& panel = overlay.getPanel();

    overlay.showProgress ("Detecting Notes...", -1.0, false);
    EXPECT_EQ (cover.getParentComponent(), document.get());
    EXPECT_EQ (panel.getParentComponent(), document.get());
    EXPECT_EQ (cover.getBounds(), document->getLocalBounds());
    // Centred in a document of 1000 by 600: (1000 - 400) / 2 = 300 and (600 - 100) / 2 = 250.
    EXPECT_EQ (panel.getBounds(), Rect (300, 250, 400, 100));
    EXPECT_EQ (panel.getMessageLabel().getText(), "Detecting Notes...");
    EXPECT_EQ (overlay.getProgress(), -1.0);

    // The panel lies above the cover, the cover above everything else: a click anywhere
    // else reaches neither the canvas nor the bars.
    const auto children = document->getChildren();
    // JUCE keeps children from back to front, so the last one is topmost.
    EXPECT_EQ (children.getLast(), &panel);
    EXPECT_EQ (children[children.size() - 2], &cover);
    EXPECT_EQ (document->getComponentAt (50, 150), &cover);
    EXPECT_EQ (document->getComponentAt (960, 590), &cover);

    // Updates move nothing but the text and the value; a resized document is covered again.
    document->setSize (800, 500);
    // After the resize to 800 by 500 the centred panel moves to (800 - 400) / 2 = 200 and (500 -
    // 100) / 2 = 200.
    overlay.showProgress ("Additional Analysis...", 0.4, false);
    EXPECT_EQ (cover.getBounds(), Rect (0, 0, 800, 500));
    EXPECT_EQ (panel.getBounds(), Rect (200, 200, 400, 100));
    EXPECT_EQ (panel.getMessageLabel().getText(), "Additional Analysis...");
    EXPECT_DOUBLE_EQ (overlay.getProgress(), 0.4);
    EXPECT_EQ (document->getNumChildComponents(), children.size()) << "shown once, however often updated";

    overlay.hideProgress();
    // The references taken at the start are still used here, so hiding must detach both components
    // and not delete them.
    EXPECT_EQ (cover.getParentComponent(), nullptr);
    EXPECT_EQ (panel.getParentComponent(), nullptr);
    EXPECT_FALSE (overlay.isDocumentVisible());
}

TEST_F (PanelTest, AnalysingATakeShowsDetectingNotesUntilTheNotesArrive)
{
    const juce::TemporaryFile file (".wav");
    ASSERT_TRUE (test::writeWavFile (file.getFile(), { test::makeSine (220.0, 44100.0, 44100, 0.3f) }, 44100.0, 32));

    // Locals are destroyed in reverse order: the document goes first, then the task, the factory
    // and last the pool.
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { { { 0.0, 1.0, 220.0 } } };
    // Set before the file is opened, so that the job made for it stops partway and waits for
    // release.
    factory.hold = true;
    PitchTrackTask task (factory.make());

    auto document = makeDocument();
    auto& panel = document->analysisProgress->getPanel();

    ASSERT_TRUE (document->openAudioFile (file.getFile()));
    ASSERT_EQ (factory.made.size(), 1u);
    // Waits until the job has reached its holding point; reading the progress earlier would race
    // with the job.
    ASSERT_TRUE (factory.made.front()->holding.wait (10000));
    // One tick by hand carries the job's state to the overlay without running the message loop.
    task.timerCallback();

    EXPECT_EQ (panel.getParentComponent(), document.get());
    EXPECT_EQ (panel.getMessageLabel().getText(), "Detecting Notes...");
    EXPECT_DOUBLE_EQ (document->analysisProgress->getProgress(), 0.5);

    factory.made.front()->release();
    ASSERT_TRUE (test::finishJobsAndTick (task, factory));
    EXPECT_EQ (panel.getParentComponent(), nullptr);
    EXPECT_EQ (document->analysisProgress->getCover().getParentComponent(), nullptr);
    EXPECT_EQ (document->renderSlots.size(), 1u) << "the notes arrived";
}

} // namespace
} // namespace kaloret
