/*
 * Feeds hand-made MIDI bytes to the importer and checks the tracks, times, tempo and time
 * signature it returns. Small helpers build single events, which are joined into tracks and
 * wrapped into a complete file. The fixture writes that file to a temporary path and imports it
 * into fresh data on each call, so one test can go through many files. The last tests read back an
 * export from the companion writer and try files that are cut short or corrupted.
 */
#include "files/MidiExport.h"
#include "files/MidiImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaloret
{

namespace
{
    using Bytes = std::vector<juce::uint8>;

    /** A file of raw track chunks (delta times and events as given, end-of-track added),
        format 1, 480 ticks per quarter note. */
    Bytes midiFileOf (const std::vector<Bytes>& tracks, int ticksPerQuarter = 480)
    {
        // The track count gets a single byte here and the division two, high byte first: 480 is
        // 0x01 0xe0.
        Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<juce::uint8> (tracks.size()),
                     static_cast<juce::uint8> (ticksPerQuarter >> 8), static_cast<juce::uint8> (ticksPerQuarter & 0xff) };
        // Taken by value, so that the end-of-track event is added to a copy and not to the
        // caller's bytes.
        for (auto track : tracks)
        {
            track.insert (track.end(), { 0x00, 0xff, 0x2f, 0x00 });
            const auto size = track.size();
            // Only the two low bytes of the chunk length are filled in, so a track must stay below
            // 65536 bytes.
            file.insert (file.end(), { 'M', 'T', 'r', 'k', 0, 0, static_cast<juce::uint8> (size >> 8), static_cast<juce::uint8> (size & 0xff) });
            file.insert (file.end(), track.begin(), track.end());
        }
        return file;
    }

    // A text-like meta event at delta 0. The length takes one byte, which as a variable-length
    // value holds at most 127 characters.
    Bytes text (juce::uint8 type, const std::string& value)
    {
        Bytes event { 0x00, 0xff, type, static_cast<juce::uint8> (value.size()) };
        for (const char c : value)
            event.push_back (static_cast<juce::uint8> (c));
        return event;
    }

    Bytes join (std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    }

    // The tempo is stored as microseconds per quarter note in three bytes, high byte first: 500000
    // becomes 0x07 0xa1 0x20.
    Bytes tempoEvent (int microseconds)
    {
        return { 0x00, 0xff, 0x51, 0x03, static_cast<juce::uint8> (microseconds >> 16),
                 static_cast<juce::uint8> ((microseconds >> 8) & 0xff), static_cast<juce::uint8> (microseconds & 0xff) };
    }

    // The denominator is stored as a power of two, so power 3 means eighths.
    Bytes timeSignature (juce::uint8 numerator, juce::uint8 power) { return { 0x00, 0xff, 0x58, 0x04, numerator, power, 24, 8 }; }

    /** Note-on at delta 0 and note-off 480 ticks (half a second at 120) later. */
    Bytes halfSecondNote (juce::uint8 key, juce::uint8 velocity)
    {
        // 0x83 0x60 is the delta time 3 * 128 + 96 = 480 ticks.
        return { 0x00, 0x90, key, velocity, 0x83, 0x60, 0x80, key, 0x40 };
    }

    struct ImportTest : ::testing::Test
    {
        ImportTest() { file = juce::File::createTempFile (".mid"); }
        ~ImportTest() override { file.deleteFile(); }

        bool import (const Bytes& bytes)
        {
            file.replaceWithData (bytes.data(), bytes.size());
            // Cleared first, so that nothing from an earlier file can make a later check pass.
            data = {};
            return importMidiFile (file, data);
        }

        juce::File file;
        MidiSequenceData data;
    };
} // namespace

