#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kaloret
{

/** One host recording of a document as the transfer-files list shows it: the clip's
    placement, its file, and where it starts and ends on the time line. A value type. */
struct TransferFileRecord
{
    /** The placement whose slot plays the file. */
    std::int32_t placementId = -1;
    /** The file's full path and its name. */
    juce::String path, fileName;
    /** The rate the positions count in. */
    double sampleRate = 44100.0;
    /** Time-line start and end, samples at sampleRate. */
    std::int64_t startSample = 0, endSample = 0;
};

} // namespace kaloret
