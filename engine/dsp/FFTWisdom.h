#pragma once

#include <juce_core/juce_core.h>

#include <fftw3.h>

#include <functional>
#include <vector>

namespace kaloret
{

/** FFTW's wisdom for the analysis' transforms: plans measured once per machine, kept in a
    file, and used by the plans the analysis makes afterwards.

    The wisdom read at start is the only wisdom the process's plans are made from, so every
    run with the same file gives the same numbers. FFTW's own wisdom is empty outside the
    planner lock: measured wisdom would otherwise reach the estimated plans (those of RealFFT,
    and the analysis' plans of sizes the file does not hold) and change their numbers.

    The file is a line naming the format, the wisdom's length, its checksum and FFTW's
    version, then FFTW's wisdom text. A missing, damaged, truncated, oversized or foreign
    file is ignored: the plans are then estimated exactly as without any file.

    Every function takes the planner lock (getFFTPlannerLock) itself, except makePlan and
    putAside, whose caller holds it. All functions are static: FFTW's planner is one per process.
*/
class FFTWisdom
{
public:
    /** Makes one transform's plan with the FFTW flags given, on scratch arrays of the
        transform's sizes and alignment; nullptr when FFTW makes none. */
    using PlanMaker = std::function<fftwf_plan (unsigned flags)>;

    /** Reads the wisdom from the file and uses it for the plans made from now on; false,
        changing nothing, when the file is missing or not valid wisdom of this FFTW. */
    static bool load (const juce::File& file);

    /** Writes the wisdom read and measured so far over the file: to a temporary file beside
        it, checked, then moved over it. False, leaving any old file as it was, when there is
        no wisdom or it cannot be written. */
    static bool save (const juce::File& file);

    /** Measures the plans the wisdom lacks, one at a time (the lock is let go between them),
        until shouldStop (if given) says true; returns how many it measured. The measured
        wisdom is kept for save, not used by this process's plans. */
    static int measure (const std::vector<PlanMaker>& makers, const std::function<bool()>& shouldStop = {});

    /** True when the wisdom read and measured so far lacks a plan of the makers. */
    static bool lacksAny (const std::vector<PlanMaker>& makers);

    /** The plan: from the wisdom read at start when it holds one, else estimated. The caller
        holds the planner lock. fromWisdom, when given, says which it was. */
    static fftwf_plan makePlan (const PlanMaker& maker, bool* fromWisdom = nullptr);

    /** Takes the wisdom out of FFTW's planner until the next makePlan, so that plans made
        with FFTW_ESTIMATE meanwhile are those of a process without wisdom. The caller holds
        the planner lock. */
    static void putAside();

    /** True when a wisdom file was read, so plans may come from it. */
    static bool isInUse();

    /** How many plans makePlan took from the wisdom. */
    static int getNumPlansFromWisdom();

    /** The forward and inverse plans of every real-input transform the analysis runs at the
        normal and the high analysis rate. */
    static std::vector<PlanMaker> getAnalysisPlanMakers();

    /** Forgets every wisdom read or measured, as at the start of a process (for tests). */
    static void forgetForTesting();

    /** Files larger than this are not wisdom of ours. */
    static constexpr juce::int64 maxFileBytes = 1 << 20;
};

} // namespace kaloret
