/*
 * Drives the standalone window end to end with a fake sound card and a temporary settings file.
 * The placement cases call one function with plain rectangles and need no window. The other tests
 * build a window through the fixture and act on it by direct calls instead of real input. They
 * then read back bounds, settings keys, scales, documents or the quit counter. Where a test
 * rebuilds the window, the settings object is what carries state from one window to the next.
 */
#include "FakeAudioDevice.h"
#include "StandaloneTestSupport.h"

#include "engine/document/MainComponentManager.h"
#include "look/BrightnessManager.h"
#include "look/WindowLookAndFeel.h"
#include "standalone/MainWindow.h"
#include "standalone/StoredWindowBounds.h"
#include "view/GuiScaleRegistry.h"
#include "view/MainComponent.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

//==============================================================================
struct StoredBoundsCase
{
    juce::Rectangle<int> stored;
    juce::Rectangle<int> placed;
};

class StoredWindowBounds : public ::testing::TestWithParam<StoredBoundsCase>
{
};

TEST_P (StoredWindowBounds, AWindowWithLessThan200PixelsVisibleComesBackIntoTheMainDisplay)
{
    // The displays lie side by side and end at x = 3200. The main area is 40 pixels shorter than
    // the first display, so a case that lands at its bottom edge shows which height was used.
    juce::RectangleList<int> displays;
    displays.add ({ 0, 0, 1920, 1080 });
    displays.add ({ 1920, 0, 1280, 1024 });
    const juce::Rectangle<int> main { 0, 0, 1920, 1040 };
    EXPECT_EQ (placeStoredWindowBounds (GetParam().stored, displays, main), GetParam().placed);
}

// Visible width decides: a window at x = 3000 shows 3200 - 3000 = 200 pixels and stays, one at
// 3001 shows 199 and moves to 1920 - 1000 = 920. On the left, -800 leaves 200 pixels and -801
// leaves 199, so the latter goes to 0. Each axis is clamped by itself: the last case keeps x = 100
// and only y changes, to 1040 - 600 = 440.
INSTANTIATE_TEST_SUITE_P (Places, StoredWindowBounds,
                          ::testing::Values (
                              // 200 pixels on the second display stay; 199 do not.
                              StoredBoundsCase { { 3000, 100, 1000, 600 }, { 3000, 100, 1000, 600 } },
                              StoredBoundsCase { { 3001, 100, 1000, 600 }, { 920, 100, 1000, 600 } },
                              StoredBoundsCase { { -800, 50, 1000, 600 }, { -800, 50, 1000, 600 } },
                              StoredBoundsCase { { -801, 50, 1000, 600 }, { 0, 50, 1000, 600 } },
                              StoredBoundsCase { { -1000, -700, 1000, 600 }, { 0, 0, 1000, 600 } },
                              // Larger than the main display: cut to it.
                              StoredBoundsCase { { 5000, 5000, 4000, 3000 }, { 0, 0, 1920, 1040 } },
                              StoredBoundsCase { { 100, 2000, 1000, 600 }, { 100, 440, 1000, 600 } }));

//==============================================================================
class StandaloneWindow : public ::testing::Test
{
protected:
    // Builds the window as a start of the program would, on the fixture's settings and fake
    // devices. Calling it again after the first window is gone imitates the next start, because
    // the same settings object is passed.
    std::unique_ptr<VocalEditApplication::MainWindow> makeWindow()
    {
        VocalEditApplication::MainWindow::Options options;
        options.settings = settings.properties.get();
        options.deviceTypes = test::makeFakeDeviceTypes (record);
        auto window = std::make_unique<VocalEditApplication::MainWindow> ("Kaloret", &look, std::move (options));
        // Counts instead of setting a flag, so a quit reported twice for one close would fail the
        // tests.
        window->onQuit = [this] { ++quits; };
        return window;
    }

