// Writes a small seed corpus for StateReaderFuzzer into the folder named on the command line:
// valid inputs for each road, so that a short run starts from real containers and records,
// the host archives of the archive tests and those the document controller stored through the
// simulated host (tests/data/ara-archives; for AraArchiveFuzzer, which reads the bytes as they
// are), and every input that once broke a reader (tests/data/state-readers), so that each run
// tries them again.

#include "engine/document/PluginStateTail.h"
#include "files/SerializationOutputStream.h"
#include "files/StoredDocumentState.h"
#include "files/TrackMapSerializer.h"
#include "files/TrackNotesStream.h"
#include "plugin/ArchivePayloadSamples.h"
#include "model/EditModel.h"
#include "support/HandBuiltDocumentState.h"
#include "support/QuietDocument.h"

#include <iostream>

namespace
{
    using namespace kaloret;

    using testsignals::QuietDocument;

    /** A clip of 24 frames with two notes, filled as a stored state holds it. */
    std::unique_ptr<NoteModel> makeClip (EditModel& owner, int clipId)
    {
        auto m = std::make_unique<NoteModel> (&owner, clipId);
        // Every vector filled in the loop gets one entry a frame, so they all have length n. The
        // two notes take 12 frames each.
        const size_t n = 24;

        for (size_t j = 0; j < n; ++j)
        {
            const auto amplitude = 0.4f + 0.01f * static_cast<float> (j);
            m->analysedAmplitude.push_back (amplitude);
            m->amplitude.push_back (amplitude);
            m->muteGain.push_back (j < 4 ? 0.0f : 1.0f);
            // j / 12 is an integer division: 0 for the first note's frames and 1 for the second's,
            // so the bin steps from 20 to 21 and the pitch from 57 to 58.
            m->fundamentalBins.push_back (20.0f + static_cast<float> (j / 12));
            m->analysedPitch.push_back (57.0f + static_cast<float> (j / 12));
            m->pitch.push_back (57.0f + static_cast<float> (j / 12));
            m->formantShift.push_back (0.0f);
            m->frameTimes.push_back (static_cast<float> (j) * 256.0f / 44100.0f);
            m->frameSteps.push_back (256);
            m->peakLevel.push_back (amplitude);
            // In each note the first ten frames are voiced and the last two are not: frames 10,
            // 11, 22 and 23, the same as in unvoicedSegments below. Those segments include their
            // last frame, whereas a note's end is the frame after it.
            m->voicedFlags.push_back (j % 12 < 10);
            m->silentFlags.push_back (false);
            m->sibilantHarmonics.push_back (j % 12 == 10 ? 3 : 0);
            m->editCounts.push_back (0);
        }

        m->unvoicedSegments = { { 10, 11 }, { 22, 23 } };
        // first.start is not set and keeps its default. The notes meet at 12 and end at 24, which
        // is n.
        Note first, second;
        first.end = 12;
        second.start = 12;
        second.end = 24;
        first.flag1 = first.flag2 = second.flag1 = second.flag2 = true;
        m->notes = { first, second };
        m->analysedNotes = m->notes;
        // These two hold n - 4 = 20 values, four fewer than the frames; noteBounds has one entry
        // for each note.
        m->boundaryStrength.assign (n - 4, 0.1f);
        m->boundaryStrengthAlt.assign (n - 4, 0.2f);
        m->noteBounds = { { 0, 2, 10, 14, 2, 10 }, { 10, 14, 22, 24, 14, 22 } };
        m->overtoneMagnitudes = { std::vector<float> (n, 0.5f) };
        m->referenceOvertoneMagnitudes = { std::vector<float> (n, 0.5f) };
        m->deriveUnstoredState (2);
        return m;
    }

