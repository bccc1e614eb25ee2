// kaloret-analyse: the analysis of an audio file as JSON, or a render of it with every note
// changed.
//
//   kaloret-analyse IN [--json OUT] [--threads N] [--wisdom FILE]
//   kaloret-analyse IN --render OUT.wav [--pitch-cents C] [--formant-semitones F] [--stretch S] [--threads N] [--wisdom FILE]
//   kaloret-analyse --measure-plans [--wisdom FILE]
//
// Without --json the JSON goes to stdout. Times are seconds on the file's time line (frame
// centres), f0 is in Hz (0 where unvoiced), note pitches in semitones (69 = 440 Hz); each
// note also says which share of its frames is voiced (the rests are notes too).
// The render writes a WAV at the file's rate and channel count; C cents are added to every
// note, F is the notes' formant shift in semitones (the spectrum is read at 2^(F/12) times
// each output frequency), S output samples per source sample stretch the notes.
// The analysis runs on N threads, by default one per logical processor (1: on the calling
// thread alone); the result is the same for every N.
// The analysis' FFTW plans come from the program's wisdom file (or FILE; a missing or bad
// file: estimated plans). --measure-plans measures the plans the file lacks, saves it and
// ends, so that a machine is prepared once.

#include "engine/dsp/FFTWisdom.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/FFTWisdomFile.h"
#include "platform/ProcessorInfo.h"
#include "support/AnalyseTool.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace
{
using namespace kaloret::testsignals;

int fail (const std::string& message)
{
    std::cerr << "kaloret-analyse: " << message << "\n";
    return 1;
}

int usage()
{
    std::cerr << "usage: kaloret-analyse IN [--json OUT] [--threads N] [--wisdom FILE]\n"
                 "       kaloret-analyse IN --render OUT.wav [--pitch-cents C] [--formant-semitones F] [--stretch S] [--threads N] [--wisdom FILE]\n"
                 "       kaloret-analyse --measure-plans [--wisdom FILE]\n";
    return 2;
}

bool parseNumber (const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod (text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite (value);
}

juce::File fileFromArgument (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();

    std::string input, jsonPath, renderPath;
    RenderChange change;
    bool changed = false, measurePlans = false;
    auto wisdomFile = kaloret::FFTWisdomFile::getDefaultFile();
    int threads = kaloret::getLogicalProcessorCount();

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;

        if (argument == "--json" && hasValue)
            jsonPath = argv[++i];
        else if (argument == "--threads" && hasValue)
        {
            double value = 0.0;

            if (! parseNumber (argv[++i], value) || value < 1.0 || value > 1024.0 || value != std::floor (value))
                return fail ("the thread count must be a whole number from 1 to 1024");

            threads = (int) value;
        }
        else if (argument == "--wisdom" && hasValue)
            wisdomFile = fileFromArgument (argv[++i]);
        else if (argument == "--measure-plans")
            measurePlans = true;
        else if (argument == "--render" && hasValue)
            renderPath = argv[++i];
        else if ((argument == "--pitch-cents" || argument == "--formant-semitones" || argument == "--stretch") && hasValue)
        {
            double value = 0.0;

            if (! parseNumber (argv[++i], value))
                return fail ("not a number for " + argument + ": " + argv[i]);

            if (argument == "--pitch-cents")
                change.pitchCents = value;
            else if (argument == "--formant-semitones")
                change.formantSemitones = value;
            else if (value < 0.25 || value > 4.0)
                return fail ("the stretch must lie between 0.25 and 4");
            else
                change.stretch = value;

            changed = true;
        }
        else if (argument.rfind ("--", 0) == 0 || ! input.empty())
            return usage();
        else
            input = argument;
    }

    if (measurePlans)
    {
        if (! input.empty() || changed || ! jsonPath.empty() || ! renderPath.empty())
            return usage();

        kaloret::FFTWisdom::load (wisdomFile);
        const auto makers = kaloret::FFTWisdom::getAnalysisPlanMakers();
        const auto measured = kaloret::FFTWisdom::measure (makers);

        if (measured > 0 && ! kaloret::FFTWisdom::save (wisdomFile))
            return fail ("could not write " + wisdomFile.getFullPathName().toStdString());

        if (kaloret::FFTWisdom::lacksAny (makers))
            return fail ("FFTW did not measure every plan");

        std::cout << "measured " << measured << " of " << makers.size() << " plans; wisdom in "
                  << wisdomFile.getFullPathName() << "\n";
        return 0;
    }

    if (input.empty() || (changed && renderPath.empty()) || (! jsonPath.empty() && ! renderPath.empty()))
        return usage();

    kaloret::FFTWisdom::load (wisdomFile);

    // The analysis runs on this thread, helped by the pool's threads.
    std::unique_ptr<kaloret::GlobalThreadPool> pool;

    if (threads > 1)
        pool = std::make_unique<kaloret::GlobalThreadPool> (threads - 1);

    if (! renderPath.empty())
    {
        const auto error = AnalyseTool::renderFile (fileFromArgument (input), fileFromArgument (renderPath), change);
        return error.isEmpty() ? 0 : fail (error.toStdString());
    }

    const auto clip = AnalyseTool::analyseFile (fileFromArgument (input));

    if (clip.error.isNotEmpty())
        return fail (clip.error.toStdString());

    const auto json = AnalyseTool::toJson (clip);

    if (jsonPath.empty())
    {
        std::cout << json;
        return std::cout.good() ? 0 : fail ("could not write the JSON");
    }

    if (! fileFromArgument (jsonPath).replaceWithText (json))
        return fail ("could not write " + jsonPath);

    return 0;
}
