/*
 * Shows that the simulated host notices when a plug-in breaks its rules, and that the plug-in side
 * copes when the host lacks an interface. A fixed session drives a well-behaved controller, which
 * has to finish without a breach, and then faulty ones that each break a single rule. Those runs
 * are expected to fail with the rule's text in the message, so each faulty controller has to cause
 * exactly one failure. The last part switches host interfaces off one by one and counts the calls
 * that still reach the host.
 */
#include "platform/ara/HostAudioReader.h"
#include "platform/ara/HostContentReader.h"
#include "platform/ara/RecordingController.h"
#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

namespace kaloret::ara::test
{
namespace
{

// A session as a DAW runs it: a tempo map and a track, a source whose samples access goes
// on, off and on again, model updates, then the source goes while its access is on.
void runSession (SimulatedHost& host)
{
    HostSource* source = nullptr;
    host.edit ([&]
    {
        // Two tempo entries, at 0 s for quarter 0 and at 2 s for quarter 4, describe a steady 120
        // quarters per minute. The controllers below count on there being two.
        host.addMusicalContext ({ { 0.0, 0.0 }, { 2.0, 4.0 } }, { { 4, 4, 0.0 } });
        host.addRegionSequence ("Lead", 0);
        source = host.addAudioSource ("take", { std::vector<float> (480, 0.5f) });
    });
    host.edit ([&] { host.enableSamplesAccess (source, true); });
    host.notifyModelUpdates();
    host.edit ([&] { host.enableSamplesAccess (source, false); });
    // Access is turned on again so that the removal at the end finds it on. Turning it off and
    // removing the source are separate occasions for closing a reader, and the session has to
    // reach both.
    host.edit ([&] { host.enableSamplesAccess (source, true); });
    host.notifyModelUpdates();
    host.edit ([&] { host.removeAudioSource (source); });
}

bool readOneSample (const HostAudioReader& reader)
{
    float sample = 0.0f;
    // One pointer is enough because the session's source has one channel.
    float* buffers[] = { &sample };
    return reader.readAudioSamples (0, 1, (void* const*) buffers);
}

// Opens a reader while access is on and reads it from a pool thread; closes it when access
// ends or the source goes. It keeps every rule.
class ReadingController  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didEnableAudioSourceSamplesAccess (AudioSource* source, bool enable) override
    {
        // Closing comes first in both directions. Without it, the assignment below would open a
        // new reader before closing one that was still held.
        reader.reset();

        if (! enable)
            return;

        reader = std::make_unique<HostAudioReader> (*source);
        // Joining at once keeps the reader alive for the whole read and makes readBack safe to
        // look at afterwards. Reading samples on another thread keeps the rules, unlike the
        // playback request made that way further down.
        std::thread ([this] { readBack = readOneSample (*reader); }).join();
    }

    // The session removes the source while access is on, so the reader opened last has to be
    // closed here.
    void willRemoveAudioSourceFromDocument (Document*, AudioSource*) override { reader.reset(); }

    void didAddMusicalContextToDocument (Document*, MusicalContext* context) override
    {
        HostContentReader tempo (*context, kARAContentTypeTempoEntries);

        // The entries are copied, because the reader they come from ends with this function.
        for (int32_t i = 0; i < tempo.getEventCount(); ++i)
            tempoEntries.push_back (*tempo.getTempoEntry (i));
    }

    // The inherited notify function may be called from a hook without a breach. NotifiesInTheCycle
    // breaks the rule from the same hook by calling the host's interface directly.
    void didEndEditing() override { notifyDocumentDataChanged(); }

    std::unique_ptr<HostAudioReader> reader;
    bool readBack = false;
    std::vector<ARAContentTempoEntry> tempoEntries;
};

TEST (HostRules, AControllerThatKeepsTheRulesBreaksNone)
{
    SimulatedHost host;
    auto& controller = host.createController<ReadingController>();
    runSession (host);

    EXPECT_TRUE (host.getBreaches().empty());
    EXPECT_TRUE (controller.readBack);
    EXPECT_EQ (controller.tempoEntries.size(), 2u);
    EXPECT_EQ (host.getOpenAudioReaderCount(), 0);
}

//==============================================================================
// Faulty controllers, one rule each.
class NotifiesInTheCycle  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didEndEditing() override
    {
        // The session has five edits, and this hook runs at the end of each. The flag limits the
        // direct call to the first one, since the test accepts exactly one failure.
        if (! std::exchange (notified, true))
            getHostInstance().modelUpdate->notifyDocumentDataChanged();
    }

    bool notified = false;
};

class ReadsBeforeAccess  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didAddAudioSourceToDocument (Document*, AudioSource* source) override
    {
        // Samples access is still off when a source has just been added, so this read comes too
        // early.
        HostAudioReader reader (*source);
        readOneSample (reader);
    }
};

