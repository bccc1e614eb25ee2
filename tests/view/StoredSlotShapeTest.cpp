/*
 * Writes projects whose stored analysis shape has been altered and checks whether they open. A
 * real document's state is serialized, read back into a StoredDocumentState, changed in its one
 * slot and written to a file. A second document then loads that file. A good shape must arrive
 * unchanged without a prompt, and a bad one must raise a single damage prompt and leave the
 * document empty.
 */
#include "DocumentStateSupport.h"

#include "files/SerializationOutputStream.h"

#include <gtest/gtest.h>

#include <limits>

namespace kaloret
{
namespace
{

/** A slot's analysis shape as a project stores it, and whether the project opens. */
struct SlotShapeCase
{
    int frameSize, hopSize;
    double sampleRate;
    bool opens;
};

// Starting from a real document's state keeps the rest of the project valid, so a refusal to open
// comes from the shape alone.
class StoredSlotShape : public statetest::StateFixture,
                        public ::testing::WithParamInterface<SlotShapeCase>
{
protected:
    /** A project of a document playing a take, its slot's frame, hop and rate replaced. */
    juce::File writeProjectWithSlot (const SlotShapeCase& shape)
    {
        auto a = makeDocument (true);
        placeTake (*a, writeTake ("take.wav"), 0, 0, false);

        StoredDocumentState state;
        const auto bytes = statetest::stateOf (*a);
        // The false makes the stream read from bytes in place without copying, so bytes has to
        // outlive it.
        juce::MemoryInputStream in (bytes, false);
        EXPECT_EQ (state.read (in), StoredDocumentState::ReadResult::read);
        EXPECT_EQ (state.slots.size(), (size_t) 1);
        state.slots[0].frameSize = shape.frameSize;
        state.slots[0].hopSize = shape.hopSize;
        state.slots[0].sampleRate = shape.sampleRate;

        const auto file = folder.getChildFile ("shape.vpf");
        juce::FileOutputStream out (file);
        {
            // The inner scope ends the container before the file stream beneath it closes. Both
            // are gone when the caller gets the file.
            SerializationOutputStream container (out);
            EXPECT_TRUE (state.write (container));
        }
        return file;
    }
};

TEST_P (StoredSlotShape, AProjectOpensOnlyWithAFrameHopAndRateTheAnalysisWrites)
{
    const auto shape = GetParam();
    const auto project = writeProjectWithSlot (shape);

    auto b = makeDocument (true);
    juce::StringArray titles;
    // The prompt is replaced so that the test doesn't wait for a user. It records the title and
    // answers 0.
    b->modalPrompt = [&titles] (int, const juce::String& title, const juce::String&) {
        titles.add (title);
        return 0;
    };

    bool opened = false;
    // Sizes from a damaged file must be turned down with a false result, not by an exception from
    // a huge allocation or the like.
    EXPECT_NO_THROW (opened = b->loadProjectFile (project.getFullPathName(), false));
    EXPECT_EQ (opened, shape.opens);

    if (shape.opens)
    {
        EXPECT_TRUE (titles.isEmpty());
        ASSERT_EQ (b->renderSlots.size(), (size_t) 1);
        // The loaded slot keeps the stored frame size; it isn't replaced by a default.
        EXPECT_EQ (b->renderSlots.begin()->second->frameSize, shape.frameSize);
    }
    else
    {
        EXPECT_EQ (titles, juce::StringArray ("Damaged Data..."));
        EXPECT_TRUE (b->renderSlots.empty());
        EXPECT_TRUE (b->projectFilePath.isEmpty());
    }
}

// Arithmetic on this frame size, such as adding a hop to it, would overflow an int.
constexpr int largestInt = std::numeric_limits<int>::max();
// Comparisons with NaN are false, so a check that merely rejects rates below or above a limit
// would let it through.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// In the accepted shapes the hop is a sixteenth of the frame: 4096 / 256 and 8192 / 512 are both
// 16. The values also have to fit each other: 8192 with hop 256 fails on that ratio, and 4096 with
// 256 opens at 44100 and 48000 but not at 96000, where 8192 with 512 does.
INSTANTIATE_TEST_SUITE_P (Shapes, StoredSlotShape, ::testing::Values (
    SlotShapeCase { 4096, 256, 44100.0, true },
    SlotShapeCase { 4096, 256, 48000.0, true },
    SlotShapeCase { 8192, 512, 96000.0, true },
    SlotShapeCase { 0, 256, 44100.0, false },
    SlotShapeCase { 1, 256, 44100.0, false },
    SlotShapeCase { largestInt, 1, 44100.0, false },
    SlotShapeCase { largestInt, 256, 44100.0, false },
    SlotShapeCase { 4096, -256, 44100.0, false },
    SlotShapeCase { 4096, 0, 44100.0, false },
    SlotShapeCase { 4096, 1, 44100.0, false },
    SlotShapeCase { 8192, 256, 44100.0, false },
    SlotShapeCase { 4096, 256, 0.0, false },
    SlotShapeCase { 4096, 256, 8000.0, false },
    SlotShapeCase { 4096, 256, 768000.0, false },
    SlotShapeCase { 4096, 256, notANumber, false },
    SlotShapeCase { 4096, 256, 96000.0, false }));

} // namespace
} // namespace kaloret