    // These members outlive the windows, which the tests hold in local variables. That order
    // matters because a window is given plain pointers to the look and the settings.
    MainComponentManager manager;
    WindowLookAndFeel look;
    std::shared_ptr<test::FakeAudioRecord> record = std::make_shared<test::FakeAudioRecord>();
    test::StandaloneSettings settings;
    int quits = 0;
};

TEST_F (StandaloneWindow, AFirstStartIsCentredAtTheContentsSizeAndWritesBoundsOnlyOnceBuilt)
{
    auto window = makeWindow();
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getContent().getBounds().getWidth(), 1000);
    EXPECT_EQ (window->getContent().getBounds().getHeight(), 600);
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_EQ (window->getTitleBarHeight(), 0);

    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The tolerance of 2 pixels absorbs the halving of odd sizes in integer arithmetic.
    EXPECT_NEAR (window->getBounds().getCentreX(), display.getCentreX(), 2);
    // Construction's own layout passes wrote nothing.
    EXPECT_FALSE (settings.properties->containsKey ("WindowX"));

    // A later move or resize is written at once: the keys are read straight from the properties
    // object, without running the message loop or closing the window.
    window->setBounds (100, 120, 1200, 700);
    EXPECT_EQ (settings.properties->getIntValue ("WindowX"), 100);
    EXPECT_EQ (settings.properties->getIntValue ("WindowY"), 120);
    EXPECT_EQ (settings.properties->getIntValue ("WindowWidth"), 1200);
    EXPECT_EQ (settings.properties->getIntValue ("WindowHeight"), 700);
    // The fallback is true, so a missing key would fail here; only a stored false passes.
    EXPECT_FALSE (settings.properties->getBoolValue ("Fullscreen", true));
}

TEST_F (StandaloneWindow, FullScreenWritesOnlyFullscreenAndTheStoredBoundsComeBack)
{
    // All four keys are set before the window exists, since they are read while it is built.
    settings.properties->setValue ("WindowX", 60);
    settings.properties->setValue ("WindowY", 70);
    settings.properties->setValue ("WindowWidth", 1100);
    settings.properties->setValue ("WindowHeight", 650);
    {
        auto window = makeWindow();
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (60, 70, 1100, 650));
        // Going to full screen changes the window's bounds, yet WindowX to WindowHeight must keep
        // the normal ones. Otherwise leaving full screen after a restart would have nothing to
        // return to.
        window->setFullScreen (true);
        window->closeButtonPressed();
        EXPECT_EQ (quits, 1);
    }
    // Here the fallback is false, so the key must really have been written as true.
    EXPECT_TRUE (settings.properties->getBoolValue ("Fullscreen", false));
    EXPECT_EQ (settings.properties->getIntValue ("WindowX"), 60);
    EXPECT_EQ (settings.properties->getIntValue ("WindowWidth"), 1100);

    // The next start returns to full screen over the same normal bounds.
    auto window = makeWindow();
    EXPECT_TRUE (window->isFullScreen());
    // In full screen this button acts as the way back, and the bounds must equal the stored 60,
    // 70, 1100, 650 although this window has never been shown at them.
    window->maximiseButtonPressed();
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (60, 70, 1100, 650));
}

// The layout needs 960 x 440 units. The scale is the smallest of 1, width / 960 and height / 440,
// and the children are laid out in the content's size divided by that scale.
TEST_F (StandaloneWindow, ASmallWindowShowsTheContentScaledDown)
{
    auto window = makeWindow();
    auto& content = window->getContent();

    content.setSize (1000, 600);
    EXPECT_FLOAT_EQ (content.getEffectiveScale(), 1.0f);
    EXPECT_EQ (content.getTitleStrip().getWidth(), 1000);

    // Width is the tighter side: 800 / 960 is about 0.833, while 600 / 440 is above 1. The strip
    // then still gets 800 / 0.833 = 960 units.
    content.setSize (800, 600);
    EXPECT_FLOAT_EQ (content.getEffectiveScale(), 800.0f / 960.0f);
    EXPECT_EQ (content.getTitleStrip().getWidth(), 960);

    // Now height decides: 330 / 440 = 0.75, and 330 / 0.75 gives the strip its 440 units.
    content.setSize (1000, 330);
    EXPECT_FLOAT_EQ (content.getEffectiveScale(), 0.75f);
    EXPECT_EQ (content.getTitleStrip().getHeight(), 440);
}

