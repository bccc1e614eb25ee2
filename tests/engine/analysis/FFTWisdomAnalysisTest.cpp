/*
 * Checks how FFT wisdom files affect pitch analysis by comparing texts written in separate
 * processes. runInOwnProcess puts a wisdom path, an output path and a list of thread counts into
 * the environment and starts this program again; the child test analyses takes at two rates and
 * writes describe's text for each, which the parent parses into a RunOutput. The run without
 * wisdom is the baseline: rejected files must match it bit for bit, while a loaded file only has
 * to come close. The last test drives the kaloret-analyse tool and loads the file it leaves.
 */
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "engine/dsp/FFTWisdom.h"
#include "engine/dsp/PackedRealFFT.h"
#include "support/AnalyseOnPool.h"
#include "support/GeneratedTakes.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Plans are made once per size per process, so each wisdom file is tried in a process of
// its own: the test program runs itself with one test, which reads the file named in the
// environment before any plan is made, analyses generated takes and writes what it got.

namespace kaloret
{
namespace
{

constexpr const char* wisdomVariable = "KALORET_WISDOM_RUN_FILE";
constexpr const char* outputVariable = "KALORET_WISDOM_RUN_OUTPUT";
constexpr const char* threadsVariable = "KALORET_WISDOM_RUN_THREADS";

using test::analyseOnPool;

std::unique_ptr<test::MemoryAudioReader> makeTake (double rate)
{
    testsignals::TakeSpec spec;
    spec.range = testsignals::VoiceRange::woman;
    spec.sampleRate = rate;
    spec.duration = 2.0;
    spec.seed = testsignals::heldOutSeedBase + 4700 + (std::uint64_t) rate;
    spec.snrDb = 40.0;
    const auto take = testsignals::GeneratedTakes::make (spec);
    const auto* left = take.audio.getReadPointer (0);
    return std::make_unique<test::MemoryAudioReader> (std::vector<std::vector<float>> { { left, left + take.audio.getNumSamples() } }, rate);
}

// %a writes the binary value exactly, and a float widens to double without loss, so strtod gets
// the same value back; 0.5 becomes 0x1p-1.
std::string hexOf (float v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%a", (double) v);
    return text;
}

// Folds the bytes into a running hash in the FNV-1a order, XOR first and then multiply. The
// caller's hash carries on from one call to the next, so the order of calls counts as well as the
// values. T must have no padding, whose bytes would be hashed too.
template <typename T>
void hashInto (std::uint64_t& hash, const std::vector<T>& values)
{
    for (const auto& v : values)
        for (size_t i = 0; i < sizeof (T); ++i)
        {
            hash ^= reinterpret_cast<const unsigned char*> (&v)[i];
            hash *= 1099511628211ull;
        }
}

/** One analysis, written so that equal texts mean the same bits. */
std::string describe (const ClipAnalysis& a)
{
    std::ostringstream out;
    out << "bins";

    for (auto b : a.fundamentalBins)
        out << " " << hexOf (b);

    out << "\nvoiced ";

    for (bool v : a.voicedFlags)
        out << (v ? '1' : '0');

    // Each note adds exactly three words, start, end and pitch, so expectCloseAnalyses can compare
    // note counts by counting words.
    out << "\nnotes";

    for (const auto& n : a.notes)
        out << " " << n.start << " " << n.end << " " << hexOf (n.pitch);

    std::uint64_t rest = 14695981039346656037ull;
    hashInto (rest, a.zeroCrossingRate);
    hashInto (rest, a.peakLevel);
    hashInto (rest, a.peakLevelCopy);
    hashInto (rest, a.boundaryStrength);
    hashInto (rest, a.boundaryStrengthAlt);
    hashInto (rest, a.sibilantHarmonics);

    for (const auto& s : a.unvoicedSegments)
        hashInto (rest, std::vector<int32_t> { s.first, s.last });

    for (bool s : a.silentFlags)
        hashInto (rest, std::vector<char> { (char) s });

    out << "\nrest " << rest << " " << a.tailPadding << " " << a.frameSize << "\n";
    return out.str();
}

TEST (FFTWisdomAnalysisRun, AnalysesTakesWithTheWisdomTheParentNames)
{
    const char* wisdomPath = std::getenv (wisdomVariable);
    const char* outputPath = std::getenv (outputVariable);
    const char* threadList = std::getenv (threadsVariable);

    if (wisdomPath == nullptr || outputPath == nullptr || threadList == nullptr)
        GTEST_SKIP() << "run by FFTWisdomAnalysisTest in a process of its own";

    std::ostringstream out;
    out << "loaded " << (FFTWisdom::load (juce::File (wisdomPath)) ? 1 : 0) << "\n";

    for (double rate : { 44100.0, 96000.0 })
    {
        auto reader = makeTake (rate);

        for (const auto& threads : juce::StringArray::fromTokens (threadList, ",", ""))
            out << "run " << (int) rate << " " << threads << "\n" << describe (analyseOnPool (*reader, threads.getIntValue()));
    }

    out << "plans " << PackedRealFFT::getCachedSizes().size() << " from wisdom " << FFTWisdom::getNumPlansFromWisdom() << "\n";
    ASSERT_TRUE (juce::File (outputPath).replaceWithText (out.str(), false, false, nullptr));
}

//==============================================================================
/** What a run wrote: its lines by key ("run 44100 8" holds that analysis). */
struct RunOutput
{
    bool loaded = false;
    std::string plans;
    // The outer key is the rate and thread count without the word run, such as "44100 8"; the
    // inner keys are bins, voiced, notes and rest.
    std::map<std::string, std::map<std::string, std::string>> runs;
};

// The settings travel through this process's own environment, which the child inherits, so two
// calls must not overlap. Checks here are EXPECT because gtest's ASSERT macros need a function
// returning void; after a failure the caller still gets whatever was parsed.
RunOutput runInOwnProcess (const juce::File& wisdom, const juce::File& output, const char* threads)
{
    const juce::File program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const char* recorded = std::getenv ("KALORET_THREADED_TESTS_FILE");
    // Copied before the variable is changed, since setenv may invalidate the pointer getenv
    // returned; later that pointer is only tested for null.
    const std::string recordedBefore = recorded != nullptr ? recorded : "";

    ::setenv (wisdomVariable, wisdom.getFullPathName().toRawUTF8(), 1);
    ::setenv (outputVariable, output.getFullPathName().toRawUTF8(), 1);
    ::setenv (threadsVariable, threads, 1);
    ::setenv ("KALORET_THREADED_TESTS_FILE", "", 1);

    // Calls share one output file, so the old one must go first: a child that dies before writing
    // would otherwise hand over the previous run's results.
    output.deleteFile();
    juce::ChildProcess child;
    // The filter matches just the child test; without it the child would run the parent tests as
    // well and start children of its own.
    const bool started = child.start (juce::StringArray { program.getFullPathName(), "--gtest_filter=FFTWisdomAnalysisRun.*" });
    // Reading comes before waiting: it drains the pipe until the child closes it, so a long log
    // cannot block the child. The 300000 ms limit applies only to the wait after that.
    const auto log = started ? child.readAllProcessOutput() : juce::String();
    const bool finished = started && child.waitForProcessToFinish (300000);

    ::unsetenv (wisdomVariable);
    ::unsetenv (outputVariable);
    ::unsetenv (threadsVariable);

    if (recorded != nullptr)
        ::setenv ("KALORET_THREADED_TESTS_FILE", recordedBefore.c_str(), 1);
    else
        ::unsetenv ("KALORET_THREADED_TESTS_FILE");

    EXPECT_TRUE (finished);
    EXPECT_EQ (child.getExitCode(), 0u) << log;

    RunOutput result;
    std::istringstream in (output.loadFileAsString().toStdString());
    std::string line, run;

    while (std::getline (in, line))
    {
        // The key is the text up to the first space. A take without notes gives the bare line
        // "notes", where find returns npos: the key is then the whole line and the value is empty.
        const auto space = line.find (' ');
        const auto key = line.substr (0, space);
        const auto value = space == std::string::npos ? std::string() : line.substr (space + 1);

        // A run line only selects the section; the analysis lines after it are filed there until
        // the next run line.
        if (key == "loaded")
            result.loaded = value == "1";
        else if (key == "plans")
            result.plans = value;
        else if (key == "run")
            run = value;
        else
            result.runs[run][key] = value;
    }

    EXPECT_FALSE (result.runs.empty()) << log;
    return result;
}

std::vector<float> floatsOf (const std::string& hexList)
{
    std::vector<float> values;
    std::istringstream in (hexList);
    std::string word;

    while (in >> word)
        values.push_back ((float) std::strtod (word.c_str(), nullptr));

    return values;
}

/** The analysis with measured plans against the one with estimated plans: transforms that
    differ in their last bits may move a pitch by a small fraction of a cent and, rarely, a
    decision near its threshold. */
void expectCloseAnalyses (const std::map<std::string, std::string>& measured,
                          const std::map<std::string, std::string>& estimated, const std::string& what)
{
    // Drops the hash, which a last-bit change would alter, and compares what follows the first
    // space: "123 5 4096" leaves " 5 4096", the tail padding and frame size.
    EXPECT_EQ (measured.at ("rest").substr (measured.at ("rest").find (' ')),
               estimated.at ("rest").substr (estimated.at ("rest").find (' '))) << what;
    EXPECT_EQ (floatsOf (measured.at ("notes")).size(), floatsOf (estimated.at ("notes")).size()) << what;

    const auto a = floatsOf (measured.at ("bins")), b = floatsOf (estimated.at ("bins"));
    const auto& voicedA = measured.at ("voiced");
    const auto& voicedB = estimated.at ("voiced");
    ASSERT_EQ (a.size(), b.size()) << what;
    ASSERT_EQ (voicedA.size(), voicedB.size()) << what;

    int voicingChanges = 0, bothVoiced = 0, beyondOneCent = 0;
    double sumSquares = 0.0;

    for (size_t k = 0; k < a.size(); ++k)
    {
        voicingChanges += voicedA[k] != voicedB[k];

        if (voicedA[k] == '1' && voicedB[k] == '1' && a[k] > 0.0f && b[k] > 0.0f)
        {
            const auto cents = 1200.0 * std::log2 ((double) a[k] / (double) b[k]);
            ++bothVoiced;
            beyondOneCent += std::abs (cents) > 1.0;
            // A large miss is counted in beyondOneCent and adds nothing here; a single octave
            // error would add 1440000 and hide the size of the small ones. It still counts in the
            // divisor.
            sumSquares += cents * cents < 1.0 ? cents * cents : 0.0;
        }
    }

    ASSERT_GT (bothVoiced, 100) << what;
    // Whole-number division rounds the limits down: 350 frames allow 3 voicing changes, and 199
    // voiced pairs allow no miss beyond a cent.
    EXPECT_LE (voicingChanges, (int) a.size() / 100) << what;
    EXPECT_LE (beyondOneCent, bothVoiced / 200) << what;
    EXPECT_LE (std::sqrt (sumSquares / bothVoiced), 0.1) << what;
}

TEST (FFTWisdomAnalysisTest, BadWisdomChangesNoResultAndMeasuredPlansStayWithinTolerance)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kaloret-wisdom-analysis-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto output = folder.getChildFile ("run.txt");

