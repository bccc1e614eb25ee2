/*
 * Checks the side bar's binary state block byte for byte. setGoldenState fills a bar with known
 * values, write serialises it, and the result must equal goldenHex. The other direction goes
 * through Reader, which gives a new bar the slider ranges and menu items the block needs, feeds it
 * bytes and keeps the number left over. The read tests start from goldenBytes and shorten, rebuild
 * or overwrite it, so their offsets hold only while the golden block keeps its layout.
 */
#include "ControlBarTestSupport.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace controlbartest;

/** The golden block: 2 candidates and one MIDI track of 2 notes, written at version 2. */
const char* const goldenHex = "0100332f340039362e3530000200000000343432000500000003000000070000"
                              "00010000000200000000000000000000000000003f6900000001000000000080"
                              "3e020000000000c0bf0000004000008c420000f0c1017265662e6d6964000000"
                              "0000000059400300000004000000010000004c65616400020000000000003f00"
                              "00803f3c0000000000403f000000400000003f3e0000000000803f0100000001"
                              "00000000000000c00300000002000000";
/** Where row 19 and row 29 start in it. */
constexpr size_t row19Offset = 85, row29Offset = 168;

juce::MemoryBlock goldenBytes()
{
    juce::MemoryBlock block;
    block.loadFromHexString (goldenHex);
    return block;
}

/** The version 1 form of the golden block: no row 19, no rows 29 and 30. */
juce::MemoryBlock versionOneBytes()
{
    // Takes bytes 0 to 84, skips the one byte of row 19 at 85, then appends bytes 86 to 167. The
    // golden block of 176 bytes shrinks to 167: one byte less for row 19 and eight less for the
    // two 32-bit time offsets at its end.
    const auto golden = goldenBytes();
    juce::MemoryBlock block (golden.getData(), row19Offset);
    block.append (static_cast<const char*> (golden.getData()) + row19Offset + 1, row29Offset - row19Offset - 1);
    return block;
}

// Selects an id, adding an item for it first if the box has none, because a combo box without a
// matching item reports 0 as its selected id.
void ensureItem (juce::ComboBox& box, int id)
{
    if (box.indexOfItemId (id) < 0)
        box.addItem ("item " + juce::String (id), id);
    box.setSelectedId (id, juce::dontSendNotification);
}

/** Sets every field the golden block holds. */
void setGoldenState (SideBar& bar)
{
    bar.beatsToggle.setToggleState (true, juce::dontSendNotification);
    bar.useHostTempoToggle.setToggleState (false, juce::dontSendNotification);
    bar.beatField.setText ("3/4", juce::dontSendNotification);
    bar.tempoField.setText ("96.50", juce::dontSendNotification);
    bar.gridBox.setSelectedId (2, juce::dontSendNotification);
    bar.scaleToggle.setToggleState (true, juce::dontSendNotification);
    bar.referenceField.setText ("442", juce::dontSendNotification);
    ensureItem (bar.keyBox, 5);
    ensureItem (bar.scaleBox, 3);
    bar.detectedKeyIndex = 7;
    bar.detectedScaleIndex = 1;
    bar.detectedScales = { { 0, 0, 0.5f }, { 105, 1, 0.25f } };
    ensureItem (bar.doubleClickSnapBox, 2);
    const float voice[] = { -1.5f, 2.0f, 70.0f, -30.0f };
    for (size_t i = 0; i < bar.mainVoiceSliders.size(); ++i)
    {
        // The range comes first, since a slider clamps a value to the range it has at that moment.
        bar.mainVoiceSliders[i].setRange (-200.0, 200.0);
        bar.mainVoiceSliders[i].setValue (voice[i], juce::dontSendNotification);
    }
    bar.noSibilantsToggle.setToggleState (true, juce::dontSendNotification);
    bar.midiReference.fileName = "ref.mid";
    // The path is set although the block has no place for it; after a read it is expected to be
    // empty.
    bar.midiReference.path = "/somewhere/ref.mid";
    bar.midiReference.tempo = 100.0;
    bar.midiReference.timeSignatureNumerator = 3;
    bar.midiReference.timeSignatureDenominator = 4;
    bar.midiReference.tracks = { { "Lead", { { 0.5f, 1.0f, 60, 0.75f }, { 2.0f, 0.5f, 62, 1.0f } } } };
    ensureItem (bar.midiTrackBox, 1);
    bar.showMidiReferenceToggle.setToggleState (true, juce::dontSendNotification);
    bar.transposeSlider.setRange (-24.0, 24.0);
    bar.transposeSlider.setValue (-2.0, juce::dontSendNotification);
    bar.timeOffsetBar = 3;
    bar.timeOffsetBeat = 2;
}

juce::MemoryBlock write (SideBar& bar)
{
    juce::MemoryOutputStream out;
    bar.writeToStream (out);
    return out.getMemoryBlock();
}

/** A side bar whose sliders take the golden block's values. */
struct Reader
{
    Reader()
    {
        for (auto& slider : bar().mainVoiceSliders)
            slider.setRange (-200.0, 200.0);
        bar().transposeSlider.setRange (-24.0, 24.0);
        for (int id : { 2, 5 })
            ensureItem (bar().keyBox, id);
        ensureItem (bar().scaleBox, 3);
        ensureItem (bar().doubleClickSnapBox, 2);
    }

    SideBar& bar()   { return shown.document->sideBar; }

    bool read (const juce::MemoryBlock& bytes, int version)
    {
        // The stream reads straight from bytes without copying them, which works because it is
        // gone before this method returns.
        juce::MemoryInputStream in (bytes, false);
        const bool ok = bar().readFromStream (in, version);
        bytesLeft = in.getNumBytesRemaining();
        return ok;
    }

