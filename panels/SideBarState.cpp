/*
 * Saves the side bar's settings as one binary block and restores them. The fields carry no tags,
 * so the reader must take them in exactly the order and width in which the writer puts them, and
 * the version comes from the caller. BlockReader remembers the first failed read, which lets
 * readFromStream fetch a group of fields, test once for damage and then apply the group to the
 * controls. Whatever was restored, the scale, tempo and MIDI reference updates run at the end, and
 * the result tells whether the block was complete.
 */
#include "panels/SideBar.h"

#include "model/StreamReading.h"
#include "view/MainComponent.h"

#include <cstring>

namespace kaloret
{

namespace
{

/** Reads the block's primitives and remembers when the stream ended before one of them. */
class BlockReader
{
public:
    // Keeps a reference, so the stream must outlive the reader.
    explicit BlockReader (juce::InputStream& inputToUse) : input (inputToUse) {}

    bool isDamaged() const noexcept   { return damaged; }

    bool readBool()
    {
        // The zero start value never counts as data: a failed read gives false through the first
        // operand.
        char byte = 0;
        return read (&byte, 1) && byte != 0;
    }

    int readInt()
    {
        // Little-endian matches OutputStream::writeInt on every platform. A partly filled buffer
        // is discarded and 0 returned.
        char bytes[4] = {};
        return read (bytes, 4) ? (int) juce::ByteOrder::littleEndianInt (bytes) : 0;
    }

