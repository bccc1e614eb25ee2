#pragma once

#include "model/TimeGrid.h"
#include "platform/ara/ContentRecords.h"

#include <cstdint>
#include <vector>

namespace kaloret
{

namespace ara
{
class MusicalContext;
}

//==============================================================================
/** The bar and beat grid of one host musical context up to a covered length, with the
    context's tempo entries that convert the host's quarter positions to seconds.

    The host's content is used only as far as it makes sense: tempo entries are kept while
    they rise in both time and quarters, a segment faster than TimeGrid::limitTempo allows
    is stretched to that tempo (later entries move with it), a single entry stands for
    120 BPM through it, and bar signatures are kept while they rise and fit the canvas
    grid's signatures. A value type.
*/
struct MusicalContextGrid
{
    /** One kept tempo entry: song time in seconds and its position in quarters. */
    struct TempoEntry
    {
        double seconds = 0.0;
        double quarters = 0.0;
    };

    /** Beats, bar starts and bar-start flags; the subdivision times stay empty. */
    TimeGrid grid;
    /** The document length in seconds the grid was built for; 0 before the first build. */
    float coveredLength = 0.0f;
    /** The context's tempo entries as kept, in host order. */
    std::vector<TempoEntry> tempoEntries;

    /** Seconds of a quarter position; 0 without tempo entries. */
    double quarterToSeconds (double quarters) const noexcept;

    /** Events one build fetches at most per kind of content, whatever count the host gives. */
    static constexpr int32_t maximumHostEvents = 1 << 16;
};

/** Reads the context's tempo entries and bar signatures from the host and builds its grid
    over length seconds (and one bar of the first signature past it). Message thread; never
    fails: missing content gives empty lists. */
MusicalContextGrid buildAraBeatGrid (const ara::MusicalContext& context, float length);

} // namespace kaloret