//==============================================================================
TEST_F (ImportTest, ConductorTrackDroppedAndTracksNamed)
{
    ASSERT_TRUE (import (midiFileOf ({
        join ({ text (3, "Conductor"), tempoEvent (500000), timeSignature (3, 2) }),
        join ({ text (3, "Lead"), text (1, "a comment"), halfSecondNote (60, 127) }),
        join ({ halfSecondNote (62, 64) }),
        join ({ text (5, "la la") }),                            // lyrics only
        join ({ text (4, "Piano"), halfSecondNote (64, 100) }),  // instrument text as its name
    })));

    EXPECT_EQ (data.fileName, file.getFileName());
    EXPECT_EQ (data.path, file.getFullPathName());
    // These come from the first track, although that track itself is dropped for having no notes.
    EXPECT_DOUBLE_EQ (data.tempo, 120.0);
    EXPECT_EQ (data.timeSignatureNumerator, 3);
    EXPECT_EQ (data.timeSignatureDenominator, 4);

    ASSERT_EQ (data.tracks.size(), 3u);
    EXPECT_EQ (data.tracks[0].name, "Lead");
    // Unnamed tracks are numbered among those kept, from 1. This one is third in the file but
    // second in the result.
    EXPECT_EQ (data.tracks[1].name, "Track 2");
    EXPECT_EQ (data.tracks[2].name, "Piano");

    const auto& note = data.tracks[1].notes.at (0);
    EXPECT_FLOAT_EQ (note.start, 0.0f);
    EXPECT_NEAR (note.length, 0.5f, 1.0e-6f);
    EXPECT_EQ (note.noteNumber, 62);
    EXPECT_FLOAT_EQ (note.velocity, 64.0f / 127.0f);
}

TEST_F (ImportTest, OnlyTheFirstTempoAndTimeSignatureCount)
{
    struct Case { int firstTempo; double tempo; };
    const Case cases[] = {
        { 500000, 120.0 },
        { 1000000, 60.0 },
        { 100000, 120.0 },  // 600 BPM is too fast: not above 0.1 s per quarter
        { 50000, 120.0 },   // and the later tempo does not count either
    };
    for (const auto& c : cases)
    {
        // The second tempo, 80 BPM, must never show up, whether the first is accepted or replaced
        // by the default of 120.
        ASSERT_TRUE (import (midiFileOf ({
            join ({ tempoEvent (c.firstTempo), tempoEvent (750000) }),
            join ({ halfSecondNote (60, 100), timeSignature (6, 3), timeSignature (2, 1) }),
        })));
        EXPECT_DOUBLE_EQ (data.tempo, c.tempo) << c.firstTempo;
        // The 6/8 counts although it comes after a note and in the second track. The 2/2 behind it
        // is ignored.
        EXPECT_EQ (data.timeSignatureNumerator, 6);   // the first one, found in a later track
        EXPECT_EQ (data.timeSignatureDenominator, 8);
    }

    // A time signature power beyond 31 wraps instead of shifting out of range.
    ASSERT_TRUE (import (midiFileOf ({ join ({ timeSignature (5, 34), halfSecondNote (60, 100) }) })));
    // 34 modulo 32 is 2, and 2 to the power of 2 gives 4.
    EXPECT_EQ (data.timeSignatureDenominator, 4);
}

TEST_F (ImportTest, VelocityZeroEndsANoteAndAMissingNoteOffGivesAQuarterSecond)
{
    ASSERT_TRUE (import (midiFileOf ({ Bytes {
        0x00, 0x90, 60, 90,       // note-on
        0x81, 0x70, 0x90, 60, 0,  // 240 ticks later: note-on with velocity 0 ends it
        0x00, 0x90, 67, 80,       // never ended
    } })));

    ASSERT_EQ (data.tracks.size(), 1u);
    const auto& notes = data.tracks[0].notes;
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].noteNumber, 60);
    // 0x81 0x70 is 240 ticks, half a quarter note, so 0.25 s at the default tempo. The second note
    // has the same length for another reason: it is the fixed length given to notes without an
    // end.
    EXPECT_NEAR (notes[0].length, 0.25f, 1.0e-6f);
    EXPECT_EQ (notes[1].noteNumber, 67);
    EXPECT_NEAR (notes[1].start, 0.25f, 1.0e-6f);
    EXPECT_FLOAT_EQ (notes[1].length, 0.25f);
}

