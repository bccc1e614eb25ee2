/*
 * Checks the life of the UI scale pop-up: where it opens, how its slider changes and stores the
 * scale, and what closes it. ScaleSetup creates the registry, registers a container and opens
 * pop-ups from a button, with a clock and a front-program flag the test controls. A slider change
 * goes to the registry, which scales the registered containers, and each of them caps the result
 * at its own fit. Closing finishes in the message loop, so tests run it before they expect a
 * pop-up to be gone. The registry is a shared instance and has to exist before anything registers
 * or opens.
 */
#include "CanvasModelSupport.h"

#include "gui/TemporarySettings.h"
#include "look/BrightnessManager.h"
#include "view/BaseScaleComponent.h"
#include "view/GuiScaleCalloutBoxCallback.h"
#include "view/GuiScaleConstants.h"
#include "view/GuiScaleRegistry.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** A scale container whose content fits up to a fixed scale. */
struct FixedFitContainer : BaseScaleComponent
{
    // The fit is a plain field, so a test can choose the ceiling. The default of 1.5 appears as
    // 150 on the slider's marker.
    float getMaximumFitScale() const override   { return fit; }
    void resized() override
    {
        // A resize that comes from the registry must leave pop-ups open, or moving the slider
        // would close the pop-up it belongs to. Any other resize closes them all.
        if (! resizingFromRegistry)
            closeAllGuiScalePopups();
        // The smaller value wins: a user scale of 1.75 with a fit of 1.5 gives 1.5, and with a fit
        // of 2.0 it stays 1.75.
        effectiveScale = std::min (fit, userScale);
    }
    float fit = 1.5f;
};

/** A registry on a settings file of its own, with one 900 x 600 container in it. */
struct ScaleSetup
{
    // The registry comes first because registering the container needs it. Setting the size last
    // calls resized() on a container that is already registered.
    ScaleSetup()
    {
        GuiScaleRegistry::createInstance (settings.properties.get());
        registerComponentInScaleRegistry (&container);
        container.setSize (900, 600);
    }

    ~ScaleSetup()
    {
        // Pop-ups still open in this container are told to close, and the message loop then lets
        // them finish while the registry and container still exist.
        for (auto* child : container.getChildren())
            if (auto* popup = dynamic_cast<GuiScaleComponent*> (child))
                popup->handleCommandMessage (guiscaleconstants::closeCommandId);
        runMessageLoop (30);
        removeComponentFromScaleRegistry (&container);
        GuiScaleRegistry::deleteInstance();
    }

    /** Opens a pop-up from a button centred at (x, y) of the container. */
    GuiScaleComponent* openAt (int x, int y)
    {
        button.setBounds (x - 20, y - 10, 40, 20);
        container.addAndMakeVisible (button);
        // The flag is read through this at each call, so a test can change programInFront after
        // the pop-up has opened.
        return openGuiScaleControl (button, clock, [this] { return programInFront; });
    }

    GuiScaleRegistry& registry()   { return *GuiScaleRegistry::getInstance(); }

    // Members are destroyed in reverse order, so the settings outlive the container, button and
    // clock declared after them.
    gui::TemporarySettings settings;
    FixedFitContainer container;
    juce::TextButton button;
    ManualClock clock;
    bool programInFront = true;
};

//==============================================================================
TEST (GuiScalePopup, TheSideBarsButtonOpensItInTheDocumentsContainer)
{
    ScaleSetup setup;
    auto document = makeDocument (true, nullptr);
    setup.container.addAndMakeVisible (*document);
    document->setBounds (setup.container.getLocalBounds());
    setup.registry().applyScale (1.25f);

    document->sideBar.uiScaleButton.onClick();
    // The pop-up is the child added last, after the document, so it is the last one in the
    // container's list.
    auto* popup = dynamic_cast<GuiScaleComponent*> (setup.container.getChildren().getLast());
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->isVisible());
    // With false, a modal component counts even if another one is in front of it.
    EXPECT_TRUE (popup->isCurrentlyModal (false));
    EXPECT_EQ (popup->getWidth(), 248);
    EXPECT_EQ (popup->getHeight(), 66);
    EXPECT_EQ (setup.registry().getRefreshComponents().count (popup), 1u);
    EXPECT_DOUBLE_EQ (popup->getSlider().getValue(), 125.0);
    EXPECT_FLOAT_EQ (popup->getSlider().getMaximumMarker(), 150.0f);
    EXPECT_EQ (popup->getLabel().getText(), "UI Scale");

    // Centred on the button, or moved in from the container's edges.
    const auto centre = setup.container.getLocalPoint (&document->sideBar.uiScaleButton,
                                                       document->sideBar.uiScaleButton.getLocalBounds().getCentre());
    // Half the 248 x 66 pop-up is 124 x 33. If it would pass the 2 px margin it moves back to 900
    // - 2 - 248 = 650 or 600 - 2 - 66 = 532.
    const int expectedX = 900 - 2 < centre.x + 124 ? 650 : centre.x - 124;
    const int expectedY = 600 - 2 < centre.y + 33 ? 532 : centre.y - 33;
    EXPECT_EQ (popup->getPosition(), juce::Point<int> (expectedX, expectedY));

    setup.container.removeChildComponent (document.get());
}

