/*
 * Drives a simulated ARA host through selections of tracks, regions and time ranges, then checks
 * which track's document the plug-in editor shows and how that document is scrolled, zoomed and
 * ordered. The usual path is to make a controller, add tracks through a host edit, bind a
 * processor in the editor view role, open its editor and call the host's select. Wrapper and host
 * kinds are process-wide test settings, so a test sets them before it makes its controller. Tests
 * that loop over cases tear the fixture down and set it up again after each one.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "gui/TestDesktopWindow.h"
#include "engine/document/TrackChooserRegistry.h"
#include "engine/document/TrackDataRegistry.h"
#include "panels/TrackChooser.h"
#include "platform/WrapperKind.h"
#include "plugin/ARAEditorView.h"
#include "plugin/AraHostFixture.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"
#include "view/MainComponent.h"
#include "view/SharedSingletons.h"
#include "view/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret::test
{
namespace
{

using ara::test::HostModification;
using ara::test::HostRegion;
using ara::test::HostSequence;
using ara::test::SimulatedHost;

class AraSelection : public AraHostFixture
{
protected:
    // Also the sample count of a one-second take in addTrack, so it has to stay a whole number.
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    // The host's side of one track. The plug-in's objects are looked up from these pointers with
    // trackOf and plugInObject. The regions keep the order of the starts passed to addTrack, so
    // regions[1] belongs to the second start.
    struct Track
    {
        HostSequence* sequence = nullptr;
        HostModification* modification = nullptr;
        std::vector<HostRegion*> regions;
    };

    /** A track whose regions, one second long each, play one take of two known notes from
        the starts given; the take's analysis is stored, so the regions are placed at once. */
    Track addTrack (const std::string& name, int orderIndex, std::initializer_list<double> starts)
    {
        // Two notes per take is what the last test counts on: splitting one of them has to leave
        // three.
        static const std::vector<KnownNote> notes { { 0.1, 0.4, 220.0 }, { 0.5, 0.8, 330.0 } };
        auto voice = makeKnownNotesVoice (notes, rate);
        // Brings the take to 48000 samples at 48 kHz, exactly one second, so that the 1.0 s
        // regions below cover it from end to end.
        voice.resize ((size_t) rate, 0.0f);
        {
            MemoryAudioReader reader ({ voice }, rate);
            ClipAnalysis request;
            request.reader = &reader;
            // The same string is given to addAudioSource below. Keep the two equal, since the
            // analysis stored here is meant for that source.
            request.clipKey = name + "-take";
            auto result = makeKnownAnalysis (request, notes);
            // The reader is a local of this block, so the pointer is cleared before the result is
            // stored; otherwise the stored result would point to a destroyed object.
            result.reader = nullptr;
            PitchTrackTask::getInstance()->storeRestoredResult (result);
        }

        Track track;
        // ARA lets a host change its model only between the begin and end of an edit, so the
        // sequence, source, modification and regions are all added in one.
        host->edit ([&]
        {
            track.sequence = host->addRegionSequence (name, orderIndex);
            auto* source = host->addAudioSource (name + "-take", { voice }, rate);
            host->enableSamplesAccess (source, true);
            track.modification = host->addAudioModification (source, name + "-mod");
            for (const double start : starts)
                track.regions.push_back (host->addPlaybackRegion (track.modification, track.sequence, start, 1.0));
        });
        return track;
    }

    MainComponent& documentOf (const Track& track)   { return trackOf (track.sequence)->document; }

    // Maps a host region to its clip's placement by way of the plug-in's region object. A region
    // that has not been placed gives -1.
    int placementOf (const Track& track, HostRegion* region)
    {
        const auto& ids = documentOf (track).hostPlacementIds;
        const auto found = ids.find (host->plugInObject (region));
        return found != ids.end() ? found->second : -1;
    }

    // The first entry of the order is the clip drawn in front. The track needs at least one placed
    // region, because front() on an empty list is undefined.
    int frontPlacement (const Track& track)   { return documentOf (track).editModel.placementOrder.front(); }

    /** The host's view instance, its editor opened on the track the host selected first. */
    PluginEditor& openViewEditor (const Track& shown, bool embedded)
    {
        auto& processor = bindProcessor (ara::PlugInInstanceRole::editorView);
        processor.setViewIsEmbedded (embedded);
        // The selection has to come before the editor is opened, because this processor has no
        // renderer role and the selection is what tells the editor which track to open on.
        host->select (&processor, {}, { shown.sequence });
        openEditor (processor);
        // openEditor returns the document shown, so the editor itself is taken from the end of the
        // fixture's list.
        return *editors.back();
    }

    // Needs a processor bound with the editorView role, since the result of the cast is
    // dereferenced without a check.
    ARAEditorView& viewOf (PluginEditor& editor)
    {
        return *dynamic_cast<ARAEditorView*> (static_cast<PluginProcessor&> (editor.processor).getEditorView());
    }

    PluginProcessor& processorOf (PluginEditor& editor)   { return static_cast<PluginProcessor&> (editor.processor); }

    /** The user's click on a side-bar toggle shown, when it is not in the state wanted
        already (the settings file keeps it from the last document). */
    static void setToggle (juce::ToggleButton& toggle, bool on)
    {
        // A click flips the toggle, so clicking one that is already right would put it in the
        // wrong state.
        if (toggle.getToggleState() == on)
            return;
        // Gives the toggle a size that contains the click at 10, 10, whether or not the side bar
        // has laid it out.
        toggle.setBounds (0, 0, 180, 22);
        viewtest::SyntheticMouse mouse (toggle);
        mouse.press (10.0f, 10.0f, 1000);
        mouse.release (10.0f, 10.0f, 1080);
    }

    /** Runs the view's clock far past every transport change, or at a given tick. */
    static void settleClock (ARAEditorView& view, juce::int64 extraTicks = 0)
    {
        // The time is worked out once and captured by value, so the view's clock then stands still
        // ten seconds ahead. That is well beyond the 0.4 s after a transport change in which no
        // switch is made under AAX.
        const auto later = juce::Time::getHighResolutionTicks() + juce::Time::getHighResolutionTicksPerSecond() * 10 + extraTicks;
        view.tickClock = [later] { return later; };
    }

    /** The user drags the zoom slider all the way in, so that the canvas has room to scroll. */
    static void zoomAllTheWayIn (MainComponent& document)
    {
        auto& slider = document.trackPanel.horizontalZoomSlider;
        // The synchronous notification runs the slider's listeners before this returns, so callers
        // can read the new zoom straight away.
        slider.setValue (slider.getMaximum(), juce::sendNotificationSync);
    }

    // The x the track panel has when the given time stands at the left edge: scrolling right moves
    // the panel to negative x. At 100 pixels per second, 2.5 s gives -250. The cast drops
    // fractions, and the zoom is read at the call, so call it after any zooming.
    static int leftEdgeFor (const MainComponent& document, double seconds)
    {
        return -(int) (seconds * document.trackPanel.pixelsPerSecond);
    }
};

