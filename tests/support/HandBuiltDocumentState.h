#pragma once

// A document state written field by field, without the program's writer, so that tests can
// give it any version, any count (also counts that lie about what follows) and cut it short.
// Header only: the fuzz seeds use it too.

#include <juce_core/juce_core.h>

#include <functional>

namespace kaloret::testsignals
{

/** What a hand-built state holds. Each list writes its count as given and then as many
    elements as it really has, so a count larger than its elements is a lie the reader must
    catch. */
struct HandBuiltDocumentState
{
    int version = 2;
    juce::String documentId = "0123456789abcdef0123456789abcdef";
    double sampleRate = 48000.0;
    juce::String audioFilePath;

    int slotCount = 0, nameCount = 0, keyCount = 0, regionIdCount = 0;
    int processingCount = 0;
    /** The edit-model block as it stands; empty writes the block of an empty model. */
    juce::MemoryBlock editModelBlock;
    int scaleCandidateCount = 0, midiTrackCount = 0;
    bool noSibilantsPitchShifting = true;
    int voiceCount = 1;
    juce::String transferDirectory = "/music/transfer";

    /** The bytes, in the layout of the version. */
    juce::MemoryBlock build() const
    {
        juce::MemoryOutputStream out;
        out.writeInt (version);
        out.writeString (documentId);
        out.writeDouble (sampleRate);
        out.writeString (audioFilePath);

        out.writeInt (slotCount);
        out.writeInt (nameCount);
        out.writeInt (keyCount);
        out.writeInt (regionIdCount);

        out.writeInt (processingCount);

        if (editModelBlock.getSize() > 0)
        {
            out.write (editModelBlock.getData(), editModelBlock.getSize());
        }
        else
        {
            out.writeInt (0);          // clips
            out.writeInt (0);          // placements
            out.writeInt (0);
            out.writeInt (0);          // harmony rows
            out.writeDouble (98.0);    // tempo
            out.writeFloat (442.0f);   // reference
        }

        out.writeDouble (500.0);
        out.writeDouble (400.0);
        out.writeDouble (300.0);
        out.writeInt (-120);
        out.writeInt (-40);
        out.writeBool (false);
        out.writeBool (true);

        // The side-bar block.
        out.writeBool (true);
        out.writeBool (false);
        out.writeString ("3/4");
        out.writeString ("98.00");
        out.writeInt (3);
        out.writeBool (false);
        out.writeString ("442");
        out.writeInt (5);
        out.writeInt (4);
        out.writeInt (3);
        out.writeInt (2);
        out.writeInt (scaleCandidateCount);
        out.writeInt (1);
        for (const float value : { 1.0f, -1.0f, 80.0f, 10.0f })
            out.writeFloat (value);
        if (version >= 2)
            out.writeBool (noSibilantsPitchShifting);
        out.writeString ("reference.mid");
        out.writeDouble (100.0);
        out.writeInt (6);
        out.writeInt (8);
        out.writeInt (midiTrackCount);
        out.writeInt (0);
        out.writeBool (true);
        out.writeDouble (-2.0);
        if (version >= 2)
        {
            out.writeInt (3);
            out.writeInt (2);
        }

        out.writeBool (true);      // cycle
        out.writeBool (false);     // link playback
        out.writeBool (false);     // pitch-track view
        out.writeDouble (0.75);    // volume

        out.writeInt (voiceCount);
        if (voiceCount > 0)
        {
            for (const float value : { 60.0f, -30.0f, 4.0f, -2.0f, 1.5f })
                out.writeFloat (value);
            out.writeBool (true);
            out.writeBool (false);
        }

        out.writeInt (7);          // last clip id
        out.writeInt (1);          // voice queue length
        out.writeBool (false);

        if (version >= 2)
            out.writeString (transferDirectory);

        return out.getMemoryBlock();
    }
};

} // namespace kaloret::testsignals
