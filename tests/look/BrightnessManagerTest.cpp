/*
 * Pins down how the shared brightness manager turns a factor into drawn colours and how it spreads
 * a refresh. Colours go through static functions that read the current manager and fall back to
 * default values when there is none. The fixture creates a manager for each test and deletes it
 * afterwards, so a factor set in one test does not reach the next. The later tests cover
 * registration, the order of listener calls and what a newly created manager starts with.
 */
#include "look/BrightnessManager.h"

#include "gui/RepaintCounter.h"
#include "look/BrightnessSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kaloret
{

namespace
{
    class BrightnessManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override       { BrightnessManager::createInstance(); }
        void TearDown() override    { BrightnessManager::deleteInstance(); }

        static void setFactor (float factor)   { BrightnessManager::getInstance()->setFactor (factor); }
    };

    /** Notes the order in which listeners are called. */
    struct OrderListener : juce::ChangeListener
    {
        OrderListener (std::vector<int>& callsToNote, int idToNote) : calls (callsToNote), id (idToNote) {}

        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            // The manager itself must be the source, as a listener may use that pointer to tell
            // broadcasters apart.
            EXPECT_EQ (source, BrightnessManager::getInstance());
            calls.push_back (id);
        }

        std::vector<int>& calls;
        int id;
    };

    /** A visible top-level component of some size, as a window's content would be. */
    struct TopLevel : juce::Component
    {
        // Size and visibility are set because the framework ignores repaints of a component that
        // is hidden or empty.
        TopLevel()   { setBounds (0, 0, 40, 30); setVisible (true); }
    };
}

//==============================================================================
struct AdjustCase
{
    juce::uint32 literal;
    float factor;
    juce::uint32 drawn;
};

TEST_F (BrightnessManagerTest, AdjustMultipliesBrightnessByTheFactorPlusAQuarter)
{
    // The multiplier is the factor plus 0.25, and the result is rounded. For 0x37 = 55: 55 x 0.75
    // = 41.25 gives 0x29, 55 x 1.25 = 68.75 gives 0x45, and 55 x 1.75 = 96.25 gives 0x60.
    const AdjustCase cases[] = {
        { 0xff373737, 0.5f, 0xff292929 }, { 0xff373737, 1.0f, 0xff454545 }, { 0xff373737, 1.5f, 0xff606060 },
        { 0xff282828, 0.5f, 0xff1e1e1e }, { 0xff282828, 1.0f, 0xff323232 }, { 0xff282828, 1.5f, 0xff464646 },
        // 0x32 x 0.75 = 37.5 and 0x32 x 1.25 = 62.5: halves go to even.
        { 0xff323232, 0.5f, 0xff262626 }, { 0xff323232, 1.0f, 0xff3e3e3e },
        // Alpha stays whatever the factor.
        { 0xbf232323, 0.5f, 0xbf1a1a1a }, { 0xbf232323, 1.0f, 0xbf2c2c2c }, { 0xbf232323, 1.5f, 0xbf3d3d3d },
        // Light colours stop at full brightness.
        { 0xfff0f0f0, 1.5f, 0xffffffff },
    };

    for (auto& c : cases)
    {
        setFactor (c.factor);
        EXPECT_EQ (BrightnessManager::adjust (juce::Colour (c.literal)), juce::Colour (c.drawn))
            << juce::String::toHexString ((int) c.literal) << " at factor " << c.factor;
    }
}

TEST_F (BrightnessManagerTest, WithoutAManagerColoursAreDrawnAsAtTheDefaultFactor)
{
    // A factor other than the default is set first, to show that it goes with the manager. Were it
    // remembered, 0xff373737 would come out as 0xff606060 below.
    setFactor (1.5f);
    BrightnessManager::deleteInstance();

    EXPECT_FLOAT_EQ (BrightnessManager::getMultiplier(), 1.25f);
    EXPECT_EQ (BrightnessManager::adjust (juce::Colour (0xff373737)), juce::Colour (0xff454545));
    EXPECT_EQ (BrightnessManager::adjust (juce::Colour (0xff282828)), juce::Colour (0xff323232));
}