//==============================================================================
TEST_F (AraSelection, ARegionOfAnotherTrackSwitchesTheEditorWhereItFollowsTheHostAndScrollsToItsClipInFront)
{
    // Switching and scrolling are expected separately: in the own-window case the editor stays on
    // the first track, yet the other track's panel still scrolls to the selected clip.
    struct Case
    {
        const char* name;
        bool embedded, scrollToggle;
        bool switches, scrolls;
    };

    for (const auto& c : { Case { "embedded, scroll on", true, true, true, true },
                           Case { "embedded, scroll off", true, false, true, false },
                           Case { "own window, scroll on", false, true, false, true } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        const auto lead = addTrack ("Lead", 0, { 0.0 });
        const auto backing = addTrack ("Backing", 1, { 2.0, 2.5 });
        auto& editor = openViewEditor (lead, c.embedded);
        ASSERT_EQ (editor.getCurrentDocument(), &documentOf (lead));

        auto& document = documentOf (backing);
        setToggle (document.sideBar.followHostSelectionToggle, c.scrollToggle);
        zoomAllTheWayIn (document);
        ASSERT_EQ (document.sideBar.followHostSelectionToggle.getToggleState(), c.scrollToggle);

        // The region behind the other one in the overlap is the one the host selects.
        const auto behind = frontPlacement (backing) == placementOf (backing, backing.regions[0]) ? 1 : 0;
        // The regions span 2.0 to 3.0 s and 2.5 to 3.5 s. If the first is in front, the second is
        // selected and 2.5 s is the edge expected; otherwise the first is selected and 2.0 s is
        // expected. Either way the front clip has to change for the test to pass.
        auto* region = backing.regions[(size_t) behind];
        // Taken after the zoom, which can move the panel itself, so that a later difference can
        // only come from the selection.
        const auto startX = document.trackPanel.getX();
        const auto startFront = frontPlacement (backing);

        host->select (&processorOf (editor), { region }, {});

        EXPECT_EQ (editor.getCurrentDocument(), c.switches ? &document : &documentOf (lead));
        if (c.scrolls)
        {
            EXPECT_EQ (document.trackPanel.getX(), leftEdgeFor (document, behind == 1 ? 2.5 : 2.0));
            EXPECT_EQ (frontPlacement (backing), placementOf (backing, region));
        }
        else
        {
            EXPECT_EQ (document.trackPanel.getX(), startX);
            EXPECT_EQ (frontPlacement (backing), startFront);
        }
        EXPECT_TRUE (host->getBreaches().empty());

        // GoogleTest calls these once per test, so the loop calls them itself to give the next
        // case a fresh host and controller. The closing SetUp leaves something for GoogleTest's
        // own TearDown. References taken in this pass, such as editor and document, must not be
        // used after this.
        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, ATrackWithARangeCoveringMoreThan95PercentOfARegionShowsThatRegionsClip)
{
    struct Case
    {
        const char* name;
        // Coverage is the overlap with the region's own length. The range from 2.49 to 3.49 s
        // overlaps the second region for 0.99 s of its 1.0 s, but the first for only 0.51 s. The
        // one from 2.5 to 3.4 s covers 0.90 s of the second, which is too little.
        double rangeStart, rangeLength;
        bool shows;
    };

    // The second region spans 2.5 .. 3.5 s; the first, 2.0 .. 3.0 s, never reaches 95 %.
    for (const auto& c : { Case { "97 %", 2.5, 0.97, true }, Case { "90 %", 2.5, 0.90, false },
                           Case { "98 %, starting earlier", 2.49, 1.0, true }, Case { "no length", 2.5, 0.0, false } })
    {
        SCOPED_TRACE (c.name);
        makeController();
        const auto lead = addTrack ("Lead", 0, { 0.0 });
        const auto backing = addTrack ("Backing", 1, { 2.0, 2.5 });
        auto& editor = openViewEditor (lead, true);
        auto& document = documentOf (backing);
        setToggle (document.sideBar.followHostSelectionToggle, true);
        zoomAllTheWayIn (document);

        // The first region stands in front, so that showing the second one changes the order.
        document.trackPanel.bringClipToFront (placementOf (backing, backing.regions[0]), true);
        const auto startX = document.trackPanel.getX();

        // No region is named, only the track and a range, so the clip has to be found from the
        // range alone.
        host->select (&processorOf (editor), {}, { backing.sequence }, ara::ARAContentTimeRange { c.rangeStart, c.rangeLength });

        // The switch to the track is expected in every case; the range decides only whether a clip
        // is brought forward and scrolled to.
        EXPECT_EQ (editor.getCurrentDocument(), &document);
        if (c.shows)
        {
            EXPECT_EQ (document.trackPanel.getX(), leftEdgeFor (document, 2.5));
            EXPECT_EQ (frontPlacement (backing), placementOf (backing, backing.regions[1]));
        }
        else
        {
            EXPECT_EQ (document.trackPanel.getX(), startX);
            EXPECT_EQ (frontPlacement (backing), placementOf (backing, backing.regions[0]));
        }

        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, ASwitchDropsThePlaceholderTrackOfAnEditorWhoseRendererKnewNoTrackWhereTheHostEmbedsTheView)
{
    // One flag covers both results, because the placeholder is expected to go exactly when the
    // editor switches.
    struct Case
    {
        const char* name;
        bool embedded, aax;
        bool dropsAndSwitches;
    };

    for (const auto& c : { Case { "embedded", true, false, true }, Case { "AAX", false, true, true },
                           Case { "own window", false, false, false } })
    {
        SCOPED_TRACE (c.name);
        // Set for one case only. The own-window case that follows relies on TearDown and SetUp
        // putting the wrapper kind back, or it would behave like AAX.
        if (c.aax)
            setWrapperKindForTesting (WrapperKind::aax);
        makeController();
        const auto backing = addTrack ("Backing", 1, { 2.0 });
        // The renderer role is what brings in the placeholder: the renderer has been given no
        // region, so the controller keeps a pending track for it, and the editor opens on that
        // track's document.
        auto& processor = bindProcessor (ara::PlugInInstanceRole::editorRenderer | ara::PlugInInstanceRole::editorView);
        processor.setViewIsEmbedded (c.embedded);
        auto* placeholder = openEditor (processor);
        auto& editor = *editors.back();
        settleClock (viewOf (editor));
        auto* renderer = processor.getEditorRenderer();
        ASSERT_NE (controller().findPendingTrack (renderer), nullptr);
        ASSERT_EQ (placeholder, &controller().findPendingTrack (renderer)->document);

        host->select (&processor, {}, { backing.sequence });

        // Comparing two truth values lets one line check both directions: gone where a switch is
        // expected, still there where it is not.
        EXPECT_EQ (controller().findPendingTrack (renderer) == nullptr, c.dropsAndSwitches);
        EXPECT_EQ (editor.getCurrentDocument() == &documentOf (backing), c.dropsAndSwitches);
        // Whether or not the placeholder went, the editor must be left with a document to show.
        EXPECT_NE (editor.getCurrentDocument(), nullptr);

        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, ASwitchHandsTheViewOnFromATrackButNotFromThePlaceholderShownBeforeAnyTrack)
{
    for (const bool fromPlaceholder : { true, false })
    {
        SCOPED_TRACE (fromPlaceholder ? "from the placeholder" : "from a track");
        makeController();
        const auto lead = addTrack ("Lead", 0, { 0.0 });
        const auto backing = addTrack ("Backing", 1, { 2.0 });
        auto& processor = bindProcessor (ara::PlugInInstanceRole::editorRenderer | ara::PlugInInstanceRole::editorView);
        processor.setViewIsEmbedded (true);
        // A selection made before the editor opens makes it open on the lead track. Without one it
        // opens on the renderer's placeholder.
        if (! fromPlaceholder)
            host->select (&processor, {}, { lead.sequence });
        openEditor (processor);
        auto& editor = *editors.back();
        settleClock (viewOf (editor));
        // Only a document on screen hands its view on.
        auto window = std::make_unique<gui::TestDesktopWindow> (editor, juce::Rectangle<int> { 0, 0, 1400, 800 });
        ASSERT_NE (editor.getCurrentDocument(), nullptr);
        ASSERT_TRUE (editor.getCurrentDocument()->isShowing());
        ASSERT_EQ (editor.getCurrentDocument() == &documentOf (lead), ! fromPlaceholder);

        // The user zoomed the backing track all the way in; what is shown stays at its zoom.
        auto& document = documentOf (backing);
        zoomAllTheWayIn (document);
        const auto ownZoom = document.getViewOptions().horizontalZoom;
        const auto shownZoom = editor.getCurrentDocument()->getViewOptions().horizontalZoom;
        // If the two zooms were equal, the check at the end could not tell a view that was handed
        // on from one that was kept.
        ASSERT_NE (ownZoom, shownZoom);

        host->select (&processor, {}, { backing.sequence });

        ASSERT_EQ (editor.getCurrentDocument(), &document);
        // Handing the view on means that the document switched to takes the zoom of the one shown
        // before. Coming from the placeholder, it keeps the zoom the user gave it.
        EXPECT_EQ (document.getViewOptions().horizontalZoom, fromPlaceholder ? ownZoom : shownZoom);

        // The window was built around the editor, so it goes before the fixture that holds the
        // editor is torn down.
        window.reset();
        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, AnEmptySelectionReturnsToTheLastSelectedTrack)
{
    for (const bool aax : { false, true })
    {
        SCOPED_TRACE (aax ? "AAX" : "embedded");
        if (aax)
            setWrapperKindForTesting (WrapperKind::aax);
        makeController();
        const auto lead = addTrack ("Lead", 0, { 0.0 });
        const auto backing = addTrack ("Backing", 1, { 2.0 });
        // The AAX case runs with a view that is not embedded, so the switches below come from the
        // wrapper kind alone.
        auto& editor = openViewEditor (lead, ! aax);
        settleClock (viewOf (editor));

        host->select (&processorOf (editor), {}, { backing.sequence });
        ASSERT_EQ (editor.getCurrentDocument(), &documentOf (backing));

        // The user picks the other track in the plug-in; the host then selects nothing.
        editor.setCurrentDocument (&documentOf (lead), true);
        host->select (&processorOf (editor), {}, {});
        // The track the host selected last wins over the one the user picked in the plug-in.
        EXPECT_EQ (editor.getCurrentDocument(), &documentOf (backing));

        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, AnEmptySelectionAfterTheSelectedTrackWentSwitchesToNoOtherTrack)
{
    SimulatedHost::Options options;
    // Lets the new track below stand at the removed one's address, so that a selection remembered
    // by a stale pointer would show up as a switch to the newcomer.
    options.reuseAddresses = true;
    auto& first = makeController (options);
    const auto lead = addTrack ("Lead", 0, { 0.0 });
    const auto backing = addTrack ("Backing", 1, { 2.0 });
    auto& editor = openViewEditor (lead, true);

    host->select (&processorOf (editor), {}, { backing.sequence });
    ASSERT_EQ (editor.getCurrentDocument(), &documentOf (backing));
    EXPECT_EQ (first.getLastSelectedSequence(), plugInSequence (backing.sequence));

    // The track goes; the editor goes back to the one it was opened on, and a new track
    // takes the host place of the old one.
    host->edit ([&] { host->removeRegionSequence (backing.sequence); });
    ASSERT_EQ (editor.getCurrentDocument(), &documentOf (lead));
    // Removing the track must also clear the remembered selection, not just change what the editor
    // shows.
    EXPECT_EQ (first.getLastSelectedSequence(), nullptr);
    const auto newcomer = addTrack ("Newcomer", 1, { 4.0 });

    // Another host document's selection is its own.
    SimulatedHost otherHost;
    // A second host with its own controller runs alongside the first, to show that the last
    // selected sequence is kept per controller and not shared.
    auto& other = static_cast<ARADocumentController&> (otherHost.createDocumentController (makeAraFactoryConfig()));
    HostSequence* otherSequence = nullptr;
    otherHost.edit ([&] { otherSequence = otherHost.addRegionSequence ("Other", 0); });
    auto otherProcessor = makeProcessor();
    otherProcessor->bindToDocumentController (&other, allRoles, ara::PlugInInstanceRole::editorView);
    std::unique_ptr<PluginEditor> otherEditor (static_cast<PluginEditor*> (otherProcessor->createEditor()));
    otherHost.select (otherProcessor.get(), {}, { otherSequence });
    EXPECT_EQ (other.getLastSelectedSequence(), otherHost.plugInObject (otherSequence));

    // The controller remembers no track now, so an empty selection has to leave the editor where
    // it is.
    host->select (&processorOf (editor), {}, {});
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (lead));
    EXPECT_NE (editor.getCurrentDocument(), &documentOf (newcomer));
    EXPECT_EQ (first.getLastSelectedSequence(), nullptr);
    EXPECT_TRUE (host->getBreaches().empty());

    // JUCE requires an editor to be deleted before its processor, so the order of these two lines
    // matters.
    otherEditor.reset();
    otherProcessor.reset();
}

TEST_F (AraSelection, UnderAaxARepeatedSelectionIsHandledOnceAndANewRangeCounts)
{
    setWrapperKindForTesting (WrapperKind::aax);
    makeController();
    const auto lead = addTrack ("Lead", 0, { 0.0 });
    const auto backing = addTrack ("Backing", 1, { 2.0 });
    auto& editor = openViewEditor (lead, false);
    settleClock (viewOf (editor));
    auto& processor = processorOf (editor);

    host->select (&processor, { backing.regions[0] }, {});
    ASSERT_EQ (editor.getCurrentDocument(), &documentOf (backing));

    // The user goes back to the first track; the host repeats its selection.
    editor.setCurrentDocument (&documentOf (lead), true);
    // Region and range are the same as in the selection before, so it counts as a repeat and the
    // user's choice of track stands.
    host->select (&processor, { backing.regions[0] }, {});
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (lead));

    // The region is the same, but a range has been added, which is enough to make this a new
    // selection.
    host->select (&processor, { backing.regions[0] }, {}, ara::ARAContentTimeRange { 2.0, 1.0 });
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (backing));

    // A range that differs only past the fourth decimal is the same selection.
    editor.setCurrentDocument (&documentOf (lead), true);
    host->select (&processor, { backing.regions[0] }, {}, ara::ARAContentTimeRange { 2.00001, 1.0 });
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (lead));
    // A start of 2.001 differs from 2.0 in the third decimal, so it counts as new, whereas 2.00001
    // above did not.
    host->select (&processor, { backing.regions[0] }, {}, ara::ARAContentTimeRange { 2.001, 1.0 });
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (backing));
}

TEST_F (AraSelection, UnderAaxNoSwitchComesWithinFourTenthsOfASecondOfTheTracksTransportChange)
{
    setWrapperKindForTesting (WrapperKind::aax);
    makeController();
    const auto lead = addTrack ("Lead", 0, { 0.0 });
    // The region starts at 0 s so that rendering from the beginning of the timeline plays it.
    const auto backing = addTrack ("Backing", 1, { 0.0 });
    auto& editor = openViewEditor (lead, false);

    // The host starts its transport over the second track's region.
    auto& player = bindProcessor (ara::PlugInInstanceRole::playbackRenderer);
    host->renderRegion (&player, backing.regions[0]);
    player.setRateAndBufferSizeDetails (rate, blockSize);
    player.prepareToPlay (rate, blockSize);
    player.setNonRealtime (true);
    const SimulatedHost::BlockCallback blocks = [&player] (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& head)
    {
        // The play head is set before every block, as a JUCE wrapper does, because the processor
        // reads the transport from it during processBlock.
        player.setPlayHead (&head);
        juce::MidiBuffer midi;
        player.processBlock (buffer, midi);
    };
    host->renderBlocks ({ blocks }, 4, blockSize, 0, rate, true);
    // Without a transport change noted on this track, the start time read next would mean nothing.
    ASSERT_EQ (documentOf (backing).playing.load(), 1);
    // The start time is in high-resolution ticks, the same unit as the view's clock, so the two
    // can be added and compared directly.
    const auto changed = documentOf (backing).playStartTime.load();
    const auto tenth = juce::Time::getHighResolutionTicksPerSecond() / 10;

    auto& view = viewOf (editor);
    // 0.3 s after the change, still inside the 0.4 s during which a switch is held back.
    view.tickClock = [&] { return changed + 3 * tenth; };
    host->select (&processorOf (editor), { backing.regions[0] }, {});
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (lead));

    view.tickClock = [&] { return changed + 5 * tenth; };
    // At 0.5 s the hold is over. The range is added because the same region without one could be
    // taken for a repeat of the selection above and ignored under AAX.
    host->select (&processorOf (editor), { backing.regions[0] }, {}, ara::ARAContentTimeRange { 0.0, 1.0 });
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (backing));
    EXPECT_TRUE (host->getBreaches().empty());
}

