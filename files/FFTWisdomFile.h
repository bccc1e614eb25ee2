#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace kaloret
{

/** The machine's FFTW wisdom file and its upkeep: read at start, then, when it lacks plans
    the analysis uses, those plans measured once on a low-priority thread and the file
    saved. Measuring starts a while after start, so that a start is not slowed by it, and
    never holds the planner lock for more than one plan.

    The file is "fftw-wisdom.txt" beside the settings file, in the program's folder in the
    user's application data. Not copyable.
*/
class FFTWisdomFile : private juce::Thread
{
public:
    /** Keeps the given wisdom file; measuring waits delayMs after startMeasuring. */
    explicit FFTWisdomFile (const juce::File& file = getDefaultFile(), int delayMs = 10000);

    /** Stops measuring: waits for the plan being measured, saves what was measured. */
    ~FFTWisdomFile() override;

    /** Reads the file into FFTWisdom; true when its wisdom is now in use. */
    bool load();

    /** Starts the thread that measures the analysis' plans the wisdom lacks and saves them;
        when none are lacking it ends without writing. */
    void startMeasuring();

    /** Waits for the measuring thread to end; true when it has (or never started). */
    bool waitForMeasuring (int timeoutMs);

    /** True when the last measuring saved the file. */
    bool hasSaved() const noexcept       { return saved.load(); }

    /** "fftw-wisdom.txt" beside the settings file. */
    static juce::File getDefaultFile();

    const juce::File file;

private:
    void run() override;

    const int delayMs;
    std::atomic<bool> saved { false };

    JUCE_DECLARE_NON_COPYABLE (FFTWisdomFile)
};

} // namespace kaloret
