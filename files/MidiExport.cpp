/*
 * Turns the notes of the edited model into a MIDI file in two steps. collectMidiExportNotes
 * gathers times in seconds and raw volumes, and writeMidiFile converts them to ticks and
 * velocities, then writes through a FileReplacement. exportMidi joins the two for a document and
 * reports a failure to the user. The small conversion functions come first and turn broken numbers
 * into values the file can hold.
 */
#include "files/MidiExport.h"

#include "engine/document/DocumentCore.h"
#include "files/FileReplacement.h"
#include "model/AraNotes.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/TimeGrid.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaloret
{

namespace
{
    constexpr int midiFileStreamBuffer = 16384;
    constexpr int largestTempoValue = 0xffffff;
} // namespace

int midiVelocity (float volume, float loudest)
{
    // The negated comparison also catches NaN, which would pass a plain test for <= 0.
    if (! (loudest > 0.0f) || ! std::isfinite (loudest))
        return 127;

    // Rounds down: volume 0.25 against a loudest of 0.5 gives 63.5, so 63. A volume of 0 is raised
    // to 1 below.
    const auto velocity = std::floor (volume / loudest * 127.0f);
    if (! std::isfinite (velocity) || velocity >= 127.0f)
        return 127;

    return std::max (1, static_cast<int> (velocity));
}

int midiTempoMicroseconds (double tempo)
{
    // A tempo of 120, if limitTempo leaves it as it is, gives 60 / 120 * 1000000 = 500000.
    const auto microseconds = std::lround (60.0 / TimeGrid::limitTempo (tempo) * 1000000.0);
    return static_cast<int> (std::clamp<long> (microseconds, 1, largestTempoValue));
}

std::int64_t secondsToMidiTicks (double seconds, double tempo)
{
    // Half a second at tempo 120 gives 0.5 * 120 * 960 / 60 = 960 ticks, one quarter note.
    const auto ticks = std::round (seconds * TimeGrid::limitTempo (tempo) * midiExportTicksPerQuarter / 60.0);

    // The file's track stores ticks as int; far-off or broken times land at the ends.
    if (! (ticks > 0.0))
        return 0;
    return static_cast<std::int64_t> (std::min (ticks, static_cast<double> (std::numeric_limits<int>::max())));
}

MidiSequenceData collectMidiExportNotes (const EditModel& model, int beatsPerBar, int beatUnit)
{
    MidiSequenceData data;
    data.tempo = model.tempo;
    data.timeSignatureNumerator = beatsPerBar;
    data.timeSignatureDenominator = beatUnit;

    auto& track = data.tracks.emplace_back();

    for (const auto& [placementId, placement] : model.placements)
    {
        const auto clip = model.noteModels.find (placement->clipId);
        if (clip == model.noteModels.end() || clip->second == nullptr)
            continue;

        // The volume is passed on unscaled, since the loudest note is known only after all
        // placements were collected; writeMidiFile does the scaling.
        for (const auto& record : buildAraNotes (*clip->second, placement.get(), model.referenceFrequency))
            track.notes.push_back ({ record.start, record.end - record.start, record.pitchNumber, record.volume });
    }

    return data;
}

juce::Result writeMidiFile (const juce::File& path, const MidiSequenceData& data)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::tempoMetaEvent (midiTempoMicroseconds (data.tempo)), 0.0);
    sequence.addEvent (juce::MidiMessage::timeSignatureMetaEvent (data.timeSignatureNumerator,
                                                                  data.timeSignatureDenominator), 0.0);

    // The loudest note is sought across all tracks before any event is made, so velocities keep
    // their proportions between tracks.
    float loudest = 0.0f;
    for (const auto& track : data.tracks)
        for (const auto& note : track.notes)
            loudest = std::max (loudest, note.velocity);

    for (const auto& track : data.tracks)
    {
        for (const auto& note : track.notes)
        {
            const auto key = note.noteNumber & 0x7f;
            const auto velocity = static_cast<juce::uint8> (midiVelocity (note.velocity, loudest));
            const auto onTick = secondsToMidiTicks (note.start, data.tempo);
            // The end is converted as a time of its own instead of adding a rounded length, so a
            // note ending at 0.5 s and one starting there share tick 960 at tempo 120. The maximum
            // keeps the note-off from coming before its note-on.
            const auto offTick = std::max (onTick, secondsToMidiTicks (static_cast<double> (note.start) + note.length, data.tempo));

            sequence.addEvent (juce::MidiMessage::noteOn (1, key, velocity), static_cast<double> (onTick));
            sequence.addEvent (juce::MidiMessage::noteOff (1, key, velocity), static_cast<double> (offTick));
        }
    }

    // Pairs each note-on with its note-off; where a key starts again while still sounding, JUCE
    // inserts a note-off before the second note-on.
    sequence.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (midiExportTicksPerQuarter);
    file.addTrack (sequence);

    // The inner block deletes the stream before replaceTarget, which would otherwise find it not
    // closed and fail. A null stream needs no handling, as openStream has already recorded the
    // reason, and a reason from the stream itself takes precedence over the text given here.
    FileReplacement replacement (path);
    {
        auto stream = replacement.openStream (midiFileStreamBuffer);
        if (stream != nullptr && ! file.writeTo (*stream, 1))
            replacement.fail ("The MIDI data could not be written.");
    }

    return replacement.replaceTarget();
}

juce::File getMidiExportStartFile (const juce::File& lastExportFolder, const juce::File& mainAudioFile)
{
    // With main audio "song.wav" the name is "song.mid", even in a last export folder elsewhere.
    // The home folder is reached only when both arguments are empty.
    const bool hasAudio = mainAudioFile != juce::File();
    auto folder = lastExportFolder;
    if (folder == juce::File() && hasAudio)
        folder = mainAudioFile.getParentDirectory();

    if (folder == juce::File())
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Export.mid");

    return folder.getChildFile (hasAudio ? mainAudioFile.withFileExtension ("mid").getFileName() : juce::String ("Export.mid"));
}

bool exportMidi (DocumentCore& document, const juce::File& path, int beatsPerBar, int beatUnit)
{
    // Pauses: the position stays where it is.
    document.setHostPlaying (false);

    const auto result = writeMidiFile (path, collectMidiExportNotes (document.editModel, beatsPerBar, beatUnit));
    if (result.failed())
        document.infoWindows->showInfoWindow ("Error", FileReplacement::describeFailure (path, result.getErrorMessage()), 0);

    return result.wasOk();
}

} // namespace kaloret
