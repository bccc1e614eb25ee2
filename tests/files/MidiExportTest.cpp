/*
 * Checks the way from a document's notes to a MIDI file and what happens when that file cannot be
 * written. Notes are collected from the model with their raw loudness, and writing turns seconds
 * into ticks and loudness into velocities relative to the loudest note. The results are compared
 * as formulas, as exact bytes, through the project's own importer and through an independent
 * reader. The document-level export adds two effects that are tested here: it pauses playback in
 * place, and it reports a failure in an information window.
 */
#include "engine/document/DocumentCore.h"
#include "engine/document/DocumentCoreTestFixture.h"
#include "engine/threads/GlobalThreadPool.h"
#include "files/MidiExport.h"
#include "files/MidiImport.h"
#include "model/RecordingDocumentServices.h"
#include "support/PeerTools.h"
#include "support/ReadOnlyFolder.h"
#include "support/RecordingHostTrack.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaloret
{

namespace
{
    /** A fresh folder for the files of one test, deleted afterwards. */
    struct ScratchFolder
    {
        ScratchFolder()
        {
            folder = juce::File::createTempFile ("kaloret-midi");
            folder.createDirectory();
        }
        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

        juce::File folder;
    };

    // Reads the whole file. The load result is ignored, so a file that cannot be read gives an
    // empty vector.
    std::vector<juce::uint8> readBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    // Data with a single unnamed track. A note lists start and length in seconds, then the key,
    // then the loudness from which the velocity is worked out.
    MidiSequenceData oneTrack (std::vector<MidiReferenceNote> notes, double tempo = 120.0, int numerator = 4, int denominator = 4)
    {
        MidiSequenceData data;
        data.tempo = tempo;
        data.timeSignatureNumerator = numerator;
        data.timeSignatureDenominator = denominator;
        data.tracks.push_back ({ {}, std::move (notes) });
        return data;
    }
} // namespace

//==============================================================================
TEST (MidiExportFormulas, VelocityAgainstTheLoudestNote)
{
    // The velocity is 127 * volume / loudest, rounded down and kept within 1 to 127. A ratio of 2
    // would give 254 and is cut to 127, and a negative one is raised to 1. NaN has no order, so
    // its result is pinned separately: it counts as full velocity.
    struct Case { float volume, loudest; int velocity; };
    const Case cases[] = {
        { 1.0f, 1.0f, 127 },    // the loudest note
        { 0.5f, 1.0f, 63 },     // floor (63.5)
        { 0.001f, 1.0f, 1 },    // would be 0, a note-off
        { 0.0f, 1.0f, 1 },
        { 0.0f, 0.0f, 127 },    // every note silent: no 0 / 0
        { 0.3f, 0.0f, 127 },
        { 2.0f, 1.0f, 127 },    // above the loudest
        { -1.0f, 1.0f, 1 },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f, 127 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (midiVelocity (c.volume, c.loudest), c.velocity) << c.volume << " / " << c.loudest;
}

TEST (MidiExportFormulas, TempoAndTicks)
{
    EXPECT_EQ (midiTempoMicroseconds (120.0), 500000);
    // 60000000 / 90 = 666666.67, so the result is rounded and not cut off.
    EXPECT_EQ (midiTempoMicroseconds (90.0), 666667);
    EXPECT_EQ (midiTempoMicroseconds (0.0), 500000);     // counts as 120
    EXPECT_EQ (midiTempoMicroseconds (-5.0), 500000);
    EXPECT_EQ (midiTempoMicroseconds (5000.0), 60060);   // counts as 999
    // One beat per minute would need 60000000 us, more than the 16777215 that the three bytes of a
    // tempo event can hold.
    EXPECT_EQ (midiTempoMicroseconds (1.0), 0xffffff);   // kept within three bytes

    // Ticks are seconds * tempo / 60 * 960, here 1.5 * 2 * 960 = 2880. Negative times count as 0,
    // because a file cannot hold a tick before its start.
    EXPECT_EQ (secondsToMidiTicks (1.5, 120.0), 2880);
    EXPECT_EQ (secondsToMidiTicks (0.0, 120.0), 0);
    EXPECT_EQ (secondsToMidiTicks (-1.0, 120.0), 0);
    EXPECT_EQ (secondsToMidiTicks (1.0, 60.0), 960);
    EXPECT_EQ (secondsToMidiTicks (2.5 / 960.0, 60.0), 3); // halves away from zero, not to even
}

TEST (MidiExportFormulas, StartFile)
{
    const juce::File last ("/data/exports"), audio ("/music/take/voice.wav");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Folder and name are chosen separately. The folder is the last one used, else that of the
    // audio file, else the home folder. The name is that of the audio file with its extension
    // replaced, else "Export".
    EXPECT_EQ (getMidiExportStartFile (last, audio), juce::File ("/data/exports/voice.mid"));
    EXPECT_EQ (getMidiExportStartFile ({}, audio), juce::File ("/music/take/voice.mid"));
    EXPECT_EQ (getMidiExportStartFile (last, {}), juce::File ("/data/exports/Export.mid"));
    EXPECT_EQ (getMidiExportStartFile ({}, {}), home.getChildFile ("Export.mid"));
}

//==============================================================================
TEST (MidiExportFile, BytesOfATinyFile)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("Export.mid");
    ASSERT_TRUE (writeMidiFile (file, oneTrack ({ { 1.5f, 0.5f, 60, 0.8f } }, 120.0, 6, 8)).wasOk());

    // Delta times hold seven bits per byte, the top bit meaning that more follow: 0x96 0x40 is 22
    // * 128 + 64 = 2880, and 0x87 0x40 is 7 * 128 + 64 = 960. The track length is 7 + 8 + 5 + 5 +
    // 4 = 29. The note's 0.8 becomes velocity 127, since a lone note is also the loudest.
    const std::vector<juce::uint8> expected {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xc0,              // format 1, one track, 960 PPQ
        'M', 'T', 'r', 'k', 0, 0, 0, 29,
        0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,                            // 500000 us per quarter
        0x00, 0xff, 0x58, 0x04, 0x06, 0x03, 0x01, 0x60,                      // 6/8
        0x96, 0x40, 0x90, 60, 127,                                           // tick 2880
        0x87, 0x40, 0x80, 60, 127,                                           // 960 ticks later
        0x00, 0xff, 0x2f, 0x00,
    };
    EXPECT_EQ (readBytes (file), expected);
}

TEST (MidiExportFile, VelocitiesOfQuietLoudestAndSilentNotes)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("v.mid");

    // Writes the data, reads it back and lists the velocities in file order. The importer gives
    // them as a fraction of 127, so they are scaled up and rounded to recover the stored byte.
    auto velocities = [&file] (const MidiSequenceData& data)
    {
        EXPECT_TRUE (writeMidiFile (file, data).wasOk());
        MidiSequenceData back;
        EXPECT_TRUE (importMidiFile (file, back));
        std::vector<int> result;
        for (const auto& track : back.tracks)
            for (const auto& note : track.notes)
                result.push_back (static_cast<int> (std::lround (note.velocity * 127.0f)));
        return result;
    };

    // Loudness is relative to 0.4, the highest of the three: 0.2 / 0.4 * 127 = 63.5 gives 63, and
    // the faintest would give 0, which would end a note instead of starting one.
    EXPECT_EQ (velocities (oneTrack ({ { 0.0f, 0.5f, 60, 0.4f }, { 1.0f, 0.5f, 62, 0.2f }, { 2.0f, 0.5f, 64, 0.0001f } })),
               (std::vector<int> { 127, 63, 1 }));
    EXPECT_EQ (velocities (oneTrack ({ { 0.0f, 0.5f, 60, 0.0f }, { 1.0f, 0.5f, 62, 0.0f } })),
               (std::vector<int> { 127, 127 }));
}