    ShownDocument shown;
    juce::int64 bytesLeft = 0;
};

//==============================================================================
TEST (SideBarState, TheBlockIsWrittenRowByRow)
{
    ShownDocument shown;
    setGoldenState (shown.document->sideBar);
    const auto written = write (shown.document->sideBar);
    EXPECT_EQ (juce::String::toHexString (written.getData(), (int) written.getSize(), 0), juce::String (goldenHex));
}

TEST (SideBarState, AVersionTwoBlockComesBackWhole)
{
    Reader reader;
    ASSERT_TRUE (reader.read (goldenBytes(), 2));
    EXPECT_EQ (reader.bytesLeft, 0);

    auto& bar = reader.bar();
    // Writing the bar again covers the stored fields at once. The checks below add what the bytes
    // alone don't show, such as an enabled button, menu texts and the document's own sibilant
    // flag.
    EXPECT_EQ (write (bar), goldenBytes());
    EXPECT_TRUE (bar.scaleToggle.getToggleState());
    EXPECT_EQ (bar.referenceField.getText(), "442");
    EXPECT_EQ (bar.detectedScales.size(), 2u);
    EXPECT_TRUE (bar.showDetectedScalesButton.isEnabled());
    EXPECT_EQ (bar.lastMainVoiceValues[2], 70.0f);
    EXPECT_EQ (bar.lastMainVoiceValues[3], -30.0f);
    EXPECT_TRUE (bar.noSibilantsToggle.getToggleState());
    EXPECT_TRUE (reader.shown.document->sibilantDefault.load());
    EXPECT_EQ (bar.midiReference.tracks.size(), 1u);
    EXPECT_EQ (bar.midiReference.tracks[0].notes.size(), 2u);
    EXPECT_TRUE (bar.midiReference.path.isEmpty());
    EXPECT_EQ (bar.midiTrackBox.getNumItems(), 1);
    EXPECT_EQ (bar.midiTrackBox.getItemText (0), "Lead");
    EXPECT_EQ (bar.timeOffsetBar, 3);
    EXPECT_EQ (bar.timeOffsetBeat, 2);
}

TEST (SideBarState, AVersionOneBlockEndsAfterTheTransposeRow)
{
    Reader reader;
    auto bytes = versionOneBytes();
    const juce::uint32 next = 0x12345678;
    // Four foreign bytes stand behind the block. A version 1 read must stop before them, so
    // exactly 4 are left; reading the time offset rows as well would eat into them.
    bytes.append (&next, sizeof (next));
    // Starts switched on, so the check below proves that a block without row 19 switches it off
    // instead of leaving it as it was.
    reader.bar().noSibilantsToggle.setToggleState (true, juce::dontSendNotification);

    ASSERT_TRUE (reader.read (bytes, 1));
    EXPECT_EQ (reader.bytesLeft, 4);
    EXPECT_FALSE (reader.bar().noSibilantsToggle.getToggleState());
    EXPECT_FALSE (reader.shown.document->sibilantDefault.load());
    EXPECT_EQ (reader.bar().timeOffsetField.getText(), "1.1");
    EXPECT_EQ (reader.bar().transposeSlider.getValue(), -2.0);
}

TEST (SideBarState, ABlockThatEndsEarlyIsDamaged)
{
    const auto golden = goldenBytes();
    Reader reader;
    // Tries every cut from 0 to 175 bytes on the same reader, so the last read also shows that
    // failed ones don't keep the bar from taking a whole block.
    for (size_t length = 0; length < golden.getSize(); ++length)
    {
        juce::MemoryBlock prefix (golden.getData(), length);
        EXPECT_FALSE (reader.read (prefix, 2)) << length;
    }
    EXPECT_TRUE (reader.read (golden, 2));
}

TEST (SideBarState, CountsBeyondTheBytesLeftAreRefused)
{
    struct Case
    {
        const char* what;
        size_t offset;
    };
    // The candidate count, the track count and the note count.
    const Case cases[] = { { "candidates", 37 }, { "tracks", 110 }, { "notes", 119 } };

    for (const auto& c : cases)
    {
        for (const juce::int32 count : { 0x7fffffff, -1, 3 })
        {
            SCOPED_TRACE (juce::String (c.what) + " " + juce::String (count));
            auto bytes = goldenBytes();
            // Overwrites the 32-bit count in place. At 37, for example, the golden block holds 2
            // candidates of 12 bytes each; a count of 3 makes the read take the next 12 bytes,
            // which belong to later rows, as a third.
            std::memcpy (static_cast<char*> (bytes.getData()) + c.offset, &count, sizeof (count));

            Reader reader;
            reader.bar().midiReference.fileName = "kept.mid";
            EXPECT_FALSE (reader.read (bytes, 2));
            // A count the bytes cannot hold stops the read before the MIDI reference changes;
            // a possible but wrong one runs into the block's end further on.
            if (count != 3)
                EXPECT_EQ (reader.bar().midiReference.fileName, "kept.mid");
        }
    }
}

TEST (SideBarState, TheStandaloneNeverStoresUseHostTempo)
{
    Reader reader;
    auto bytes = goldenBytes();
    // Byte 1 is the host tempo switch, right after the beats switch at byte 0; the golden block
    // has it off.
    static_cast<char*> (bytes.getData())[1] = 1;
    ASSERT_TRUE (reader.read (bytes, 2));
    EXPECT_FALSE (reader.shown.settings.properties->containsKey ("UseHostTempo"));
}

} // namespace
} // namespace kaloret