TEST (GuiScalePopup, WithoutAScalableContainerNothingOpens)
{
    // The registry exists but the button's parent is no scale container, so the null result comes
    // from the missing container alone.
    gui::TemporarySettings settings;
    GuiScaleRegistry::createInstance (settings.properties.get());
    juce::Component plain;
    juce::TextButton button;
    plain.addAndMakeVisible (button);
    EXPECT_EQ (openGuiScaleControl (button), nullptr);
    EXPECT_TRUE (plain.getChildren().size() == 1);
    GuiScaleRegistry::deleteInstance();
}

TEST (GuiScalePopup, ItIsPlacedOnItsButtonInsideTheContainer)
{
    struct Case { int x, y; juce::Point<int> at; };
    // For the button at x 800 the right edge would be 924, past 898, so x becomes 650. The last
    // case shows that only the right and bottom edges are held: 20 - 124 = -104 stays as it is.
    const Case cases[] = {
        { 400, 300, { 276, 267 } },
        { 800, 300, { 650, 267 } },
        { 400, 580, { 276, 532 } },
        { 20, 20, { -104, -13 } },
    };
    for (const auto& c : cases)
    {
        ScaleSetup setup;
        auto* popup = setup.openAt (c.x, c.y);
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->getPosition(), c.at) << c.x << " " << c.y;
        EXPECT_EQ (popup->getParentComponent(), &setup.container);
    }
}

