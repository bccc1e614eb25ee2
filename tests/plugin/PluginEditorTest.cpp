// The plug-in's editor: its size from the settings, the interface scale, and one document
// shown by one editor at a time.

#include "PluginFixture.h"

#include "gui/RecordingGraphicsContext.h"
#include "plugin/PluginEditor.h"
#include "view/GuiScaleRegistry.h"

namespace kaloret
{
namespace
{

using test::PluginFixture;

class PluginEditorWindow : public PluginFixture
{
protected:
    // JUCE's createEditorIfNeeded hands back an editor that is still open, so a second call while
    // the first pointer lives would give one editor two owners. An editor of another type gives
    // null, which the tests assert against.
    std::unique_ptr<PluginEditor> openEditor (PluginProcessor& processor)
    {
        return std::unique_ptr<PluginEditor> (dynamic_cast<PluginEditor*> (processor.createEditorIfNeeded()));
    }

    /** The characters the component draws; blanks draw no glyph. */
    static juce::String textOf (juce::Component& component)
    {
        // The context records glyphs instead of drawing pixels, so the text of the component and
        // its children can be read without a window.
        gui::RecordingGraphicsContext context (component.getLocalBounds());
        juce::Graphics g (context);
        component.paintEntireComponent (g, false);
        return context.getText();
    }

