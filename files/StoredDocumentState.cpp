/*
 * Converts a document's saved state to and from a byte stream, field by field in one fixed order
 * that write and read must share. Two stretches, the edit model and the side bar, stay raw bytes:
 * reading walks each through a recording stream, and writing puts the recorded bytes back
 * unchanged. No length is stored in front of them here, so only a complete walk finds where the
 * next field starts. Counts are checked before their elements are read, and a failed read is
 * reported as damaged at a later check. The version decides whether the newer fields are present.
 */
#include "files/StoredDocumentState.h"

#include "engine/analysis/PitchTrackThreadJob.h"
#include "files/StoredValueReader.h"
#include "files/TrackMapSerializer.h"
#include "files/VectorCodec.h"
#include "model/DetachedDocumentServices.h"
#include "model/EditModel.h"
#include "model/StreamReading.h"

#include <cmath>

namespace kaloret
{

namespace
{
    // Smallest stored sizes, for checking counts against the bytes left.
    constexpr std::int64_t slotPairBytes = 4 + 1;          // int, empty string
    // Two ints, the sample rate, seven ints and three flags make 47 bytes. With the 5 of its pair
    // a slot takes at least 52, so 520 bytes can hold no more than 10 slots. These sums must
    // follow a change of the stored fields, as too large a value would refuse valid data.
    constexpr std::int64_t slotRecordBytes = 8 + 8 + 28 + 3;
    // Serves both the id and name pairs and the key and id pairs, which hold an int and a string
    // in opposite order.
    constexpr std::int64_t namePairBytes = 4 + 1;
    constexpr std::int64_t intBytes = 4;
    constexpr std::int64_t voiceBytes = 5 * 4 + 2;
    constexpr std::int64_t scaleCandidateBytes = 12;
    constexpr std::int64_t midiTrackBytes = 1 + 4;
    constexpr std::int64_t midiNoteBytes = 16;

    /** Hands on what it reads from its source and keeps a copy of every byte, so that a
        block's own reader can walk it once and the bytes it took can be replayed later. */
    class RecordingInputStream : public juce::InputStream
    {
    public:
        explicit RecordingInputStream (juce::InputStream& sourceToUse) : source (sourceToUse) {}

        // Length and position come from the source, so that count checks made inside a recorded
        // block are measured against the real stream.
        juce::int64 getTotalLength() override              { return source.getTotalLength(); }
        bool isExhausted() override                         { return source.isExhausted(); }
        juce::int64 getPosition() override                  { return source.getPosition(); }
        // Refused, because after a seek the copy would no longer be one unbroken run of the
        // source's bytes.
        bool setPosition (juce::int64) override             { return false; }

        int read (void* dest, int maxBytes) override
        {
            const auto got = source.read (dest, maxBytes);
            // Keeps a negative result out of the cast, which would turn it into a huge length.
            if (got > 0)
                recorded.write (dest, static_cast<size_t> (got));
            return got;
        }

        juce::MemoryBlock takeRecorded() const              { return recorded.getMemoryBlock(); }

    private:
        juce::InputStream& source;
        juce::MemoryOutputStream recorded;
    };

    /** A count that is not negative and whose elements fit the bytes left; -1 otherwise. */
    std::int32_t readCount (StoredValueReader& in, std::int64_t minElementBytes)
    {
        const auto count = in.readInt();
        // Zero is a valid count, so callers test for a value below 0 to tell a bad count from an
        // empty list.
        if (in.hasFailed() || ! isCountPossible (in.getStream(), count, minElementBytes))
            return -1;
        return count;
    }

    bool writeSlot (const StoredDocumentState::Slot& s, juce::OutputStream& out)
    {
        // The order must match readSlot. The placement id and path are not part of this record,
        // because they go out earlier in the list of pairs.
        return out.writeInt (s.frameSize) && out.writeInt (s.hopSize) && out.writeDouble (s.sampleRate)
            && out.writeInt (s.clipId) && out.writeInt (s.startSample) && out.writeInt (s.sourceStartSample)
            && out.writeInt (s.endSample) && out.writeInt (s.sourceEndSample) && out.writeInt (s.leadInSamples)
            && out.writeInt (s.tailPad) && out.writeBool (s.fadeIn) && out.writeBool (s.fadeOut)
            && out.writeBool (s.ownReader);
    }