    // Measured here, in a state of its own, the way kaloret-analyse --measure-plans does.
    const auto valid = folder.getChildFile ("valid.txt");
    FFTWisdom::forgetForTesting();
    FFTWisdom::measure (FFTWisdom::getAnalysisPlanMakers());
    ASSERT_TRUE (FFTWisdom::save (valid));
    FFTWisdom::forgetForTesting();
    const auto text = valid.loadFileAsString();
    // The header keeps its newline and the body starts after it, so header + body is the whole
    // text again and each can be changed alone.
    const auto header = text.upToFirstOccurrenceOf ("\n", true, false);
    const auto body = text.fromFirstOccurrenceOf ("\n", false, false);

    // A path with no file gives the baseline that the later runs are compared with, so its own
    // thread counts are checked against one another first.
    const auto none = runInOwnProcess (folder.getChildFile ("missing.txt"), output, "1,2,8");
    EXPECT_FALSE (none.loaded);
    EXPECT_EQ (none.plans.substr (none.plans.find (" from wisdom ")), " from wisdom 0");

    for (const char* rate : { "44100", "96000" })
        for (const char* threads : { "2", "8" })
            EXPECT_EQ (none.runs.at (std::string (rate) + " " + threads), none.runs.at (std::string (rate) + " 1")) << rate << " " << threads;

