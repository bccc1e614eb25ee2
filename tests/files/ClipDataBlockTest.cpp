/*
 * Checks the binary form of a document's clips, placements and harmony rows: what is written must
 * read back equal and write again as the same bytes, and damaged input must be refused. Single
 * clips go through writeRecord and readRecord, whole models through writeBlock and readBlock, with
 * makeEditedClip and ModelFixture supplying the contents. Some tests put the stream together by
 * hand, which pins the layout without relying on the writer. The version is not part of these
 * streams, so the caller has to pass the one they were written with.
 */
#include "model/ClipAnalysis.h"
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "files/TrackMapSerializer.h"
#include "files/TrackNotesStream.h"
#include "files/VectorCodec.h"
#include "model/EditModel.h"
#include "support/QuietDocument.h"
#include "support/StateReaderRoundTrip.h"
#include "support/VersionOneRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

namespace kaloret
{

namespace
{
    using Bytes = std::vector<unsigned char>;

    Bytes toBytes (const juce::MemoryOutputStream& stream)
    {
        const auto* data = static_cast<const unsigned char*> (stream.getData());
        // The braces pick the constructor from two iterators, as pointers do not convert to bytes.
        return { data, data + stream.getDataSize() };
    }

    using testsignals::QuietDocument;

    /** The analysis of a sung line: notes of 40 frames at stepping pitches with a little
        vibrato, each ending in a short unvoiced stretch with sibilant harmonics at its edges.
    */
    ClipAnalysis makeAnalysis (int numFrames, double rate)
    {
        ClipAnalysis a;
        a.analysisRate = rate;
        // Above 60 kHz frame and hop double, which keeps the time between frames: 512 / 96000 and
        // 256 / 48000 are both 5.33 ms.
        a.frameSize = rate > 60000.0 ? 8192 : 4096;
        a.hopSize = rate > 60000.0 ? 512 : 256;
        a.isStereo = true;

        for (int j = 0; j < numFrames; ++j)
        {
            // Frame 85, for example, is frame 5 of note 2.
            const auto note = j / 40, inNote = j % 40;
            // Notes step through 20, 22 and 24 bins and start again, with a ripple of 0.2 around
            // them.
            a.fundamentalBins.push_back (20.0f + 2.0f * static_cast<float> (note % 3) + 0.2f * std::sin (0.3f * static_cast<float> (j)));
            // In a note, frames 0 to 33 are voiced and 34 to 39 are not; the last two of these, 38
            // and 39, are also silent.
            a.voicedFlags.push_back (inNote < 34);
            a.silentFlags.push_back (inNote >= 38);
            a.sibilantHarmonics.push_back (inNote == 34 || inNote == 37 ? 3 + note % 2 : 0);
            a.peakLevel.push_back (0.5f + 0.3f * std::sin (0.05f * static_cast<float> (j)));
            a.zeroCrossingRate.push_back (inNote < 34 ? 0.05f : 0.4f);

            // The end is the last frame inside the segment, so it is held to numFrames - 1: with
            // 36 frames the segment would be 34 to 35. A segment reaching past the clip would make
            // the reader refuse the record.
            if (inNote == 34)
                a.unvoicedSegments.push_back ({ j, std::min (j + 3, numFrames - 1) });
        }

        a.peakLevelCopy = a.peakLevel;

        // Here the end is one past the last frame: 200 frames give five notes, 45 give one from 0
        // to 40 and one from 40 to 45.
        for (int start = 0; start < numFrames; start += 40)
        {
            Note n;
            n.start = start;
            n.end = std::min (start + 40, numFrames);
            n.flag1 = n.flag2 = true;
            a.notes.push_back (n);
        }

        // With the closing zero these lists have numFrames - 4 entries, 196 for 200 frames, so
        // they do not match the frame count. A clip of five frames or fewer gets the zero alone.
        for (int j = 0; j < std::max (0, numFrames - 5); ++j)
        {
            a.boundaryStrength.push_back (j % 40 == 0 ? 1.0f : 0.1f);
            a.boundaryStrengthAlt.push_back (j % 40 == 0 ? 2.5f : 0.3f);
        }
        a.boundaryStrength.push_back (0.0f);
        a.boundaryStrengthAlt.push_back (0.0f);
        return a;
    }

    /** An analysed clip with the kinds of edits a user leaves in it. */
    std::unique_ptr<NoteModel> makeEditedClip (EditModel& owner, int clipId, int numFrames = 200, double rate = 44100.0)
    {
        // The clip keeps a pointer to its owner, so the EditModel has to outlive it.
        auto clip = std::make_unique<NoteModel> (&owner, clipId, makeAnalysis (numFrames, rate), 440.0f);
        auto& m = *clip;

        // Frames 10 to 29; MutedFramesStayMutedAfterReading looks at frame 15 inside and frame 35
        // outside. The second condition lets short clips through.
        for (int j = 10; j < 30 && j < numFrames; ++j)
            m.muteGain[(size_t) j] = 0.0f; // a muted stretch
        // Frames 40 to 79 are the second note, whose own pitch is raised by the same amount below.
        for (int j = 40; j < 80 && j < numFrames; ++j)
        {
            m.pitch[(size_t) j] += 1.0f;
            m.formantShift[(size_t) j] = -0.5f;
            m.editCounts[(size_t) j] = 2;
        }
        // A clip of up to 40 frames has a single note, and notes[1] would not exist.
        if (m.notes.size() > 1)
        {
            m.notes[1].pitch += 1.0f;
            m.notes[1].sibilantMode = -1;
        }
        // After the block above, so that in a clip of two notes the second ends with mode 1, not
        // -1.
        m.notes.back().sibilantMode = 1;
        // Two curves here and one in the reference, with different levels, so that mixing the two
        // fields up shows.
        m.overtoneMagnitudes = { std::vector<float> ((size_t) numFrames, 0.25f), std::vector<float> ((size_t) numFrames, 0.5f) };
        m.referenceOvertoneMagnitudes = { std::vector<float> ((size_t) numFrames, 0.2f) };
        m.timeOffset = m.committedTimeOffset = 0.125f;
        m.deriveUnstoredState (-1); // the committed copies follow the edits, as after a commit
        // A model that was read carries the version of its record instead, so expectSameModel
        // leaves this field out.
        m.stateVersion = -1;
        return clip;
    }

