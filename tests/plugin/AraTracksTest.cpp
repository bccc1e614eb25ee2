/*
 * Tests how the ARA document controller makes, swaps, names and deletes its tracks while a
 * simulated host edits region sequences, and what it reports back. A host edit reaches the
 * controller, which gives a sequence a track with a document of its own; the tests then look at
 * the track map, the chooser's rows and the host's call log. An editor opened early shows the
 * document of a default or pending track, which must survive when a sequence takes that track
 * over. One test removes a track while a render thread holds it. Pending track states and the
 * wrapper kind outlive a host, so the test that sets them clears them after each case.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "plugin/AraHostFixture.h"
#include "plugin/PluginEditor.h"
#include "view/ViewTestSupport.h"
#include "platform/WrapperKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace kaloret::test
{
namespace
{

using ara::test::HostSequence;

class AraTracks : public AraHostFixture {};

// Gives -1 when the controller has no chooser, which keeps that apart from a chooser whose last
// row has gone and which answers 0.
int chooserRows (const ARADocumentController& controller)
{
    auto* chooser = TrackChooserRegistry::find (&controller);
    return chooser != nullptr ? chooser->getNumRows() : -1;
}

TEST_F (AraTracks, AnEditorOpenedBeforeAnySequenceShowsTheDefaultTrackWhichTheFirstSequenceTakesOver)
{
    auto& ctl = makeController();
    auto& processor = bindProcessor (ara::PlugInInstanceRole::editorView);

    auto* shown = openEditor (processor);
    ASSERT_NE (shown, nullptr);
    // With no sequence in the document yet, the editor gets the default track's document, already
    // tied to ARA and to this controller.
    EXPECT_EQ (shown, &ctl.getDefaultTrack()->document);
    EXPECT_TRUE (shown->hasAraTrack());
    EXPECT_EQ (shown->getProjectIdentifier(), &ctl);

    HostSequence* first = nullptr;
    HostSequence* second = nullptr;
    host->edit ([&]
    {
        first = host->addRegionSequence ("Lead", 0);
        second = host->addRegionSequence ("Double", 1);
    });

    // The first sequence took the editor's document over; the second has a document of its own.
    ASSERT_NE (trackOf (first), nullptr);
    EXPECT_EQ (&trackOf (first)->document, shown);
    EXPECT_EQ (trackOf (first)->getName(), "Lead");
    EXPECT_NE (&trackOf (second)->document, shown);
    // Two tracks and not three: the default track became the track of the first sequence instead
    // of staying beside it.
    EXPECT_EQ (ctl.collectTracks().size(), 2u);
    EXPECT_EQ (chooserRows (ctl), 2);

    // A later editor of the view finds the front of the track list (the map's order, by
    // sequence, not by arrival), and no default track is left over.
    EXPECT_EQ (processor.findTrackForEditorView(), ctl.collectTracks().front());
    EXPECT_TRUE (ctl.getTracks (trackOf (first)).size() == 2);
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraTracks, AnEditorRenderersOwnTrackReplacesTheSequencesTrackAndTheEditorKeepsItsDocument)
{
    auto& ctl = makeController();
    auto& processor = bindProcessor (ara::PlugInInstanceRole::editorRenderer);

    auto* shown = openEditor (processor);
    ASSERT_NE (shown, nullptr);
    // Until the renderer is given a sequence, its track is pending: it is found through the
    // renderer alone, and getTracks has nothing to list for it.
    auto* pending = ctl.findPendingTrack (processor.getEditorRenderer());
    ASSERT_NE (pending, nullptr);
    EXPECT_EQ (shown, &pending->document);
    EXPECT_TRUE (ctl.getTracks (pending).empty());

    HostSequence* sequence = nullptr;
    // The edit gives the sequence an ordinary track, so for now there are two: this one in the map
    // and the chooser, and the pending one behind the editor.
    host->edit ([&] { sequence = host->addRegionSequence ("Lead", 3); });
    auto* hooked = trackOf (sequence);
    ASSERT_NE (hooked, pending);
    EXPECT_EQ (chooserRows (ctl), 1);

    // Here the pending track takes the ordinary track's place and takes on the sequence's name and
    // its order index 3. The editor needs no new document, because the one it shows belongs to the
    // track that stays. The pointer hooked isn't used after this call.
    processor.getEditorRenderer()->addRegionSequence (plugInSequence (sequence));

    EXPECT_EQ (trackOf (sequence), pending);
    EXPECT_EQ (pending->getOrderIndex(), 3);
    EXPECT_EQ (pending->getName(), "Lead");
    EXPECT_EQ (ctl.findPendingTrack (processor.getEditorRenderer()), nullptr);
    EXPECT_EQ (processor.findTrackForEditorRenderer(), pending);
    EXPECT_EQ (editors.back()->getCurrentDocument(), shown);

    // The replaced track's document left the chooser; the editor's joined it.
    EXPECT_EQ (chooserRows (ctl), 1);
    EXPECT_EQ (ctl.collectTracks().size(), 1u);
}

TEST_F (AraTracks, TrackNamesAndColoursFollowTheHostWithLogicsAdditionsCleanedAway)
{
    const juce::String id36 = "0123456789abcdef0123456789abcdef0123";
    ASSERT_EQ (id36.length(), 36);

    struct Case { HostKind kind; juce::String given, expected; };
    // The bracket goes only when it holds exactly 36 characters, and the space before it stays,
    // which leaves "Vox ". With 35 characters the name is kept whole. In the last case the host is
    // another one, so both additions stay.
    const Case cases[] = {
        { HostKind::logic, "Vox [" + id36 + "]", "Vox " },
        { HostKind::logic, "<Audio 3>Lead", "Lead" },
        { HostKind::logic, "Vox [" + id36.dropLastCharacters (1) + "]", "Vox [" + id36.dropLastCharacters (1) + "]" },
        { HostKind::reaper, "<Audio 3>Vox [" + id36 + "]", "<Audio 3>Vox [" + id36 + "]" },
    };

    for (const auto& c : cases)
    {
        // The host kind is set before the controller is made, and each case ends its host, so no
        // track or name carries over to the next.
        setHostKindForTesting (c.kind);
        makeController();

        HostSequence* sequence = nullptr;
        host->edit ([&] { sequence = host->addRegionSequence (c.given.toStdString(), 0); });
        ASSERT_NE (trackOf (sequence), nullptr);
        EXPECT_EQ (trackOf (sequence)->getName(), c.expected) << c.given;
        EXPECT_EQ (trackOf (sequence)->document.hostTrackName, c.expected) << c.given;

        host->edit ([&] { host->updateRegionSequence (sequence, [] (ara::RegionSequenceProperties& p) { p.colour = ara::Colour { 1.0f, 0.5f, 0.0f }; }); });
        // A colour part of 0.5 becomes 0.5 * 255 = 127.5, rounded to 128. Under Logic the host's
        // colour isn't taken over and the track stays at 0.
        const auto expectedColour = c.kind == HostKind::logic ? 0u : juce::Colour (255, 128, 0).getARGB();
        EXPECT_EQ (trackOf (sequence)->getColour(), expectedColour) << c.given;

        // A name that is not valid UTF-8 counts as empty.
        host->edit ([&] { host->updateRegionSequence (sequence, [] (ara::RegionSequenceProperties& p) { p.name = std::string ("\xff\xfe"); }); });
        EXPECT_EQ (trackOf (sequence)->getName(), "") << c.given;
        host.reset();
    }
}

// An instance whose block holds the controller's tracks, as a render does, until it is let go.
class HoldingPlugIn  : public ara::test::SimulatedPlugIn
{
public:
    void processBlock (juce::AudioBuffer<float>&, juce::AudioPlayHead&) override
    {
        auto* ctl = ARADocumentController::of (*getDocumentController());
        held.reserve (8);
        // Holding the tracks can fail, so the block tries again until it succeeds and gives up its
        // time slice between attempts.
        while (! ctl->holdTracksForRender (held))
            std::this_thread::yield();

        // Set only once the tracks are held. The test waits for this flag before it removes the
        // sequence, so the removal is certain to fall into the hold.
        holding = true;
        // The limit of five seconds lets the block end even when no signal comes.
        letGo.wait (5000);

        // The tracks it holds are whole: their documents answer.
        for (auto* track : held)
            documentsAlive += track->document.hasAraTrack() ? 1 : 0;

        // This must come after the last use of the tracks, since a removed one may be deleted from
        // here on. The pointers are then dropped for the same reason.
        ctl->releaseRenderHolds (held);
        held.clear();
    }

    std::vector<ARATrack*> held;
    // Written on the render thread and read by the test's thread, so both are atomic.
    std::atomic<bool> holding { false };
    std::atomic<int> documentsAlive { 0 };
    juce::WaitableEvent letGo;
};

TEST_F (AraTracks, ATrackRemovedWhileABlockHoldsItIsDeletedOnlyOnceTheBlockLetsGo)
{
    auto& ctl = makeController();
    HostSequence* sequence = nullptr;
    host->edit ([&] { sequence = host->addRegionSequence ("Lead", 0); });
    // Document and sequence are noted before the removal, because afterwards the map no longer
    // leads to them.
    auto* document = &trackOf (sequence)->document;
    auto* removed = plugInSequence (sequence);
    ASSERT_TRUE (MainComponentManager::contains (*document));

    auto* plugIn = static_cast<HoldingPlugIn*> (host->addPlugInInstance (std::make_unique<HoldingPlugIn>()));
    std::thread audio ([&] { host->renderBlocks ({ plugIn }, 1, 256, 0); });
    while (! plugIn->holding)
        std::this_thread::yield();

    // The host removes the track while the block runs: it leaves the map at once, and stays.
    host->edit ([&] { host->removeRegionSequence (sequence); });
    EXPECT_EQ (ctl.findTrack (removed), nullptr);
    EXPECT_TRUE (ctl.collectTracks().empty());
    // The removed track is out of the map but counted as retired, and its document is still
    // registered. The chooser has already let it go and shows 0 rows.
    EXPECT_EQ (ctl.getNumRetiredTracks(), 1);
    EXPECT_TRUE (MainComponentManager::contains (*document));
    EXPECT_EQ (chooserRows (ctl), 0);

    plugIn->letGo.signal();
    audio.join();
    // The block counts after letGo, and so after the removal: 1 means that the held track's
    // document was still whole then.
    EXPECT_EQ (plugIn->documentsAlive.load(), 1);

    // The block lets go on its own thread, but the deletion may need the message loop, so messages
    // are pumped for up to two seconds before the document is looked for.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ctl.getNumRetiredTracks() == 0; }, 2000));
    EXPECT_FALSE (MainComponentManager::contains (*document));
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraTracks, ATrackRemovedWhileNoBlockHoldsItGoesAtOnce)
{
    auto& ctl = makeController();
    HostSequence* sequence = nullptr;
    host->edit ([&] { sequence = host->addRegionSequence ("Lead", 0); });
    auto* document = &trackOf (sequence)->document;

    host->edit ([&] { host->removeRegionSequence (sequence); });
    // No messages are pumped between the edit and this check, so a track nobody holds must be gone
    // when the edit returns.
    EXPECT_EQ (ctl.getNumRetiredTracks(), 0);
    EXPECT_FALSE (MainComponentManager::contains (*document));
}

// Compares whole log entries, so a call with other arguments doesn't count.
bool hasCall (const std::vector<std::string>& calls, const std::string& call)
{
    return std::find (calls.begin(), calls.end(), call) != calls.end();
}

TEST_F (AraTracks, ReorderedHostTracksRestoreTheNewIndexsStateUnderAaxOnlyMarkChangesUnderLunaAndElseReportTheirClips)
{
    struct Case { const char* name; bool aax; HostKind kind; bool restores, marksChanged, reportsClips; };
    // Each row states one way to answer a changed order index: AAX restores the state kept for the
    // new index and marks the document changed, LUNA only marks it, and another host gets content
    // reports for the track's clips instead.
    const Case cases[] = {
        { "AAX", true, HostKind::proTools, true, true, false },
        { "LUNA", false, HostKind::luna, false, true, false },
        { "other", false, HostKind::reaper, false, false, true },
    };

    for (const auto& c : cases)
    {
        if (c.aax)
            setWrapperKindForTesting (WrapperKind::aax);
        setHostKindForTesting (c.kind);
        makeController();

        HostSequence* sequence = nullptr;
        host->edit ([&]
        {
            sequence = host->addRegionSequence ("Lead", 0);
            auto* source = host->addAudioSource ("take", { std::vector<float> (48000, 0.0f) });
            host->addPlaybackRegion (host->addAudioModification (source, "mod"), sequence, 1.0, 0.5);
        });
        auto* track = trackOf (sequence);
        auto* modification = &plugInSequence (sequence)->getPlaybackRegions().front()->getAudioModification();
        // The reports expected below name this modification and its region, so the track has to
        // know the clip before it is moved.
        ASSERT_TRUE (track->knowsModification (modification)) << c.name;

        // The state the archive left for index 5 carries a processing region.
        {
            // The state is written by a separate document with one processing region. The track's
            // own document has none, so a count of 1 later can only come from the restored state.
            auto stateSource = viewtest::makeDocument (false, nullptr);
            stateSource->setProcessingRegions ({ 1.0f, 2.0f });
            juce::MemoryOutputStream output;
            ASSERT_TRUE (stateSource->writeState (output));
            // Pending states are filed by order index. The sequence starts at 0, so nothing takes
            // this one until the edit moves it to 5.
            MainComponentManager::getInstance()->pendingTrackStates[5] = output.getMemoryBlock();
        }

        // Reports still waiting from the setup are sent first and then cleared from the log. The
        // other way round, they would go out with the second notification and count as caused by
        // the move.
        host->notifyModelUpdates();
        host->clearCalls();
        host->edit ([&] { host->updateRegionSequence (sequence, [] (ara::RegionSequenceProperties& p) { p.orderIndex = 5; }); });
        host->notifyModelUpdates();
        const auto calls = host->getCalls();

        EXPECT_EQ (track->document.getProcessingRegions().size(), c.restores ? 1u : 0u) << c.name;
        EXPECT_EQ (hasCall (calls, "documentDataChanged"), c.marksChanged) << c.name;
        EXPECT_EQ (hasCall (calls, "contentChanged modification mod 0"), c.reportsClips) << c.name;
        EXPECT_EQ (hasCall (calls, "contentChanged region mod@1.000000 0"), c.reportsClips) << c.name;
        EXPECT_TRUE (host->getBreaches().empty()) << c.name;

        // Only the AAX case is expected to restore the state. Left in place, it would still be
        // there for the next case.
        MainComponentManager::getInstance()->pendingTrackStates.clear();
        host.reset();
        clearWrapperKindForTesting();
    }
}

TEST_F (AraTracks, TheHostLearnsOfNoteContentOnlyForAnalysedSources)
{
    auto& ctl = makeController();
    ara::test::HostSource* analysed = nullptr;
    ara::test::HostSource* fresh = nullptr;
    host->edit ([&]
    {
        analysed = host->addAudioSource ("take-analysed", { std::vector<float> (4800, 0.0f) });
        fresh = host->addAudioSource ("take-fresh", { std::vector<float> (4800, 0.0f) });
    });

    // The result carries nothing but its key, which equals the source's persistent id. That is
    // enough for the source to count as analysed, even without a single note.
    ClipAnalysis stored;
    stored.clipKey = "take-analysed";
    PitchTrackTask::getInstance()->storeRestoredResult (stored);

    struct Case { ara::test::HostSource* source; ara::ARAContentType type; bool available, incomplete; };
    // Only notes of an analysed source are available. Tempo entries and bar signatures stay
    // unavailable and incomplete even for that source, because its stored result doesn't cover
    // them.
    const Case cases[] = {
        { analysed, ara::kARAContentTypeNotes, true, false },
        { fresh, ara::kARAContentTypeNotes, false, true },
        { analysed, ara::kARAContentTypeTempoEntries, false, true },
        { analysed, ara::kARAContentTypeBarSignatures, false, true },
    };

    for (const auto& c : cases)
    {
        auto* source = host->plugInObject (c.source);
        EXPECT_EQ (ctl.isAudioSourceContentAvailable (source, c.type), c.available) << c.source->persistentId << " " << c.type;
        EXPECT_EQ (ctl.isAudioSourceContentAnalysisIncomplete (source, c.type), c.incomplete) << c.source->persistentId << " " << c.type;
        EXPECT_EQ (ctl.getAudioSourceContentGrade (source, c.type), ara::ContentGrade::detected);
        // Content that isn't available must give no reader at all, not an empty one.
        if (! c.available)
            EXPECT_EQ (ctl.createAudioSourceContentReader (source, c.type, nullptr), nullptr);
    }

    ASSERT_EQ (ctl.getProcessingAlgorithmsCount(), 1);
    ASSERT_NE (ctl.getProcessingAlgorithmProperties (0), nullptr);
    EXPECT_EQ (ctl.getProcessingAlgorithmProperties (0)->persistentId, "Vocals");
    EXPECT_EQ (ctl.getProcessingAlgorithmProperties (0)->name, "Vocals");
    // There is one algorithm, so its index 0 is also the answer for a source that was never
    // analysed.
    EXPECT_EQ (ctl.getProcessingAlgorithmForAudioSource (host->plugInObject (fresh)), 0);
}

TEST_F (AraTracks, TheFactoryReportsTheProgramToTheHost)
{
    const auto config = makeAraFactoryConfig();
    EXPECT_EQ (config.lowestSupportedApiGeneration, 3);
    EXPECT_EQ (config.highestSupportedApiGeneration, 5);
    EXPECT_EQ (config.factoryId, "com.kaloret.kaloret.arafactory");
    EXPECT_EQ (config.plugInName, "Kaloret");
    EXPECT_EQ (config.manufacturerName, "Kaloret");
    EXPECT_EQ (config.version, "1.1-beta1");
    // Hosts match saved archives to a plug-in by this id, so a change here would cut off projects
    // saved under the old one unless that id joined the compatible list.
    EXPECT_EQ (config.documentArchiveId, "com.kaloret.kaloret.aradocumentarchive.version1");
    EXPECT_EQ (config.compatibleDocumentArchiveIds, std::vector<std::string> { config.documentArchiveId });
    // Notes are the one content type offered, in keeping with the controller, which has neither
    // tempo entries nor bar signatures for a source.
    EXPECT_EQ (config.analyzableContentTypes, std::vector<int32_t> { ara::kARAContentTypeNotes });
    EXPECT_EQ (config.supportedPlaybackTransformationFlags, ara::PlaybackTransformation::timeStretch);
    EXPECT_FALSE (config.supportsStoringAudioFileChunks);
}

TEST_F (AraTracks, AProcessorBoundWithoutRolesOpensAnEditorWithoutDocumentAndMakesNoInstance)
{
    makeController();
    // Zero sets none of the role flags, so there is no instance to edit and no track to look up.
    // The editor still has to open, with null as its document.
    auto& processor = bindProcessor (0);
    EXPECT_EQ (processor.getEditingInstance(), nullptr);
    EXPECT_EQ (openEditor (processor), nullptr);
}

} // namespace
} // namespace kaloret::test
