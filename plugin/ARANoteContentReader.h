#pragma once

#include "model/AraNoteRecord.h"
#include "platform/ara/AudioModification.h"
#include "platform/ara/AudioSource.h"
#include "platform/ara/ContentReader.h"
#include "platform/ara/ContentRecords.h"
#include "platform/ara/PlaybackRegion.h"

#include <cstdint>
#include <vector>

namespace kaloret
{

class ARATrack;

//==============================================================================
/** The notes an ARA host reads of an audio source, an audio modification or a playback
    region. They are found once, when the host asks, and kept as a snapshot that later edits
    leave alone (the host hears of those through content-changed notifications and asks
    again); the host reads them by index until it destroys the reader.

    With a time range (in the time base of the object asked for) only the notes that meet it
    are kept, bounds included. Message thread.
*/
class ARANoteContentReader  : public ara::ContentReader
{
public:
    /** The edited notes of the clip the track's document shows for the region, placed on
        the song time line (seconds of playback time); none when the document shows no
        clip for it. */
    ARANoteContentReader (const ARATrack& track, const ara::PlaybackRegion& region, const ara::ARAContentTimeRange* range);

    /** The edited notes of the track document's clip of the modification, in seconds of
        the source; none when the document has no such clip. */
    ARANoteContentReader (const ARATrack& track, const ara::AudioModification& modification,
                          const ara::ARAContentTimeRange* range);

    /** The unedited notes of the source's stored analysis, each over its whole span in
        seconds of the source, against the reference frequency of the source's project;
        none while no analysis is stored. */
    ARANoteContentReader (const ara::AudioSource& source, const ara::ARAContentTimeRange* range);

    int32_t getEventCount() const override;

    /** The index-th note as an ara::ARAContentNote; null for an index outside the notes. */
    const void* getDataForEvent (int32_t index) const override;

    ARANoteContentReader (const ARANoteContentReader&) = delete;
    ARANoteContentReader& operator= (const ARANoteContentReader&) = delete;

private:
    void addEvents (const std::vector<AraNoteRecord>& records, const ara::ARAContentTimeRange* range);

    std::vector<ara::ARAContentNote> events;
};

} // namespace kaloret
