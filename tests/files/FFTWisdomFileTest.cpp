/*
 * Checks how FFT wisdom is loaded from a file, measured in the background when plans are lacking,
 * and saved again. Loaded wisdom is state of the whole process, so each test forgets it before and
 * after, and forgetting midway plays the part of a new start. A wisdom object is given a file and
 * a delay, then asked to load and to start measuring, and its destruction ends the measuring
 * early.
 */
#include "engine/dsp/FFTWisdom.h"
#include "engine/dsp/PackedRealFFT.h"
#include "files/FFTWisdomFile.h"
#include "files/GlobalPropertiesFile.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** A scratch folder and a process that has read no wisdom. */
class FFTWisdomFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFTWisdom::forgetForTesting();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        FFTWisdom::forgetForTesting();
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kaloret-wisdom-file-" + juce::Uuid().toString());
    // Built from folder, so it must stay declared after it: members are initialised in declaration
    // order.
    juce::File file = folder.getChildFile ("fftw-wisdom.txt");
};

TEST_F (FFTWisdomFileTest, TheFileLivesBesideTheSettingsFile)
{
    GlobalPropertiesFile::setFileForTesting (folder.getChildFile ("Kaloret.settings"));
    EXPECT_EQ (FFTWisdomFile::getDefaultFile(), file);
    // An empty file takes the override away, after which the default lies in the user's
    // application data folder.
    GlobalPropertiesFile::setFileForTesting ({});

    EXPECT_EQ (FFTWisdomFile::getDefaultFile(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Kaloret/fftw-wisdom.txt"));
}

TEST_F (FFTWisdomFileTest, ADamagedFileIsMeasuredAgainInTheBackgroundAndReplaced)
{
    ASSERT_TRUE (file.replaceWithText ("(fftw-3.3.10 fftwf_wisdom damaged"));

    {
        FFTWisdomFile wisdom (file, 0);
        EXPECT_FALSE (wisdom.load());
        wisdom.startMeasuring();
        // Measuring runs on another thread, so the test has to wait. Five minutes is an upper
        // bound, not the expected time.
        ASSERT_TRUE (wisdom.waitForMeasuring (300000));
        EXPECT_TRUE (wisdom.hasSaved());
    }

    // The next start finds every plan and measures nothing.
    FFTWisdom::forgetForTesting();
    const auto saved = file.loadFileAsString();
    FFTWisdomFile next (file, 0);
    ASSERT_TRUE (next.load());
    EXPECT_TRUE (FFTWisdom::isInUse());
    EXPECT_FALSE (FFTWisdom::lacksAny (FFTWisdom::getAnalysisPlanMakers()));
    // With no plan lacking there is no work, yet waiting still succeeds and the file's text stays
    // as it was.
    next.startMeasuring();
    EXPECT_TRUE (next.waitForMeasuring (10000));
    EXPECT_FALSE (next.hasSaved());
    EXPECT_EQ (file.loadFileAsString(), saved);
}

TEST_F (FFTWisdomFileTest, AnEndBeforeTheDelayMeasuresAndWritesNothing)
{
    const auto started = juce::Time::getMillisecondCounter();

    {
        FFTWisdomFile wisdom (file, 60000);
        wisdom.load();
        wisdom.startMeasuring();
    }

    // The limit lies well below the 60 s delay, so the destructor must have cut the wait short.
    // Unsigned subtraction stays right even if the counter wraps.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 20000u);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (FFTWisdom::lacksAny (PackedRealFFT::getPlanMakers (4096)));
}

TEST_F (FFTWisdomFileTest, AnEndWhileMeasuringKeepsWhatWasMeasured)
{
    {
        FFTWisdomFile wisdom (file, 0);
        wisdom.startMeasuring();
        // Gives measuring a moment to begin, so that destruction may interrupt it at any stage.
        juce::Thread::sleep (50);
    }

    // Either nothing was measured yet or the file holds valid wisdom of what was.
    FFTWisdom::forgetForTesting();
    EXPECT_EQ (FFTWisdom::load (file), file.existsAsFile());
    // Counts everything in the folder, so a temporary file left by an interrupted save would fail
    // the test.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), file.existsAsFile() ? 1 : 0);
}

} // namespace
} // namespace kaloret