TEST_F (AraSelection, AHostTracksCommandTableHoldsTheHostTrackCommandsItsHostAllows)
{
    struct Case { const char* name; HostKind hostKind; bool followZoom; };
    for (const auto& c : { Case { "LUNA", HostKind::luna, true }, Case { "Cubase", HostKind::cubaseGeneric, false } })
    {
        SCOPED_TRACE (c.name);
        // Set before the track exists, because the command table read below belongs to the track's
        // document.
        setHostKindForTesting (c.hostKind);
        makeController();
        const auto lead = addTrack ("Lead", 0, { 0.0 });
        const auto& table = documentOf (lead).getCommandTable();
        // A command counts as available only if it has a row and that row is marked available, so
        // a missing row and a disabled one give the same answer.
        const auto available = [&table] (int command) { return table.findRow (command) != nullptr && table.findRow (command)->isAvailable; };
        EXPECT_TRUE (available (1350)) << "Clip Scroll on/off";
        EXPECT_EQ (available (1360), c.followZoom) << "Follow DAW Zoom on/off";
        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, TheChooserShownOverTheEditorTakesATracksNewNameOnceItsRegionsArePlaced)
{
    makeController();
    const auto lead = addTrack ("Lead", 0, { 0.0 });
    const auto backing = addTrack ("Backing", 1, { 2.0 });
    auto& editor = openViewEditor (lead, true);
    auto window = std::make_unique<gui::TestDesktopWindow> (editor, juce::Rectangle<int> { 0, 0, 1400, 800 });

    auto* chooser = dynamic_cast<TrackChooser*> (TrackChooserRegistry::find (&controller())->getView());
    ASSERT_NE (chooser, nullptr);
    chooser->show (editor, true);
    ASSERT_NE (chooser->getEditor(), nullptr);
    ASSERT_EQ (chooser->findRow (documentOf (backing))->name, "Backing");

    // The rename and the new region go into one edit, so the chooser is checked for the new name
    // after a region has been placed under it.
    host->edit ([&]
    {
        host->updateRegionSequence (backing.sequence, [] (ara::RegionSequenceProperties& p) { p.name = std::string ("Harmony"); });
        host->addPlaybackRegion (backing.modification, backing.sequence, 4.0, 1.0);
    });
    EXPECT_EQ (chooser->findRow (documentOf (backing))->name, "Harmony");

    // The chooser was shown over the editor, so it is closed before the window around that editor
    // goes.
    chooser->close (nullptr);
    window.reset();
}

TEST_F (AraSelection, FollowDawZoomFollowsTheSelectedRangeOnlyUnderAaxOrLuna)
{
    struct Case
    {
        const char* name;
        bool aax;
        HostKind hostKind;
        bool zoomToggle, zooms;
    };

    // REAPER does not show the toggle: it comes on from the settings the other hosts'
    // documents left.
    for (const auto& c : { Case { "AAX", true, HostKind::proTools, true, true },
                           Case { "LUNA", false, HostKind::luna, true, true },
                           Case { "REAPER", false, HostKind::reaper, true, false },
                           Case { "AAX, toggle off", true, HostKind::proTools, false, false } })
    {
        SCOPED_TRACE (c.name);
        if (c.aax)
            setWrapperKindForTesting (WrapperKind::aax);
        setHostKindForTesting (c.hostKind);
        makeController();
        // The regions run from 0 to 9 s, so the selected range from 4 to 7 s lies well inside them
        // and needs both a zoom and a scroll to fill the view.
        const auto lead = addTrack ("Lead", 0, { 0.0, 4.0, 8.0 });
        auto& editor = openViewEditor (lead, true);
        settleClock (viewOf (editor));
        auto& document = documentOf (lead);
        setToggle (document.sideBar.followHostZoomToggle, c.zoomToggle);
        ASSERT_EQ (document.sideBar.followHostZoomToggle.getToggleState(), c.zoomToggle);
        // Read after the toggle is set, so that only the selection can account for a change.
        const auto startZoom = document.trackPanel.pixelsPerSecond;

        host->select (&processorOf (editor), {}, { lead.sequence }, ara::ARAContentTimeRange { 4.0, 3.0 });

        const auto& panel = document.trackPanel;
        if (c.zooms)
        {
            EXPECT_NE (panel.pixelsPerSecond, startZoom);
            // The left edge in seconds is the panel's negative x divided by the zoom: x = -400 at
            // 100 pixels per second is 4.0 s. One pixel of tolerance is allowed because x is a
            // whole number.
            EXPECT_NEAR (-panel.getX() / panel.pixelsPerSecond, 4.0, 1.0 / panel.pixelsPerSecond);
            // The visible width has to hold the range's 3.0 s: 900 pixels would need about 300
            // pixels per second.
            EXPECT_NEAR (panel.getVisibleWidth() / panel.pixelsPerSecond, 3.0, 0.05);
        }
        else
        {
            EXPECT_EQ (panel.pixelsPerSecond, startZoom);
        }

        TearDown();
        SetUp();
    }
}

TEST_F (AraSelection, TheFirstSelectedTrackBecomesTheCurrentGenerationWithOrWithoutAnEditor)
{
    makeController();
    // The order indexes 3 and 5 differ from each other and from the usual 0 and 1, so the
    // generation read below shows clearly which track set it.
    const auto lead = addTrack ("Lead", 3, { 0.0 });
    const auto backing = addTrack ("Backing", 5, { 2.0 });
    auto& registry = *getSharedTrackDataRegistry();

    auto& viewOnly = bindProcessor (ara::PlugInInstanceRole::editorView);
    host->select (&viewOnly, { backing.regions[0] }, {});
    EXPECT_EQ (registry.currentGeneration, 5);
    // With several tracks selected, the first in the list decides, so the generation goes to 3
    // even though 5 was current.
    host->select (&viewOnly, {}, { lead.sequence, backing.sequence });
    EXPECT_EQ (registry.currentGeneration, 3);
    // An empty selection leaves the generation as it was.
    host->select (&viewOnly, {}, {});
    EXPECT_EQ (registry.currentGeneration, 3);

    auto& editor = openViewEditor (lead, true);
    // Opening the editor selected the lead track, so the generation is 3 again before this call.
    // Now it follows the first track listed, while the editor stays on the lead track, which is
    // also selected.
    host->select (&processorOf (editor), {}, { backing.sequence, lead.sequence });
    EXPECT_EQ (registry.currentGeneration, 5);
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (lead));
}

