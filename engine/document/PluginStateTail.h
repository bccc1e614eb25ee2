#pragma once

#include "engine/document/HostTempoRegistry.h"
#include "engine/document/TrackChooserModel.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

//==============================================================================
/** What a plug-in state holds behind the document state: the document's track chooser row
    and, in a state written without ARA, the project's host tempo fields. A value type. */
struct PluginStateTail
{
    TrackChooserRowSettings row;
    StoredHostTempo tempo;
};

/** Reads the row settings (13 bytes); false, the settings left as they were, when the stream
    ends before they are complete. */
bool readTrackChooserRowSettings (juce::InputStream& input, TrackChooserRowSettings& settings);

/** Writes the row settings. */
void writeTrackChooserRowSettings (const TrackChooserRowSettings& settings, juce::OutputStream& output);

/** Reads the tempo fields: the count, that many samples of HostPositionSample::storedSize
    bytes, the recorded flag. A stream that is already exhausted holds none (a state written
    under ARA) and reads as no samples, not recorded. A negative count, a count whose samples
    need more bytes than the stream still holds, a sample that is not finite, or a stream that
    ends inside the fields is damaged data: false, and the result is left as it was. Memory
    grows only with the bytes that really arrive, also from a stream of unknown length. */
bool readStoredHostTempo (juce::InputStream& input, StoredHostTempo& result);

/** Writes the count, the samples and the recorded flag. */
void writeStoredHostTempo (const std::vector<HostPositionSample>& samples, bool recorded, juce::OutputStream& output);

/** Reads the row settings and, withTempo, the tempo fields behind them; false for damaged
    data (also for a row cut short), the tail then left as it was. */
bool readPluginStateTail (juce::InputStream& input, PluginStateTail& tail, bool withTempo);

/** Writes the row settings and, withTempo, the tempo fields. */
void writePluginStateTail (const PluginStateTail& tail, juce::OutputStream& output, bool withTempo);

} // namespace kaloret