TEST (GuiScalePopup, TheSliderSetsTheScaleOfEveryContainerAndStoresIt)
{
    ScaleSetup setup;
    FixedFitContainer other;
    other.fit = 2.0f;
    registerComponentInScaleRegistry (&other);
    auto* popup = setup.openAt (400, 300);
    ASSERT_NE (popup, nullptr);
    auto& slider = popup->getSlider();
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 75.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 200.0);
    EXPECT_EQ (slider.getTextFromValue (140.0), "140 %");

    // A synchronous notification runs the slider's handlers before setValue returns, so the checks
    // can follow at once. The scale is stored in percent but held as a factor.
    slider.setValue (175.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (setup.registry().getScale(), 1.75f);
    EXPECT_DOUBLE_EQ (setup.settings.properties->getDoubleValue ("UIScale"), 175.0);
    EXPECT_FLOAT_EQ (setup.container.getEffectiveScale(), 1.5f) << "the container's own fit is the ceiling";
    EXPECT_FLOAT_EQ (other.getEffectiveScale(), 1.75f);

    slider.setValue (10.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (setup.registry().getScale(), 0.75f) << "the slider stops at 75 %";

    // Scaling from the registry leaves the pop-up open.
    runMessageLoop (30);
    EXPECT_TRUE (popup->isVisible());
    // This container is local to the test and is destroyed before setup, so it has to leave the
    // registry here.
    removeComponentFromScaleRegistry (&other);
}

TEST (GuiScalePopup, OutsideClicksAndKeysCloseItOnlyAfterItsFirst200Ms)
{
    ScaleSetup setup;
    // A SafePointer turns null when its component is deleted, which is how these tests see that a
    // pop-up is really gone and not just hidden.
    juce::Component::SafePointer<GuiScaleComponent> popup (setup.openAt (400, 300));
    ASSERT_NE (popup, nullptr);

    // Exactly 200 ms is still too early, and the next millisecond is enough. Escape reports itself
    // as used even while it closes nothing.
    setup.clock.now += 200;
    popup->inputAttemptWhenModal();
    EXPECT_TRUE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runMessageLoop (30);
    ASSERT_NE (popup, nullptr) << "the click that opened it does not close it";
    EXPECT_TRUE (popup->isVisible());

    setup.clock.now += 1;
    // The return value and the closing are separate: the letter is reported as unused, yet it
    // closes the pop-up.
    EXPECT_FALSE (popup->keyPressed (juce::KeyPress ('a'))) << "only Escape counts as used";
    runMessageLoop (30);
    EXPECT_EQ (popup, nullptr) << "closed and deleted with its callback";
    EXPECT_TRUE (setup.registry().getRefreshComponents().empty());
    EXPECT_EQ (setup.container.getNumChildComponents(), 1) << "only the button is left";

    // The second pop-up opens at the clock's current time, so its own 200 ms start anew and the
    // 500 ms step passes them.
    popup = setup.openAt (400, 300);
    setup.clock.now += 500;
    popup->inputAttemptWhenModal();
    runMessageLoop (30);
    EXPECT_EQ (popup, nullptr);
}

TEST (GuiScalePopup, AnotherProgramInFrontClosesItUnlessItHasTheFocus)
{
    ScaleSetup setup;
    juce::Component::SafePointer<GuiScaleComponent> popup (setup.openAt (400, 300));
    ASSERT_NE (popup, nullptr);
    runMessageLoop (250);
    ASSERT_NE (popup, nullptr) << "this program in front";

    // The manual clock is not advanced in this test, so this way of closing does not wait for its
    // 200 ms. The real wait gives the pop-up time to notice the change.
    setup.programInFront = false;
    runMessageLoop (600);
    EXPECT_EQ (popup, nullptr);
}

TEST (GuiScalePopup, AResizedContainerClosesEveryOpenPopup)
{
    ScaleSetup setup;
    FixedFitContainer other;
    // The size is set before any pop-up opens, because resized() would close them all. This
    // container is never registered, yet a pop-up can open in it.
    other.setSize (500, 400);
    juce::TextButton otherButton;
    otherButton.setBounds (100, 100, 40, 20);
    other.addAndMakeVisible (otherButton);

    juce::Component::SafePointer<GuiScaleComponent> first (setup.openAt (400, 300));
    juce::Component::SafePointer<GuiScaleComponent> second (openGuiScaleControl (otherButton, setup.clock, [] { return true; }));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (setup.registry().getRefreshComponents().size(), 2u);

    // Only the first container is resized, and the pop-up in the other one has to close as well.
    setup.container.setSize (800, 500);
    runMessageLoop (30);
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (second, nullptr);
}

TEST (GuiScalePopup, TheSliderDrawsItsTrackUpToTheLargestAllowedScale)
{
    BrightnessManager::createInstance();
    ScaleSetup setup;
    auto* popup = setup.openAt (400, 300);
    ASSERT_NE (popup, nullptr);
    auto& slider = popup->getSlider();
    // Without a notification only the thumb moves, to 100, and the registry keeps its scale.
    slider.setValue (100.0, juce::dontSendNotification);

    // The image starts out cleared, so an alpha of 0 later means that nothing was painted at that
    // pixel.
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    {
        // The inner scope ends the Graphics object before any pixel is read.
        juce::Graphics g (image);
        slider.paint (g);
    }
    const int y = slider.getHeight() / 2;
    const auto at = [&] (double value) { return image.getPixelAt ((int) slider.getPositionOfValue (value), y); };
    // The container's fit puts the limit at 150, so 130 and 180 sample the track on either side of
    // it, both clear of the thumb at 100.
    EXPECT_EQ (at (130.0), juce::Colour (0xff828282)) << "allowed up to 150 %";
    EXPECT_EQ (at (180.0), BrightnessManager::adjust (juce::Colour (0xff1c1c1c))) << "beyond the window's fit";
    EXPECT_EQ (at (100.0), juce::Colour (0xffffffff)) << "the thumb";
    EXPECT_EQ (image.getPixelAt ((int) slider.getPositionOfValue (130.0), 1).getAlpha(), 0) << "a thin line";
    BrightnessManager::deleteInstance();
}

TEST (GuiScalePopup, OnlyTheRoundedOutlineTakesTheMouse)
{
    ScaleSetup setup;
    auto* popup = setup.openAt (400, 300);
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->hitTest (124, 33));
    // One pixel below the top edge still counts in the middle, so the misses below come from the
    // rounding and not from a margin around the pop-up.
    EXPECT_TRUE (popup->hitTest (124, 1));
    EXPECT_FALSE (popup->hitTest (0, 0)) << "the rounded corner";
    EXPECT_FALSE (popup->hitTest (247, 65));
}

} // namespace
} // namespace kaloret
