// libFuzzer target for the document's own reader: the bytes are a project's content, read by
// MainComponent::readState into a document built without a window, as opening a project or
// restoring a plug-in state does (road 6, laid out as support/DocumentReaderRoad.h describes).
// Whatever the document accepts, it must write back into a state that reads again, and every
// input must leave the document as it found it, so that the next one starts from the same state.

#include "support/DocumentReaderRoad.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
    struct Road
    {
        juce::ScopedJuceInitialiser_GUI juce;
        kaloret::testsignals::DocumentReaderRoad documents;
    };

    Road& getRoad()
    {
        static Road road;
        return road;
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    getRoad();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto result = getRoad().documents.read (data, size);

    if (result.applied && ! result.wroteBack)
    {
        std::fprintf (stderr, "a document that read a state could not write it\n");
        std::abort();
    }
    if (result.applied && ! result.writtenReadsAgain)
    {
        std::fprintf (stderr, "the state a document wrote after reading does not read again\n");
        std::abort();
    }
    if (! result.restarted)
    {
        std::fprintf (stderr, "the document did not come back to the state it was built with\n");
        std::abort();
    }
    return 0;
}