    struct Case { const char* what; juce::String text; };
    juce::String huge = text;

    while (huge.length() <= FFTWisdom::maxFileBytes)
        huge += body;

    // Each case spoils the valid text in one way. The damaged case overwrites four characters with
    // four, so the length stays the same, and the version case relies on the header holding
    // fftwf_version, FFTW's own version text.
    const Case cases[] = {
        { "empty", "" },
        { "truncated", text.dropLastCharacters (body.length() / 3) },
        { "damaged", header + body.replaceSection (body.length() / 2, 4, "#x0(") },
        { "other FFTW version", header.replace (fftwf_version, "fftw-3.3.9-sse2") + body },
        { "huge", huge },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile ("bad.txt");
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));
        // One run with 8 threads is enough, as the baseline has to give the same bits for 1, 2 and
        // 8.
        const auto bad = runInOwnProcess (file, output, "8");
        EXPECT_FALSE (bad.loaded) << c.what;

        for (const char* rate : { "44100", "96000" })
            EXPECT_EQ (bad.runs.at (std::string (rate) + " 8"), none.runs.at (std::string (rate) + " 1")) << c.what << " " << rate;
    }

    const auto measured = runInOwnProcess (valid, output, "1,2,8");
    ASSERT_TRUE (measured.loaded);

    // Every plan the analysis made came from the wisdom: the measured list covers it.
    const auto planCount = std::stoi (measured.plans);
    // stoi stopped at the first space, so this is the number of cached sizes. The wisdom count
    // must be twice that: 12 sizes have to read "12 from wisdom 24".
    EXPECT_GT (planCount, 0);
    EXPECT_EQ (measured.plans, std::to_string (planCount) + " from wisdom " + std::to_string (2 * planCount));

    for (const char* rate : { "44100", "96000" })
    {
        const auto one = std::string (rate) + " 1";

        for (const char* threads : { "2", "8" })
            EXPECT_EQ (measured.runs.at (std::string (rate) + " " + threads), measured.runs.at (one)) << rate << " " << threads;

        expectCloseAnalyses (measured.runs.at (one), none.runs.at (one), rate);
    }

    folder.deleteRecursively();
}