    Bytes writeRecord (const NoteModel& model)
    {
        juce::MemoryOutputStream out;
        // A fatal assertion needs a function that returns void, so a failed write is noted and the
        // bytes so far are returned.
        EXPECT_TRUE (writeTrackNotesToStream (model, out));
        return toBytes (out);
    }

    std::unique_ptr<NoteModel> readRecord (EditModel& owner, const Bytes& bytes, int version)
    {
        // false makes the stream read from bytes in place, without a copy; bytes outlives it. A
        // refused record comes back as null.
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        return readTrackNotesFromStream (&owner, in, version);
    }

    Bytes writeVersion1Record (const NoteModel& m)
    {
        juce::MemoryOutputStream out;
        // The support code writes the older layout, as writeTrackNotesToStream takes no version.
        testsignals::writeVersionOneRecord (m, out);
        return toBytes (out);
    }

    /** Every field a read model must share with the model written, stored or derived. */
    void expectSameModel (const NoteModel& read, const NoteModel& written)
    {
        // Floats are compared exactly on purpose: stored values must come back unchanged, and
        // derived ones must come out the same on both sides.
        EXPECT_EQ (read.clipId, written.clipId);
        EXPECT_EQ (read.committedTimeOffset, written.committedTimeOffset);
        EXPECT_EQ (read.timeOffset, written.timeOffset);
        EXPECT_EQ (read.frameSize, written.frameSize);
        EXPECT_EQ (read.hopSize, written.hopSize);
        // Fixed numbers, not taken from the written model: they also hold at 96 kHz, where
        // frameSize is 8192 and hopSize 512.
        EXPECT_EQ (read.blockSize, 4096u);
        EXPECT_EQ (read.blockHop, 256u);
        EXPECT_EQ (read.isStereo, written.isStereo);
        EXPECT_EQ (read.isHighVoice, written.isHighVoice);
        EXPECT_EQ (read.sampleRate, written.sampleRate);
        EXPECT_EQ (read.isHighRate, written.isHighRate);
        EXPECT_EQ (read.analysedAmplitude, written.analysedAmplitude);
        EXPECT_EQ (read.analysedLoudness, written.analysedLoudness);
        EXPECT_EQ (read.amplitude, written.amplitude);
        EXPECT_EQ (read.committedAmplitude, written.committedAmplitude);
        EXPECT_EQ (read.loudness, written.loudness);
        EXPECT_EQ (read.muteGain, written.muteGain);
        EXPECT_EQ (read.fundamentalBins, written.fundamentalBins);
        EXPECT_EQ (read.frequency, written.frequency);
        EXPECT_EQ (read.committedPitch, written.committedPitch);
        EXPECT_EQ (read.analysedPitch, written.analysedPitch);
        EXPECT_EQ (read.pitch, written.pitch);
        EXPECT_EQ (read.committedFormantShift, written.committedFormantShift);
        EXPECT_EQ (read.formantShift, written.formantShift);
        EXPECT_EQ (read.frameTimes, written.frameTimes);
        EXPECT_EQ (read.committedFrameTimes, written.committedFrameTimes);
        EXPECT_EQ (read.frameSteps, written.frameSteps);
        EXPECT_EQ (read.committedFrameSteps, written.committedFrameSteps);
        EXPECT_EQ (read.reservedCurve, written.reservedCurve);
        EXPECT_EQ (read.peakLevel, written.peakLevel);
        EXPECT_EQ (read.voicedFlags, written.voicedFlags);
        EXPECT_EQ (read.silentFlags, written.silentFlags);
        EXPECT_EQ (read.unvoicedSegments, written.unvoicedSegments);
        EXPECT_EQ (read.sibilantHarmonics, written.sibilantHarmonics);
        EXPECT_EQ (read.notes, written.notes);
        EXPECT_EQ (read.analysedNotes, written.analysedNotes);
        EXPECT_EQ (read.boundaryStrength, written.boundaryStrength);
        EXPECT_EQ (read.boundaryStrengthAlt, written.boundaryStrengthAlt);
        EXPECT_EQ (read.noteBounds, written.noteBounds);
        EXPECT_EQ (read.committedNoteBounds, written.committedNoteBounds);
        EXPECT_EQ (read.noteFades, written.noteFades);
        EXPECT_EQ (read.editCounts, written.editCounts);
        EXPECT_EQ (read.pitchColour, written.pitchColour);
        EXPECT_EQ (read.overtoneMagnitudes, written.overtoneMagnitudes);
        EXPECT_EQ (read.committedOvertoneMagnitudes, written.committedOvertoneMagnitudes);
        EXPECT_EQ (read.referenceOvertoneMagnitudes, written.referenceOvertoneMagnitudes);
        EXPECT_EQ (read.frameDuration, written.frameDuration);
        // Compared with -1 and not with the written model: these four ranges start out unset in a
        // model that was just read.
        EXPECT_EQ (read.liveEditStart, -1);
        EXPECT_EQ (read.liveEditEnd, -1);
        EXPECT_EQ (read.drawStart, -1);
        EXPECT_EQ (read.drawEnd, -1);
    }

    struct ModelFixture
    {
        QuietDocument document;
        // Declared after document, which it refers to, so it is built later and destroyed earlier.
        EditModel model { document };

        NoteModel& addClip (int clipId, int numFrames = 200)
        {
            // Adding an id again replaces its clip. The reference returned is to the clip itself,
            // not to the map entry, so adding further clips leaves it valid.
            auto& clip = model.noteModels[clipId];
            clip = makeEditedClip (model, clipId, numFrames);
            return *clip;
        }

