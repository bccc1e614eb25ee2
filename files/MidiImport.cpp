#include "files/MidiImport.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace kaloret
{

namespace
{
    /** A note whose note-off is missing lasts this long, seconds. */
    constexpr float defaultNoteLength = 0.25f;

    /** A tempo event must say more than this many seconds per quarter note. */
    constexpr double shortestQuarterNote = 0.1;

    /** The meta event types that carry text (text, copyright, track name, instrument, lyric,
        marker, cue point and the rest of the text range). */
    bool isTextMetaEvent (const juce::MidiMessage& message)
    {
        const auto type = message.getMetaEventType();
        return type >= 1 && type <= 15;
    }

    /** The first tempo and time signature of the file, in track order. */
    struct TimingEvents
    {
        bool tempoSeen = false;
        bool timeSignatureSeen = false;

        void read (const juce::MidiMessage& message, MidiSequenceData& data)
        {
            const auto type = message.getMetaEventType();
            const auto length = message.getMetaEventLength();
            const auto* bytes = message.getMetaEventData();

            if (type == 0x51 && ! tempoSeen && length >= 3)
            {
                tempoSeen = true;
                const auto microseconds = (static_cast<int> (bytes[0]) << 16) | (static_cast<int> (bytes[1]) << 8) | bytes[2];
                const auto seconds = microseconds / 1000000.0;
                if (seconds > shortestQuarterNote)
                    data.tempo = 60.0 / seconds;
            }
            else if (type == 0x58 && ! timeSignatureSeen && length >= 2)
            {
                timeSignatureSeen = true;
                data.timeSignatureNumerator = bytes[0];
                data.timeSignatureDenominator = 1 << (bytes[1] % 32);
            }
        }
    };
} // namespace

bool importMidiFile (const juce::File& path, MidiSequenceData& data)
{
    data.fileName = path.getFileName();
    data.path = path.getFullPathName();

    juce::FileInputStream stream (path);
    if (! stream.openedOk())
        return false;

    // A file the reader refuses still gives the tracks it read before the fault.
    juce::MidiFile file;
    const bool accepted = file.readFrom (stream, true);

    file.convertTimestampTicksToSeconds();

    TimingEvents timing;
    std::vector<MidiReferenceTrack> tracks;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* sequence = file.getTrack (t);
        MidiReferenceTrack track;
        bool named = false;

        for (int i = 0; i < sequence->getNumEvents(); ++i)
        {
            const auto* holder = sequence->getEventPointer (i);
            const auto& message = holder->message;

            if (message.isMetaEvent())
            {
                if (isTextMetaEvent (message) && ! named)
                {
                    track.name = message.getTextFromTextMetaEvent();
                    named = track.name.isNotEmpty();
                }
                timing.read (message, data);
            }
            else if (message.isNoteOn())
            {
                const auto start = static_cast<float> (message.getTimeStamp());
                auto length = defaultNoteLength;
                if (holder->noteOffObject != nullptr)
                    length = static_cast<float> (holder->noteOffObject->message.getTimeStamp()) - start;

                track.notes.push_back ({ start, length, message.getNoteNumber(),
                                         static_cast<float> (message.getVelocity()) / 127.0f });
            }
        }

        if (! track.notes.empty())
            tracks.push_back (std::move (track));
    }

    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name.isEmpty())
            tracks[i].name = "Track " + juce::String (static_cast<int> (i) + 1);

    data.tracks = std::move (tracks);
    return accepted;
}

bool isMidiFilePath (const juce::String& path)
{
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi";
}

} // namespace kaloret