    void readSlot (StoredDocumentState::Slot& s, StoredValueReader& in)
    {
        s.frameSize = in.readInt();
        s.hopSize = in.readInt();
        s.sampleRate = in.readDouble();
        s.clipId = in.readInt();
        s.startSample = in.readInt();
        s.sourceStartSample = in.readInt();
        s.endSample = in.readInt();
        s.sourceEndSample = in.readInt();
        s.leadInSamples = in.readInt();
        s.tailPad = in.readInt();
        s.fadeIn = in.readBool();
        s.fadeOut = in.readBool();
        s.ownReader = in.readBool();
    }

    /** Whether a slot's analysis shape is one the program writes: an analysis rate with the
        frame and hop the analysis uses at it. The slot's reader allocates from these. */
    bool isWrittenSlotShape (const StoredDocumentState::Slot& s)
    {
        // Only a finite rate above 0 and up to 1000000 reaches makeAnalysisParameters.
        if (! std::isfinite (s.sampleRate) || s.sampleRate <= 0.0 || s.sampleRate > 1.0e6)
            return false;

        // A rate passes only when the parameters made from it give back exactly the same rate. One
        // that would be turned into another rate is refused even if its frame and hop sizes match.
        const auto analysis = makeAnalysisParameters (s.sampleRate);
        return analysis.analysisRate == s.sampleRate && analysis.frameSize == s.frameSize
            && analysis.hopSize == s.hopSize;
    }

    bool readBlock (juce::InputStream& input, juce::MemoryBlock& block, bool (*walk) (juce::InputStream&, int), int version)
    {
        RecordingInputStream recording (input);
        if (! walk (recording, version))
            return false;
        // Assigned only after a complete walk, so a failed one leaves the block's former bytes in
        // place.
        block = recording.takeRecorded();
        return true;
    }

