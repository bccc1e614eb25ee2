/*
 * Checks when the tooltip window offers a component's tip and when it shows or hides it. getTipFor
 * is asked directly for the rules on documents, options, held buttons and modal boxes, while the
 * delay is tested with a real mouse event and a running message loop. Plain tips need a registered
 * document with its option on; marked ones need no document but still obey the disabled state, the
 * program's place in front, held buttons and modal boxes. The fixture's manager must exist before
 * the document is made.
 */
#include "PanelTestSupport.h"

#include "engine/document/MainComponentManager.h"
#include "gui/TestDesktopWindow.h"
#include "panels/ToolTip.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace paneltest;

/** The tooltip window with the program in front of others or not, as the test says: other
    tests' windows on the same display must not take the front from it. */
struct FrontToolTip  : ToolTip
{
    using ToolTip::ToolTip;
    bool isProgramInFront (juce::Component&) const override   { return inFront; }
    bool inFront = true;
};

/** A component holding two buttons with tips: a plain
    one and one marked to show its tip always. */
struct TipWindow  : juce::Component
{
    TipWindow()
    {
        plain.setTooltip ("Play");
        always.setTooltip ("/home/singer/take.wav");
        // The mark stands after another word in the ID, so it has to be found as a part of the ID
        // and not by comparing the whole.
        always.setComponentID ("fileTab alwaysToolTip");
        addAndMakeVisible (plain);
        addAndMakeVisible (always);
        plain.setBounds (10, 10, 100, 30);
        always.setBounds (10, 60, 100, 30);

        setBounds (0, 0, 300, 200);
        setVisible (true);
    }

    juce::TextButton plain { "Play" }, always { "take.wav" };
};

/** Holds a mouse button down for as long as it lives. */
struct HeldButton
{
    HeldButton()    { juce::ModifierKeys::currentModifiers = before.withFlags (juce::ModifierKeys::leftButtonModifier); }
    ~HeldButton()   { juce::ModifierKeys::currentModifiers = before; }
    // Members are initialised before the constructor's body runs, so this holds the modifiers from
    // before the button went down. They are shared by the whole process and must be put back, or
    // later tests would see a held button.
    const juce::ModifierKeys before = juce::ModifierKeys::currentModifiers;
};

struct ToolTipTest  : PanelTest
{
    void SetUp() override
    {
        PanelTest::SetUp();
        manager = std::make_unique<MainComponentManager>();
        document = makeDocument();
    }

    void TearDown() override
    {
        // Reverse of SetUp: the document goes while the manager it was registered with still
        // exists.
        document.reset();
        manager.reset();
        PanelTest::TearDown();
    }

    TipWindow window;
    std::unique_ptr<MainComponentManager> manager;
    std::unique_ptr<MainComponent> document;
};

//==============================================================================
TEST_F (ToolTipTest, TheDocumentsOptionOrTheComponentsMarkLetATipShow)
{
    struct Row { bool withDocument; bool registered; bool optionOn; bool disabled; const char* plain; const char* always; };
    // The plain tip needs a document, its registration and its option together, so each of the
    // three is missing in some row. The marked tip disappears only in the row where the tooltip is
    // disabled.
    const std::vector<Row> rows {
        { true,  true,  true,  false, "Play", "/home/singer/take.wav" },
        { true,  true,  false, false, "",     "/home/singer/take.wav" },
        { true,  false, true,  false, "",     "/home/singer/take.wav" },
        { false, false, false, false, "",     "/home/singer/take.wav" },
        { true,  true,  true,  true,  "",     "" },
    };

    for (const auto& row : rows)
    {
        // The tip still gets a valid pointer here, but a document the manager does not list must
        // count as none.
        if (! row.registered)
            manager->unregisterDocument (*document);
        document->tooltipsShown = row.optionOn;

        FrontToolTip tip (&window, row.withDocument ? document.get() : nullptr);
        tip.setDisabled (row.disabled);
        EXPECT_EQ (tip.getTipFor (window.plain), row.plain) << row.withDocument << row.registered << row.optionOn << row.disabled;
        EXPECT_EQ (tip.getTipFor (window.always), row.always) << row.withDocument << row.registered << row.optionOn << row.disabled;

        // Registers the document again so that the next row starts from the same state.
        if (! row.registered)
            manager->registerDocument (*document);
    }
}

