#include "ViewTestSupport.h"

#include "files/SerializationOutputStream.h"
#include "support/DocumentReaderRoad.h"
#include "support/HandBuiltDocumentState.h"

#include <gtest/gtest.h>

#include <set>

namespace kaloret
{
namespace
{

using testsignals::DocumentReaderRoad;
using testsignals::HandBuiltDocumentState;

juce::File getFoundInputsFolder()
{
    return juce::File (juce::String (KALORET_TEST_DATA_DIR) + "/document-reader");
}

/** An input of the document road: its selector, the document's byte, the state. */
juce::MemoryBlock makeRoadInput (bool inContainer, bool plugin, const juce::MemoryBlock& state)
{
    juce::MemoryOutputStream input;
    input.writeByte ((char) ((DocumentReaderRoad::road << 1) | (inContainer ? 1 : 0)));
    input.writeByte ((char) (plugin ? 1 : 0));
    if (inContainer)
    {
        SerializationOutputStream container (input);
        container.write (state.getData(), state.getSize());
    }
    else
    {
        input.write (state.getData(), state.getSize());
    }
    return input.getMemoryBlock();
}

testsignals::DocumentReadResult readInput (DocumentReaderRoad& road, const juce::MemoryBlock& input)
{
    return road.read (static_cast<const std::uint8_t*> (input.getData()), input.getSize());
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
        // A state read after one with another time line: its stored zoom is what the document
        // shows and writes back, whatever the content before it showed.
        { "stored-zoom-after-other-content.bin", true },
    };

    DocumentReaderRoad road;
    const auto folder = getFoundInputsFolder();
    std::set<juce::String> listed;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        listed.insert (c.file);
        juce::MemoryBlock input;
        ASSERT_TRUE (folder.getChildFile (c.file).loadFileAsData (input));

        const auto result = readInput (road, input);
        EXPECT_EQ (result.applied, c.applied);
        // What a document accepted, it writes back as a state that reads again.
        if (result.applied)
        {
            EXPECT_TRUE (result.wroteBack);
            EXPECT_TRUE (result.writtenReadsAgain);
        }
        EXPECT_TRUE (result.restarted);
    }

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        EXPECT_EQ (listed.count (file.getFileName()), 1u) << file.getFileName() << " has no expected result here";
}

TEST (DocumentReaderInputs, AnInputReadAgainAfterOthersWritesTheSameState)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock input;
    };
    std::vector<Case> cases;

    // States of both versions: the first version lacks the side bar's sibilant switch and its
    // last fields and the transfer directory, which another input may have changed.
    for (const int version : { 1, 2 })
        for (const bool plugin : { false, true })
        {
            HandBuiltDocumentState state;
            state.version = version;
            state.noSibilantsPitchShifting = plugin;
            state.transferDirectory = plugin ? "/music/plugin-transfer" : "/music/transfer";
            cases.push_back ({ plugin ? "hand-built, plug-in" : "hand-built, standalone",
                               makeRoadInput (version == 2, plugin, state.build()) });
        }

    // A state a real document wrote, with a voiced clip and other zooms.
    {
        viewtest::TemporarySettings settings;
        auto source = viewtest::makeDocument (false, settings.properties.get());
        viewtest::addVoicedClip (*source, 3, 5, 0.5, 40);
        source->trackPanel.horizontalZoomSlider.setValue (source->trackPanel.horizontalZoomSlider.getMaximum());
        juce::MemoryOutputStream written;
        ASSERT_TRUE (source->writeState (written));
        cases.push_back ({ "a document's own state", makeRoadInput (true, true, written.getMemoryBlock()) });
    }

    for (const auto& file : getFoundInputsFolder().findChildFiles (juce::File::findFiles, false))
    {
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));
        cases.push_back ({ "found input", input });
    }

    // Every input twice, in the same order: all the others come between its two reads.
    DocumentReaderRoad road;
    std::vector<juce::MemoryBlock> firstWritten;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto first = readInput (road, c.input);
        ASSERT_TRUE (first.applied);
        EXPECT_TRUE (first.restarted);
        firstWritten.push_back (first.written);
    }

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (juce::String (cases[i].name) + " (" + juce::String ((int) i) + ")");
        const auto again = readInput (road, cases[i].input);
        ASSERT_TRUE (again.applied);
        EXPECT_TRUE (again.restarted);
        EXPECT_TRUE (again.written == firstWritten[i]);
    }
}

} // namespace
} // namespace kaloret