    bool walkEditModelBlock (juce::InputStream& input, int version)
    {
        // The model is filled only to find the end of the block and to let its own reader judge
        // the contents; it is discarded on return. The services are declared first so that they
        // outlive the model built on them.
        DetachedDocumentServices services;
        EditModel scratch (services);
        return TrackMapSerializer::read (scratch, input, version, {});
    }
} // namespace

//==============================================================================
bool StoredDocumentState::write (juce::OutputStream& out) const
{
    bool ok = out.writeInt (version) && out.writeString (documentId) && out.writeDouble (sampleRate)
           && out.writeString (audioFilePath);

    if (! hasSlotTable)
    {
        // Stands for the counts of slots, names, keys and clip ids, so the layout is the same with
        // or without a table. Since read takes four zeros as no table, a record with hasSlotTable
        // set but four empty lists comes back with it cleared.
        for (int i = 0; i < 4; ++i)
            ok = ok && out.writeInt (0);
    }
    else
    {
        ok = ok && out.writeInt (static_cast<int> (slots.size()));
        for (const auto& s : slots)
            ok = ok && out.writeInt (s.placementId) && out.writeString (s.path);
        for (const auto& s : slots)
            ok = ok && writeSlot (s, out);

        ok = ok && out.writeInt (static_cast<int> (hostObjectNames.size()));
        for (const auto& [id, name] : hostObjectNames)
            ok = ok && out.writeInt (id) && out.writeString (name);

        ok = ok && out.writeInt (static_cast<int> (clipKeys.size()));
        for (const auto& [key, id] : clipKeys)
            ok = ok && out.writeString (key) && out.writeInt (id);

        ok = ok && out.writeInt (static_cast<int> (hostPlacementClipIds.size()));
        for (const auto id : hostPlacementClipIds)
            ok = ok && out.writeInt (id);
    }

    ok = ok && writeFloatVector (processingRegions, out);
    ok = ok && out.write (editModelBlock.getData(), editModelBlock.getSize());

    ok = ok && out.writeDouble (horizontalZoom) && out.writeDouble (verticalZoom) && out.writeDouble (amplitudeZoom)
         && out.writeInt (panelX) && out.writeInt (panelY)
         && out.writeBool (colourRelativeToNote) && out.writeBool (initialZoomDone);

    // These bytes are in the layout of the version they were made for, and that version went out
    // as the first field. Raising it without rebuilding this block would make the next read look
    // for fields the block does not hold.
    ok = ok && out.write (sideBarBlock.getData(), sideBarBlock.getSize());

    ok = ok && out.writeBool (cycle) && out.writeBool (linkedPlayback) && out.writeBool (noteView)
         && out.writeDouble (volume);

    ok = ok && out.writeInt (static_cast<int> (voices.size()));
    for (const auto& v : voices)
        ok = ok && out.writeFloat (v.volume) && out.writeFloat (v.pan) && out.writeFloat (v.pitch)
             && out.writeFloat (v.formants) && out.writeFloat (v.phase) && out.writeBool (v.solo)
             && out.writeBool (v.mute);

    ok = ok && out.writeInt (lastClipId) && out.writeInt (voiceQueueLength) && out.writeBool (hostStateRestored);

    if (version >= 2)
        ok = ok && out.writeString (transferDirectory);

    return ok;
}

StoredDocumentState::ReadResult StoredDocumentState::read (juce::InputStream& input)
{
    StoredValueReader in (input);

    version = in.readInt();
    if (in.hasFailed())
        return ReadResult::damaged;
    // Tested before the other fields, since the layout of a newer version is not known here.
    // Fields are read straight into this record, so a result other than read can leave it partly
    // overwritten.
    if (version > currentVersion)
        return ReadResult::newerVersion;

    documentId = in.readString();
    sampleRate = in.readDouble();
    audioFilePath = in.readString();

    // 5a and 5b: the pairs, then one record per pair.
    const auto numSlots = readCount (in, slotPairBytes + slotRecordBytes);
    if (numSlots < 0)
        return ReadResult::damaged;

    slots.clear();
    // Stopping at a failure keeps a large count from adding empty slots once the data has run out;
    // the next readCount then returns -1.
    for (std::int32_t i = 0; i < numSlots && ! in.hasFailed(); ++i)
    {
        Slot s;
        s.placementId = in.readInt();
        s.path = in.readString();
        slots.push_back (std::move (s));
    }
    for (auto& s : slots)
    {
        readSlot (s, in);
        // After a failed read there is no real shape to judge, and the failure itself is caught at
        // the next count.
        if (! in.hasFailed() && ! isWrittenSlotShape (s))
            return ReadResult::damaged;
    }

    const auto numNames = readCount (in, namePairBytes);
    if (numNames < 0)
        return ReadResult::damaged;

    hostObjectNames.clear();
    for (std::int32_t i = 0; i < numNames && ! in.hasFailed(); ++i)
    {
        // Read in a statement of its own, because C++ does not fix the order in which the
        // arguments of one call are evaluated. Two reads inside emplace_back could swap the id and
        // the name.
        const auto id = in.readInt();
        hostObjectNames.emplace_back (id, in.readString());
    }

    const auto numKeys = readCount (in, namePairBytes);
    if (numKeys < 0)
        return ReadResult::damaged;

    clipKeys.clear();
    for (std::int32_t i = 0; i < numKeys && ! in.hasFailed(); ++i)
    {
        // The string comes first here, the reverse of the name pairs above, and is again read
        // ahead of the call to fix the order.
        auto key = in.readString();
        clipKeys.emplace_back (std::move (key), in.readInt());
    }

    const auto numRegionIds = readCount (in, intBytes);
    if (numRegionIds < 0)
        return ReadResult::damaged;

    hostPlacementClipIds.clear();
    for (std::int32_t i = 0; i < numRegionIds && ! in.hasFailed(); ++i)
        hostPlacementClipIds.push_back (in.readInt());

    // One entry in one of the lists is enough: no slots but two names still gives true. No count
    // is negative at this point.
    hasSlotTable = numSlots + numNames + numKeys + numRegionIds > 0;
    if (in.hasFailed())
        return ReadResult::damaged;

    processingRegions.clear();
    if (! readIntVector (processingRegions, input))
        return ReadResult::damaged;

    // The reader and the walk draw on the same stream in turn. Failures of the reader are checked
    // before the stream is handed over, since the walk does not look at this reader's state.
    if (! readBlock (input, editModelBlock, walkEditModelBlock, version))
        return ReadResult::damaged;

    horizontalZoom = in.readDouble();
    verticalZoom = in.readDouble();
    amplitudeZoom = in.readDouble();
    panelX = in.readInt();
    panelY = in.readInt();
    colourRelativeToNote = in.readBool();
    initialZoomDone = in.readBool();
    if (in.hasFailed())
        return ReadResult::damaged;

    if (! readBlock (input, sideBarBlock, skipSideBarBlock, version))
        return ReadResult::damaged;

    cycle = in.readBool();
    linkedPlayback = in.readBool();
    noteView = in.readBool();
    volume = in.readDouble();

    const auto numVoices = readCount (in, voiceBytes);
    if (numVoices < 0)
        return ReadResult::damaged;

    voices.clear();
    for (std::int32_t i = 0; i < numVoices && ! in.hasFailed(); ++i)
    {
        // The order is that of write, volume first. The main voice inside the side bar block is
        // stored differently, with pitch first.
        VoiceSettingsRecord v;
        v.volume = in.readFloat();
        v.pan = in.readFloat();
        v.pitch = in.readFloat();
        v.formants = in.readFloat();
        v.phase = in.readFloat();
        v.solo = in.readBool();
        v.mute = in.readBool();
        voices.push_back (v);
    }

    lastClipId = in.readInt();
    voiceQueueLength = in.readInt();
    hostStateRestored = in.readBool();

    // Cleared first, so that a record used again for version 1 data does not keep the directory of
    // an earlier read.
    transferDirectory = {};
    if (version >= 2)
        transferDirectory = in.readString();

    // Covers what was read since the voice count, including a voice loop that ended early.
    return in.hasFailed() ? ReadResult::damaged : ReadResult::read;
}

bool StoredDocumentState::skipSideBarBlock (juce::InputStream& input, int version)
{
    // This reader is separate from the one in read, which does not learn of a failure here; the
    // return value has to carry it.
    StoredValueReader in (input);

    in.readBool();     // time ruler unit
    in.readBool();     // use the host's tempo
    in.readString();   // time signature
    in.readString();   // tempo
    in.readInt();      // grid
    in.readBool();     // pitch labels
    in.readString();   // reference
    in.readInt();      // key
    in.readInt();      // scale
    in.readInt();      // best key
    in.readInt();      // best scale

    // A candidate is two ints and a float, 12 bytes, so 10 candidates need 120 bytes.
    const auto numCandidates = readCount (in, scaleCandidateBytes);
    if (numCandidates < 0)
        return false;
    for (std::int32_t i = 0; i < numCandidates && ! in.hasFailed(); ++i)
    {
        in.readInt();
        in.readInt();
        in.readFloat();
    }

    in.readInt();      // double-click snap
    for (int i = 0; i < 4; ++i)
        in.readFloat(); // main voice: pitch, formants, volume, pan
    // Version 1 data has neither this flag nor the two ints near the end, 9 bytes in all. Reading
    // them regardless would take bytes of the fields that follow and misplace the end of the
    // block.
    if (version >= 2)
        in.readBool(); // no sibilant pitch shifting

    in.readString();   // MIDI reference file name
    in.readDouble();   // its tempo
    in.readInt();      // its time signature
    in.readInt();

    const auto numTracks = readCount (in, midiTrackBytes);
    if (numTracks < 0)
        return false;
    for (std::int32_t t = 0; t < numTracks && ! in.hasFailed(); ++t)
    {
        in.readString();
        // A track may be empty: it then takes 5 bytes, the terminator of an empty name and a count
        // of 0. A bad note count ends the whole walk, since the start of the next track could not
        // be found.
        const auto numNotes = readCount (in, midiNoteBytes);
        if (numNotes < 0)
            return false;
        for (std::int32_t n = 0; n < numNotes && ! in.hasFailed(); ++n)
        {
            in.readFloat();
            in.readFloat();
            in.readInt();
            in.readFloat();
        }
    }

    in.readInt();      // chosen track
    in.readBool();     // show the reference
    in.readDouble();   // transposition
    if (version >= 2)
    {
        in.readInt();  // time offset: bar
        in.readInt();  // and beat
    }

    return ! in.hasFailed();
}

} // namespace kaloret