TEST (MidiExportFile, AnEmptyExportIsAValidFile)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("empty.mid");
    ASSERT_TRUE (writeMidiFile (file, oneTrack ({})).wasOk());

    MidiSequenceData back;
    EXPECT_TRUE (importMidiFile (file, back));
    // The file does hold a track, but the importer leaves out tracks without notes. The tempo
    // event in it still counts.
    EXPECT_TRUE (back.tracks.empty());
    EXPECT_DOUBLE_EQ (back.tempo, 120.0);
}

TEST (MidiExportFile, OverwritesAnExistingLongerFileCompletely)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("old.mid");
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("x", 5000)));

    ASSERT_TRUE (writeMidiFile (file, oneTrack ({ { 0.0f, 1.0f, 60, 1.0f } })).wasOk());
    // The new file takes about 50 bytes. Writing over the old one in place without shortening it
    // would leave 5000.
    EXPECT_LT (file.getSize(), 100);
    EXPECT_EQ (readBytes (file)[0], 'M');
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left
}

TEST (MidiExportFile, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("kept.mid");
    ASSERT_TRUE (file.replaceWithText ("old contents"));

    {
        testsignals::ReadOnlyFolder readOnly (scratch.folder);
        // Makes sure that the folder really refuses writes. Otherwise the export could succeed and
        // the checks below would say nothing about failures.
        ASSERT_TRUE (readOnly.isReadOnly());

        const auto result = writeMidiFile (file, oneTrack ({ { 0.0f, 1.0f, 60, 1.0f } }));
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }
    EXPECT_EQ (file.loadFileAsString(), "old contents");
    // A failed write must not leave a temporary file beside the old one either.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 1);

    // A folder that does not exist fails the same way.
    EXPECT_TRUE (writeMidiFile (scratch.file ("missing").getChildFile ("a.mid"), oneTrack ({})).failed());
}