TEST_F (BrightnessManagerTest, ASaturatedColourReachesFullBrightnessKeepingHueAndSaturation)
{
    const juce::Colour violet (0xff3700e6);

    struct Case { double sliderValue; bool full; };

    // Blue is the largest channel, 0xe6 = 230, and reaches 255 at a multiplier of about 1.109.
    // Slider -15 means factor 0.85 and multiplier 1.10, giving 253; slider -14 means 1.11, giving
    // 255.3, which stops at 255.
    for (auto c : { Case { -15.0, false }, Case { -14.0, true }, Case { 0.0, true }, Case { 50.0, true } })
    {
        setFactor (BrightnessSetting::toFactor (c.sliderValue));
        const auto drawn = BrightnessManager::adjust (violet);

        EXPECT_EQ (drawn.getBlue() == 255, c.full) << "slider " << c.sliderValue << ": " << drawn.toString();
        EXPECT_GT (drawn.getBlue(), violet.getBlue());
        // Hue and saturation are worked out from channels rounded to 8 bits, so they can only
        // match within a small tolerance.
        EXPECT_NEAR (drawn.getHue(), violet.getHue(), 0.005f);
        EXPECT_NEAR (drawn.getSaturation(), violet.getSaturation(), 0.005f);
        EXPECT_EQ (drawn.getAlpha(), 0xff);
    }
}

TEST_F (BrightnessManagerTest, TheFactorStaysWithinItsRange)
{
    struct Case { float asked, kept; };

    // Values beyond 0.5 and 1.5 are pulled to the nearer end, while the ends themselves and values
    // between them are kept.
    for (auto c : { Case { 0.2f, 0.5f }, Case { 0.5f, 0.5f }, Case { 1.2f, 1.2f }, Case { 1.5f, 1.5f }, Case { 3.0f, 1.5f } })
    {
        setFactor (c.asked);
        EXPECT_FLOAT_EQ (BrightnessManager::getInstance()->getFactor(), c.kept) << c.asked;
    }

    // The loop left the factor at 1.5, and it must still read 1.5 after a NaN. A NaN needs care
    // because it compares false with both ends of a range.
    setFactor (std::nanf (""));
    EXPECT_FLOAT_EQ (BrightnessManager::getInstance()->getFactor(), 1.5f);
}

//==============================================================================
TEST_F (BrightnessManagerTest, TheTogglePlateNeverDarkensAndBrightensSlowly)
{
    struct Case { float factor, multiplier; };

    // Up to factor 1 the plate keeps its literal colour. At 1.5 its multiplier is 1 + 0.5^2.5,
    // about 1.177, where ordinary colours already get 1.75.
    for (auto c : { Case { 0.5f, 1.0f }, Case { 0.9f, 1.0f }, Case { 1.0f, 1.0f },
                    Case { 1.5f, 1.0f + std::pow (0.5f, 2.5f) } })
    {
        setFactor (c.factor);
        EXPECT_FLOAT_EQ (BrightnessManager::getTogglePlateMultiplier(), c.multiplier) << c.factor;
    }

    setFactor (1.5f);
    // 0x64 = 100, and 100 x 1.177 = 117.7 rounds to 118 = 0x76.
    EXPECT_EQ (BrightnessManager::adjustWith (juce::Colour (0xff646464), BrightnessManager::getTogglePlateMultiplier()),
               juce::Colour (0xff767676));

    BrightnessManager::deleteInstance();
    EXPECT_FLOAT_EQ (BrightnessManager::getTogglePlateMultiplier(), 1.0f);
}

TEST_F (BrightnessManagerTest, SlowCanvasLayersBrightenByAPowerOfTheMultiplierAndNeverDarken)
{
    for (auto exponent : { 0.6f, 0.2f })
    {
        setFactor (0.5f);
        EXPECT_FLOAT_EQ (BrightnessManager::getCanvasLayerMultiplier (exponent), 1.0f);

        // Factor 0.75 is the turning point: its multiplier is exactly 1, and so is each power of
        // it. Below that a power would fall under 1, such as 0.75^0.6 = 0.84, and is lifted back
        // to 1.
        setFactor (0.75f);
        EXPECT_FLOAT_EQ (BrightnessManager::getCanvasLayerMultiplier (exponent), 1.0f);

        setFactor (1.0f);
        EXPECT_FLOAT_EQ (BrightnessManager::getCanvasLayerMultiplier (exponent), std::pow (1.25f, exponent));

        // The smaller exponent brightens less: 1.75^0.6 is about 1.40, but 1.75^0.2 only about
        // 1.12.
        setFactor (1.5f);
        EXPECT_FLOAT_EQ (BrightnessManager::getCanvasLayerMultiplier (exponent), std::pow (1.75f, exponent));
    }
}

