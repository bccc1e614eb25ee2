#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "commands/MenuCommandConstants.h"
#include "engine/document/MainComponentManager.h"
#include "look/WindowLookAndFeel.h"
#include "standalone/MainWindow.h"

#include <gtest/gtest.h>

// One round of JUCE's own run loop, which tells whether it dispatched anything.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kaloret
{
namespace
{

using mc = MenuCommandConstants;

/** A see-through component that gathers the parts of it the window paints. */
class PaintProbe : public juce::Component
{
public:
    PaintProbe()    { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override   { painted.add (g.getClipBounds()); }

    /** Whether every pixel of the probe was painted since the last clear. */
    bool paintedWhole() const   { return painted.containsRectangle (getLocalBounds()); }

    juce::RectangleList<int> painted;
};

/** Runs the program's own rounds for a while. The test itself sends the window system
    nothing meanwhile, so whatever arrives comes from what the program had already. */
void runRoundsWithoutNewEvents (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        juce::Thread::sleep (1);
    }
}

/** The presses of the down key that take a freshly opened menu's highlight to the item. */
int downPressesTo (const juce::PopupMenu& menu, const juce::String& text)
{
    int presses = 0;
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();
        if (item.isSeparator || item.isSectionHeader || ! item.isEnabled)
            continue;
        ++presses;
        if (item.text == text)
            return presses;
    }
    return -1;
}

/** The id of the side bar's view command of that name. */
juce::CommandID viewCommandNamed (const char* name)
{
    for (size_t i = 0; i < mc::viewCommandNames.size(); ++i)
        if (juce::String (mc::viewCommandNames[i]) == name)
            return mc::firstViewCommand + (int) i;
    return 0;
}

/** Gathers the commands the command manager carries out. */
struct InvokedCommands : public juce::ApplicationCommandManagerListener
{
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo& info) override
    {
        commands.add (info.commandID);
    }
    void applicationCommandListChanged() override {}

    juce::Array<juce::CommandID> commands;
};

class ClosedMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VocalEditApplication::MainWindow::Options options;
        options.settings = settings.properties.get();
        options.deviceTypes = test::makeFakeDeviceTypes (record);
        window = std::make_unique<VocalEditApplication::MainWindow> ("Kaloret", &look, std::move (options));
        window->onQuit = [] {};
        settle();
    }

    void TearDown() override
    {
        window.reset();
        test::runMessageLoop (20);
    }

    /** Lets the window show and paint; the first pictures ask the window system a lot. */
    void settle()   { test::runMessageLoop (400); }

    /** Lays a probe over an area of the screen, above everything of the window, and lets it
        paint once. */
    PaintProbe& probeOver (juce::Rectangle<int> screenArea)
    {
        auto& content = window->getContent();
        content.addAndMakeVisible (probe);
        probe.setBounds (content.getLocalArea (nullptr, screenArea));
        probe.toFront (false);
        test::runMessageLoop (200);
        probe.painted.clear();
        return probe;
    }

    juce::ComponentPeer& peer()     { return *window->getPeer(); }

    /** A left click at a point of the window, as the window system hands it over. */
    void clickAt (juce::Point<float> position)
    {
        const auto now = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        peer().handleMouseEvent (mouse, position, {}, 0.0f, 0.0f, now);
        peer().handleMouseEvent (mouse, position, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 10);
        peer().handleMouseEvent (mouse, position, {}, 0.0f, 0.0f, now + 70);
    }

    MainComponentManager manager;
    WindowLookAndFeel look;
    std::shared_ptr<test::FakeAudioRecord> record = std::make_shared<test::FakeAudioRecord>();
    test::StandaloneSettings settings;
    std::unique_ptr<VocalEditApplication::MainWindow> window;
    PaintProbe probe;
};

TEST_F (ClosedMenu, AnItemChosenWithoutMovingThePointerRepaintsWhereTheMenuWas)
{
    ASSERT_NE (window->getPeer(), nullptr);
    auto& menuBar = window->getContent().getMenuBar();
    auto* model = menuBar.getModel();
    ASSERT_NE (model, nullptr);

    // The pointer goes onto "View" in the menu bar and clicks there, as a user opens it.
    const auto names = model->getMenuBarNames();
    const int viewIndex = names.indexOf ("View");
    ASSERT_GE (viewIndex, 0);
    int left = 0;
    for (int i = 0; i < viewIndex; ++i)
        left += menuBar.getLookAndFeel().getMenuBarItemWidth (menuBar, i, names[i]);
    const auto itemWidth = menuBar.getLookAndFeel().getMenuBarItemWidth (menuBar, viewIndex, names[viewIndex]);
    const auto onView = window->getLocalPoint (&menuBar, juce::Point<int> (left + itemWidth / 2, menuBar.getHeight() / 2))
                            .toFloat();

    // "Show Tooltips" repaints the canvas only, not the control bar the menu also covers.
    const int presses = downPressesTo (model->getMenuForIndex (viewIndex, names[viewIndex]), "Show Tooltips");
    ASSERT_GT (presses, 0);

    // Whether Xlib has read the exposure ahead depends on when the canvas's own paint lands,
    // so the item is chosen several times, as a user who switches it on and off. A menu that
    // another program's window closes by taking the focus is opened again.
    int checked = 0;
    for (int attempt = 0; attempt < 20 && checked < 6; ++attempt)
    {
        SCOPED_TRACE ("attempt " + std::to_string (attempt + 1));
        clickAt (onView);
        test::runMessageLoop (300);

        // The menu may close while the probe paints (another window takes the focus).
        juce::Component::SafePointer<juce::Component> menu (juce::Component::getCurrentlyModalComponent());
        if (menu == nullptr || menu->getPeer() == nullptr)
            continue;
        const auto belowTheBar = menu->getScreenBounds().withTop (menuBar.getScreenBounds().getBottom());
        ASSERT_FALSE (belowTheBar.isEmpty());
        auto& counted = probeOver (belowTheBar);
        if (menu == nullptr)
            continue;

        InvokedCommands invoked;
        window->getCommandManager().addListener (&invoked);

        // The keys reach the menu's window as the window system hands them over.
        for (int i = 0; i < presses && menu != nullptr; ++i)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        if (menu != nullptr)
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

        runRoundsWithoutNewEvents (500);
        window->getCommandManager().removeListener (&invoked);
        ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu is still open";
        if (invoked.commands.isEmpty())
            continue;

        ++checked;
        EXPECT_EQ (invoked.commands, juce::Array<juce::CommandID> { viewCommandNamed ("Show Tooltips") });
        EXPECT_TRUE (counted.paintedWhole()) << "painted only " << counted.painted.getBounds().toString()
                                             << ": the closed menu's picture would stay until another event";
    }
    EXPECT_GE (checked, 3) << "the menu never stayed open long enough to choose the item";
}

} // namespace
} // namespace kaloret