TEST_F (ToolTipTest, NoTipWhileAnotherProgramIsInFrontAButtonIsHeldOrAModalBoxBlocks)
{
    FrontToolTip tip (&window, document.get());
    tip.inFront = false;
    EXPECT_EQ (tip.getTipFor (window.plain), "");
    EXPECT_EQ (tip.getTipFor (window.always), "");
    tip.inFront = true;

    {
        // The inner block ends the press: the destructor restores the modifiers, and the marked
        // tip is expected back right after it.
        HeldButton held;
        EXPECT_EQ (tip.getTipFor (window.plain), "");
        EXPECT_EQ (tip.getTipFor (window.always), "");
    }
    EXPECT_EQ (tip.getTipFor (window.always), "/home/singer/take.wav");

    juce::Component box;
    window.addAndMakeVisible (box);
    // The box is modal without taking the keyboard focus. The window is its parent and not its
    // child, so the buttons are blocked.
    box.enterModalState (false);
    EXPECT_EQ (tip.getTipFor (window.always), "");
    box.exitModalState (0);
    window.removeChildComponent (&box);
}

TEST_F (ToolTipTest, AClosedDocumentCountsAsTheOptionSwitchedOff)
{
    FrontToolTip tip (&window, document.get());
    EXPECT_EQ (tip.getTipFor (window.plain), "Play");

    // The document dies while the tip still refers to it. The tip has to notice this by itself,
    // since nothing tells it here.
    document.reset();
    EXPECT_EQ (tip.getDocument(), nullptr);
    EXPECT_EQ (tip.getTipFor (window.plain), "");
    EXPECT_EQ (tip.getTipFor (window.always), "/home/singer/take.wav");
}

TEST_F (ToolTipTest, ATipShowsOnlyOnceTheMouseHasRestedForItsDelay)
{
    // The buttons in a window whose events the test makes: the framework's main mouse
    // comes to rest on the plain button.
    juce::Component content;
    juce::TextButton plain ("Play");
    plain.setTooltip ("Play");
    content.addAndMakeVisible (plain);
    gui::TestDesktopWindow testWindow (content, { 0, 0, 300, 200 });
    plain.setBounds (10, 10, 100, 30);

    FrontToolTip tip (&content, document.get());
    EXPECT_NE (dynamic_cast<ToolTipLookAndFeel*> (&tip.getLookAndFeel()), nullptr);

    // Taken before the event is sent, so the time measured from it also covers the handling of the
    // event.
    const auto rested = juce::Time::getMillisecondCounter();
    // The point is the centre of the plain button, and the empty modifiers mean that no mouse
    // button is down.
    testWindow.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 60.0f, 25.0f }, {},
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, (juce::int64) rested);
    // Stops here if the event missed the button, because the waiting below would then prove
    // nothing.
    ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &plain);

    // Well before 1200 ms nothing shows.
    runMessageLoop (700);
    EXPECT_FALSE (tip.isVisible());

    // Some time after it, the tip shows (polled, so a slow machine only waits longer).
    while (! tip.isVisible() && juce::Time::getMillisecondCounter() - rested < 6000)
        runMessageLoop (50);
    EXPECT_TRUE (tip.isVisible());
    EXPECT_GE (juce::Time::getMillisecondCounter() - rested, 1200u);
}

TEST_F (ToolTipTest, AnAaxEditorShowsTipsOnlyWhileTheMouseIsOverIt)
{
    struct Case { WrapperKind wrapper; bool editorShown; bool mouseInside; bool disabled; bool tipStays; };
    // Just one row disables the tip: an AAX editor that is shown while the mouse is outside it.
    // Another wrapper, or a hidden AAX editor, leaves the tip as it was.
    const Case cases[] = { { WrapperKind::aax, true, true, false, true },   { WrapperKind::aax, true, false, true, false },
                           { WrapperKind::vst3, true, false, false, true }, { WrapperKind::aax, false, false, false, true } };
    for (const auto& c : cases)
    {
        juce::Component editor;
        juce::TextButton plain ("Play");
        plain.setTooltip ("Play");
        editor.addAndMakeVisible (plain);
        gui::TestDesktopWindow testWindow (editor, { 0, 0, 300, 200 });
        plain.setBounds (10, 10, 100, 30);
        FrontToolTip tip (&editor, document.get());

        // Displays the tip without waiting for the delay, so that the next step has a visible tip
        // to keep or hide.
        tip.displayTip (editor.localPointToGlobal (juce::Point<int> (20, 20)), "Play");
        ASSERT_TRUE (tip.isVisible());
        editor.setVisible (c.editorShown);

        // The mouse over the editor's button, or away past the window's edge.
        const auto mouse = c.mouseInside ? plain.getScreenBounds().getCentre() : editor.getScreenBounds().getBottomRight() + juce::Point<int> (40, 40);
        tip.followEditorMouse (editor, c.wrapper, mouse);
        EXPECT_EQ (tip.isDisabled(), c.disabled) << (int) c.wrapper << c.editorShown << c.mouseInside;
        EXPECT_EQ (tip.isVisible(), c.tipStays) << (int) c.wrapper << c.editorShown << c.mouseInside;
        // Takes the tip down while its editor and window still exist, since some rows leave it
        // showing.
        tip.hideTip();
    }
}

} // namespace
} // namespace kaloret
