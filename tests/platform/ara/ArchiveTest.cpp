/*
 * Sends a controller's data through a simulated host's archive and back, and checks that bytes,
 * ids, progress calls and failures arrive unaltered. A store fills the controller's written buffer
 * and sends it to the host in chunks; a restore, usually in a second scene with its own host,
 * reads the archive into restored and looks up the modification whose id leads the data. The
 * controller logs the answer to each chunk, and the parameterised tests compare that log with the
 * byte at which the host was told to fail.
 */
#include "platform/ara/HostArchiveReader.h"
#include "platform/ara/HostArchiveWriter.h"
#include "platform/ara/RecordingController.h"
#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kaloret::ara::test
{
namespace
{

// Deliberately small, so that one archive takes many calls. An id of 8 characters gives 8 + 1 +
// 1000 = 1009 bytes, which is 144 full chunks and a last one of a single byte.
constexpr int64_t chunkSize = 7;

// Stores the persistent id of the first modification it is asked for, then its own data,
// in small chunks; restores by reading the archive back in the same chunks. It keeps what
// the host answered to every read and write.
class ArchivingTestController  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    bool doStoreObjectsToArchive (HostArchiveWriter& writer, const StoreObjectsFilter& filter) override
    {
        writer.notifyDocumentArchivingProgress (0.0f);
        storedDocumentData = filter.shouldStoreDocumentData();
        written.clear();

        if (! filter.getAudioModificationsToStore().empty())
        {
            const auto& id = filter.getAudioModificationsToStore().front()->getPersistentId();
            written.assign (id.begin(), id.end());
        }

        // The zero byte ends the id, which lets the restore read it back as a C string without a
        // stored length. It is written even when the filter names no modification.
        written.push_back (0);
        written.insert (written.end(), data.begin(), data.end());

        bool ok = true;

        // The loop goes on after a failed write, so that writes holds an answer for every chunk,
        // while ok remembers the failure for the return value.
        for (int64_t position = 0; position < (int64_t) written.size(); position += chunkSize)
        {
            const auto length = std::min<int64_t> (chunkSize, (int64_t) written.size() - position);
            const bool wrote = writer.writeBytesToArchive (position, length, written.data() + position);
            writes.emplace_back (position, wrote);
            ok = ok && wrote;
        }

        writer.notifyDocumentArchivingProgress (1.0f);
        return ok;
    }

    bool doRestoreObjectsFromArchive (HostArchiveReader& reader, const RestoreObjectsFilter& filter) override
    {
        reader.notifyDocumentUnarchivingProgress (0.0f);
        const auto size = reader.getArchiveSize();
        restored.assign ((size_t) size, 0);

        for (int64_t position = 0; position < size; position += chunkSize)
        {
            const auto length = std::min<int64_t> (chunkSize, size - position);
            const bool read = reader.readBytesFromArchive (position, length, restored.data() + position);
            reads.emplace_back (position, read);

            // Stopping here makes the failed read the last entry in reads, which the failure test
            // relies on.
            if (! read)
                return false;
        }

        // Asks for one byte just behind the archive, which has to be refused. The target is the
        // start of restored, so a read that did succeed could overwrite the id's first character.
        readPastTheEnd = reader.readBytesFromArchive (size, 1, restored.data());

        const std::string id (reinterpret_cast<const char*> (restored.data()));
        restoredModification = filter.getAudioModificationToRestoreStateWithId (id);
        reader.notifyDocumentUnarchivingProgress (1.0f);
        return true;
    }

    std::vector<uint8_t> data;
    std::vector<uint8_t> written, restored;
    std::vector<std::pair<int64_t, bool>> writes, reads;
    bool storedDocumentData = false;
    // Starts as true so that the expectation of false also fails when the restore never got as far
    // as trying.
    bool readPastTheEnd = true;
    AudioModification* restoredModification = nullptr;
};

// A generator with a fixed start value gives the same bytes on each run. The arithmetic wraps at
// 32 bits, and the top byte is taken because the low bits of such a generator repeat after short
// periods.
std::vector<uint8_t> someBytes (size_t count)
{
    std::vector<uint8_t> bytes (count);
    uint32_t state = 12345;

    for (auto& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = (uint8_t) (state >> 24);
    }

    return bytes;
}

std::vector<std::string> progressCalls (const std::vector<std::string>& calls)
{
    std::vector<std::string> progress;

    // The fragment occurs in both the archiving and the unarchiving calls, so one helper serves
    // store and restore and keeps their order.
    for (auto& call : calls)
        if (call.find ("rchivingProgress") != std::string::npos)
            progress.push_back (call);

    return progress;
}

struct ArchiveScene
{
    SimulatedHost host;
    // Initialised from host, which therefore has to be declared first.
    ArchivingTestController& controller = host.createController<ArchivingTestController>();
    HostModification* first = nullptr;
    HostModification* second = nullptr;

    // The prefix goes into each persistent id, so two scenes can have equal ids or different ones.
    explicit ArchiveScene (const std::string& prefix)
    {
        host.edit ([&]
        {
            auto* source = host.addAudioSource (prefix + "-source", { std::vector<float> (100) });
            first = host.addAudioModification (source, prefix + "-first");
            second = host.addAudioModification (source, prefix + "-second");
        });
        controller.data = someBytes (1000);
    }
};

TEST (Archive, WhatOneControllerWroteReadsBackByteForByteInAnother)
{
    ArchiveScene writing ("a");
    // Leaves out the document data and names just the second modification, so the archive begins
    // with "a-second".
    const StoreObjectsFilter onlySecond (false, {}, { writing.host.plugInObject (writing.second) });
    const auto archive = writing.host.store (&onlySecond);

    ASSERT_TRUE (writing.host.lastStoreSucceeded());
    EXPECT_FALSE (writing.controller.storedDocumentData);
    EXPECT_EQ (archive, writing.controller.written);

    ArchiveScene reading ("b");
    // Maps the archived id "a-second" to the current id "b-first". The lookup should therefore
    // give the reading scene's first modification, although the archive came from the other
    // scene's second one.
    const RestoreObjectsFilter filter (*reading.controller.getDocument(), true, {}, { { "a-second", "b-first" } });
    ASSERT_TRUE (reading.host.restore (archive, &filter));

    EXPECT_EQ (reading.controller.restored, writing.controller.written);
    EXPECT_EQ (reading.controller.restoredModification, reading.host.plugInObject (reading.first));
    EXPECT_FALSE (reading.controller.readPastTheEnd) << "a read past the archive's end never reaches the host";

    const auto calls = reading.host.getCalls();
    EXPECT_EQ (progressCalls (calls), (std::vector<std::string> { "unarchivingProgress 0", "unarchivingProgress 1" }));
    EXPECT_EQ (std::count (calls.begin(), calls.end(), "readBytesFromArchive " + std::to_string (archive.size()) + " 1"), 0);

    EXPECT_EQ (progressCalls (writing.host.getCalls()), (std::vector<std::string> { "archivingProgress 0", "archivingProgress 1" }));
}

TEST (Archive, WithoutFilterEveryObjectIsAskedForAndEveryIdStandsForItself)
{
    ArchiveScene writing ("a");
    const auto archive = writing.host.store();
    EXPECT_TRUE (writing.controller.storedDocumentData);

    ArchiveScene reading ("a");
    ASSERT_TRUE (reading.host.restore (archive));
    EXPECT_EQ (reading.controller.restoredModification, reading.host.plugInObject (reading.first));
}

class ArchiveFailingAt  : public ::testing::TestWithParam<int64_t> {};

TEST_P (ArchiveFailingAt, AReadShortAtByteNReachesTheControllerThere)
{
    const auto n = GetParam();
    ArchiveScene writing ("a");
    const auto archive = writing.host.store();

    ArchiveScene reading ("a");
    reading.host.failArchiveReadsAt (n);
    EXPECT_FALSE (reading.host.restore (archive));

    const auto& reads = reading.controller.reads;
    ASSERT_FALSE (reads.empty());

    // Writing i + 1 < size rather than i < size - 1 keeps the unsigned arithmetic from wrapping.
    // Reads before the last one have to succeed.
    for (size_t i = 0; i + 1 < reads.size(); ++i)
        EXPECT_TRUE (reads[i].second) << "read at " << reads[i].first;

    EXPECT_FALSE (reads.back().second);
    // Integer division rounds down to the start of the chunk holding byte n: 500 / 7 * 7 = 497,
    // and 1000 / 7 * 7 = 994.
    EXPECT_EQ (reads.back().first, n / chunkSize * chunkSize);
}

TEST_P (ArchiveFailingAt, AWriteFailingAtByteNReachesTheControllerThere)
{
    const auto n = GetParam();
    ArchiveScene writing ("a");
    writing.host.failArchiveWritesAt (n);
    writing.host.store();

    EXPECT_FALSE (writing.host.lastStoreSucceeded());

    // A write succeeds only if it ends at or before byte n. With n = 500 the chunk at 490 ends at
    // 497 and passes, while the one at 497 would end at 504 and fails, as do those after it.
    for (auto& [position, wrote] : writing.controller.writes)
        EXPECT_EQ (wrote, position + chunkSize <= n) << "write at " << position;
}

// The archive here is 7 + 1 + 1000 = 1008 bytes long. The values hit its first byte, the start of
// the second chunk, the middle of a chunk, and the last byte of the chunk that covers 994 to 1000.
INSTANTIATE_TEST_SUITE_P (Bytes, ArchiveFailingAt, ::testing::Values (int64_t { 0 }, int64_t { 7 }, int64_t { 500 }, int64_t { 1000 }));

} // namespace
} // namespace kaloret::ara::test
