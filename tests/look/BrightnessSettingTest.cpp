/*
 * Checks how a slider value from -50 to 50 becomes a stored settings key and a brightness factor,
 * and how a stored value is read back. Each test runs with a manager, a settings file in its own
 * folder, a registered window and a listener, so that storing, repainting and notifying can be
 * observed separately. Some tests remove the manager or the settings first, to show that each half
 * of the work goes on without the other.
 */
#include "look/BrightnessSetting.h"

#include "files/GlobalPropertiesFile.h"
#include "gui/RepaintCounter.h"
#include "look/BrightnessManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace kaloret
{

namespace
{
    /** A manager with one registered component and one listener, and settings in a fresh
        temporary folder (never the user's own file). */
    class BrightnessSettingTest : public ::testing::Test
    {
    protected:
        struct CountingListener : juce::ChangeListener
        {
            void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++calls; }
            int calls = 0;
        };

        void SetUp() override
        {
            // This only yields an unused name; the folder itself is made on the next line.
            folder = juce::File::createTempFile ("kaloret-brightness");
            ASSERT_TRUE (folder.createDirectory());
            // The path has to be set before the instance is created, or the settings would be
            // opened at the usual place.
            GlobalPropertiesFile::setFileForTesting (folder.getChildFile ("Kaloret.settings"));
            GlobalPropertiesFile::createInstance();

            BrightnessManager::createInstance();
            BrightnessManager::getInstance()->addChangeListener (&listener);
            window.setBounds (0, 0, 50, 20);
            window.setVisible (true);
            BrightnessManager::registerComponent (&window);
            repaints = std::make_unique<gui::RepaintCounter> (window);
        }

        void TearDown() override
        {
            // The counter goes before the window it watches, and the manager before the window and
            // listener it still refers to. The settings go before their folder, so that a save on
            // destruction cannot write into a folder already removed.
            repaints.reset();
            BrightnessManager::deleteInstance();
            GlobalPropertiesFile::deleteInstance();
            GlobalPropertiesFile::setFileForTesting ({});
            folder.deleteRecursively();
        }

        static juce::PropertiesFile& settings()   { return GlobalPropertiesFile::getInstance()->getProperties(); }
        static float factor()                     { return BrightnessManager::getInstance()->getFactor(); }

        juce::File folder;
        juce::Component window;
        CountingListener listener;
        std::unique_ptr<gui::RepaintCounter> repaints;
    };
}

TEST_F (BrightnessSettingTest, TheSliderValueBecomesTheStoredKeyAndTheFactor)
{
    struct Case { double value; float factor; };

    int changes = 0;

    for (auto c : { Case { -50.0, 0.5f }, Case { 50.0, 1.5f }, Case { 0.0, 1.0f }, Case { -14.0, 0.86f },
                    Case { -80.0, 0.5f }, Case { 75.0, 1.5f } })
    {
        // Worked out before apply, which changes the factor it is compared with. A new manager
        // starts at 1.0, so each of the six values moves the factor and the count rises by one
        // each time.
        const auto changesFactor = BrightnessSetting::toFactor (c.value) != factor();
        BrightnessSetting::apply (c.value, true);
        changes += changesFactor ? 1 : 0;

        EXPECT_FLOAT_EQ (factor(), c.factor) << c.value;
        // The key keeps the value as given, even outside the slider's range: -80 is stored as -80,
        // while the factor stops at 0.5.
        EXPECT_DOUBLE_EQ (settings().getDoubleValue ("GuiBrightness"), c.value);
        EXPECT_EQ (repaints->getWholeRepaints(), changes) << c.value;
        EXPECT_EQ (listener.calls, changes) << c.value;
    }
}

TEST_F (BrightnessSettingTest, TheValueItAlreadyHasIsStoredAgainButRepaintsNothing)
{
    BrightnessSetting::apply (20.0, true);
    ASSERT_EQ (repaints->getWholeRepaints(), 1);
    // With the key removed, finding it again proves that the second call wrote it and did not stop
    // early at the unchanged factor.
    settings().removeValue ("GuiBrightness");

    BrightnessSetting::apply (20.0, true);

    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("GuiBrightness"), 20.0);
    EXPECT_FLOAT_EQ (factor(), 1.2f);
    EXPECT_EQ (repaints->getWholeRepaints(), 1);
    EXPECT_EQ (listener.calls, 1);
}

TEST_F (BrightnessSettingTest, WithoutSavingOnlyTheFactorChanges)
{
    BrightnessSetting::apply (-30.0, false);

    EXPECT_FALSE (settings().containsKey ("GuiBrightness"));
    EXPECT_FLOAT_EQ (factor(), 0.7f);
    EXPECT_EQ (repaints->getWholeRepaints(), 1);
}

TEST_F (BrightnessSettingTest, WithoutAManagerOnlyTheKeyIsStored)
{
    BrightnessManager::deleteInstance();

    BrightnessSetting::apply (30.0, true);

    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("GuiBrightness"), 30.0);
    EXPECT_EQ (BrightnessManager::getInstance(), nullptr);
    EXPECT_FLOAT_EQ (BrightnessManager::getMultiplier(), 1.25f);
    // The window was registered with the deleted manager only, so nothing is left to repaint it.
    EXPECT_EQ (repaints->getWholeRepaints(), 0);
}

TEST_F (BrightnessSettingTest, WithoutTheSettingsFileTheFactorStillChanges)
{
    GlobalPropertiesFile::deleteInstance();

    // Saving is asked for although there is nowhere to save; the request must not keep the factor
    // from changing.
    BrightnessSetting::apply (40.0, true);

    EXPECT_FLOAT_EQ (factor(), 1.4f);
    EXPECT_EQ (repaints->getWholeRepaints(), 1);
}

TEST_F (BrightnessSettingTest, AValueThatIsNoNumberChangesNothing)
{
    // A valid value goes first, so that a lost key or a reset factor would show.
    BrightnessSetting::apply (10.0, true);

    for (auto value : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
        BrightnessSetting::apply (value, true);

    EXPECT_DOUBLE_EQ (settings().getDoubleValue ("GuiBrightness"), 10.0);
    EXPECT_FLOAT_EQ (factor(), 1.1f);
    EXPECT_EQ (repaints->getWholeRepaints(), 1);
}

//==============================================================================
TEST_F (BrightnessSettingTest, AStoredValueIsReadWithinTheSlidersRangeAndANonNumberAsMissing)
{
    struct Case { const char* stored; std::optional<double> read; };

    // Reading limits the value to the slider's range, so -80 reads as -50 and 75 as 50. Infinities
    // are not limited that way but count as missing, like NaN.
    const Case cases[] = {
        { "20", 20.0 }, { "-50", -50.0 }, { "-14.0", -14.0 }, { "-80", -50.0 }, { "75", 50.0 },
        { "nan", std::nullopt }, { "inf", std::nullopt }, { "-inf", std::nullopt },
    };

    // Without the key there is no value at all, which a caller can tell apart from a stored 0.
    EXPECT_EQ (BrightnessSetting::readStoredValue (settings()), std::nullopt);

    for (auto& c : cases)
    {
        settings().setValue ("GuiBrightness", juce::String (c.stored));
        EXPECT_EQ (BrightnessSetting::readStoredValue (settings()), c.read) << c.stored;
    }

    // What the framework itself would hand on for "nan": a factor that draws everything white.
    settings().setValue ("GuiBrightness", "nan");
    // Parsing the text gives a real NaN, so readStoredValue has to test for it itself.
    EXPECT_TRUE (std::isnan (settings().getDoubleValue ("GuiBrightness")));
}

} // namespace kaloret