    float readFloat()
    {
        char bytes[4] = {};
        if (! read (bytes, 4))
            return 0.0f;
        // The bits are assembled as an integer first and then copied, which gives the right float
        // on either byte order without aliasing trouble.
        const auto bits = juce::ByteOrder::littleEndianInt (bytes);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    double readDouble()
    {
        char bytes[8] = {};
        if (! read (bytes, 8))
            return 0.0;
        const auto bits = juce::ByteOrder::littleEndianInt64 (bytes);
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    /** UTF-8 up to its zero byte; a text the stream ends inside is damaged. */
    juce::String readString()
    {
        juce::MemoryOutputStream bytes;
        for (;;)
        {
            // Read byte by byte through read(), since InputStream::readString would take the end
            // of the stream for the terminator and hide the damage.
            char c = 0;
            if (! read (&c, 1))
                return {};
            if (c == 0)
                break;
            bytes.writeByte (c);
        }
        return bytes.toUTF8();
    }

    /** A count that its elements of at least minElementBytes each can fit in the bytes left. */
    int readCount (std::int64_t minElementBytes)
    {
        // Checked before the first element is read, so a corrupt count marks the block damaged
        // instead of driving a huge loop. With 24 bytes left and 12 per element, at most 2 can
        // fit.
        const int count = readInt();
        if (! damaged && ! isCountPossible (input, count, minElementBytes))
            damaged = true;
        return damaged ? 0 : count;
    }

private:
    // Damage is sticky: after the first failure the stream is not touched again, and the callers
    // return false, zero or empty text.
    bool read (void* dest, size_t size)
    {
        if (! damaged && ! readExactly (input, dest, size))
            damaged = true;
        return ! damaged;
    }

    juce::InputStream& input;
    bool damaged = false;
};

// Smallest stored sizes: a candidate (int, int, float), a track (empty name, note count) and
// a note (float, float, int, float).
constexpr std::int64_t candidateBytes = 12, trackBytes = 5, noteBytes = 16;

} // namespace

//==============================================================================
void SideBar::writeToStream (juce::OutputStream& stream)
{
    // One flag stands for a pair of toggles: false makes the reader switch on timeToggle. The
    // chromatic flag further down works the same way with scaleToggle.
    stream.writeBool (beatsToggle.getToggleState());
    stream.writeBool (useHostTempoToggle.getToggleState());
    stream.writeString (beatField.getText());
    stream.writeString (tempoField.getText());
    stream.writeInt (gridBox.getSelectedId());
    stream.writeBool (chromaticToggle.getToggleState());
    stream.writeString (referenceField.getText());
    stream.writeInt (keyBox.getSelectedId());
    stream.writeInt (scaleBox.getSelectedId());
    stream.writeInt (detectedKeyIndex);
    stream.writeInt (detectedScaleIndex);
    // The count goes ahead of its elements so the reader can check it against the bytes left.
    stream.writeInt ((int) detectedScales.size());
    for (const auto& candidate : detectedScales)
    {
        stream.writeInt (candidate.keyCode);
        stream.writeInt (candidate.scaleIndex);
        stream.writeFloat (candidate.score);
    }
    stream.writeInt (doubleClickSnapBox.getSelectedId());
    // No count is written here. The reader expects mainVoiceCount floats, so a change in the
    // number of sliders shifts every field after them.
    for (const auto& slider : mainVoiceSliders)
        stream.writeFloat ((float) slider.getValue());
    // Read back from version 2 on, like the time offset at the end; a block written here must
    // therefore be read with version 2 or higher.
    stream.writeBool (noSibilantsToggle.getToggleState());

    // The notes themselves are stored, not just the file name, so restoring does not open the MIDI
    // file.
    stream.writeString (midiReference.fileName);
    stream.writeDouble (midiReference.tempo);
    stream.writeInt (midiReference.timeSignatureNumerator);
    stream.writeInt (midiReference.timeSignatureDenominator);
    stream.writeInt ((int) midiReference.tracks.size());
    for (const auto& track : midiReference.tracks)
    {
        stream.writeString (track.name);
        stream.writeInt ((int) track.notes.size());
        for (const auto& note : track.notes)
        {
            stream.writeFloat (note.start);
            stream.writeFloat (note.length);
            stream.writeInt (note.noteNumber);
            stream.writeFloat (note.velocity);
        }
    }
    stream.writeInt (midiTrackBox.getSelectedId());
    stream.writeBool (showMidiReferenceToggle.getToggleState());
    stream.writeDouble (transposeSlider.getValue());
    stream.writeInt (timeOffsetBar);
    stream.writeInt (timeOffsetBeat);
}

// Returns false if the block ended early. Groups applied before that point stay applied; the
// remaining controls keep their values.
bool SideBar::readFromStream (juce::InputStream& stream, int version)
{
    BlockReader in (stream);
    const bool fromVersion2 = version >= 2;

    // Each group of rows is applied once all of it has arrived; a block that ends early
    // stops at the first row it lacks.
    const auto readBlock = [&] {
        const bool beats = in.readBool();
        if (in.isDamaged())
            return;
        (beats ? beatsToggle : timeToggle).setToggleState (true, juce::sendNotification);

        const bool useHost = in.readBool();
        if (in.isDamaged())
            return;
        useHostTempoToggle.setToggleState (useHost, juce::sendNotification);

        // All five fields are fetched before one is applied, so a stream ending within the
        // reference text leaves the beat and tempo fields untouched too.
        const auto beat = in.readString();
        const auto tempo = in.readString();
        const int grid = in.readInt();
        const bool chromatic = in.readBool();
        const auto reference = in.readString();
        if (in.isDamaged())
            return;
        beatField.setText (beat, juce::dontSendNotification);
        tempoField.setText (tempo, juce::dontSendNotification);
        gridBox.setSelectedId (grid, juce::dontSendNotification);
        (chromatic ? chromaticToggle : scaleToggle).setToggleState (true, juce::dontSendNotification);
        // setText is silent, so the new frequency has to be applied by hand, and an unchanged text
        // skips that work.
        if (reference != referenceField.getText())
        {
            referenceField.setText (reference, juce::dontSendNotification);
            applyReferenceFrequency (true);
        }

        const int key = in.readInt();
        const int scale = in.readInt();
        const int bestKey = in.readInt();
        const int bestScale = in.readInt();
        if (in.isDamaged())
            return;
        // The ids change at once and just the listeners are called later, so applyScale at the end
        // already works with them.
        keyBox.setSelectedId (key, juce::sendNotificationAsync);
        scaleBox.setSelectedId (scale, juce::sendNotificationAsync);
        detectedKeyIndex = bestKey;
        detectedScaleIndex = bestScale;

        const int candidateCount = in.readCount (candidateBytes);
        std::vector<ScaleCandidate> candidates;
        for (int i = 0; i < candidateCount && ! in.isDamaged(); ++i)
        {
            // The three fields are read before the name test, so a dropped candidate still leaves
            // the stream at the start of the next one.
            ScaleCandidate candidate;
            candidate.keyCode = in.readInt();
            candidate.scaleIndex = in.readInt();
            candidate.score = in.readFloat();
            // A key or scale outside the name tables could never be listed or chosen.
            if (DetectedScalesChooserComponent::nameOf (candidate, false).isNotEmpty())
                candidates.push_back (candidate);
        }
        if (in.isDamaged())
            return;
        detectedScales = std::move (candidates);
        if (! detectedScales.empty())
            showDetectedScalesButton.setEnabled (true);

        const int doubleClickSnap = in.readInt();
        std::array<float, mainVoiceCount> voice {};
        for (auto& value : voice)
            value = in.readFloat();
        // For version 1 the && stops before readBool, so no byte is consumed and the setting is
        // off.
        const bool noSibilants = fromVersion2 && in.readBool();
        if (in.isDamaged())
            return;
        doubleClickSnapBox.setSelectedId (doubleClickSnap, juce::dontSendNotification);
        for (size_t i = 0; i < voice.size(); ++i)
        {
            mainVoiceSliders[i].setValue (voice[i], juce::dontSendNotification);
            // Read back from the slider, because setValue fits the stored number into the slider's
            // range. The silent setValue also means writeMainVoiceValue must be called explicitly.
            lastMainVoiceValues[i] = (float) mainVoiceSliders[i].getValue();
            writeMainVoiceValue ((int) i);
        }
        noSibilantsToggle.setToggleState (noSibilants, juce::dontSendNotification);
        document.sibilantDefault = noSibilants;

        // Built in a local object, so a block that ends among the notes leaves the current
        // midiReference whole.
        MidiSequenceData loaded;
        loaded.fileName = in.readString();
        loaded.tempo = in.readDouble();
        loaded.timeSignatureNumerator = in.readInt();
        loaded.timeSignatureDenominator = in.readInt();
        // An empty track takes 1 byte for the name's terminator and 4 for its note count, so 3
        // tracks need at least 15 bytes.
        const int trackCount = in.readCount (trackBytes);
        for (int t = 0; t < trackCount && ! in.isDamaged(); ++t)
        {
            MidiReferenceTrack track;
            track.name = in.readString();
            const int noteCount = in.readCount (noteBytes);
            for (int n = 0; n < noteCount && ! in.isDamaged(); ++n)
            {
                MidiReferenceNote note;
                note.start = in.readFloat();
                note.length = in.readFloat();
                note.noteNumber = in.readInt();
                note.velocity = in.readFloat();
                track.notes.push_back (note);
            }
            loaded.tracks.push_back (std::move (track));
        }
        if (in.isDamaged())
            return;
        midiReference = std::move (loaded);
        midiTrackBox.clear (juce::sendNotificationAsync);
        // Ids are the track index plus 1, as 0 means no selection. Unnamed tracks are left out but
        // keep their number: "Lead", "", "Bass" get the ids 1 and 3.
        for (size_t i = 0; i < midiReference.tracks.size(); ++i)
            if (midiReference.tracks[i].name.isNotEmpty())
                midiTrackBox.addItem (midiReference.tracks[i].name, (int) i + 1);

        const int trackId = in.readInt();
        const bool showReference = in.readBool();
        const double transpose = in.readDouble();
        if (in.isDamaged())
            return;
        midiTrackBox.setSelectedId (trackId, juce::dontSendNotification);
        showMidiReferenceToggle.setToggleState (showReference, juce::dontSendNotification);
        transposeSlider.setValue (transpose, juce::dontSendNotification);

        // A version 1 block ends with the transpose value, so reading on would wrongly mark it
        // damaged.
        if (fromVersion2)
        {
            const int bar = in.readInt();
            const int beatInBar = in.readInt();
            if (! in.isDamaged())
                setTimeOffsetText (bar, beatInBar);
        }
    };

    // An early return in the lambda skips the remaining groups but not the updates below.
    readBlock();

    // Restoring does not notify the host, but does store to the project. It must follow readBlock:
    // the snap list keeps the restored snap choice only if the scale toggle or MIDI reference it
    // depends on is already in place.
    applyScale (false, true);
    applyTempoSettings (false, true);
    updateMidiReferenceControls();
    return ! in.isDamaged();
}

} // namespace kaloret