class ReadsThroughAClosedReader  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didEnableAudioSourceSamplesAccess (AudioSource* source, bool enable) override
    {
        if (! enable || done)
            return;

        done = true;
        // Uses the host's interface directly so that the reference is still at hand after the
        // reader has been destroyed. The done flag is needed because the session turns access on
        // twice.
        auto* access = getHostInstance().audioAccess;
        auto reader = access->createAudioReaderForSource (source->getHostRef(), false);
        access->destroyAudioReader (reader);

        float sample = 0.0f;
        float* buffers[] = { &sample };
        access->readAudioSamples (reader, 0, 1, (void* const*) buffers);
    }

    bool done = false;
};

class KeepsItsReaderWhenAccessEnds  : public ReadingController
{
public:
    using ReadingController::ReadingController;

    void didEnableAudioSourceSamplesAccess (AudioSource* source, bool enable) override
    {
        // Nothing happens when access goes off, so the reader stays open then. The inherited hook
        // still closes it when the source is removed, which keeps that other rule intact.
        if (enable)
            reader = std::make_unique<HostAudioReader> (*source);
    }
};

class KeepsItsReaderWhenTheSourceGoes  : public ReadingController
{
public:
    using ReadingController::ReadingController;
    // Does nothing, so the reader from the second time access went on is still open when the
    // source goes. The inherited hook still closes the earlier one when access ends.
    void willRemoveAudioSourceFromDocument (Document*, AudioSource*) override {}
};

class ReadsADestroyedContentReader  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didAddMusicalContextToDocument (Document*, MusicalContext* context) override
    {
        auto* access = getHostInstance().contentAccess;
        auto reader = access->createMusicalContextContentReader (context->getHostRef(), kARAContentTypeTempoEntries, nullptr);
        access->destroyContentReader (reader);
        access->getContentReaderEventCount (reader);
    }
};

class ReadsPastTheContentReadersEnd  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didAddMusicalContextToDocument (Document*, MusicalContext* context) override
    {
        auto* access = getHostInstance().contentAccess;
        auto reader = access->createMusicalContextContentReader (context->getHostRef(), kARAContentTypeTempoEntries, nullptr);
        // The count itself is the first index past the end: with the session's two entries this
        // asks for event 2. The reader is destroyed properly afterwards, so no second rule is
        // broken.
        access->getContentReaderDataForEvent (reader, access->getContentReaderEventCount (reader));
        access->destroyContentReader (reader);
    }
};

class AsksForPlaybackFromAPoolThread  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didEndEditing() override
    {
        // Limits the request to the first of the session's edits. The thread is joined below, so
        // the failure has been reported before the edit returns.
        if (std::exchange (asked, true))
            return;

        std::thread ([this] { getHostPlaybackController().requestStartPlayback(); }).join();
    }

    bool asked = false;
};

// A note reader that has lost its second event.
class ReaderWithAGap  : public ContentReader
{
public:
    int32_t getEventCount() const override { return 2; }
    // Gives null for index 1 although getEventCount promises two events, which is the
    // contradiction the host has to notice.
    const void* getDataForEvent (int32_t index) const override { return index == 0 ? &note : nullptr; }

    ARAContentNote note;
};

class GivesNoSecondNote  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    std::unique_ptr<ContentReader> doCreateAudioSourceContentReader (AudioSource*, ARAContentType, const ARAContentTimeRange*) override
    {
        return std::make_unique<ReaderWithAGap>();
    }
};

// Needs its own run because here the host reads from the plug-in, which runSession doesn't do.
void readNotesThroughAReaderWithAGap()
{
    SimulatedHost host;
    host.createController<GivesNoSecondNote>();
    HostSource* source = nullptr;
    host.edit ([&] { source = host.addAudioSource ("take", { std::vector<float> (480, 0.0f) }); });
    host.readPlugInNotes (source);
}

template <typename Controller>
void runSessionWith()
{
    // The host lives only inside this function, so a breach found while it is torn down still
    // falls within the run being watched.
    SimulatedHost host;
    host.createController<Controller>();
    runSession (host);
}

struct Breach
{
    // Text that has to occur in the failure message, which ties each faulty controller to the rule
    // it breaks and not just to some failure.
    const char* rule;
    void (*run)();
};

class HostRuleBreach  : public ::testing::TestWithParam<Breach> {};

TEST_P (HostRuleBreach, FailsTheTestWithAMessageNamingTheRule)
{
    // Passes if run causes exactly one non-fatal failure containing the rule's text. The variant
    // for all threads is needed because the playback request is made on a thread of its own.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS (GetParam().run(), GetParam().rule);
}

INSTANTIATE_TEST_SUITE_P (Rules, HostRuleBreach, ::testing::Values (
    Breach { SimulatedHost::notificationOutsideModelUpdates, runSessionWith<NotifiesInTheCycle> },
    Breach { SimulatedHost::readWhileAccessOff, runSessionWith<ReadsBeforeAccess> },
    Breach { SimulatedHost::readThroughDestroyedReader, runSessionWith<ReadsThroughAClosedReader> },
    Breach { SimulatedHost::readerOpenWhenAccessEnds, runSessionWith<KeepsItsReaderWhenAccessEnds> },
    Breach { SimulatedHost::readerOpenWhenSourceGoes, runSessionWith<KeepsItsReaderWhenTheSourceGoes> },
    Breach { SimulatedHost::contentReaderReadAfterDestroyed, runSessionWith<ReadsADestroyedContentReader> },
    Breach { SimulatedHost::contentReaderIndexOutOfRange, runSessionWith<ReadsPastTheContentReadersEnd> },
    Breach { SimulatedHost::plugInEventMissing, readNotesThroughAReaderWithAGap },
    Breach { SimulatedHost::callOffMessageThread, runSessionWith<AsksForPlaybackFromAPoolThread> }));