        ClipPlacement& addPlacement (int placementId, int clipId, double start, double end, double offset = 0.0)
        {
            auto& placement = model.placements[placementId];
            // The source end follows from the length and the offset: start 1.5, end 2.2 and offset
            // 0.1 give 0.8. Names count from 1, so placement 0 is "Clip 1".
            placement = std::make_unique<ClipPlacement> (&model, clipId, start, end, offset, end - start + offset, 1.0,
                                                         "Clip " + juce::String (placementId + 1));
            return *placement;
        }
    };

    Bytes writeBlock (const EditModel& model, bool ara = false)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (TrackMapSerializer::write (model, out, ara));
        return toBytes (out);
    }

    // missing holds keys of placements, not clip ids; the placements named there are set aside as
    // removed. Version 2 is the current layout.
    bool readBlock (EditModel& model, const Bytes& bytes, const std::set<int>& missing = {}, int version = 2)
    {
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        return TrackMapSerializer::read (model, in, version, missing);
    }
}

//==============================================================================
TEST (ClipDataBlock, AnAnalysedNoteModelRoundTripsToIdenticalBytes)
{
    // 96000 Hz lies above the 60 kHz limit of makeAnalysis, so both frame sizes and both values of
    // isHighRate go through the record.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        QuietDocument document;
        EditModel owner (document);
        const auto written = makeEditedClip (owner, 3, 200, rate);
        // 200 frames in notes of 40.
        ASSERT_EQ (written->getNoteCount(), 5);

        const auto bytes = writeRecord (*written);
        const auto read = readRecord (owner, bytes, currentTrackNotesVersion);
        ASSERT_NE (read, nullptr);

        // Comparing the bytes also covers stored fields that expectSameModel might not list.
        EXPECT_EQ (writeRecord (*read), bytes);
        expectSameModel (*read, *written);
        EXPECT_EQ (read->owner, &owner);
        EXPECT_EQ (read->stateVersion, 2);
        EXPECT_EQ (read->isHighRate, rate > 60000.0);
    }
}

TEST (ClipDataBlock, DerivedFieldsAreRecomputedNotRead)
{
    QuietDocument document;
    EditModel owner (document);
    auto clip = makeEditedClip (owner, 0);
    const auto bytes = writeRecord (*clip);
    const auto read = readRecord (owner, bytes, 2);
    ASSERT_NE (read, nullptr);

    // The record holds none of these; each follows from the stored fields.
    const auto& m = *read;
    // Bins become Hz by the frame size and the rate: bin 20 is 20 / 4096 * 44100, about 215.3 Hz.
    for (size_t j = 0; j < m.fundamentalBins.size(); ++j)
        ASSERT_FLOAT_EQ (m.frequency[j], m.fundamentalBins[j] / 4096.0f * 44100.0f);
    EXPECT_EQ (m.committedPitch, m.pitch);
    EXPECT_EQ (m.committedAmplitude, m.amplitude);
    // Checked before the loop, which uses one index for both lists.
    ASSERT_EQ (m.noteFades.size(), m.noteBounds.size());
    for (size_t i = 0; i < m.noteBounds.size(); ++i)
        EXPECT_EQ (m.noteFades[i], makeNoteFades (m.noteBounds[i]));
    EXPECT_FLOAT_EQ (m.frameDuration, 256.0f / 44100.0f);
    // Loudness is the amplitude to the power 0.75: an amplitude of 0.0625 would give 0.125.
    EXPECT_FLOAT_EQ (m.loudness[5], std::pow (m.amplitude[5], 0.75f));
}

TEST (ClipDataBlock, MutedFramesStayMutedAfterReading)
{
    QuietDocument document;
    EditModel owner (document);
    const auto clip = makeEditedClip (owner, 0);
    const auto read = readRecord (owner, writeRecord (*clip), 2);
    ASSERT_NE (read, nullptr);
    // Frame 15 lies in the muted stretch from 10 to 29, frame 35 after it. Gains are exactly 0 or
    // 1 here, so they compare exactly.
    EXPECT_EQ (read->muteGain[15], 0.0f);
    EXPECT_EQ (read->muteGain[35], 1.0f);
}

TEST (ClipDataBlock, AVersionOneRecordHasNoLaterFields)
{
    QuietDocument document;
    EditModel owner (document);
    const auto clip = makeEditedClip (owner, 4);
    const auto read = readRecord (owner, writeVersion1Record (*clip), 1);
    ASSERT_NE (read, nullptr);

    // Lists that version 1 does not have stay empty; they are not filled up to the frame count.
    EXPECT_TRUE (read->sibilantHarmonics.empty());
    EXPECT_TRUE (read->boundaryStrengthAlt.empty());
    EXPECT_EQ (read->stateVersion, 1);
    ASSERT_EQ (read->notes.size(), clip->notes.size());
    for (size_t i = 0; i < read->notes.size(); ++i)
    {
        auto expected = clip->notes[i];
        // The clip has modes -1 and 1 on two of its notes. Version 1 has no such field, so they
        // read as 0 while the rest of the note is kept.
        expected.sibilantMode = 0;
        EXPECT_EQ (read->notes[i], expected);
    }
    EXPECT_EQ (read->pitch, clip->pitch);
    EXPECT_EQ (read->timeOffset, clip->timeOffset);
    EXPECT_EQ (read->noteBounds, clip->noteBounds);
}

