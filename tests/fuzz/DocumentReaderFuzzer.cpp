// libFuzzer target for the document's own reader: the bytes are a project's content, read by
// MainComponent::readState into a document built without a window, as opening a project or
// restoring a plug-in state does. The input's first byte is laid out as support/StateReaderRoundTrip.h
// describes; this target takes road 6 only: bit 0 set, the state inside a container (read even
// when its digest does not match), else the plain state. Whatever the document accepts, it must
// write back into a state that reads again.

#include "files/SerializationInputStream.h"
#include "files/StoredDocumentState.h"
#include "panels/InfoWindow.h"
#include "view/MainComponent.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
    using namespace kaloret;

    constexpr int documentRoad = 6;
    // The "Set Path" question's other answer: the file stays missing.
    constexpr int answerCancel = -1;

    struct Documents
    {
        Documents()
        {
            for (const bool standalone : { true, false })
            {
                MainComponent::Setup setup;
                setup.standalone = standalone;
                setup.showMenuButton = ! standalone;
                auto document = std::make_unique<MainComponent> (setup);
                document->modalPrompt = [] (int, const juce::String&, const juce::String&) { return answerCancel; };
                documents.push_back (std::move (document));
            }
        }

        /** Closes the message boxes a read left, so that they do not pile up over millions of runs. */
        static void closeBoxes (MainComponent& document)
        {
            for (auto* child : document.getChildren())
                if (auto* box = dynamic_cast<InfoWindow*> (child))
                    document.closeInfoWindow (*box, 0);
            document.pendingDamagedMessage = false;
            document.pendingNewerVersionMessage = false;
        }

        juce::ScopedJuceInitialiser_GUI juce;
        std::vector<std::unique_ptr<MainComponent>> documents;
    };

    Documents& getDocuments()
    {
        static Documents documents;
        return documents;
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    getDocuments();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 2 || ((data[0] >> 1) & 7) != documentRoad)
        return 0;

    // The standalone document for even second bytes, the plug-in's for odd ones.
    auto& document = *getDocuments().documents[data[1] & 1];
    juce::MemoryInputStream source (data + 2, size - 2, false);

    bool applied = false;
    if ((data[0] & 1) != 0)
    {
        SerializationInputStream container (source);
        applied = document.readState (container, {});
    }
    else
    {
        applied = document.readState (source, {});
    }

    if (applied)
    {
        juce::MemoryOutputStream written;
        StoredDocumentState again;

        if (! document.writeState (written))
        {
            std::fprintf (stderr, "a document that read a state could not write it\n");
            std::abort();
        }

        juce::MemoryInputStream back (written.getData(), written.getDataSize(), false);
        if (again.read (back) != StoredDocumentState::ReadResult::read)
        {
            std::fprintf (stderr, "the state a document wrote after reading does not read again\n");
            std::abort();
        }
    }

    Documents::closeBoxes (document);
    return 0;
}