//==============================================================================
TEST_F (BrightnessManagerTest, RefreshAllRepaintsEveryRegisteredComponentThenCallsTheListenersAtOnce)
{
    TopLevel first, second, notRegistered;
    gui::RepaintCounter firstRepaints (first), secondRepaints (second), otherRepaints (notRegistered);

    std::vector<int> calls;
    OrderListener a (calls, 1), b (calls, 2), c (calls, 3);
    auto* manager = BrightnessManager::getInstance();
    manager->addChangeListener (&a);
    manager->addChangeListener (&b);
    manager->addChangeListener (&c);

    BrightnessManager::registerComponent (&first);
    BrightnessManager::registerComponent (&second);
    // Registering the same component twice must count once, or the refresh below would repaint it
    // twice.
    BrightnessManager::registerComponent (&second);

    // A change message already on its way is replaced by the synchronous one.
    manager->sendChangeMessage();
    BrightnessManager::refreshAll();

    EXPECT_EQ (firstRepaints.getWholeRepaints(), 1);
    EXPECT_EQ (secondRepaints.getWholeRepaints(), 1);
    EXPECT_EQ (otherRepaints.getWholeRepaints(), 0);
    // The framework walks its listener list from the last added to the first, hence the descending
    // numbers.
    EXPECT_EQ (calls, (std::vector<int> { 3, 2, 1 }));

    // Delivers whatever is still queued. The count staying at three shows that the synchronous
    // call cancelled the earlier message.
    manager->dispatchPendingMessages();
    EXPECT_EQ (calls.size(), 3u);

    BrightnessManager::unregisterComponent (&first);
    BrightnessManager::refreshAll();
    EXPECT_EQ (firstRepaints.getWholeRepaints(), 1);
    EXPECT_EQ (secondRepaints.getWholeRepaints(), 2);

    // The manager lives on until TearDown, so the local listeners and the remaining component are
    // withdrawn before they are destroyed.
    manager->removeChangeListener (&a);
    manager->removeChangeListener (&b);
    manager->removeChangeListener (&c);
    BrightnessManager::unregisterComponent (&second);
}

TEST_F (BrightnessManagerTest, WithoutAManagerRegistrationAndRefreshDoNothing)
{
    // TearDown deletes again after this, so deleting has to work without an instance too.
    BrightnessManager::deleteInstance();

    TopLevel component;
    gui::RepaintCounter repaints (component);
    BrightnessManager::registerComponent (&component);
    BrightnessManager::refreshAll();
    BrightnessManager::unregisterComponent (&component);

    EXPECT_EQ (repaints.getWholeRepaints(), 0);
    EXPECT_EQ (BrightnessManager::getInstance(), nullptr);
}

TEST_F (BrightnessManagerTest, ANewManagerStartsAtTheDefaultWithNothingRegistered)
{
    auto* first = BrightnessManager::getInstance();
    BrightnessManager::createInstance();
    EXPECT_EQ (BrightnessManager::getInstance(), first);

    TopLevel component;
    BrightnessManager::registerComponent (&component);
    setFactor (0.7f);

    BrightnessManager::deleteInstance();
    EXPECT_EQ (BrightnessManager::getInstance(), nullptr);

    BrightnessManager::createInstance();
    ASSERT_NE (BrightnessManager::getInstance(), nullptr);
    // The state is checked instead of the address, because a new manager may be placed where the
    // old one was. Neither the 0.7 nor the registered component may carry over.
    EXPECT_FLOAT_EQ (BrightnessManager::getInstance()->getFactor(), 1.0f);
    EXPECT_TRUE (BrightnessManager::getInstance()->getRegisteredComponents().empty());
}

} // namespace kaloret