TEST_F (StandaloneWindow, TheTitleStripPlacesItsButtonsAtTheRightAndMovesDownInFullScreen)
{
    auto window = makeWindow();
    auto& strip = window->getContent().getTitleStrip();
    // Taken from the strip and not from the window, because the children's bounds are in the
    // strip's own units.
    const int w = strip.getWidth();
    EXPECT_EQ (strip.closeButton.getBounds(), juce::Rectangle<int> (w - 32, 0, 32, 20));
    EXPECT_EQ (strip.maximizeButton.getBounds(), juce::Rectangle<int> (w - 64, 0, 32, 20));
    EXPECT_EQ (strip.minimizeButton.getBounds(), juce::Rectangle<int> (w - 96, 0, 32, 20));
    EXPECT_EQ (window->getContent().getMenuBar().getBounds(), juce::Rectangle<int> (0, 0, 230, 20));
    EXPECT_EQ (window->getFileManagementPanel().getBounds(), juce::Rectangle<int> (0, 20, w, strip.getHeight() - 20));

    // Full screen pushes the row down by 3 units, so the buttons start at 3 and the panel below
    // them at 20 + 3 = 23.
    window->setFullScreen (true);
    EXPECT_EQ (strip.closeButton.getY(), 3);
    EXPECT_EQ (window->getFileManagementPanel().getY(), 23);
}

TEST_F (StandaloneWindow, DraggingTheTitleStripMovesTheWindowAsFarAsThePointerAtAnyScale)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        auto window = makeWindow();
        // The size must leave room for the larger scale: 1600 / 1.5 is about 1067 units, more than
        // 960, and 1000 / 1.5 is about 667, more than 440. In a smaller window the effective scale
        // could stay below 1.5.
        window->setBounds (100, 100, 1600, 1000);
        window->getContent().applyUserScale (scale);
        ASSERT_FLOAT_EQ (window->getContent().getEffectiveScale(), scale);
        auto& strip = window->getContent().getTitleStrip();

        // A press on the empty strip, then the pointer moves 90 x 60 screen pixels.
        const auto local = juce::Point<float> (400.0f, 10.0f);
        // The screen position is fixed before the press, because the strip's local coordinates
        // shift as soon as the window moves.
        const auto screenAtDown = strip.localPointToGlobal (local);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto downTime = juce::Time (1000);
        const juce::MouseEvent down (source, local, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip, &strip, downTime, local,
                                     downTime, 1, false);
        strip.mouseDown (down);

        const auto pointer = screenAtDown + juce::Point<float> (90.0f, 60.0f);
        // At scale 1.5 the 90 x 60 screen pixels are only 60 x 40 local units. A drag that used
        // the local distance would stop at 160, 140 instead of 190, 160.
        const auto dragLocal = strip.getLocalPoint (nullptr, pointer);
        const juce::MouseEvent drag (source, dragLocal, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, &strip, &strip, juce::Time (1100), local, downTime, 1, true);
        strip.mouseDrag (drag);

        EXPECT_EQ (window->getPosition(), juce::Point<int> (190, 160)) << "scale " << scale;
    }
}

