#include "engine/dsp/FFTPlannerLock.h"
#include "engine/dsp/FFTWisdom.h"
#include "engine/dsp/PackedRealFFT.h"
#include "engine/dsp/RealFFT.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kaloret
{
namespace
{

std::string describe (fftwf_plan plan)
{
    if (plan == nullptr)
        return "none";

    char* text = fftwf_sprint_plan (plan);
    std::string description = text;
    std::free (text);
    return description;
}

/** The plan FFTWisdom makes for the maker, described, and whether it came from wisdom. */
std::string planOf (const FFTWisdom::PlanMaker& maker, bool& fromWisdom)
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    auto* plan = FFTWisdom::makePlan (maker, &fromWisdom);
    auto description = describe (plan);
    fftwf_destroy_plan (plan);
    return description;
}

/** The estimated plan, described, made with FFTW's wisdom as it is. */
std::string estimatedPlanOf (const FFTWisdom::PlanMaker& maker)
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    FFTWisdom::putAside();
    auto* plan = maker (FFTW_ESTIMATE);
    auto description = describe (plan);
    fftwf_destroy_plan (plan);
    return description;
}

FFTWisdom::PlanMaker complexPlanMaker (int n)
{
    return [n] (unsigned flags)
    {
        auto* in = fftwf_alloc_complex ((size_t) n);
        auto* out = fftwf_alloc_complex ((size_t) n);
        auto* plan = fftwf_plan_dft_1d (n, in, out, FFTW_FORWARD, flags);
        fftwf_free (in);
        fftwf_free (out);
        return plan;
    };
}

/** Writes the text as it is (no line endings changed). */
bool writeText (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, nullptr);
}

/** A file's text in the wisdom file format: a line naming the format, the length and
    FNV-1a checksum of the wisdom and FFTW's version, then the wisdom. */
juce::String withHeader (const juce::String& wisdom, const juce::String& version)
{
    const auto text = wisdom.toStdString();
    std::uint64_t hash = 14695981039346656037ull;

    for (const auto c : text)
    {
        hash ^= (unsigned char) c;
        hash *= 1099511628211ull;
    }

    return "Kaloret FFTW wisdom 1 " + juce::String ((int) text.size()) + " "
           + juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16) + " " + version + "\n" + wisdom;
}

/** Every test starts and ends as a process does that has read no wisdom, in a scratch
    folder of its own. */
class FFTWisdomTest : public ::testing::Test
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
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    /** A valid wisdom file holding the plans of a small real-input transform. */
    juce::String writeSmallWisdom()
    {
        EXPECT_EQ (FFTWisdom::measure (PackedRealFFT::getPlanMakers (64)), 2);
        EXPECT_TRUE (FFTWisdom::save (wisdomFile));
        FFTWisdom::forgetForTesting();
        return wisdomFile.loadFileAsString();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kaloret-wisdom-" + juce::Uuid().toString());
    juce::File wisdomFile = folder.getChildFile ("fftw-wisdom.txt");
};

TEST_F (FFTWisdomTest, SavedWisdomLoadsInAFreshStateAndSuppliesOnlyItsOwnPlans)
{
    const auto small = PackedRealFFT::getPlanMakers (64);
    const auto other = PackedRealFFT::getPlanMakers (128);
    const auto estimatedOther = estimatedPlanOf (other[0]);
    bool fromWisdom = true;

    // Without wisdom: estimated, and no plan is measured in the run.
    EXPECT_TRUE (FFTWisdom::lacksAny (small));
    EXPECT_EQ (planOf (small[0], fromWisdom), estimatedPlanOf (small[0]));
    EXPECT_FALSE (fromWisdom);

    writeSmallWisdom();
    EXPECT_FALSE (FFTWisdom::isInUse());
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));
    EXPECT_TRUE (FFTWisdom::isInUse());
    EXPECT_FALSE (FFTWisdom::lacksAny (small));
    EXPECT_TRUE (FFTWisdom::lacksAny (other));

    for (const auto& maker : small)
    {
        planOf (maker, fromWisdom);
        EXPECT_TRUE (fromWisdom);
    }

    EXPECT_EQ (FFTWisdom::getNumPlansFromWisdom(), 2);
    EXPECT_EQ (planOf (other[0], fromWisdom), estimatedOther);
    EXPECT_FALSE (fromWisdom);

    // Nothing is left to measure, and the file saved again reads the same.
    EXPECT_EQ (FFTWisdom::measure (small), 0);
    const auto saved = wisdomFile.loadFileAsString();
    EXPECT_TRUE (FFTWisdom::save (wisdomFile));
    EXPECT_EQ (wisdomFile.loadFileAsString(), saved);
    EXPECT_TRUE (saved.startsWith ("Kaloret FFTW wisdom 1 "));
    EXPECT_TRUE (saved.upToFirstOccurrenceOf ("\n", false, false).endsWith (fftwf_version));
}