TEST (FFTWisdomAnalysisTest, KaloretAnalyseMeasuresThePlansIntoTheFileItIsGiven)
{
    const juce::File program (juce::String (KALORET_BINARY_DIR) + "/bench/tool-analyse/kaloret-analyse");

    if (! program.existsAsFile())
        GTEST_SKIP() << "kaloret-analyse is not built here";

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kaloret-wisdom-tool-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto wisdom = folder.getChildFile ("fftw-wisdom.txt");

    struct Case { juce::StringArray arguments; int exitCode; juce::String message; };
    const auto plans = juce::String ((int) FFTWisdom::getAnalysisPlanMakers().size());
    // The order matters: the first case writes the file and the second finds nothing left to
    // measure. The third names a path under /proc, where no folder can be created, and the fourth
    // mixes in an audio file name, which must be refused with exit code 2.
    const Case cases[] = {
        { { "--measure-plans", "--wisdom", wisdom.getFullPathName() }, 0, "measured " + plans + " of " + plans + " plans" },
        { { "--measure-plans", "--wisdom", wisdom.getFullPathName() }, 0, "measured 0 of " + plans + " plans" },
        { { "--measure-plans", "--wisdom", "/proc/kaloret/fftw-wisdom.txt" }, 1, "could not write" },
        { { "--measure-plans", "take.wav", "--wisdom", wisdom.getFullPathName() }, 2, "usage" },
    };

    for (const auto& c : cases)
    {
        juce::ChildProcess child;
        auto arguments = c.arguments;
        arguments.insert (0, program.getFullPathName());
        ASSERT_TRUE (child.start (arguments));
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (300000));
        EXPECT_EQ ((int) child.getExitCode(), c.exitCode) << arguments.joinIntoString (" ");
        EXPECT_TRUE (output.contains (c.message)) << output;
    }

    // Loading into a cleared state shows that the file alone covers the analysis plans, and that
    // the two failing cases left it usable.
    FFTWisdom::forgetForTesting();
    EXPECT_TRUE (FFTWisdom::load (wisdom));
    EXPECT_FALSE (FFTWisdom::lacksAny (FFTWisdom::getAnalysisPlanMakers()));
    FFTWisdom::forgetForTesting();
    folder.deleteRecursively();
}

} // namespace
} // namespace kaloret