/** A record built byte by byte: little-endian ints, floats and doubles, one byte per bool. */
struct HandBuiltRecord
{
    void raw (const void* data, size_t size)
    {
        // Little-endian on every machine this is built for; checked below.
        const auto* b = static_cast<const unsigned char*> (data);
        // Appends the bytes as they lie in memory, so the layout follows the machine; the test
        // that uses the builder checks this first.
        bytes.insert (bytes.end(), b, b + size);
    }
    void i32 (std::int32_t v)     { raw (&v, 4); }
    void f32 (float v)            { raw (&v, 4); }
    void f64 (double v)           { raw (&v, 8); }
    void flag (bool v)            { bytes.push_back (v ? 1 : 0); }
    // A list is a 32-bit count followed by its elements: two floats take 4 + 8 = 12 bytes.
    void floats (std::vector<float> v) { i32 ((std::int32_t) v.size()); for (auto x : v) f32 (x); }
    void ints (std::vector<std::int32_t> v) { i32 ((std::int32_t) v.size()); for (auto x : v) i32 (x); }
    void flags (std::vector<bool> v) { i32 ((std::int32_t) v.size()); for (bool x : v) flag (x); }
    // Field by field this makes 4 + 4 + 4 + 1 + 1 + 4 = 18 bytes. Copying the struct as a whole
    // could bring in padding, which the record does not have.
    void note (Note n)            { i32 (n.start); i32 (n.end); f32 (n.pitch); flag (n.flag1); flag (n.flag2); i32 (n.sibilantMode); }

    Bytes bytes;
};

TEST (ClipDataBlock, AHandBuiltVersionTwoRecordReadsBackFieldByField)
{
    const std::int32_t one = 1;
    ASSERT_EQ (*reinterpret_cast<const unsigned char*> (&one), 1) << "the builder writes the machine's byte order";

    // The two notes differ in every field, so swapping the edited and the unedited list shows.
    const Note note { 0, 3, 62.5f, true, false, 4 }, analysedNote { 1, 2, 61.5f, false, true, -1 };
    HandBuiltRecord r;
    r.i32 (7);                                      //  1 clip id
    // The curves hold different values from one field to the next, so two of them read in the
    // wrong order cannot pass.
    r.floats ({ 0.11f, 0.12f, 0.13f });             //  2 amplitude, unedited
    r.floats ({ 0.21f, 0.22f, 0.23f });             //  3 amplitude
    r.floats ({ 0.31f, 0.32f, 0.33f });             //  4 per-frame gain
    r.floats ({ 20.1f, 20.2f, 20.3f });             //  5 fundamental, analysis units
    r.floats ({ 60.1f, 60.2f, 60.3f });             //  6 pitch, unedited
    r.floats ({ 61.1f, 61.2f, 61.3f });             //  7 pitch
    r.floats ({ 0.41f, 0.42f, 0.43f });             //  8 pitch offset curve
    r.floats ({ 0.5f, 0.6f, 0.7f });                //  9 frame times
    r.ints ({ 255, 256, 257 });                     // 10 per-frame ints
    // Two entries for three frames: this curve is not held to the frame count, and neither are the
    // lists of four in fields 20 and 21.
    r.floats ({ 0.51f, 0.52f });                    // 11 further curve
    r.floats ({ 0.61f, 0.62f, 0.63f });             // 12 curve from the analysis
    r.flags ({ true, false, true });                // 13 first flags
    r.flags ({ false, true, true });                // 14 second flags
    // The count is of ints, so one pair is written as 2. The note bounds in field 22 count groups
    // of six instead.
    r.ints ({ 1, 2 });                              // 15 frame ranges, one pair
    r.ints ({ 5, 6, 7 });                           // 16 int list (version 2)
    r.ints ({ 11, 12, 13 });                        // 17 edit counters
    r.i32 (1); r.note (note);                       // 18 notes
    r.i32 (1); r.note (analysedNote);               // 19 notes, unedited
    r.floats ({ 0.71f, 0.72f, 0.73f, 0.74f });      // 20 float list
    r.floats ({ 0.81f, 0.82f, 0.83f, 0.84f });      // 21 second float list (version 2)
    r.i32 (1); for (std::int32_t v : { 0, 1, 2, 3, 0, 3 }) r.i32 (v); // 22 note bounds
    r.i32 (1); r.floats ({ 0.91f, 0.92f });         // 23 per-note curves
    // First the number of curves, then each curve with its own count, so curves of different
    // lengths are allowed.
    r.i32 (2); r.floats ({ 0.95f }); r.floats ({ 0.96f, 0.97f }); // 24 second per-note curves
    r.flag (true);                                  // 25 analysis flag
    r.flag (false);                                 // 26 loud-signal flag
    r.f64 (48000.0);                                // 27 source rate
    // Stored by itself, not worked out from the rate: it comes back true although 48000 Hz is
    // below the limit makeAnalysis uses.
    r.flag (true);                                  // 28 high internal rate
    r.i32 (256);                                    // 29 hop
    // The hop comes before the frame size, and both are plain ints, so a swap would be noticed
    // just by the checks on hopSize and frameSize.
    r.i32 (4096);                                   // 30 analysis rate value
    r.f32 (0.125f);                                 // 31 time offset

    QuietDocument document;
    EditModel owner (document);
    juce::MemoryInputStream in (r.bytes.data(), r.bytes.size(), false);
    const auto m = readTrackNotesFromStream (&owner, in, 2);
    ASSERT_NE (m, nullptr);
    // In a block the next id follows a record directly, so reading one byte too many or too few
    // would shift everything after it.
    EXPECT_TRUE (in.isExhausted());

    EXPECT_EQ (m->clipId, 7);
    EXPECT_EQ (m->analysedAmplitude, (std::vector<float> { 0.11f, 0.12f, 0.13f }));
    EXPECT_EQ (m->amplitude, (std::vector<float> { 0.21f, 0.22f, 0.23f }));
    EXPECT_EQ (m->muteGain, (std::vector<float> { 0.31f, 0.32f, 0.33f }));
    EXPECT_EQ (m->fundamentalBins, (std::vector<float> { 20.1f, 20.2f, 20.3f }));
    EXPECT_EQ (m->analysedPitch, (std::vector<float> { 60.1f, 60.2f, 60.3f }));
    EXPECT_EQ (m->pitch, (std::vector<float> { 61.1f, 61.2f, 61.3f }));
    EXPECT_EQ (m->formantShift, (std::vector<float> { 0.41f, 0.42f, 0.43f }));
    EXPECT_EQ (m->frameTimes, (std::vector<float> { 0.5f, 0.6f, 0.7f }));
    EXPECT_EQ (m->frameSteps, (std::vector<std::int32_t> { 255, 256, 257 }));
    EXPECT_EQ (m->reservedCurve, (std::vector<float> { 0.51f, 0.52f }));
    EXPECT_EQ (m->peakLevel, (std::vector<float> { 0.61f, 0.62f, 0.63f }));
    EXPECT_EQ (m->voicedFlags, (std::vector<bool> { true, false, true }));
    EXPECT_EQ (m->silentFlags, (std::vector<bool> { false, true, true }));
    EXPECT_EQ (m->unvoicedSegments, (std::vector<UnvoicedSegment> { { 1, 2 } }));
    EXPECT_EQ (m->sibilantHarmonics, (std::vector<std::int32_t> { 5, 6, 7 }));
    EXPECT_EQ (m->editCounts, (std::vector<std::int32_t> { 11, 12, 13 }));
    // A fatal check, since the next line would index an empty list.
    ASSERT_EQ (m->notes.size(), 1u);
    EXPECT_EQ (m->notes[0], note);
    ASSERT_EQ (m->analysedNotes.size(), 1u);
    EXPECT_EQ (m->analysedNotes[0], analysedNote);
    EXPECT_EQ (m->boundaryStrength, (std::vector<float> { 0.71f, 0.72f, 0.73f, 0.74f }));
    EXPECT_EQ (m->boundaryStrengthAlt, (std::vector<float> { 0.81f, 0.82f, 0.83f, 0.84f }));
    ASSERT_EQ (m->noteBounds.size(), 1u);
    const auto& b = m->noteBounds[0];
    EXPECT_EQ ((std::vector<std::int32_t> { b.boundsStart, b.fadeInEnd, b.fadeOutStart, b.boundsEnd, b.pitchWindowStart, b.pitchWindowEnd }),
               (std::vector<std::int32_t> { 0, 1, 2, 3, 0, 3 }));
    EXPECT_EQ (m->referenceOvertoneMagnitudes, (std::vector<std::vector<float>> { { 0.91f, 0.92f } }));
    EXPECT_EQ (m->overtoneMagnitudes, (std::vector<std::vector<float>> { { 0.95f }, { 0.96f, 0.97f } }));
    EXPECT_TRUE (m->isStereo);
    EXPECT_FALSE (m->isHighVoice);
    EXPECT_EQ (m->sampleRate, 48000.0);
    EXPECT_TRUE (m->isHighRate);
    EXPECT_EQ (m->hopSize, 256);
    EXPECT_EQ (m->frameSize, 4096);
    EXPECT_EQ (m->timeOffset, 0.125f);
    // The record has one time offset, which sets both the working and the committed value.
    EXPECT_EQ (m->committedTimeOffset, 0.125f);
    EXPECT_EQ (m->stateVersion, 2);

    // Written back, the stored fields are the same bytes.
    juce::MemoryOutputStream out;
    ASSERT_TRUE (writeTrackNotesToStream (*m, out));
    EXPECT_EQ (toBytes (out), r.bytes);
}

