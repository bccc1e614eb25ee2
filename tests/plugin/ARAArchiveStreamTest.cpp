/*
 * Checks that a payload survives the trip through a host's archive callbacks, and that a failing
 * host transfer is reported as a failure. Each test works on a Scene, a simulated host with its
 * own controller, and calls store or restore on the host. The host calls back into
 * PayloadController, where the ARA streams wrap the host's writer or reader. Failure offsets have
 * to be set on the host before the store or restore they are meant for.
 */
#include "plugin/ARAInputStream.h"
#include "plugin/ARAOutputStream.h"
#include "plugin/ArchivePayloadSamples.h"

#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace kaloret
{
namespace
{

using ara::test::SimulatedHost;

/** Stores and restores a payload through the host's archive streams, as the plug-in's
    archive hooks do; what the hooks do with the streams beyond that can be swapped. */
class PayloadController  : public ara::DocumentController
{
public:
    using ara::DocumentController::DocumentController;

    bool doStoreObjectsToArchive (ara::HostArchiveWriter& writer, const ara::StoreObjectsFilter&) override
    {
        ARAOutputStream stream (writer);
        // With storeWith set the payload is bypassed, and the function's return value becomes the
        // hook's result.
        if (storeWith)
            return storeWith (stream);
        return payload.write (stream);
    }

    bool doRestoreObjectsFromArchive (ara::HostArchiveReader& reader, const ara::RestoreObjectsFilter&) override
    {
        ARAInputStream stream (reader);
        if (restoreWith)
            return restoreWith (stream);
        result = restored.read (stream);
        readFailed = stream.hasFailed();
        // The hook reports failure for damaged alone; the other results count as a success to the
        // host.
        return result != ARAArchivePayload::ReadResult::damaged;
    }

    ARAArchivePayload payload, restored;
    // Starts as damaged, the same value a failed read gives, so a test has to check readFailed as
    // well to know that the read got as far as the stream.
    ARAArchivePayload::ReadResult result = ARAArchivePayload::ReadResult::damaged;
    bool readFailed = false;
    std::function<bool (ARAOutputStream&)> storeWith;
    std::function<bool (ARAInputStream&)> restoreWith;
};

struct Scene
{
    // Declared before controller, because members are initialised in this order and the controller
    // is created from host.
    SimulatedHost host;
    PayloadController& controller = host.createController<PayloadController>();
};

TEST (HostArchiveStreams, APayloadStoredThroughTheHostRestoresInAnotherController)
{
    Scene writing;
    writing.controller.payload = testsignals::makeSamplePayload();
    const auto archive = writing.host.store();
    ASSERT_TRUE (writing.host.lastStoreSucceeded());
    ASSERT_FALSE (archive.empty());

    // The bytes are those of the container written to memory.
    juce::MemoryOutputStream memory;
    ASSERT_TRUE (writing.controller.payload.write (memory));
    EXPECT_EQ (juce::MemoryBlock (archive.data(), archive.size()), memory.getMemoryBlock());

    Scene reading;
    ASSERT_TRUE (reading.host.restore (archive));
    EXPECT_EQ (reading.controller.result, ARAArchivePayload::ReadResult::restored);
    EXPECT_FALSE (reading.controller.readFailed);
    EXPECT_EQ (reading.controller.restored.clips.size(), 2u);
    EXPECT_EQ (reading.controller.restored.analyses.size(), 2u);
    EXPECT_EQ (reading.controller.restored.tracks.size(), 2u);
    EXPECT_TRUE (testsignals::sameStates (reading.controller.restored.keptStates, writing.controller.payload.keptStates));
    EXPECT_TRUE (reading.host.getBreaches().empty());

    // Storing again, unchanged, gives the host the same bytes.
    EXPECT_EQ (writing.host.store(), archive);
}

TEST (HostArchiveStreams, AHostWriteFailingAtByteNMakesTheStoreFail)
{
    Scene sizing;
    sizing.controller.payload = testsignals::makeSamplePayload();
    // The offsets below come from the length of one complete store; they fit the other scenes
    // because those store the same sample payload.
    const auto size = (int64_t) sizing.host.store().size();

    for (const int64_t n : { int64_t { 0 }, int64_t { 3 }, int64_t { 4 }, int64_t { 20 }, size / 2, size - 1 })
    {
        Scene writing;
        writing.controller.payload = testsignals::makeSamplePayload();
        writing.host.failArchiveWritesAt (n);
        writing.host.store();
        EXPECT_FALSE (writing.host.lastStoreSucceeded()) << "failing at " << n;
    }

    Scene whole;
    whole.controller.payload = testsignals::makeSamplePayload();
    // Offsets count from 0, so the last byte written is at size - 1 and a failure at size is not
    // reached.
    whole.host.failArchiveWritesAt (size);
    whole.host.store();
    EXPECT_TRUE (whole.host.lastStoreSucceeded());
}

TEST (HostArchiveStreams, AHostReadFailingAtByteNEndsTheRestoreAsDamaged)
{
    Scene writing;
    writing.controller.payload = testsignals::makeSamplePayload();
    const auto archive = writing.host.store();
    const auto size = (int64_t) archive.size();

    for (const int64_t n : { int64_t { 0 }, int64_t { 2 }, int64_t { 4 }, int64_t { 19 }, size / 2, size - 1 })
    {
        Scene reading;
        reading.host.failArchiveReadsAt (n);
        EXPECT_FALSE (reading.host.restore (archive)) << "failing at " << n;
        EXPECT_EQ (reading.controller.result, ARAArchivePayload::ReadResult::damaged) << "failing at " << n;
        EXPECT_TRUE (reading.controller.readFailed) << "failing at " << n;
        EXPECT_TRUE (reading.controller.restored.clips.empty());
    }
}

TEST (HostArchiveStreams, AFailedWriteKeepsThePositionAndAFailedReadDeliversNothing)
{
    Scene scene;
    // The first write covers bytes 0 to 7 and succeeds. The second would cover 8 to 15, meets the
    // failure at byte 12, and leaves both the position and the archive's length at 8.
    scene.host.failArchiveWritesAt (12);
    std::vector<std::pair<bool, juce::int64>> writes;
    bool refusedNegative = true;
    scene.controller.storeWith = [&] (ARAOutputStream& stream)
    {
        const char bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        for (int i = 0; i < 2; ++i)
        {
            const bool wrote = stream.write (bytes, sizeof (bytes));
            writes.emplace_back (wrote, stream.getPosition());
        }
        refusedNegative = ! stream.setPosition (-1) && stream.getPosition() == 8;
        // Seeking back overwrites in place: 1, 2, 3, 4 go to bytes 2 to 5, the position ends at 6,
        // and bytes 6 and 7 keep their 7 and 8.
        const bool moved = stream.setPosition (2) && stream.getPosition() == 2;
        return moved && stream.write (bytes, 4) && stream.getPosition() == 6;
    };
    const auto archive = scene.host.store();
    EXPECT_TRUE (scene.host.lastStoreSucceeded());
    EXPECT_EQ (writes, (std::vector<std::pair<bool, juce::int64>> { { true, 8 }, { false, 8 } }));
    EXPECT_TRUE (refusedNegative);
    EXPECT_EQ (archive, (std::vector<uint8_t> { 1, 2, 1, 2, 3, 4, 7, 8 }));

    Scene reading;
    reading.host.failArchiveReadsAt (5);
    reading.controller.restoreWith = [] (ARAInputStream& stream)
    {
        char buffer[16] = {};
        const bool sized = stream.getTotalLength() == 8 && ! stream.isExhausted();
        // Byte 2 holds 1, not 3, since the write after the seek replaced it.
        const bool first = stream.read (buffer, 4) == 4 && buffer[2] == 1 && stream.getPosition() == 4;
        // Four bytes are left, so the request for 16 is cut to 4 at offset 4. That range includes
        // byte 5, where the host fails, so the read returns 0 and the position does not move.
        const bool failed = stream.read (buffer, 16) == 0 && stream.hasFailed() && stream.getPosition() == 4;
        // The end, 8, is refused as a target just like -1; 7 is the last position that can be set.
        // The end itself is reached by reading.
        const bool seeks = ! stream.setPosition (8) && ! stream.setPosition (-1) && stream.setPosition (7);
        return sized && first && failed && seeks && ! stream.isExhausted();
    };
    EXPECT_TRUE (reading.host.restore (archive));
    const auto calls = reading.host.getCalls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "readBytesFromArchive 4 4"), calls.end())
        << "a read asks for no more than the archive holds";

    // At the end a read asks the host for nothing.
    Scene atEnd;
    atEnd.controller.restoreWith = [] (ARAInputStream& stream)
    {
        char buffer[4];
        return stream.setPosition (7) && stream.read (buffer, 1) == 1 && stream.isExhausted()
            && stream.read (buffer, 4) == 0 && ! stream.hasFailed();
    };
    EXPECT_TRUE (atEnd.host.restore (archive));
    const auto endCalls = atEnd.host.getCalls();
    // The one call is for the byte at 7; the read made at the end adds none.
    EXPECT_EQ (std::count_if (endCalls.begin(), endCalls.end(),
                              [] (const std::string& c) { return c.rfind ("readBytesFromArchive", 0) == 0; }), 1);
}

} // namespace
} // namespace kaloret
