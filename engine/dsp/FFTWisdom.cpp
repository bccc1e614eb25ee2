#include "engine/dsp/FFTWisdom.h"

#include "engine/dsp/FFTPlannerLock.h"
#include "engine/dsp/PackedRealFFT.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace kaloret
{

namespace
{
    // The real-input transform sizes of the analysis: frame, lag transform and short frame
    // at 44.1 and 48 kHz, then at 88.2 and 96 kHz, then the smaller ones of the cepstral
    // smoothing's cosine transforms (EvenCosineTransform of half a frame).
    constexpr int analysisTransformSizes[] = { 4096, 5120, 1024, 8192, 10240, 2048, 512, 256, 128, 64, 32, 16 };

    constexpr const char* formatName = "Kaloret FFTW wisdom 1";
    constexpr size_t maxHeaderBytes = 512;

    /** What the planner lock guards besides FFTW's planner. */
    struct WisdomState
    {
        std::string readAtStart;   // the plans' wisdom
        std::string kept;          // read and measured: what save writes
        int plansFromWisdom = 0;
        bool imported = false;     // FFTW's store holds readAtStart (importing costs more than a plan)
    };

    WisdomState& getState()
    {
        static WisdomState state;
        return state;
    }

    // FNV-1a: catches damage that FFTW's own reader would take for other wisdom.
    std::uint64_t checksumOf (const std::string& text)
    {
        std::uint64_t hash = 14695981039346656037ull;

        for (const auto c : text)
        {
            hash ^= (unsigned char) c;
            hash *= 1099511628211ull;
        }

        return hash;
    }

    std::string headerFor (const std::string& wisdom)
    {
        char checksum[17];
        std::snprintf (checksum, sizeof (checksum), "%016llx", (unsigned long long) checksumOf (wisdom));
        return std::string (formatName) + " " + std::to_string (wisdom.size()) + " " + checksum + " "
               + fftwf_version + "\n";
    }

    /** The wisdom of a file's text, or an empty text when the first line does not name this
        format, the wisdom's own length and checksum and this FFTW. */
    std::string wisdomOf (const std::string& text)
    {
        const auto lineEnd = text.find ('\n');

        if (lineEnd == std::string::npos || lineEnd > maxHeaderBytes)
            return {};

        auto wisdom = text.substr (lineEnd + 1);

        if (wisdom.empty() || text.compare (0, lineEnd + 1, headerFor (wisdom)) != 0)
            return {};

        return wisdom;
    }

    std::string exportWisdom()
    {
        std::string text;

        if (char* exported = fftwf_export_wisdom_to_string())
        {
            text = exported;
            std::free (exported);
        }

        return text;
    }

    /** FFTW's wisdom set to the text (empty: none); the caller holds the planner lock. */
    bool useWisdom (const std::string& wisdom)
    {
        getState().imported = false;
        fftwf_forget_wisdom();
        return wisdom.empty() || fftwf_import_wisdom_from_string (wisdom.c_str()) != 0;
    }

    /** The plan from the current wisdom alone; the caller holds the planner lock. */
    fftwf_plan planFromWisdom (const FFTWisdom::PlanMaker& maker)
    {
        return maker (FFTW_MEASURE | FFTW_WISDOM_ONLY);
    }
}

//==============================================================================
bool FFTWisdom::load (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto size = file.getSize();

    if (size <= 0 || size > maxFileBytes)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // The file may have grown since its size was read; no more than the limit is taken.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) maxFileBytes + 1);

    if (data.getSize() == 0 || (juce::int64) data.getSize() > maxFileBytes)
        return false;

    const auto wisdom = wisdomOf (std::string (static_cast<const char*> (data.getData()), data.getSize()));

    if (wisdom.empty())
        return false;

    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    const bool accepted = useWisdom (wisdom);
    useWisdom ({});

    if (! accepted)
        return false;

    auto& state = getState();
    state.readAtStart = wisdom;
    state.kept = wisdom;
    return true;
}

bool FFTWisdom::save (const juce::File& file)
{
    std::string wisdom;

    {
        const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
        wisdom = getState().kept;
    }

    if (wisdom.empty() || file == juce::File() || file.isDirectory())
        return false;

    const auto text = headerFor (wisdom) + wisdom;

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (text.data(), text.size()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    juce::MemoryBlock written;

    if (! temporary.getFile().loadFileAsData (written)
        || written.getSize() != text.size()
        || std::memcmp (written.getData(), text.data(), text.size()) != 0)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

int FFTWisdom::measure (const std::vector<PlanMaker>& makers, const std::function<bool()>& shouldStop)
{
    int measured = 0;

    for (const auto& maker : makers)
    {
        if (shouldStop && shouldStop())
            break;

        const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
        auto& state = getState();

        if (! useWisdom (state.kept))
            break;

        auto* plan = planFromWisdom (maker);

        if (plan == nullptr && (plan = maker (FFTW_MEASURE)) != nullptr)
        {
            ++measured;
            state.kept = exportWisdom();
        }

        if (plan != nullptr)
            fftwf_destroy_plan (plan);

        useWisdom ({});
    }

    return measured;
}

bool FFTWisdom::lacksAny (const std::vector<PlanMaker>& makers)
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    bool lacks = ! useWisdom (getState().kept);

    for (size_t i = 0; i < makers.size() && ! lacks; ++i)
    {
        if (auto* plan = planFromWisdom (makers[i]))
            fftwf_destroy_plan (plan);
        else
            lacks = true;
    }

    useWisdom ({});
    return lacks;
}

fftwf_plan FFTWisdom::makePlan (const PlanMaker& maker, bool* fromWisdom)
{
    auto& state = getState();
    fftwf_plan plan = nullptr;

    // The wisdom stays imported for the plans that follow, until an estimated plan puts it
    // aside.
    if (! state.readAtStart.empty())
    {
        if (! state.imported && useWisdom (state.readAtStart))
            state.imported = true;

        if (state.imported)
            plan = planFromWisdom (maker);
        else
            useWisdom ({});
    }

    if (plan != nullptr)
        ++state.plansFromWisdom;

    if (fromWisdom != nullptr)
        *fromWisdom = plan != nullptr;

    return plan != nullptr ? plan : maker (FFTW_ESTIMATE);
}

void FFTWisdom::putAside()
{
    if (getState().imported)
        useWisdom ({});
}

bool FFTWisdom::isInUse()
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    return ! getState().readAtStart.empty();
}

int FFTWisdom::getNumPlansFromWisdom()
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    return getState().plansFromWisdom;
}

std::vector<FFTWisdom::PlanMaker> FFTWisdom::getAnalysisPlanMakers()
{
    std::vector<PlanMaker> makers;

    for (const auto size : analysisTransformSizes)
        for (auto& maker : PackedRealFFT::getPlanMakers (size))
            makers.push_back (std::move (maker));

    return makers;
}

void FFTWisdom::forgetForTesting()
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    getState() = {};
    useWisdom ({});
}

} // namespace kaloret