TEST (ClipDataBlock, EveryCutRecordIsRefused)
{
    QuietDocument document;
    EditModel owner (document);
    // 45 frames make two notes: a small record, but one with entries in its lists.
    const auto clip = makeEditedClip (owner, 0, 45);
    const auto bytes = writeRecord (*clip);

    // Every length up to 64, then steps of 7. As 7 shares no factor with 4, the cuts fall at all
    // positions within the 4-byte values. The full length is left out, as it would be accepted.
    for (size_t length = 0; length < bytes.size(); length += (length < 64 ? 1 : 7))
    {
        SCOPED_TRACE (length);
        const Bytes cut (bytes.begin(), bytes.begin() + (std::ptrdiff_t) length);
        EXPECT_EQ (readRecord (owner, cut, 2), nullptr);
    }
}

TEST (ClipDataBlock, RecordsWhoseListsDoNotFitTogetherAreRefused)
{
    struct Case
    {
        const char* name;
        // Changes the model before it is written. The writer puts it down as it is, so the record
        // parses and just its contents disagree.
        std::function<void (NoteModel&)> damage;
    };

    // A note's end is one past its last frame, so the frame count itself would be valid and one
    // more is refused. A segment's end is its last frame, so there the frame count is already too
    // large. The limits of int in the bounds also catch a check whose own sums would overflow.
    const Case cases[] = {
        { "a curve shorter than the pitch curve", [] (NoteModel& m) { m.amplitude.pop_back(); } },
        { "a mute curve longer than the pitch curve", [] (NoteModel& m) { m.muteGain.push_back (1.0f); } },
        { "one voicing bit missing", [] (NoteModel& m) { m.voicedFlags.pop_back(); } },
        { "more sibilant harmonics than frames", [] (NoteModel& m) { m.sibilantHarmonics.push_back (0); } },
        { "a note past the last frame", [] (NoteModel& m) { m.notes.back().end = m.getFrameCount() + 1; } },
        { "a note ending before it starts", [] (NoteModel& m) { m.notes[0].end = -5; } },
        { "an analysed note missing", [] (NoteModel& m) { m.analysedNotes.pop_back(); } },
        { "bounds missing", [] (NoteModel& m) { m.noteBounds.pop_back(); } },
        { "bounds before the first frame", [] (NoteModel& m) { m.noteBounds[0].boundsStart = std::numeric_limits<int>::min(); } },
        { "a fade longer than the clip", [] (NoteModel& m) { m.noteBounds[0].boundsEnd = std::numeric_limits<int>::max(); } },
        { "an unvoiced segment past the end", [] (NoteModel& m) { m.unvoicedSegments.push_back ({ 0, m.getFrameCount() }); } },
        { "hop 0", [] (NoteModel& m) { m.hopSize = 0; } },
        { "frame -4096", [] (NoteModel& m) { m.frameSize = -4096; } },
        { "rate not a number", [] (NoteModel& m) { m.sampleRate = std::numeric_limits<double>::quiet_NaN(); } },
        { "rate 0", [] (NoteModel& m) { m.sampleRate = 0.0; } },
    };

    QuietDocument document;
    EditModel owner (document);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new clip for each case, so that the damage of one does not carry over to the next; 120
        // frames give it three notes.
        auto clip = makeEditedClip (owner, 0, 120);
        c.damage (*clip);
        EXPECT_EQ (readRecord (owner, writeRecord (*clip), 2), nullptr);
    }
}