// A run's numbers depend only on the file it read at start: what it measures is for the next.
TEST_F (FFTWisdomTest, PlansMeasuredDuringARunAreUsedFromTheNextRunOn)
{
    writeSmallWisdom();
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));
    const auto later = PackedRealFFT::getPlanMakers (128);
    const auto estimated = estimatedPlanOf (later[0]);
    ASSERT_EQ (FFTWisdom::measure (later), 2);
    EXPECT_FALSE (FFTWisdom::lacksAny (later));

    bool fromWisdom = true;
    EXPECT_EQ (planOf (later[0], fromWisdom), estimated);
    EXPECT_FALSE (fromWisdom);
    planOf (PackedRealFFT::getPlanMakers (64)[0], fromWisdom);
    EXPECT_TRUE (fromWisdom);

    ASSERT_TRUE (FFTWisdom::save (wisdomFile));
    FFTWisdom::forgetForTesting();
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));
    planOf (later[0], fromWisdom);
    EXPECT_TRUE (fromWisdom);
}

// Measured wisdom in FFTW's own store would change the estimated plans of other transforms
// (the resynthesis' complex ones among them): they put it aside before they are made.
TEST_F (FFTWisdomTest, EstimatedPlansStayTheSameWhileWisdomIsInUse)
{
    std::vector<FFTWisdom::PlanMaker> estimated;

    for (int n : { 512, 1024, 2048, 4096 })
        estimated.push_back (complexPlanMaker (n));

    for (int n : { 512, 2048 })
        for (auto& maker : PackedRealFFT::getPlanMakers (n))
            estimated.push_back (maker);

    std::vector<std::string> before;

    for (const auto& maker : estimated)
        before.push_back (estimatedPlanOf (maker));

    const auto measured = PackedRealFFT::getPlanMakers (1024);
    ASSERT_EQ (FFTWisdom::measure (measured), 2);
    ASSERT_TRUE (FFTWisdom::save (wisdomFile));
    FFTWisdom::forgetForTesting();
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));

    bool fromWisdom = false;

    for (const auto& maker : measured)
    {
        planOf (maker, fromWisdom);
        EXPECT_TRUE (fromWisdom);
    }

    for (size_t i = 0; i < estimated.size(); ++i)
        EXPECT_EQ (estimatedPlanOf (estimated[i]), before[i]) << i;

    // A transform of the resynthesis puts it aside too (a size no other test makes, so that
    // its plans are made here and not taken from the cache).
    planOf (measured[0], fromWisdom);
    ASSERT_TRUE (fromWisdom);
    const RealFFT resynthesisTransform (1000, false);
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());

    for (size_t i = 0; i < estimated.size(); ++i)
    {
        auto* plan = estimated[i] (FFTW_ESTIMATE);
        EXPECT_EQ (describe (plan), before[i]) << i;
        fftwf_destroy_plan (plan);
    }
}

TEST_F (FFTWisdomTest, FilesThatAreNotOurWisdomOfThisFFTWAreIgnored)
{
    const auto valid = writeSmallWisdom();
    const auto header = valid.upToFirstOccurrenceOf ("\n", true, false);
    const auto body = valid.fromFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (body.startsWith ("(fftw-"));
    ASSERT_EQ (withHeader (body, fftwf_version), valid);

    // FFTW's signature of its build, as another build would write it.
    const auto foreign = body.replaceSection (body.indexOf ("#x") + 2, 8, "01234567");
    const auto bodyLength = juce::String (body.getNumBytesAsUTF8());
    const auto digit = body.lastIndexOf ("#x") + 2;
    const auto changedDigit = body.replaceSection (digit, 1, body[digit] == '0' ? "1" : "0");

    struct Case { const char* what; std::function<void (const juce::File&)> write; };
    const Case cases[] = {
        { "missing", [] (const juce::File&) {} },
        { "empty", [] (const juce::File& f) { writeText (f, ""); } },
        { "header only", [&] (const juce::File& f) { writeText (f, header); } },
        { "no header", [&] (const juce::File& f) { writeText (f, body); } },
        { "truncated", [&] (const juce::File& f) { writeText (f, valid.dropLastCharacters (body.length() / 2)); } },
        { "damaged", [&] (const juce::File& f) { writeText (f, header + body.replaceSection (body.length() / 2, 1, "~")); } },
        { "one digit changed", [&] (const juce::File& f) { writeText (f, header + changedDigit); } },
        { "other FFTW version", [&] (const juce::File& f) { writeText (f, withHeader (body, "fftw-3.3.9-sse2-avx")); } },
        { "another FFTW build's wisdom", [&] (const juce::File& f) { writeText (f, withHeader (foreign, fftwf_version)); } },
        { "other format version", [&] (const juce::File& f) { writeText (f, header.replace ("wisdom 1 ", "wisdom 2 ") + body); } },
        { "wrong length", [&] (const juce::File& f) { writeText (f, header.replace (bodyLength, bodyLength + "0") + body); } },
        { "binary", [] (const juce::File& f) {
              juce::MemoryBlock b (4096);
              for (size_t i = 0; i < b.getSize(); ++i) b[i] = (char) (i * 37);
              f.replaceWithData (b.getData(), b.getSize()); } },
        { "huge", [&] (const juce::File& f) {
              juce::String padded = body;
              while (padded.length() <= FFTWisdom::maxFileBytes) padded += body;
              writeText (f, withHeader (padded, fftwf_version)); } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
    };

    const auto small = PackedRealFFT::getPlanMakers (64);
    const auto estimated = estimatedPlanOf (small[0]);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FFTWisdom::forgetForTesting();
        wisdomFile.deleteRecursively();
        c.write (wisdomFile);

        EXPECT_FALSE (FFTWisdom::load (wisdomFile));
        EXPECT_FALSE (FFTWisdom::isInUse());
        EXPECT_TRUE (FFTWisdom::lacksAny (small));

        bool fromWisdom = true;
        EXPECT_EQ (planOf (small[0], fromWisdom), estimated);
        EXPECT_FALSE (fromWisdom);
    }

    // The checks above are what kept the valid file out: it loads.
    wisdomFile.deleteRecursively();
    ASSERT_TRUE (writeText (wisdomFile, valid));
    EXPECT_TRUE (FFTWisdom::load (wisdomFile));
}