//==============================================================================
TEST (MidiExportNotes, NotesOfEveryPlacementInOrderAtTheModelTempo)
{
    ModelFixture fixture;
    fixture.model.tempo = 90.0;

    // Two clips of 100 frames, 10 ms apart: one voiced note each, louder in the second.
    for (int clipId : { 0, 1 })
    {
        auto& clip = fixture.addClip (clipId, 100);
        clip.voicedFlags.assign (100, false);
        // Voices frames 10 to 39, the same range as the note { 10, 40 }, whose end is exclusive.
        for (int i = 10; i < 40; ++i)
            clip.voicedFlags[static_cast<size_t> (i)] = true;
        clip.amplitude.assign (100, clipId == 0 ? 0.25f : 0.5f);
        clip.muteGain.assign (100, 1.0f);
        // Pitches lie between keys on purpose, to show rounding to the nearest: 60.2 becomes 60
        // and 64.7 becomes 65.
        clip.notes = { { 10, 40, clipId == 0 ? 60.2f : 64.7f } };
    }
    fixture.addPlacement (0, 0, 2.0, 3.0);
    fixture.addPlacement (1, 1, 0.0, 1.0);

    const auto data = collectMidiExportNotes (fixture.model, 6, 8);
    EXPECT_DOUBLE_EQ (data.tempo, 90.0);
    EXPECT_EQ (data.timeSignatureNumerator, 6);
    EXPECT_EQ (data.timeSignatureDenominator, 8);
    ASSERT_EQ (data.tracks.size(), 1u);
    EXPECT_TRUE (data.tracks[0].name.isEmpty());

    const auto& notes = data.tracks[0].notes;
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].noteNumber, 60); // placement 0 first, although it starts later
    // The placement starts at 2.0 s and the note at its frame 10, 0.1 s in. The length is 30
    // frames of 10 ms.
    EXPECT_NEAR (notes[0].start, 2.1f, 1.0e-5f);
    EXPECT_NEAR (notes[0].length, 0.3f, 1.0e-5f);
    // Still the clip's own level. Scaling against the louder note, 0.5, is left to the writing
    // step.
    EXPECT_FLOAT_EQ (notes[0].velocity, 0.25f);
    EXPECT_EQ (notes[1].noteNumber, 65);
    EXPECT_NEAR (notes[1].start, 0.1f, 1.0e-5f);
}

TEST (MidiExportNotes, TheDocumentsExportReportsAFailure)
{
    // Declared ahead of the document, so it is destroyed after it.
    GlobalThreadPool pool;
    DocumentCore document;
    auto clip = std::make_unique<NoteModel> (&document.editModel, 0);
    for (int i = 0; i < 100; ++i)
        clip->frameTimes.push_back ((float) i * 0.01f);
    clip->pitch.assign (100, 62.0f);
    clip->voicedFlags.assign (100, true);
    clip->amplitude.assign (100, 0.3f);
    clip->muteGain.assign (100, 1.0f);
    clip->notes = { { 20, 60, 62.0f } };
    document.editModel.noteModels[0] = std::move (clip);
    document.editModel.placements[0] = std::make_unique<ClipPlacement> (&document.editModel, 0, 0.0, 1.0, 0.0, 1.0, 1.0, "Clip 1");

    ScratchFolder scratch;
    const auto file = scratch.file ("Export.mid");
    ASSERT_TRUE (exportMidi (document, file, 4, 4));
    // A successful export stays silent, so the single window counted further down can only come
    // from the failure.
    EXPECT_EQ (document.headlessInfoWindows.count, 0);
    MidiSequenceData back;
    ASSERT_TRUE (importMidiFile (file, back));
    ASSERT_EQ (back.tracks.size(), 1u);
    ASSERT_EQ (back.tracks[0].notes.size(), 1u);
    EXPECT_EQ (back.tracks[0].notes[0].noteNumber, 62);
    // Frame 20 lies at 0.2 s. The tolerance leaves room for rounding to whole ticks, which last
    // about 0.52 ms at 120 BPM.
    EXPECT_NEAR (back.tracks[0].notes[0].start, 0.2f, 1.0e-3f);

    const auto before = readBytes (file);
    {
        testsignals::ReadOnlyFolder readOnly (scratch.folder);
        ASSERT_TRUE (readOnly.isReadOnly());
        // Asks for 3/4 where the file on disk says 4/4, so any write that got through would change
        // the bytes compared below.
        EXPECT_FALSE (exportMidi (document, file, 3, 4));
    }
    EXPECT_EQ (document.headlessInfoWindows.count, 1);
    EXPECT_EQ (document.headlessInfoWindows.title, "Error");
    EXPECT_TRUE (document.headlessInfoWindows.message.contains ("Export.mid"));
    EXPECT_EQ (readBytes (file), before);
}

