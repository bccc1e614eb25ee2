#include "files/FFTWisdomFile.h"

#include "engine/dsp/FFTWisdom.h"
#include "files/GlobalPropertiesFile.h"

namespace kaloret
{

FFTWisdomFile::FFTWisdomFile (const juce::File& fileToUse, int delayToUse)
    : juce::Thread ("FFTW wisdom"), file (fileToUse), delayMs (delayToUse)
{
}

FFTWisdomFile::~FFTWisdomFile()
{
    // One plan is measured in well under ten seconds even on a loaded machine.
    stopThread (20000);
}

bool FFTWisdomFile::load()
{
    return FFTWisdom::load (file);
}

void FFTWisdomFile::startMeasuring()
{
    // Whether plans are lacking is found out on the thread: asking makes every plan once,
    // which a start need not wait for.
    if (isThreadRunning())
        return;

    saved = false;
    startThread (juce::Thread::Priority::background);
}

bool FFTWisdomFile::waitForMeasuring (int timeoutMs)
{
    return waitForThreadToExit (timeoutMs);
}

juce::File FFTWisdomFile::getDefaultFile()
{
    return GlobalPropertiesFile::getSettingsFile().getSiblingFile ("fftw-wisdom.txt");
}

void FFTWisdomFile::run()
{
    if (delayMs > 0)
        wait (delayMs);

    if (threadShouldExit())
        return;

    // Plans the wisdom has are not measured again, so with none lacking nothing is saved.
    // What was measured before a stop is saved, so a later start measures only the rest.
    if (FFTWisdom::measure (FFTWisdom::getAnalysisPlanMakers(), [this] { return threadShouldExit(); }) > 0)
        saved = FFTWisdom::save (file);
}

} // namespace kaloret