    static constexpr const char* movedText = "Trackmovedtootherwindow";
};

//==============================================================================
TEST_F (PluginEditorWindow, OpensAtTheStoredSizeWhenBothKeysAreThere)
{
    // A void width or height leaves that key out of the settings. One key alone is not used: a
    // width of 1200 without a height opens at 1000 x 600, not at 1200 x 600.
    struct Case { const char* name; juce::var width, height; int expectedWidth, expectedHeight; };
    const Case cases[] {
        { "both", 1200, 700, 1200, 700 },
        { "width only", 1200, juce::var(), 1000, 600 },
        { "height only", juce::var(), 700, 1000, 600 },
        { "neither", juce::var(), juce::var(), 1000, 600 },
    };

    for (const auto& c : cases)
    {
        auto processor = makeProcessor();
        processor->ensureSession();
        auto* settings = processor->getEditingInstance()->settings;
        ASSERT_NE (settings, nullptr);
        // All rows use the settings file that SetUp chose once, and the editor of the row before
        // stored its size there, so both keys are cleared first.
        settings->removeValue ("PluginWindowWidth");
        settings->removeValue ("PluginWindowHeight");
        if (! c.width.isVoid())
            settings->setValue ("PluginWindowWidth", c.width);
        if (! c.height.isVoid())
            settings->setValue ("PluginWindowHeight", c.height);

        auto editor = openEditor (*processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << c.name;
        EXPECT_EQ (editor->getHeight(), c.expectedHeight) << c.name;
        EXPECT_EQ (editor->getCurrentDocument(), &processor->getEditingInstance()->document) << c.name;
        editor.reset();
        // The editor stored its size when it was laid out.
        EXPECT_EQ (settings->getIntValue ("PluginWindowWidth"), c.expectedWidth) << c.name;
    }
}

TEST_F (PluginEditorWindow, AScaleOf150PercentFitsTheLayoutInsideTheWindow)
{
    auto processor = makeProcessor();
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    setUIScale (150.0);
    editor->setSize (1000, 500);

    auto& content = editor->getContent();
    // The fit is the smaller of the two ratios to the 860 x 360 minimum: 1000 / 860 = 1.1628
    // against 500 / 360 = 1.3889. The requested 1.5 is above it, so the effective scale stops at
    // 1.1628, and the content is laid out at 1000 / 1.1628 = 860 by 500 / 1.1628 = 430.
    EXPECT_NEAR (content.getMaximumFitScale(), 1.1628f, 1e-4f);
    EXPECT_NEAR (content.getEffectiveScale(), 1.1628f, 1e-4f);
    EXPECT_EQ (content.content.getWidth(), 860);
    EXPECT_EQ (content.content.getHeight(), 430);

    // A window at the layout's minimum never scales up.
    editor->setSize (860, 360);
    EXPECT_FLOAT_EQ (content.getEffectiveScale(), 1.0f);
    // The fixture's TearDown does not reset the scale, so it is put back here. The checks above
    // are EXPECTs, so a failed one still gets to this line.
    setUIScale (100.0);
}

TEST_F (PluginEditorWindow, ASecondEditorTakesTheDocumentAndTheFirstSaysWhere)
{
    auto processor = makeProcessor();
    auto first = openEditor (*processor);
    ASSERT_NE (first, nullptr);
    auto* document = &processor->getEditingInstance()->document;
    EXPECT_EQ (document->getParentComponent(), &first->getContent().content);
    EXPECT_FALSE (textOf (*first).contains (movedText));

    // createEditor is called directly because createEditorIfNeeded would return the first editor,
    // which is still open.
    auto second = std::unique_ptr<PluginEditor> (dynamic_cast<PluginEditor*> (processor->createEditor()));
    ASSERT_NE (second, nullptr);

    EXPECT_EQ (second->getCurrentDocument(), document);
    // A JUCE component has one parent at a time, so the document's parent tells which window holds
    // it.
    EXPECT_EQ (document->getParentComponent(), &second->getContent().content);
    EXPECT_EQ (first->getCurrentDocument(), nullptr);
    EXPECT_TRUE (textOf (*first).contains (movedText));

    // The document outlives both editors.
    second.reset();
    first.reset();
    EXPECT_EQ (document->getParentComponent(), nullptr);
}

TEST_F (PluginEditorWindow, AnEditorWhoseOtherTrackClosesGoesBackToItsOwn)
{
    auto own = makeProcessor();
    auto other = makeProcessor();
    auto editor = openEditor (*own);
    ASSERT_NE (editor, nullptr);
    other->ensureSession();
    auto* ownDocument = &own->getEditingInstance()->document;
    auto* otherDocument = &other->getEditingInstance()->document;

    editor->setCurrentDocument (otherDocument, true);
    ASSERT_EQ (editor->getCurrentDocument(), otherDocument);

    // The other instance goes with its document; the window shows its own track again.
    other.reset();
    // otherDocument dangles from here on, so the checks compare with ownDocument alone.
    EXPECT_EQ (editor->getCurrentDocument(), ownDocument);
    EXPECT_EQ (ownDocument->getParentComponent(), &editor->getContent().content);
}

TEST_F (PluginEditorWindow, ANarrowerWindowFollowsThePlayCursorItWouldHide)
{
    auto processor = makeProcessor();
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);
    editor->setSize (1400, 700);
    // The key press below goes through the window's peer, which exists only while the editor is on
    // the desktop.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& document = processor->getEditingInstance()->document;
    auto& panel = document.trackPanel;

    // "Follow Cursor" on, through its key.
    const auto followKey = document.getCommandTable().getKeyPressForCommand (1090, false);
    ASSERT_TRUE (followKey.isValid());
    ASSERT_FALSE (panel.followCursor);
    editor->getPeer()->handleKeyPress (followKey);
    ASSERT_TRUE (panel.followCursor);

    // A cursor near the right edge of the wide view.
    const auto* viewport = panel.getParentComponent();
    ASSERT_NE (viewport, nullptr);
    panel.setTopLeftPosition (0, panel.getY());
    // Places the cursor 100 pixels left of the view's right edge: in a view 1300 wide it is at
    // pixel 1200. The panel stands at x = 0, so panel and view pixels agree.
    const float seconds = (float) (viewport->getWidth() - 100) / panel.pixelsPerSecond;
    panel.setPlayCursor (seconds);
    ASSERT_EQ (panel.getX(), 0) << "in view, not followed";

    // Taking 500 pixels off the width leaves a cursor that was 100 pixels from the edge outside
    // the view, unless the panel scrolls, which shows as a negative x.
    editor->setSize (900, 700);
    EXPECT_LT (panel.getX(), 0);
    // -getX() is the panel pixel at the view's left edge. The cursor must lie between it and the
    // right edge; the ceil allows for a scroll position rounded up.
    EXPECT_LE (-panel.getX(), (int) std::ceil (panel.pixelsPerSecond * seconds)) << "the cursor in view";
    EXPECT_GE (-panel.getX() + viewport->getWidth(), (int) (panel.pixelsPerSecond * seconds));

    editor->removeFromDesktop();
}

TEST_F (PluginEditorWindow, ADraggedMidiFileShowsItsSymbolWhateverTheCaseOfItsExtension)
{
    auto processor = makeProcessor();
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);

    struct Case { const char* path; bool midi; };
    // A folder named takes.mid does not count, as only the file's own extension decides.
    for (const auto c : { Case { "/takes/TAKE.MID", true }, Case { "/takes/take.midi", true }, Case { "C:\\takes\\lead.Mid", true },
                          Case { "/takes/take.wav", false }, Case { "/takes.mid/take", false } })
    {
        const juce::StringArray files { c.path };
        EXPECT_EQ (editor->isInterestedInFileDrag (files), c.midi) << c.path;
        editor->fileDragEnter (files, 300, 200);
        EXPECT_EQ (editor->isShowingMidiDrag(), c.midi) << c.path;
        editor->fileDragExit (files);
        EXPECT_FALSE (editor->isShowingMidiDrag());
    }
}

} // namespace
} // namespace kaloret