TEST (MidiExportNotes, TheExportPausesPlaybackWhereItIs)
{
    // Runs once with the document's own transport and once driven by a host. The host is attached
    // only in the second round, so the checks on its requests carry weight there alone.
    for (const bool hostTrack : { false, true })
    {
        SCOPED_TRACE (hostTrack ? "host track" : "own transport");
        testsignals::RecordingHostTrack host;
        test::DocumentFixture fixture;
        auto& document = fixture.document;
        fixture.addClip (0, 0, test::makeSteadyAnalysis ({}, 400), { test::makeSine (220.0, 44100.0, 102400) });
        document.standalone = ! hostTrack;
        document.hostDrivenTransport = hostTrack;
        if (hostTrack)
            document.hostTrack = &host;

        // Puts playback at sample 30000, about 0.68 s into a source of 102400 samples, so that
        // staying in place differs from a return to the start.
        document.setSourcePlayPosition (nullptr, -1, 30000, true, false, true);
        document.playing = 1;
        document.processingActive = true;

        ScratchFolder scratch;
        ASSERT_TRUE (exportMidi (document, scratch.file ("Export.mid"), 4, 4));

        EXPECT_EQ (document.playing.load(), 0);
        EXPECT_FALSE (document.processingActive.load());
        // Render position and cursor must agree after the pause, the first in samples and the
        // second in seconds.
        EXPECT_EQ (document.renderSlots.at (0)->renderPos, 30000) << "not rewound";
        EXPECT_FLOAT_EQ (document.cursorPosition.load(), 30000.0f / 44100.0f);
        EXPECT_TRUE (host.positionRequests.empty()) << "the host is not asked to move";
        EXPECT_TRUE (host.playbackRequests.empty());
    }
}

//==============================================================================
TEST (MidiExportFile, ReadBackByMido)
{
    // Debian's own Python, which scripts/setup gives python3-mido; the search path may
    // lead to another one.
    const testsignals::PeerTools tools (juce::StringArray { "/usr/bin" });
    if (! tools.isInstalled ("python3"))
        GTEST_SKIP() << "python3 is not installed";

    ScratchFolder scratch;
    const auto file = scratch.file ("mido.mid");
    // Times are chosen to fall on whole ticks at 100 BPM. The second note ends where the third
    // begins, so a note-off and a note-on share tick 2400.
    const std::vector<MidiReferenceNote> notes {
        { 0.5f, 0.25f, 60, 1.0f }, { 1.0f, 0.5f, 64, 0.5f }, { 1.5f, 1.0f, 67, 0.25f },
    };
    ASSERT_TRUE (writeMidiFile (file, oneTrack (notes, 100.0, 3, 4)).wasOk());

    // Prints "tempo num den ppq" then "on-tick off-tick key velocity" per note.
    const juce::String script =
        "import sys, mido\n"
        "m = mido.MidiFile(sys.argv[1])\n"
        "t = m.tracks[0]\n"
        "tempo = [e.tempo for e in t if e.type == 'set_tempo'][0]\n"
        "ts = [e for e in t if e.type == 'time_signature'][0]\n"
        "print(m.type, len(m.tracks), tempo, ts.numerator, ts.denominator, m.ticks_per_beat)\n"
        "now = 0; open = {}\n"
        "for e in t:\n"
        "    now += e.time\n"
        "    if e.type == 'note_on' and e.velocity > 0: open[e.note] = (now, e.velocity)\n"
        "    elif e.type in ('note_off', 'note_on'):\n"
        "        s, v = open.pop(e.note); print(s, now, e.note, v)\n";

    // The script adds up delta times to get absolute ticks and remembers each started note by its
    // key until it ends, so lines appear in the order in which notes end.
    const auto run = tools.run ("python3", { "-c", script, file.getFullPathName() }, 60.0);
    ASSERT_TRUE (run.succeeded()) << run.errorOutput;

    const auto lines = juce::StringArray::fromLines (run.output.trim());
    // One line for the header values and one for each of the three notes.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "1 1 600000 3 4 960");
    // 100 BPM: 1600 ticks per second.
    EXPECT_EQ (lines[1], "800 1200 60 127");
    // 1.0 s * 1600 = 1600 and 0.5 s more gives 2400. The velocity is 63.5 rounded down.
    EXPECT_EQ (lines[2], "1600 2400 64 63");
    EXPECT_EQ (lines[3], "2400 4000 67 31");
}

} // namespace kaloret