//==============================================================================
TEST (ClipDataBlock, TheEditModelBlockRoundTrips)
{
    ModelFixture source;
    source.addClip (0);
    source.addClip (1); // no placement: not written
    source.addClip (5, 120);
    source.addPlacement (0, 0, 1.0, 2.0);
    // Starts while placement 0 is still running, which gives the overlap that is looked for after
    // reading.
    source.addPlacement (1, 5, 1.5, 2.2, 0.1);
    source.addPlacement (2, 0, 3.0, 3.5, 0.2);
    // One row with a single pair and one with two, so the count has to be read for each row
    // separately.
    source.model.committedHarmonyRows = { { { 0.0f, 4.0f } }, { { 0.5f, 1.0f }, { 2.0f, 3.0f } } };
    source.model.tempo = 97.5;
    // Not 440, the value a model has if nobody sets it, so the check shows that the stored value
    // was read.
    source.model.referenceFrequency = 442.0f;

    const auto bytes = writeBlock (source.model);

    ModelFixture target;
    ASSERT_TRUE (readBlock (target.model, bytes));
    const auto& m = target.model;

    // Clips 0 and 5; clip 1 has no placement and was left out by the writer.
    ASSERT_EQ (m.noteModels.size(), 2u);
    EXPECT_EQ (m.noteModels.count (1), 0u);
    for (const auto id : { 0, 5 })
    {
        SCOPED_TRACE (id);
        ASSERT_EQ (m.noteModels.count (id), 1u);
        expectSameModel (*m.noteModels.at (id), *source.model.noteModels.at (id));
        // The owner must be the model read into, not the one the clip came from, which may be gone
        // by then.
        EXPECT_EQ (m.noteModels.at (id)->owner, &target.model);
    }

    ASSERT_EQ (m.placements.size(), 3u);
    for (const auto& entry : source.model.placements)
    {
        SCOPED_TRACE (entry.first);
        const auto& written = *entry.second;
        const auto& read = *m.placements.at (entry.first);
        EXPECT_EQ (read.owner, &target.model);
        EXPECT_EQ (read.clipId, written.clipId);
        EXPECT_EQ (read.start, written.start);
        EXPECT_EQ (read.end, written.end);
        EXPECT_EQ (read.hostEnd, written.hostEnd);
        EXPECT_EQ (read.offset, written.offset);
        EXPECT_EQ (read.sourceEnd, written.sourceEnd);
        EXPECT_EQ (read.scale, written.scale);
        EXPECT_EQ (read.startFrame, written.startFrame);
        EXPECT_EQ (read.endFrame, written.endFrame);
        EXPECT_EQ (read.name, written.name);
    }

    EXPECT_EQ (m.committedHarmonyRows, source.model.committedHarmonyRows);
    // The block holds one set of rows, which sets both the committed and the working ones.
    EXPECT_EQ (m.harmonyRows, source.model.committedHarmonyRows);
    EXPECT_EQ (m.tempo, 97.5);
    EXPECT_EQ (m.referenceFrequency, 442.0f);
    EXPECT_TRUE (m.stateLoaded);
    EXPECT_FALSE (m.overlapRanges.empty()) << "overlaps are rebuilt after reading";
    EXPECT_GT (m.maxAmplitude, 0.0f);

    EXPECT_EQ (writeBlock (target.model), bytes);
}

TEST (ClipDataBlock, PlacementsOfMissingClipsAreKeptAsRemoved)
{
    ModelFixture source;
    source.addClip (0);
    source.addPlacement (0, 0, 0.0, 1.0);
    source.addPlacement (4, 0, 2.0, 3.0);

    ModelFixture target;
    // Both placements use clip 0, so it is the key 4 in the set, not the clip, that decides which
    // one is set aside.
    ASSERT_TRUE (readBlock (target.model, writeBlock (source.model), { 4 }));
    EXPECT_EQ (target.model.placements.count (0), 1u);
    EXPECT_EQ (target.model.placements.count (4), 0u);
    EXPECT_EQ (target.model.removedPlacements.count (4), 1u);
}

TEST (ClipDataBlock, AnAraDocumentsBlockHoldsNoClipsOrPlacements)
{
    ModelFixture source;
    source.addClip (0);
    source.addPlacement (0, 0, 0.0, 1.0);
    source.model.committedHarmonyRows = { { { 0.5f, 1.5f } } };
    source.model.tempo = 130.0;

    juce::MemoryOutputStream expected;
    // Clip count and placement count are 0 although the model has one of each. The row count and
    // the pair count of the row are the fourth and fifth ints.
    expected.writeInt (0);
    expected.writeInt (0);
    expected.writeInt (0);
    expected.writeInt (1);
    expected.writeInt (1);
    expected.writeFloat (0.5f);
    expected.writeFloat (1.5f);
    expected.writeDouble (130.0);
    // The source leaves its reference frequency alone, so this is the value a model starts with.
    expected.writeFloat (440.0f);

    EXPECT_EQ (writeBlock (source.model, true), toBytes (expected));
}

