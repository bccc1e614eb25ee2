#include "ViewTestSupport.h"

#include "files/SerializationInputStream.h"
#include "files/StoredDocumentState.h"

#include <gtest/gtest.h>

#include <set>

namespace kaloret
{
namespace
{

/** Reads one input of the document reader's fuzz target as the target does: the first byte
    picks a container (bit 0) or the plain state, the second the plug-in's document (odd) or
    the standalone's; the rest is the state. */
bool readAsTheFuzzTargetDoes (const juce::MemoryBlock& input)
{
    const auto* data = static_cast<const std::uint8_t*> (input.getData());
    if (input.getSize() < 2)
        return false;

    viewtest::TemporarySettings settings;
    auto document = viewtest::makeDocument ((data[1] & 1) == 0, settings.properties.get());
    document->modalPrompt = [] (int, const juce::String&, const juce::String&) { return -1; };
    juce::MemoryInputStream source (data + 2, input.getSize() - 2, false);

    bool applied = false;
    if ((data[0] & 1) != 0)
    {
        SerializationInputStream container (source);
        applied = document->readState (container, {});
    }
    else
    {
        applied = document->readState (source, {});
    }

    // What a document accepted, it writes back as a state that reads again.
    if (applied)
    {
        juce::MemoryOutputStream written;
        EXPECT_TRUE (document->writeState (written));
        juce::MemoryInputStream back (written.getData(), written.getDataSize(), false);
        StoredDocumentState again;
        EXPECT_EQ (again.read (back), StoredDocumentState::ReadResult::read);
    }
    return applied;
}

TEST (DocumentReaderInputs, EveryInputThatOnceBrokeTheReaderReadsSafely)
{
    struct Case
    {
        const char* file;
        bool applied;
    };

    // Each input the document reader's fuzz target found (tests/data/document-reader), with
    // what readState does with it now.
    const Case cases[] = {
        // A time line reaching 2.6e25 s: the time grid is built only as far as any time line goes.
        { "placement-end-beyond-any-time-line.bin", true },
        // A placement whose end, worked out from its frames, lies far beyond any clip: the
        // document writes it back as it read it.
        { "placement-end-from-frames-beyond-any-time-line.bin", true },
    };

    const juce::File folder (juce::String (KALORET_TEST_DATA_DIR) + "/document-reader");
    std::set<juce::String> listed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        listed.insert (c.file);
        juce::MemoryBlock input;
        ASSERT_TRUE (folder.getChildFile (c.file).loadFileAsData (input));
        EXPECT_EQ (readAsTheFuzzTargetDoes (input), c.applied);
    }

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        EXPECT_EQ (listed.count (file.getFileName()), 1u) << file.getFileName() << " has no expected result here";
}

} // namespace
} // namespace kaloret