TEST_F (FFTWisdomTest, ABadFileLeavesWisdomReadBeforeInUse)
{
    writeSmallWisdom();
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));

    const auto damaged = folder.getChildFile ("damaged.txt");
    ASSERT_TRUE (writeText (damaged, wisdomFile.loadFileAsString().dropLastCharacters (10)));
    EXPECT_FALSE (FFTWisdom::load (damaged));
    EXPECT_TRUE (FFTWisdom::isInUse());
    EXPECT_FALSE (FFTWisdom::lacksAny (PackedRealFFT::getPlanMakers (64)));
}

TEST_F (FFTWisdomTest, ASaveThatCannotBeWrittenFailsQuietlyAndKeepsTheOldFile)
{
    const auto old = writeSmallWisdom();
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));
    ASSERT_EQ (FFTWisdom::measure (PackedRealFFT::getPlanMakers (128)), 2);

    {
        testsignals::ReadOnlyFolder readOnly (folder);
        ASSERT_TRUE (readOnly.isReadOnly());
        EXPECT_FALSE (FFTWisdom::save (wisdomFile));
        EXPECT_FALSE (FFTWisdom::save (folder.getChildFile ("sub").getChildFile ("fftw-wisdom.txt")));
    }

    EXPECT_EQ (wisdomFile.loadFileAsString(), old);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A folder where a file should be, a file where a folder should be.
    const auto asFolder = folder.getChildFile ("taken");
    ASSERT_TRUE (asFolder.createDirectory());
    EXPECT_FALSE (FFTWisdom::save (asFolder));
    EXPECT_TRUE (asFolder.isDirectory());
    EXPECT_FALSE (FFTWisdom::save (wisdomFile.getChildFile ("fftw-wisdom.txt")));
    EXPECT_EQ (wisdomFile.loadFileAsString(), old);

    // Once it can be written, the measured plans are all saved.
    EXPECT_TRUE (FFTWisdom::save (wisdomFile));
    FFTWisdom::forgetForTesting();
    ASSERT_TRUE (FFTWisdom::load (wisdomFile));
    EXPECT_FALSE (FFTWisdom::lacksAny (PackedRealFFT::getPlanMakers (64)));
    EXPECT_FALSE (FFTWisdom::lacksAny (PackedRealFFT::getPlanMakers (128)));
}

TEST_F (FFTWisdomTest, NothingMeasuredIsNothingToSave)
{
    EXPECT_FALSE (FFTWisdom::save (wisdomFile));
    EXPECT_FALSE (wisdomFile.exists());
}

TEST_F (FFTWisdomTest, MeasuringStopsWhenAsked)
{
    const auto makers = PackedRealFFT::getPlanMakers (64);
    int asked = 0;
    EXPECT_EQ (FFTWisdom::measure (makers, [&] { return ++asked > 1; }), 1);
    EXPECT_TRUE (FFTWisdom::lacksAny (makers));
    EXPECT_EQ (FFTWisdom::measure (makers), 1);
    EXPECT_FALSE (FFTWisdom::lacksAny (makers));
}

} // namespace
} // namespace kaloret