TEST_F (ImportTest, TimesFollowTempoChanges)
{
    // 120 BPM for one quarter (0.5 s), then 60 BPM: a note on the second quarter lasting one quarter.
    ASSERT_TRUE (import (midiFileOf ({
        join ({ tempoEvent (500000), Bytes { 0x83, 0x60, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 } }),
        Bytes { 0x83, 0x60, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0 },
    })));
    const auto& note = data.tracks.at (0).notes.at (0);
    // The tempo change sits at tick 480 in the first track but governs the second too. The first
    // 480 ticks take 0.5 s, the next 480 take 1 s.
    EXPECT_NEAR (note.start, 0.5f, 1.0e-5f);
    EXPECT_NEAR (note.length, 1.0f, 1.0e-5f);
}

TEST_F (ImportTest, RoundTripOfAnExport)
{
    MidiSequenceData written;
    written.tempo = 120.0;
    written.tracks.push_back ({ {}, { { 0.25f, 0.5f, 57, 1.0f }, { 1.0f, 0.125f, 69, 0.5f }, { 3.5f, 2.0f, 72, 0.25f } } });
    ASSERT_TRUE (writeMidiFile (file, written).wasOk());

    ASSERT_TRUE (importMidiFile (file, data));
    ASSERT_EQ (data.tracks.size(), 1u);
    // The track was written without a name, so the importer numbers it.
    EXPECT_EQ (data.tracks[0].name, "Track 1");

    const auto& before = written.tracks[0].notes;
    const auto& after = data.tracks[0].notes;
    ASSERT_EQ (after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        // At 120 BPM a second has 1920 ticks, so these times fall on whole ticks and only float
        // rounding remains.
        EXPECT_NEAR (after[i].start, before[i].start, 1.0e-4f);
        EXPECT_NEAR (after[i].length, before[i].length, 1.0e-4f);
        EXPECT_EQ (after[i].noteNumber, before[i].noteNumber);
    }
    EXPECT_FLOAT_EQ (after[0].velocity, 1.0f);
    // Velocities do not survive exactly, as the writer rounds down: 63.5 becomes 63 and 31.75
    // becomes 31.
    EXPECT_FLOAT_EQ (after[1].velocity, 63.0f / 127.0f);
    EXPECT_FLOAT_EQ (after[2].velocity, 31.0f / 127.0f);
}

TEST_F (ImportTest, DamagedFilesAreRefused)
{
    const auto good = midiFileOf ({ join ({ text (3, "Lead"), halfSecondNote (60, 100) }) });

    // Cuts the file at telling places: nothing at all, inside the header, right after the header,
    // inside the track's chunk header, and within the closing end-of-track event.
    for (size_t length : { size_t (0), size_t (5), size_t (14), size_t (20), good.size() - 3 })
    {
        EXPECT_FALSE (import (Bytes (good.begin(), good.begin() + static_cast<long> (length)))) << length;
        // Name and path are filled in even when the file is refused.
        EXPECT_EQ (data.path, file.getFullPathName());
    }

    auto hugeChunk = good;
    // Bytes 18 to 21 hold the track length, so this changes the highest byte and claims about two
    // billion bytes.
    hugeChunk[18] = 0x7f; // a track length far beyond the file
    EXPECT_FALSE (import (hugeChunk));

    auto hugeMeta = good;
    // Byte 25 is the length of the track name and byte 26 its first letter. With their top bits
    // set, both become part of one long length value.
    hugeMeta[25] = 0xff;  // a text length of a variable-length value running past the track
    hugeMeta[26] = 0xff;
    import (hugeMeta);    // read or refused, never a crash

    // No header at all, just a run of equal bytes.
    EXPECT_FALSE (import (Bytes (1000, 0xff)));

    MidiSequenceData missing;
    EXPECT_FALSE (importMidiFile (file.getSiblingFile ("no-such-file.mid"), missing));
    EXPECT_EQ (missing.fileName, "no-such-file.mid");
}

} // namespace kaloret
