/*
 * Turns an edit model into one flat block of bytes and back: clip records, placement records, a
 * zero int, harmony rows, tempo and reference frequency, in that order. Nothing in the block names
 * a field, so write and read must go through the same sequence. Writing stops at the first refused
 * write. Reading has two phases: it parses everything into local containers, and only after the
 * last value has arrived does it initialise the model, fill it and rebuild its derived data.
 */
#include "files/TrackMapSerializer.h"

#include "files/StoredValueReader.h"
#include "files/TrackNotesStream.h"
#include "model/EditModel.h"
#include "model/StreamReading.h"

#include <map>
#include <memory>
#include <vector>

namespace kaloret
{

namespace
{
    /** A placement as stored, before the model it belongs to is filled. */
    struct StoredPlacement
    {
        int placementId = 0;
        int clipId = 0;
        double start = 0.0, end = 0.0, hostEnd = 0.0, offset = 0.0, sourceEnd = 0.0, scale = 1.0;
        // Goes into the placement after construction, as hostEnd does, because read's constructor
        // call takes neither.
        int endFrame = 0;
        juce::String name;
    };

    bool writePlacement (int placementId, const ClipPlacement& p, juce::OutputStream& out)
    {
        // Two ints, six doubles, two ints and the name, in the order read takes them. startFrame
        // is written although read discards it; leaving it out here alone would shift endFrame and
        // the name by four bytes.
        return out.writeInt (placementId) && out.writeInt (p.clipId)
            && out.writeDouble (p.start) && out.writeDouble (p.end) && out.writeDouble (p.hostEnd)
            && out.writeDouble (p.offset) && out.writeDouble (p.sourceEnd) && out.writeDouble (p.scale)
            && out.writeInt (p.startFrame) && out.writeInt (p.endFrame)
            && out.writeString (p.name);
    }

    bool writeHarmonyRows (const std::vector<HarmonyRow>& rows, juce::OutputStream& out)
    {
        // The number of rows comes first, then each row's own count before its pairs. Two rows
        // holding one pair and no pair take 4 + (4 + 8) + 4 = 20 bytes.
        bool ok = out.writeInt (static_cast<int> (rows.size()));

        for (size_t r = 0; ok && r < rows.size(); ++r)
        {
            ok = out.writeInt (static_cast<int> (rows[r].size()));

            for (size_t i = 0; ok && i < rows[r].size(); ++i)
                ok = out.writeFloat (rows[r][i].first) && out.writeFloat (rows[r][i].second);
        }

        return ok;
    }

