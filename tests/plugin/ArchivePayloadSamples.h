#pragma once

// Host archive payloads of known content, for the archive tests and the fuzz target's seeds.
// Header only.

#include "files/SerializationOutputStream.h"
#include "files/TrackNotesStream.h"
#include "files/VectorCodec.h"
#include "model/NoteModel.h"
#include "plugin/ARAArchivePayload.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <map>

namespace kaloret::testsignals
{

/** An analysis of a steady voice of two notes over frames frames, every list filled as the
    pitch-tracking job fills it. */
inline ClipAnalysis makeArchivedAnalysis (int frames, const juce::String& key, double rate = 44100.0)
{
    ClipAnalysis a;
    a.analysisRate = rate;
    a.frameSize = rate > 60000.0 ? 8192 : 4096;
    a.hopSize = rate > 60000.0 ? 512 : 256;
    a.tailPadding = 100;
    a.clipKey = key;
    a.isStereo = true;
    a.storedVersion = ARAArchivePayload::currentVersion;

    const auto n = (size_t) frames;
    for (size_t j = 0; j < n; ++j)
    {
        const bool voiced = j % 10 < 8;
        a.fundamentalBins.push_back (voiced ? 20.0f + (float) (2 * j / n) : 0.0f);
        a.voicedFlags.push_back (voiced);
        a.silentFlags.push_back (j + 2 >= n);
        a.sibilantHarmonics.push_back (j % 10 == 8 ? 4 : 0);
        a.zeroCrossingRate.push_back (voiced ? 0.05f : 0.4f);
        a.peakLevel.push_back (0.5f + 0.001f * (float) j);
        a.peakLevelCopy.push_back (0.5f + 0.001f * (float) j);
        if (j % 10 == 8)
            a.unvoicedSegments.push_back ({ (int32_t) j, (int32_t) std::min (j + 1, n - 1) });
    }

    Note first, second;
    first.end = frames / 2;
    first.pitch = 57.0f;
    second.start = frames / 2;
    second.end = frames;
    second.pitch = 58.0f;
    second.sibilantMode = 1;
    first.flag1 = first.flag2 = second.flag1 = second.flag2 = true;
    a.notes = { first, second };
    a.boundaryStrength.assign (n + 1, 0.1f);
    a.boundaryStrengthAlt.assign (n + 1, 0.2f);
    return a;
}

/** The clip data block of a note model built from the analysis, its first note moved up by
    the edit (in semitones). */
inline juce::MemoryBlock makeClipBlock (const ClipAnalysis& analysis, float edit)
{
    NoteModel model (nullptr, 0, analysis, 440.0f);
    if (! model.notes.empty())
        model.notes.front().pitch += edit;

    juce::MemoryOutputStream out;
    writeTrackNotesToStream (model, out);
    return out.getMemoryBlock();
}

/** Equal bytes; MemoryBlock's own comparison hands memcmp the null data of empty blocks. */
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

/** The same order indices with the same bytes. */
inline bool sameStates (const std::map<int, juce::MemoryBlock>& a, const std::map<int, juce::MemoryBlock>& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || ! sameBytes (i->second, j->second))
            return false;
    return true;
}

inline juce::MemoryBlock makeBytes (size_t count, uint8_t seed)
{
    juce::MemoryBlock block (count);
    for (size_t i = 0; i < count; ++i)
        block[i] = (char) (uint8_t) (seed + 31 * i);
    return block;
}

/** Two clips (one of a removed track, kept under its generation), two analyses, two tracks
    and two removed tracks' states. */
inline ARAArchivePayload makeSamplePayload()
{
    ARAArchivePayload payload;
    const auto voice = makeArchivedAnalysis (60, "source-1");
    payload.clips.push_back ({ "modification-1", 3, makeClipBlock (voice, 2.0f) });
    payload.clips.push_back ({ "modification-2", -1, makeClipBlock (voice, -1.0f) });
    payload.analyses.push_back ({ "source-1", voice });
    payload.analyses.push_back ({ "source-2", makeArchivedAnalysis (40, "source-2", 96000.0) });
    payload.tracks.push_back ({ 3, makeBytes (300, 7) });
    payload.tracks.push_back ({ 0, makeBytes (20, 9) });
    payload.keptStates[5] = makeBytes (50, 11);
    payload.keptStates[1] = makeBytes (0, 0);
    return payload;
}

/** A container around raw payload bytes, as an archive holds them. */
inline juce::MemoryBlock wrapInContainer (const juce::MemoryBlock& content)
{
    juce::MemoryOutputStream out;
    {
        SerializationOutputStream container (out);
        container.write (content.getData(), content.getSize());
    }
    return out.getMemoryBlock();
}

/** The analysis block as version-1 archives wrote it: no sibilant harmonics, no second
    boundary strength, 14-byte notes. */
inline void writeVersionOneAnalysis (const ClipAnalysis& a, juce::OutputStream& out)
{
    out.writeDouble (a.analysisRate);
    out.writeInt (a.frameSize);
    out.writeInt (a.hopSize);
    out.writeInt (a.tailPadding);
    out.writeString (a.clipKey);
    writeFloatVector (a.fundamentalBins, out);
    writeBitVector (a.voicedFlags, out);
    writeBitVector (a.silentFlags, out);
    writeIntPairVector (a.unvoicedSegments, out);
    writeFloatVector (a.zeroCrossingRate, out);
    writeFloatVector (a.peakLevel, out);
    writeFloatVector (a.peakLevelCopy, out);
    out.writeInt ((int) a.notes.size());
    for (const auto& note : a.notes)
    {
        out.writeInt (note.start);
        out.writeInt (note.end);
        out.writeFloat (note.pitch);
        out.writeBool (note.flag1);
        out.writeBool (note.flag2);
    }
    writeFloatVector (a.boundaryStrength, out);
    out.writeBool (a.isStereo);
}

/** A version-1 archive with one analysis and no other entry. */
inline juce::MemoryBlock makeVersionOneArchive (const ClipAnalysis& analysis)
{
    juce::MemoryOutputStream area;
    writeVersionOneAnalysis (analysis, area);

    juce::MemoryOutputStream content;
    content.writeInt (1);
    content.writeInt (0);
    content.writeInt (1);
    content.writeString (analysis.clipKey);
    content.writeInt (0);
    content.writeInt (0);
    content.writeInt ((int) area.getDataSize());
    content.write (area.getData(), area.getDataSize());
    content.writeInt (0);
    return wrapInContainer (content.getMemoryBlock());
}

} // namespace kaloret::testsignals