TEST_F (AraSelection, ATrackDeletedWhileSelectedComesBackWithItsEditsWhenTheHostUndoes)
{
    makeController();
    const auto lead = addTrack ("Lead", 0, { 0.0 });
    const auto backing = addTrack ("Backing", 1, { 2.0 });
    auto& editor = openViewEditor (lead, true);

    host->select (&processorOf (editor), {}, { backing.sequence });
    ASSERT_EQ (editor.getCurrentDocument(), &documentOf (backing));

    // The user splits the first note of the shown track.
    auto& document = documentOf (backing);
    // The clip is found by the plug-in's modification object; at() throws if the modification has
    // no clip yet.
    const auto clipId = document.araObjectClipIds.at (host->plugInObject (backing.modification));
    // Refers into the note list that the split changes, so it is used only to work out the split's
    // arguments and not afterwards.
    const auto& first = document.editModel.findNoteModel (clipId)->notes.front();
    // The midpoint between the note's start and end is sure to fall inside it, so the split leaves
    // two parts and the take's two notes become three.
    document.editModel.splitNoteAt (clipId, 0, (first.start + first.end) / 2, placementOf (backing, backing.regions[0]));
    ASSERT_EQ (document.editModel.findNoteModel (clipId)->notes.size(), 3u);

    const auto deleted = host->deleteTrackForUndo (backing.sequence);
    EXPECT_EQ (editor.getCurrentDocument(), &documentOf (lead));
    // The host selects nothing while the track is gone, so the undo has to work after the
    // selection has moved on too.
    host->select (&processorOf (editor), {}, {});

    // The track is looked up afresh from the sequence the undo returns; the document reference
    // taken before the deletion is not used again.
    auto* restored = trackOf (host->undoTrackDeletion (deleted));
    ASSERT_NE (restored, nullptr);
    const auto& ids = restored->document.araObjectClipIds;
    const auto found = ids.find (host->plugInObject (backing.modification));
    ASSERT_NE (found, ids.end());
    // Three notes show that the user's split came back. A take rebuilt from its stored analysis
    // alone would have two.
    EXPECT_EQ (restored->document.editModel.findNoteModel (found->second)->notes.size(), 3u);
    EXPECT_TRUE (host->getBreaches().empty());
}

} // namespace
} // namespace kaloret::test