    // Puts the selector byte in front of the content, so that one file carries both the choice of
    // road and its input. An existing file of that name is replaced. The archive seeds and the
    // found inputs do not go through here, as they get no selector.
    void writeSeed (const juce::File& folder, const juce::String& name, std::uint8_t selector,
                    const juce::MemoryOutputStream& content)
    {
        juce::MemoryOutputStream seed;
        seed.writeByte (static_cast<char> (selector));
        seed.write (content.getData(), content.getDataSize());
        folder.getChildFile (name).replaceWithData (seed.getData(), seed.getDataSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <corpus folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // Declared before the model, which is built on it, so that it is destroyed after the model.
    QuietDocument document;
    EditModel model (document);
    model.noteModels[0] = makeClip (model, 0);
    model.placements[0] = std::make_unique<ClipPlacement> (&model, 0, 1.0, 1.1, 0.0, 0.1, 1.0, "Clip 1");
    model.placements[1] = std::make_unique<ClipPlacement> (&model, 0, 1.05, 1.12, 0.01, 0.08, 1.0, "Clip 2");
    model.committedHarmonyRows = { { { 0.0f, 1.0f } } };

    juce::MemoryOutputStream plainBlock;
    TrackMapSerializer::write (model, plainBlock, false);

    juce::MemoryOutputStream containerBlock;
    {
        // The inner scope ends the container stream before containerBlock is used; the same
        // pattern follows wherever a container is written.
        SerializationOutputStream out (containerBlock);
        TrackMapSerializer::write (model, out, false);
    }

    juce::MemoryOutputStream record;
    writeTrackNotesToStream (*model.noteModels[0], record);

    // The selectors come to 1, 3, 5 and 6. The last seed reuses the first one's bytes under
    // another selector.
    writeSeed (folder, "block-in-container", 0 | 1, containerBlock);
    writeSeed (folder, "plain-block", 2 | 1, plainBlock);
    writeSeed (folder, "note-record", 4 | 1, record);
    writeSeed (folder, "container", 6, containerBlock);

    // Document states: the layouts of both versions, one holding the clip block above, plain
    // and in containers.
    for (const int version : { 1, 2 })
    {
        testsignals::HandBuiltDocumentState state;
        state.version = version;
        state.audioFilePath = "/takes/take.wav";
        if (version == 2)
            state.editModelBlock = plainBlock.getMemoryBlock();

        const auto bytes = state.build();
        juce::MemoryOutputStream plain, packed;
        plain.write (bytes.getData(), bytes.getSize());
        {
            SerializationOutputStream out (packed);
            out.write (bytes.getData(), bytes.getSize());
        }
        writeSeed (folder, "document-state-" + juce::String (version), 10, plain);
        writeSeed (folder, "document-state-in-container-" + juce::String (version), 8, packed);

        // The same states for a document to read, with a slot that plays the clip above.
        StoredDocumentState withSlot;
        // The hand-built bytes are read into the structure so that slots can be added and the
        // state written by its own writer. false leaves the bytes uncopied, and they outlive the
        // stream.
        juce::MemoryInputStream in (bytes, false);
        if (withSlot.read (in) != StoredDocumentState::ReadResult::read)
        {
            std::cerr << "the hand-built state does not read\n";
            return 1;
        }
        for (const auto& path : { juce::String(), juce::String ("/takes/other.wav") })
        {
            StoredDocumentState::Slot slot;
            // The id is the list's length before the push, so the ids run on; from an empty list
            // they are 0 and 1, the keys of the placements above. ownReader is set only for the
            // slot that has a path.
            slot.placementId = (int) withSlot.slots.size();
            slot.path = path;
            slot.ownReader = path.isNotEmpty();
            slot.endSample = 44100;
            withSlot.slots.push_back (slot);
        }
        withSlot.clipKeys = { { "/takes/take.wav", 0 } };

        for (const std::uint8_t plugin : { 0, 1 })
        {
            juce::MemoryOutputStream forDocument, forDocumentPacked;
            // The plug-in byte stands in front of the state and, in the packed form, outside the
            // container. With the selector that makes two bytes before the content: 12, 1 and then
            // the state for the plain plug-in seed.
            forDocument.writeByte ((char) plugin);
            withSlot.write (forDocument);
            forDocumentPacked.writeByte ((char) plugin);
            {
                SerializationOutputStream out (forDocumentPacked);
                withSlot.write (out);
            }
            const auto suffix = juce::String (version) + (plugin != 0 ? "-plugin" : "-standalone");
            writeSeed (folder, "document-read-" + suffix, 12, forDocument);
            writeSeed (folder, "document-read-in-container-" + suffix, 13, forDocumentPacked);
        }
    }

    // Plug-in state tails, plain and in containers: a row alone (a state written under ARA)
    // and rows with no, one and three tempo samples.
    for (const int samples : { -1, 0, 1, 3 })
    {
        PluginStateTail tail;
        tail.row = { 1, 1700000000000, true };
        // With -1 the loop does not run and the last argument of writePluginStateTail is false;
        // with 0 it does not run either, but the argument is true, which gives a tempo part
        // without samples.
        for (int k = 0; k < samples; ++k)
            tail.tempo.samples.push_back ({ 4.0 * k, 8.0 * k, 90.0 + 30.0 * k, 3 + k, 4, k == 0 });
        // Only the tail with three samples counts as recorded. Its samples are 0, 0, 90, 3, 4,
        // true; then 4, 8, 120, 4, 4, false; then 8, 16, 150, 5, 4, false.
        tail.tempo.recorded = samples > 1;

        juce::MemoryOutputStream plain, packed;
        writePluginStateTail (tail, plain, samples >= 0);
        {
            SerializationOutputStream out (packed);
            out.write (plain.getData(), plain.getDataSize());
        }
        const auto name = samples < 0 ? juce::String ("row-only") : juce::String (samples) + "-tempo-samples";
        writeSeed (folder, "plugin-state-tail-" + name, 14, plain);
        writeSeed (folder, "plugin-state-tail-in-container-" + name, 15, packed);
    }

    {
        const auto writeArchive = [&folder] (const juce::String& name, const juce::MemoryBlock& archive)
        {
            folder.getChildFile ("ara-archive-" + name).replaceWithData (archive.getData(), archive.getSize());
        };
        juce::MemoryOutputStream sample, empty;
        testsignals::makeSamplePayload().write (sample);
        ARAArchivePayload().write (empty);
        writeArchive ("sample", sample.getMemoryBlock());
        writeArchive ("empty", empty.getMemoryBlock());
        writeArchive ("version-1", testsignals::makeVersionOneArchive (testsignals::makeArchivedAnalysis (24, "source")));

        // Archives the document controller stored through the simulated host.
        for (const auto& stored : juce::File (KALORET_ARA_ARCHIVES_DIR).findChildFiles (juce::File::findFiles, false, "*.bin"))
        {
            juce::MemoryBlock bytes;
            // An unreadable archive ends the run with 1, so a corpus lacking it is not taken for
            // complete.
            if (! stored.loadFileAsData (bytes))
            {
                std::cerr << "could not read " << stored.getFullPathName() << "\n";
                return 1;
            }
            writeArchive ("stored-" + stored.getFileNameWithoutExtension(), bytes);
        }
    }

    // Copied byte for byte, with no selector added. A copy that fails ends the run with 1; a
    // folder without files simply adds none.
    for (const auto& found : juce::File (KALORET_FOUND_INPUTS_DIR).findChildFiles (juce::File::findFiles, false))
        if (! found.copyFileTo (folder.getChildFile ("found-" + found.getFileName())))
        {
            std::cerr << "could not copy " << found.getFullPathName() << "\n";
            return 1;
        }

    return 0;
}