TEST (ClipDataBlock, DuplicateClipIdsAndPlacementKeysKeepTheFirstEntry)
{
    ModelFixture source;
    // The models keep clips and placements in maps, which cannot hold a key twice, so this block
    // is written by hand.
    auto first = makeEditedClip (source.model, 4);
    auto second = makeEditedClip (source.model, 4);
    // Tells the second clip from the first, whose offset is 0.125.
    second->timeOffset = 9.0f;

    juce::MemoryOutputStream out;
    out.writeInt (2);
    // The id stands in front of the record and again inside it as its first field.
    out.writeInt (4);
    writeTrackNotesToStream (*first, out);
    out.writeInt (4);
    // The second record is dropped, but it still has to be read through, or the placement count
    // after it would not be found.
    writeTrackNotesToStream (*second, out);
    out.writeInt (2);
    // Two placements under the key 7, told apart by their start.
    for (const auto start : { 1.0, 5.0 })
    {
        out.writeInt (7);
        out.writeInt (4);
        // After the key and the clip id come six doubles, then two ints and the name.
        for (const auto value : { start, start + 1.0, start + 1.0, 0.0, 1.0, 1.0 })
            out.writeDouble (value);
        out.writeInt (0);
        out.writeInt (10);
        out.writeString ("Clip 8");
    }
    out.writeInt (0);
    out.writeInt (0);
    out.writeDouble (120.0);
    out.writeFloat (440.0f);

    ModelFixture target;
    ASSERT_TRUE (readBlock (target.model, toBytes (out)));
    ASSERT_EQ (target.model.noteModels.size(), 1u);
    EXPECT_EQ (target.model.noteModels.at (4)->timeOffset, first->timeOffset);
    ASSERT_EQ (target.model.placements.size(), 1u);
    EXPECT_EQ (target.model.placements.at (7)->start, 1.0);
}

TEST (ClipDataBlock, APlacementKeepsItsStoredHostEndAndEndFrameAndRecomputesItsStartFrame)
{
    ModelFixture source;
    source.addClip (0);
    auto& written = source.addPlacement (0, 0, 1.0, 2.0, 0.1);
    // These three values do not fit the placement's other times, so a stored value can be told
    // from a recomputed one.
    written.hostEnd = 2.5;
    written.startFrame = 77;
    written.endFrame = 10;

    ModelFixture target;
    ASSERT_TRUE (readBlock (target.model, writeBlock (source.model)));
    const auto& read = *target.model.placements.at (0);
    const auto& clip = *target.model.noteModels.at (0);

    EXPECT_EQ (read.hostEnd, 2.5);
    EXPECT_EQ (read.endFrame, 10);
    // Found from the offset, 0.1 s into the clip, with the 77 in the stream ignored.
    EXPECT_EQ (read.startFrame, clip.findNearestFrame (0.1f));
    EXPECT_NE (read.startFrame, 77);

    // The end and source end follow from the frames, not from the stored values.
    const auto end = 1.0 + (clip.frameTimes[10] - clip.frameTimes[(size_t) read.startFrame] + clip.timeOffset);
    // Compared as floats because the frame times are floats, while the sums are made in double.
    EXPECT_FLOAT_EQ ((float) read.end, (float) end);
    // The end carried back into the source: less the start of 1.0 and the clip's time offset, plus
    // the offset of 0.1.
    EXPECT_FLOAT_EQ ((float) read.sourceEnd, (float) (read.end + 0.1 - 1.0 - clip.timeOffset));
}