TEST_F (StandaloneWindow, QuittingWithAChangedDocumentPromptsAndCancelKeepsEveryDocument)
{
    auto window = makeWindow();
    auto& panel = window->getFileManagementPanel();
    // The panel starts with one document; the second shows that a cancel spares all of them and
    // that a later quit closes all of them.
    panel.addMainComponentTab();
    for (int i = 0; i < panel.getNumDocuments(); ++i)
    {
        panel.getDocument (i).changed = true;
        // The replaced prompt answers at once, so no modal box opens. An answer of 0 cancels the
        // close.
        panel.getDocument (i).modalPrompt = [] (int, const juce::String&, const juce::String&) { return 0; };
    }

    window->closeButtonPressed();
    EXPECT_EQ (quits, 0);
    EXPECT_EQ (panel.getNumDocuments(), 2);
    EXPECT_TRUE (window->isVisible());

    // The documents are still marked as changed after the cancel, so they ask again. The answer -1
    // lets them close, and the quit follows with the panel and the processor both empty.
    for (int i = 0; i < panel.getNumDocuments(); ++i)
        panel.getDocument (i).modalPrompt = [] (int, const juce::String&, const juce::String&) { return -1; };
    window->closeButtonPressed();
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (panel.getNumDocuments(), 0);
    EXPECT_TRUE (window->getProcessor().getDocuments().empty());
}

TEST_F (StandaloneWindow, TheWindowIsRegisteredForBrightnessAndTheContentForTheScale)
{
    // Both instances must exist before the window is built, because it registers itself and its
    // content with them then.
    BrightnessManager::createInstance();
    GuiScaleRegistry::createInstance (settings.properties.get());
    {
        // The inner block ends the window's life before the registries are checked and deleted.
        // Its destructor has to take both entries out, or the registries would keep dangling
        // pointers.
        auto window = makeWindow();
        EXPECT_EQ (BrightnessManager::getInstance()->getRegisteredComponents().count (window.get()), 1u);
        EXPECT_EQ (GuiScaleRegistry::getInstance()->getScaleComponents().count (&window->getContent()), 1u);

        GuiScaleRegistry::getInstance()->applyScale (1.25f);
        EXPECT_FLOAT_EQ (window->getContent().getUserScale(), 1.25f);
    }
    EXPECT_TRUE (BrightnessManager::getInstance()->getRegisteredComponents().empty());
    EXPECT_TRUE (GuiScaleRegistry::getInstance()->getScaleComponents().empty());
    GuiScaleRegistry::deleteInstance();
    BrightnessManager::deleteInstance();
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

TEST_F (StandaloneWindow, TheMenuBarShowsTheSelectedDocumentsMenusAndQuitRunsLater)
{
    auto window = makeWindow();
    auto& panel = window->getFileManagementPanel();
    auto& document = panel.getDocument (0);
    auto* model = window->getContent().getMenuBar().getModel();
    // The cast turns the document's address into that of its menu model base, the same pointer
    // type the menu bar returns.
    ASSERT_EQ (model, static_cast<juce::MenuBarModel*> (&document));
    EXPECT_EQ (model->getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Mode", "View", "Help" }));

    juce::StringArray file;
    const auto fileMenu = model->getMenuForIndex (0, "File");
    // The iterator does not descend into submenus by default, so the entries below "Open Recent"
    // are not listed.
    for (juce::PopupMenu::MenuItemIterator it (fileMenu); it.next();)
        if (! it.getItem().isSeparator)
            file.add (it.getItem().text);
    EXPECT_EQ (file, juce::StringArray ({ "Open", "Open Recent", "Close", "Save", "Save As", "Audio Export",
                                          "Replace Audio File", "Midi Export", "Settings", "Quit" }));

    // The scale container around the document sets its ceiling.
    EXPECT_DOUBLE_EQ (document.getMaxUIScale(), (double) window->getContent().getMaximumFitScale() * 100.0);

    int quitRequests = 0;
    panel.onQuitRequested = [&quitRequests] { ++quitRequests; };
    // The command itself runs synchronously, yet the count is still 0 afterwards. The quit is
    // posted, so the menu call returns before the document can be destroyed, and the message loop
    // below delivers it.
    EXPECT_TRUE (window->getCommandManager().invokeDirectly (10, false));
    EXPECT_EQ (quitRequests, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (quitRequests, 1);
}

} // namespace
} // namespace kaloret