    /** Reads a count of rows, each a count of (start, end) float pairs, checking every count
        against what the stream can still hold.
    */
    bool readHarmonyRows (std::vector<HarmonyRow>& rows, StoredValueReader& in)
    {
        const auto numRows = in.readInt();

        // Every row needs at least its own count.
        if (in.hasFailed() || ! isCountPossible (in.getStream(), numRows, 4))
            return false;

        for (std::int32_t r = 0; r < numRows; ++r)
        {
            const auto numPairs = in.readInt();

            // A pair is two four-byte floats, so a count of 3 needs 24 more bytes. A count of 0
            // gives an empty row, which is kept.
            if (in.hasFailed() || ! isCountPossible (in.getStream(), numPairs, 8))
                return false;

            HarmonyRow row;

            for (std::int32_t i = 0; i < numPairs && ! in.hasFailed(); ++i)
            {
                const auto first = in.readFloat();
                const auto second = in.readFloat();
                row.emplace_back (first, second);
            }

            // The loop stops at the first failed read, but that pair has already been added with
            // zeros in it, so the row is rejected here.
            if (in.hasFailed())
                return false;

            rows.push_back (std::move (row));
        }

        return true;
    }
}

//==============================================================================
bool TrackMapSerializer::write (const EditModel& model, juce::OutputStream& out, bool araDocument,
                                const std::set<int>& keptRemovedIds)
{
    bool ok = true;

    if (araDocument)
    {
        // These are the clip count and the placement count. With both at 0, read skips its two
        // loops and goes straight on to the shared tail.
        ok = out.writeInt (0) && out.writeInt (0);
    }
    else
    {
        // The placements written, by id: the active ones and the kept removed ones.
        std::map<int, const ClipPlacement*> written;
        for (const auto& [id, placement] : model.placements)
            written.emplace (id, placement.get());
        for (const auto id : keptRemovedIds)
        {
            // An id without a removed placement is skipped. An id that is also active keeps its
            // active entry, because emplace does not replace.
            const auto removed = model.removedPlacements.find (id);
            if (removed != model.removedPlacements.end() && removed->second != nullptr)
                written.emplace (id, removed->second.get());
        }

        // Decides which clips are stored. With placements 1 and 2 on clip 7 and none on clip 8,
        // clip 7 is written once and clip 8 not at all.
        const auto isShown = [&written] (int clipId)
        {
            for (const auto& entry : written)
                if (entry.second->clipId == clipId)
                    return true;
            return false;
        };

        // The count precedes the records, so the clips are gone through twice. Both loops must
        // keep the same condition, or the count would not match the records behind it.
        int numClips = 0;

        for (const auto& entry : model.noteModels)
            if (entry.second != nullptr && isShown (entry.first))
                ++numClips;

        ok = out.writeInt (numClips);

        // Each id goes out twice: the map key here, then the clipId field at the head of the
        // record itself.
        for (auto it = model.noteModels.begin(); ok && it != model.noteModels.end(); ++it)
            if (it->second != nullptr && isShown (it->first))
                ok = out.writeInt (it->first) && writeTrackNotesToStream (*it->second, out);

        ok = ok && out.writeInt (static_cast<int> (written.size()));

        for (auto it = written.begin(); ok && it != written.end(); ++it)
            ok = writePlacement (it->first, *it->second, out);
    }

    return ok
        && out.writeInt (0)
        && writeHarmonyRows (model.committedHarmonyRows, out)
        && out.writeDouble (model.tempo)
        && out.writeFloat (model.referenceFrequency);
}

bool TrackMapSerializer::read (EditModel& model, juce::InputStream& input, int version,
                               const std::set<int>& missingClipIds)
{
    // This reader holds no bytes back, so reads through it and direct reads from input can
    // alternate on the same stream position. Its failure flag does not cover the direct reads;
    // those report failure by returning null.
    StoredValueReader in (input);

    // Every clip record holds its id and its own counts, so a count the stream cannot hold
    // ends at the stream's end instead of allocating for it.
    std::map<int, std::unique_ptr<NoteModel>> clips;
    const auto numClips = in.readInt();

    if (in.hasFailed() || numClips < 0)
        return false;

    for (std::int32_t i = 0; i < numClips; ++i)
    {
        const auto clipId = in.readInt();

        if (in.hasFailed())
            return false;

        auto clip = readTrackNotesFromStream (&model, input, version);

        if (clip == nullptr)
            return false;

        // The key stored ahead of the record overrides the id inside it, so that the note model
        // and its map entry agree.
        clip->clipId = clipId;
        clips.emplace (clipId, std::move (clip)); // keeps the first of two equal ids
    }

    std::vector<StoredPlacement> stored;
    const auto numPlacements = in.readInt();

    if (in.hasFailed() || numPlacements < 0)
        return false;

    for (std::int32_t i = 0; i < numPlacements; ++i)
    {
        StoredPlacement p;
        p.placementId = in.readInt();
        p.clipId = in.readInt();
        p.start = in.readDouble();
        p.end = in.readDouble();
        p.hostEnd = in.readDouble();
        p.offset = in.readDouble();
        p.sourceEnd = in.readDouble();
        p.scale = in.readDouble();
        in.readInt(); // the start frame, which follows from the offset
        p.endFrame = in.readInt();
        p.name = in.readString();

        // One check covers the whole record, since a failed reader stays failed and hands out
        // zeros and empty strings from then on.
        if (in.hasFailed())
            return false;

        stored.push_back (std::move (p));
    }

    in.readInt(); // always 0

    std::vector<HarmonyRow> rows;

    if (! readHarmonyRows (rows, in))
        return false;

    const auto tempo = in.readDouble();
    const auto referenceFrequency = in.readFloat();

    if (in.hasFailed())
        return false;

    //==============================================================================
    model.initialise();

    // No step from here on returns false, so the model is not left half filled by damaged data.
    for (auto& entry : clips)
    {
        entry.second->owner = &model;

        if (model.noteModels.find (entry.first) == model.noteModels.end())
            model.noteModels.emplace (entry.first, std::move (entry.second));
    }

    for (const auto& p : stored)
    {
        // Both maps are searched so that an id lives in only one of them. A second placement 3 is
        // dropped even when the first went to the removed placements.
        if (model.placements.count (p.placementId) != 0 || model.removedPlacements.count (p.placementId) != 0)
            continue;

        // The constructor takes the stored times; the start frame follows from the offset,
        // and the end and source end from the frames and the stored host end.
        auto placement = std::make_unique<ClipPlacement> (&model, p.clipId, p.start, p.end, p.offset,
                                                          p.sourceEnd, p.scale, p.name);
        // The host end and end frame must be in place before the two updates below, which work
        // from them.
        placement->hostEnd = p.hostEnd;
        placement->endFrame = p.endFrame;
        placement->updateFrameOffset();
        placement->updateLength();

        // The set is matched against the placement id, not against p.clipId.
        auto& target = missingClipIds.count (p.placementId) != 0 ? model.removedPlacements : model.placements;
        target.emplace (p.placementId, std::move (placement));
    }

    // Copied first and moved second; the other way round, the committed rows would be taken from a
    // moved-from list. Both lists start out equal.
    model.committedHarmonyRows = rows;
    model.harmonyRows = std::move (rows);
    model.tempo = tempo;
    model.referenceFrequency = referenceFrequency;
    model.stateLoaded = true;

    // None of this is in the block, so it is rebuilt once all clips and placements are in.
    model.rebuildClipOverlaps();
    model.refreshPlacements (true);
    model.updateMaxAmplitude();
    return true;
}

} // namespace kaloret