TEST (ClipDataBlock, HarmonyRowCountsTheStreamCannotHoldAreRefused)
{
    struct Case
    {
        const char* name;
        // Both go into the stream as they are, whatever follows them.
        std::int32_t numRows, numPairs;
    };

    // Counts near the top of the range must be checked against the bytes left before memory is
    // reserved for them. In the last case two pairs need 16 of the 20 bytes that follow, so the
    // count itself fits; 4 bytes are then left, too few for the tempo, which takes 8.
    const Case cases[] = {
        { "negative row count", -1, 0 },
        { "more rows than bytes", std::numeric_limits<std::int32_t>::max(), 0 },
        { "negative pair count", 1, -1 },
        { "more pairs than bytes", 1, std::numeric_limits<std::int32_t>::max() },
        { "two pairs, one present", 1, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryOutputStream out;
        out.writeInt (0); // clips
        out.writeInt (0); // placements
        out.writeInt (0);
        out.writeInt (c.numRows);
        out.writeInt (c.numPairs);
        out.writeFloat (0.5f);
        out.writeFloat (1.5f);
        out.writeDouble (120.0);
        out.writeFloat (440.0f);

        ModelFixture target;
        // Different from the 120 in the stream, so a tempo taken over before the refusal shows.
        target.model.tempo = 150.0;
        const auto rowsBefore = target.model.committedHarmonyRows;
        EXPECT_FALSE (readBlock (target.model, toBytes (out)));
        EXPECT_EQ (target.model.committedHarmonyRows, rowsBefore);
        EXPECT_EQ (target.model.tempo, 150.0);
    }
}

TEST (ClipDataBlock, ADamagedBlockLeavesTheModelAsItWas)
{
    ModelFixture source;
    source.addClip (0, 45);
    source.addPlacement (0, 0, 0.0, 0.2);
    const auto bytes = writeBlock (source.model);

    ModelFixture target;
    target.model.tempo = 150.0;
    target.model.referenceFrequency = 415.0f;

    // Every length in the first and the last 64 bytes, and steps of 13 between. The tempo and the
    // reference frequency are the last 12 bytes, so cuts there come after the clips and placements
    // were read in full, and still nothing may reach the model.
    for (size_t length = 0; length < bytes.size(); length += (length < 64 || length + 64 > bytes.size() ? 1 : 13))
    {
        SCOPED_TRACE (length);
        // The same target takes every cut, so anything that one of them leaves behind is still
        // there for the checks after the loop.
        EXPECT_FALSE (readBlock (target.model, Bytes (bytes.begin(), bytes.begin() + (std::ptrdiff_t) length)));
    }

    EXPECT_TRUE (target.model.noteModels.empty());
    EXPECT_TRUE (target.model.placements.empty());
    EXPECT_EQ (target.model.tempo, 150.0);
    EXPECT_EQ (target.model.referenceFrequency, 415.0f);
    EXPECT_FALSE (target.model.stateLoaded);
}

TEST (ClipDataBlock, APlacementNameIsReadOnlyWhenItWritesBackAsTheSameBytes)
{
    ModelFixture source;
    // No clip 0 is added: the placement is written all the same, which keeps the part before the
    // name at a fixed size.
    source.addPlacement (0, 0, 0.0, 1.0).name = "Clip 1";
    const auto written = writeBlock (source.model);

    // No clips: the name follows the count 0, the placement count, two ints, six doubles and two ints.
    const size_t nameAt = 4 + 4 + 4 + 4 + 6 * 8 + 4 + 4;
    // The sum is 72. If the layout changes, the test stops here and does not patch the wrong bytes
    // below. The name ends in a zero byte, where std::string stops.
    ASSERT_EQ (std::string (reinterpret_cast<const char*> (written.data() + nameAt)), "Clip 1");

    struct Case
    {
        const char* name;
        // The name without its terminating zero. In the refused case for '[', c1 9b decodes to 1 *
        // 64 + 27 = 91, a character that one byte can hold, so it would be written back shorter.
        std::string bytes;
        bool accepted;
    };

    // The framework counts a character in a longer form than needed by its shortest form, so
    // such a name would be written back short of its terminating zero.
    const Case cases[] = {
        { "plain", "Clip 1", true },
        { "two-byte character", "Vocals \xc3\xa9", true },
        { "three-byte character", "\xe2\x82\xac 2", true },
        { "four-byte character", "\xf0\x9d\x84\x9e", true },
        { "a lead byte before a plain letter", "C\xc3ip 1", false },
        { "'[' in two bytes", "\xc1\x9b$", false },
        { "a zero in two bytes", "Clip\xc0\x80 1", false },
        { "'/' in three bytes", "\xe0\x80\xaf", false },
        { "U+07FF in three bytes", "\xe0\x9f\xbf", false },
        { "U+FFFF in four bytes", "\xf0\x8f\xbf\xbf", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Bytes bytes (written.begin(), written.begin() + (std::ptrdiff_t) nameAt);
        bytes.insert (bytes.end(), c.bytes.begin(), c.bytes.end());
        // Skips the six letters of "Clip 1" but keeps its terminating zero and what follows, so
        // names of other lengths still give a whole block.
        bytes.insert (bytes.end(), written.begin() + (std::ptrdiff_t) (nameAt + 6), written.end());

        ModelFixture target;
        // Fatal, since the checks below look up placement 0, which a refused block does not
        // create.
        ASSERT_EQ (readBlock (target.model, bytes), c.accepted);

        if (c.accepted)
        {
            EXPECT_EQ (target.model.placements.at (0)->name, juce::String::fromUTF8 (c.bytes.data(), (int) c.bytes.size()));
            // Reading the right characters is not enough: the same bytes have to come out again.
            EXPECT_EQ (writeBlock (target.model), bytes);
        }
        else
        {
            EXPECT_TRUE (target.model.placements.empty());
        }
    }
}

TEST (ClipDataBlock, EveryInputThatOnceBrokeAReaderIsRefusedOrWritesBackUnchanged)
{
    using testsignals::StateRoundTrip;

    struct Case
    {
        const char* file;
        // Either refused, or accepted and written back unchanged; another result means that a
        // reader lets something through that it does not keep.
        StateRoundTrip expected;
    };

    // Each input the fuzz target found (tests/data/state-readers), with what it does now.
    const Case cases[] = {
        // An edit-model block in a container whose third placement is named 0xc1 0x9b '$'.
        { "overlong-utf8-placement-name.bin", StateRoundTrip::refused },
    };

    // The folder is set by the build, so the test does not depend on the directory it is started
    // from.
    const juce::File folder (juce::String (KALORET_TEST_DATA_DIR) + "/state-readers");
    std::set<juce::String> listed;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        listed.insert (c.file);
        juce::MemoryBlock input;
        // Fatal, as a missing file would otherwise go in as an empty input and could be refused
        // for the wrong reason.
        ASSERT_TRUE (folder.getChildFile (c.file).loadFileAsData (input));
        const auto result = testsignals::roundTripStateInput (static_cast<const std::uint8_t*> (input.getData()), input.getSize());
        EXPECT_EQ (result, c.expected) << testsignals::getName (result);
    }

    // The check runs the other way as well: an input added to the folder fails the test until a
    // case above names it.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        EXPECT_EQ (listed.count (file.getFileName()), 1u) << file.getFileName() << " has no expected result here";
}

TEST (ClipDataBlock, TheBlockReadsBackThroughTheContainer)
{
    ModelFixture source;
    source.addClip (2);
    source.addPlacement (0, 2, 0.5, 1.5);
    // The block without a container, for comparison at the end.
    const auto plain = writeBlock (source.model);

    juce::MemoryOutputStream file;
    {
        // The scope destroys the container stream before file is read, so anything it writes in
        // its destructor is already there.
        SerializationOutputStream out (file);
        ASSERT_TRUE (TrackMapSerializer::write (source.model, out, false));
    }

    juce::MemoryInputStream source2 (file.getData(), file.getDataSize(), false);
    SerializationInputStream in (source2);
    // Asked before any reading, so a damaged container is told apart from a block that is refused.
    ASSERT_FALSE (in.isDamaged());

    ModelFixture target;
    ASSERT_TRUE (TrackMapSerializer::read (target.model, in, 2, {}));
    // Equal to the block written straight to memory, so the container changes nothing in what it
    // carries.
    EXPECT_EQ (writeBlock (target.model), plain);
}

} // namespace kaloret
