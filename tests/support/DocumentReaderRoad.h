#pragma once

// Road 6 of support/StateReaderRoundTrip.h: a project's content read by MainComponent::readState
// into a document built without a window, as opening a project or restoring a plug-in state
// does. Shared by the fuzz target tests/fuzz/DocumentReaderFuzzer.cpp and the test that replays
// the inputs it found. Header only, so that the fuzz target needs no test library.
//
// An input's first byte is the road's selector: bits 1-3 must be 6; bit 0 set, the state inside
// a container (read even when its digest does not match), else the plain state. The second byte
// picks the document: even, the standalone program's; odd, a plug-in's. The rest is the state.

#include "files/SerializationInputStream.h"
#include "files/StoredDocumentState.h"
#include "panels/InfoWindow.h"
#include "view/MainComponent.h"

#include <cstdint>
#include <memory>

namespace juce
{
// JUCE's own round of the message loop (juce_events), which it declares in no header.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kaloret::testsignals
{

/** What one input of the document road did. */
struct DocumentReadResult
{
    /** The document took the state as its content. */
    bool applied = false;
    /** An applied state: what the document wrote of itself afterwards, and whether it wrote it. */
    bool wroteBack = false;
    juce::MemoryBlock written;
    /** The written state reads again. */
    bool writtenReadsAgain = false;
    /** Afterwards the document was back at the state it was built with. */
    bool restarted = false;
};

/** The two documents of the road, built once and reused for every input: building a document
    for each input would take most of the time. Each input still starts from the same state:
    after a state was applied, the document reads the state it wrote when it was built. */
class DocumentReaderRoad
{
public:
    static constexpr int road = 6;

    DocumentReaderRoad()
    {
        for (const bool standalone : { true, false })
        {
            auto& entry = entries[standalone ? 0 : 1];
            MainComponent::Setup setup;
            setup.standalone = standalone;
            setup.showMenuButton = ! standalone;
            entry.document = std::make_unique<MainComponent> (setup);
            // The "Set Path" question's other answer: the file stays missing.
            entry.document->modalPrompt = [] (int, const juce::String&, const juce::String&) { return -1; };

            entry.startState = writeStateOf (*entry.document);
            entry.startToRead = withOtherDocumentId (entry.startState);
        }
    }

    /** True when the input is laid out for this road. */
    static bool isRoadInput (const std::uint8_t* data, size_t size) noexcept
    {
        return size >= 2 && ((data[0] >> 1) & 7) == road;
    }

    /** Reads one input of the road; an input for another road is not applied. */
    DocumentReadResult read (const std::uint8_t* data, size_t size)
    {
        DocumentReadResult result;
        if (! isRoadInput (data, size))
        {
            // Nothing was read: the document is where it was.
            result.restarted = true;
            return result;
        }

        auto& entry = entries[(data[1] & 1) != 0 ? 1 : 0];
        auto& document = *entry.document;
        juce::MemoryInputStream source (data + 2, size - 2, false);

        if ((data[0] & 1) != 0)
        {
            SerializationInputStream container (source);
            result.applied = document.readState (container, {});
        }
        else
        {
            result.applied = document.readState (source, {});
        }

        if (result.applied)
        {
            juce::MemoryOutputStream written;
            result.wroteBack = document.writeState (written);
            result.written = written.getMemoryBlock();

            juce::MemoryInputStream back (result.written, false);
            StoredDocumentState again;
            result.writtenReadsAgain = result.wroteBack && again.read (back) == StoredDocumentState::ReadResult::read;
        }

        result.restarted = restart (entry, result.applied);
        return result;
    }

private:
    struct Entry
    {
        std::unique_ptr<MainComponent> document;
        /** The state the document wrote when it was built, and the same with another document
            id: a document ignores a state that carries its own id. */
        juce::MemoryBlock startState, startToRead;
    };

    static juce::MemoryBlock writeStateOf (MainComponent& document)
    {
        juce::MemoryOutputStream out;
        document.writeState (out);
        return out.getMemoryBlock();
    }

    static juce::MemoryBlock withOtherDocumentId (const juce::MemoryBlock& state)
    {
        StoredDocumentState stored;
        juce::MemoryInputStream in (state, false);
        stored.read (in);
        stored.documentId = juce::Uuid().toString();
        juce::MemoryOutputStream out;
        stored.write (out);
        return out.getMemoryBlock();
    }

    /** Closes the message boxes a read left (they would pile up over millions of inputs) and
        brings back the starting content after an applied state. */
    static bool restart (Entry& entry, bool applied)
    {
        auto& document = *entry.document;
        bool restarted = true;

        if (applied)
        {
            juce::MemoryInputStream start (entry.startToRead, false);
            restarted = document.readState (start, {}) && writeStateOf (document) == entry.startState;
        }

        const auto children = document.getChildren();
        for (auto* child : children)
            if (auto* box = dynamic_cast<InfoWindow*> (child))
                document.closeInfoWindow (*box, 0);
        document.pendingDamagedMessage = false;
        document.pendingNewerVersionMessage = false;

        deliverPostedMessages();
        return restarted;
    }

    /** Runs what the read posted to the message loop (the refresh, the closed boxes' modal
        records), as the program's loop would before the next file, so that it is not kept. */
    static void deliverPostedMessages()
    {
        // A message that posts itself again must not hold the road up.
        for (int round = 0; round < maximumRounds && juce::dispatchNextMessageOnSystemQueue (true); ++round)
        {
        }
    }

    static constexpr int maximumRounds = 64;

    Entry entries[2];
};

} // namespace kaloret::testsignals
