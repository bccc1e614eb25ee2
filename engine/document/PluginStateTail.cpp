/*
 * Serializes the tail of a plug-in state: a fixed block of row settings, then on request the
 * recorded host tempo. Numbers are little-endian, and fields are read in exactly the order they
 * are written. The stream does not say whether the tempo part is present, so reader and writer
 * must agree on withTempo. Readers collect values in locals and hand them over only once
 * everything has arrived, while writers report no failure.
 */
#include "engine/document/PluginStateTail.h"

#include "model/StreamReading.h"

#include <algorithm>
#include <cstring>

namespace kaloret
{

namespace
{
    bool readInt (juce::InputStream& input, std::int32_t& value)
    {
        char bytes[4];
        if (! readExactly (input, bytes, 4))
            return false;
        value = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes);
        return true;
    }

    bool readDouble (juce::InputStream& input, double& value)
    {
        char bytes[8];
        if (! readExactly (input, bytes, 8))
            return false;
        const auto bits = juce::ByteOrder::littleEndianInt64 (bytes);
        // Copies the bit pattern instead of converting the integer's value, which restores the
        // double exactly as writeDouble stored it.
        std::memcpy (&value, &bits, sizeof (value));
        return true;
    }

    bool readBool (juce::InputStream& input, bool& value)
    {
        char byte = 0;
        if (! readExactly (input, &byte, 1))
            return false;
        value = byte != 0;
        return true;
    }

    bool readSample (juce::InputStream& input, HostPositionSample& sample)
    {
        // The && chain fixes the order of the reads and stops at the first failure. A complete
        // sample takes 3 * 8 + 2 * 4 + 1 = 33 bytes.
        return readDouble (input, sample.seconds) && readDouble (input, sample.quarters)
            && readDouble (input, sample.tempo) && readInt (input, sample.numerator)
            && readInt (input, sample.denominator) && readBool (input, sample.automatic);
    }
} // namespace

//==============================================================================
bool readTrackChooserRowSettings (juce::InputStream& input, TrackChooserRowSettings& settings)
{
    char bytes[TrackChooserRowSettings::storedSize];
    if (! readExactly (input, bytes, sizeof (bytes)))
        return false;

    // The position fills bytes 0 to 3, the time bytes 4 to 11 and the flag byte 12, matching the
    // order of the three writes below.
    settings.position = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes);
    settings.lastChosenTime = (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes + 4);
    settings.reference = bytes[12] != 0;
    return true;
}

void writeTrackChooserRowSettings (const TrackChooserRowSettings& settings, juce::OutputStream& output)
{
    output.writeInt (settings.position);
    output.writeInt64 (settings.lastChosenTime);
    output.writeBool (settings.reference);
}

bool readStoredHostTempo (juce::InputStream& input, StoredHostTempo& result)
{
    char countBytes[4];
    const auto countRead = readUpTo (input, countBytes, 4);
    if (countRead == 0)
    {
        // Nothing at all: a state written without the fields.
        result = {};
        return true;
    }
    // One to three bytes are a cut-off count and fail, unlike the empty stream above, which
    // succeeds with an empty record.
    if (countRead < 4)
        return false;
    const auto count = (std::int32_t) juce::ByteOrder::littleEndianInt (countBytes);

    const auto left = getRemainingBytes (input);
    // The extra 1 is the recorded flag after the samples. The product is taken in 64 bits so that
    // a large count cannot wrap round. A negative left skips the comparison, and the reads
    // themselves then have to notice the end.
    if (count < 0 || (left >= 0 && (juce::int64) count * HostPositionSample::storedSize + 1 > left))
        return false;

    // Grows with the samples that arrive, never with the count alone.
    std::vector<HostPositionSample> samples;
    // A count of 5 reserves 5 entries, one of a million only 1024.
    samples.reserve ((size_t) std::min<std::int32_t> (count, 1024));
    for (std::int32_t k = 0; k < count; ++k)
    {
        HostPositionSample sample;
        // One value that is not finite rejects the whole record, and result stays untouched.
        if (! readSample (input, sample) || ! sample.isFinite())
            return false;
        samples.push_back (sample);
    }

    bool recorded = false;
    if (! readBool (input, recorded))
        return false;

    result.samples = std::move (samples);
    result.recorded = recorded;
    return true;
}

void writeStoredHostTempo (const std::vector<HostPositionSample>& samples, bool recorded, juce::OutputStream& output)
{
    output.writeInt ((int) samples.size());
    for (const auto& sample : samples)
    {
        output.writeDouble (sample.seconds);
        output.writeDouble (sample.quarters);
        output.writeDouble (sample.tempo);
        output.writeInt (sample.numerator);
        output.writeInt (sample.denominator);
        output.writeBool (sample.automatic);
    }
    output.writeBool (recorded);
}

//==============================================================================
bool readPluginStateTail (juce::InputStream& input, PluginStateTail& tail, bool withTempo)
{
    // If either part fails, the caller's tail keeps its old content.
    PluginStateTail read;
    if (! readTrackChooserRowSettings (input, read.row))
        return false;
    if (withTempo && ! readStoredHostTempo (input, read.tempo))
        return false;

    // Replaces the whole tail: without withTempo, its tempo part goes back to the default instead
    // of keeping earlier samples.
    tail = std::move (read);
    return true;
}

void writePluginStateTail (const PluginStateTail& tail, juce::OutputStream& output, bool withTempo)
{
    writeTrackChooserRowSettings (tail.row, output);
    // The tempo part has to come last, because its reader takes the end of the stream to mean that
    // no tempo was stored.
    if (withTempo)
        writeStoredHostTempo (tail.tempo.samples, tail.tempo.recorded, output);
}

} // namespace kaloret