//==============================================================================
// Asks for everything the last three host interfaces give: content, model updates and
// playback control.
class AskingController  : public RecordingController
{
public:
    using RecordingController::RecordingController;

    void didAddMusicalContextToDocument (Document*, MusicalContext* context) override
    {
        available = HostContentReader::isContentAvailable (*context, kARAContentTypeTempoEntries);
        // Opened whatever the answer above was, so that without content access the reader itself
        // has to report no events and a null entry.
        HostContentReader reader (*context, kARAContentTypeTempoEntries);
        tempoEntries = reader.getEventCount();
        firstEntry = reader.getTempoEntry (0);
    }

    void didAddAudioSourceToDocument (Document*, AudioSource* source) override
    {
        notifyAudioSourceContentChanged (source, 0);
        notifyDocumentDataChanged();
        // Started and completed with no step in between, which the test expects the host to keep
        // as one progress entry.
        notifyAudioSourceAnalysisProgressStarted (source);
        notifyAudioSourceAnalysisProgressCompleted (source);
    }

    void didEndEditing() override
    {
        auto& playback = getHostPlaybackController();
        playback.requestSetCycleRange (1.0, 2.0);
        playback.requestEnableCycle (true);
        playback.requestSetPlaybackPosition (1.0);
        playback.requestStartPlayback();
        playback.requestStopPlayback();
    }

    bool available = false;
    // Starts at -1, so a hook that never ran can't be mistaken for a reader that found 0 entries.
    int tempoEntries = -1;
    // Outlives the reader it came from, so it may only be compared with null and not followed.
    const ARAContentTempoEntry* firstEntry = nullptr;
};

struct AbsentInterface
{
    const char* name;
    SimulatedHost::Options options;
};

class WithoutHostInterface  : public ::testing::TestWithParam<AbsentInterface> {};

TEST_P (WithoutHostInterface, EveryCallThatNeedsItDoesNothing)
{
    const auto options = GetParam().options;
    SimulatedHost host (options);
    auto& controller = host.createController<AskingController>();
    host.edit ([&]
    {
        host.addMusicalContext ({ { 0.0, 0.0 }, { 2.0, 4.0 } }, {});
        host.addAudioSource ("take", { std::vector<float> (480) });
    });
    // Gives the host's turn for model updates, outside the edit, before the calls are counted.
    host.notifyModelUpdates();

    const auto calls = host.getCalls();
    const auto count = [&] (const std::string& prefix)
    {
        // rfind with position 0 matches only at the start of the text, so "request" counts the
        // five playback calls together whatever follows that word.
        return std::count_if (calls.begin(), calls.end(), [&] (auto& call) { return call.rfind (prefix, 0) == 0; });
    };

    EXPECT_EQ (controller.available, options.contentAccess);
    EXPECT_EQ (controller.tempoEntries, options.contentAccess ? 2 : 0);
    EXPECT_EQ (controller.firstEntry != nullptr, options.contentAccess);
    EXPECT_EQ (count ("createMusicalContextContentReader"), options.contentAccess ? 1 : 0);

    EXPECT_EQ (count ("contentChanged source take 0"), options.modelUpdate ? 1 : 0);
    EXPECT_EQ (count ("documentDataChanged"), options.modelUpdate ? 1 : 0);
    EXPECT_EQ (host.getProgress().size(), options.modelUpdate ? 1u : 0u);

    EXPECT_EQ (count ("request"), options.playbackControl ? 5 : 0);
    EXPECT_EQ (controller.getHostPlaybackController().isAvailable(), options.playbackControl);
    EXPECT_TRUE (host.getBreaches().empty());
}

// The arguments say what is missing, while the options say what is there, hence the negations:
// (true, false, false) turns off content access alone.
SimulatedHost::Options optionsWithout (bool content, bool modelUpdate, bool playback)
{
    SimulatedHost::Options options;
    options.contentAccess = ! content;
    options.modelUpdate = ! modelUpdate;
    options.playbackControl = ! playback;
    return options;
}

// The first row, with nothing absent, is the control: it shows that the calls do reach the host,
// so the zeros in the other rows mean something.
INSTANTIATE_TEST_SUITE_P (Interfaces, WithoutHostInterface, ::testing::Values (
    AbsentInterface { "none absent", optionsWithout (false, false, false) },
    AbsentInterface { "content access", optionsWithout (true, false, false) },
    AbsentInterface { "model update", optionsWithout (false, true, false) },
    AbsentInterface { "playback control", optionsWithout (false, false, true) },
    AbsentInterface { "all three", optionsWithout (true, true, true) }));

} // namespace
} // namespace kaloret::ara::test
