// A host track's transport through the simulated host: the buttons, keys and ruler of the
// track's document become requests to the host's playback controller, and the play button
// follows what the track's blocks report.

#include "gui/TestDesktopWindow.h"
#include "plugin/AraHostFixture.h"
#include "view/SyntheticMouse.h"
#include "view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kaloret::test
{
namespace
{

using ara::test::HostContext;
using ara::test::HostSequence;
using ara::test::SimulatedHost;

constexpr double transportRate = 48000.0;
constexpr int transportBlockSize = 512;
// The ruler's cycle half, below its marker half.
constexpr float cycleY = 26.0f;

/** A constant tempo as the host's two tempo entries: quarter 0 at 0 s, quarter 1 a beat later. */
std::vector<ara::ARAContentTempoEntry> tempoMap (double bpm)
{
    return { { 0.0, 0.0 }, { 60.0 / bpm, 1.0 } };
}

std::string positionRequest (double seconds)
{
    return "requestSetPlaybackPosition " + std::to_string (seconds);
}

std::string cycleRangeRequest (double start, double duration)
{
    return "requestSetCycleRange " + std::to_string (start) + " " + std::to_string (duration);
}

class AraTransport : public AraHostFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        AraHostFixture::TearDown();
    }

    /** One host track, rendered by an instance whose editor shows its document in a window;
        the document stamps host positions on the test's clock. */
    MainComponent& showTrack (SimulatedHost::Options options = {})
    {
        makeController (options);
        // The host's tempo map: 120 bpm in 4/4, so bars start every 2 s.
        host->edit ([&]
        {
            context = host->addMusicalContext (tempoMap (120.0), { { 4, 4, 0.0 } });
            sequence = host->addRegionSequence ("Lead", 0, context);
        });
        processor = &bindProcessor (allRoles);
        host->editSequence (processor, sequence);
        processor->setRateAndBufferSizeDetails (transportRate, transportBlockSize);
        processor->prepareToPlay (transportRate, transportBlockSize);

        auto* shown = openEditor (*processor);
        auto& document = trackOf (sequence)->document;
        EXPECT_EQ (shown, &document);
        window = std::make_unique<gui::TestDesktopWindow> (*editors.back(), juce::Rectangle<int> { 0, 0, 1400, 800 });
        document.transportClock = &clock;
        host->clearCalls();
        return document;
    }

    ARATrack& track()   { return *trackOf (sequence); }

    /** One block of the host's audio thread at a position, in 4/4. */
    void hostBlock (double seconds, bool playing, double tempo = 120.0)
    {
        playHead.set ((juce::int64) std::lround (seconds * transportRate), transportRate, playing, tempo);
        juce::AudioBuffer<float> buffer (2, transportBlockSize);
        juce::MidiBuffer midi;
        processor->setPlayHead (&playHead);
        processor->processBlock (buffer, midi);
    }

    /** The playback requests the host heard since the last look. */
    std::vector<std::string> takeRequests()
    {
        std::vector<std::string> requests;
        for (const auto& call : host->getCalls())
            if (call.rfind ("request", 0) == 0)
                requests.push_back (call);
        host->clearCalls();
        return requests;
    }

    void click (juce::Button& button)   { window->click (button, now += 1000); }

    /** A command's key as the document's table has it, typed into the focused editor. */
    void pressKey (MainComponent& document, int command)
    {
        const auto key = document.getCommandTable().getKeyPressForCommand (command, false);
        ASSERT_TRUE (key.isValid());
        editors.back()->grabKeyboardFocus();
        window->getPeer()->handleKeyPress (key);
    }

    /** A cycle drawn on the ruler from one time to another, its change delivered. */
    void drawCycle (MainComponent& document, float fromSeconds, float toSeconds)
    {
        auto& bar = document.timeBar;
        const float pixels = document.trackPanel.pixelsPerSecond;
        viewtest::SyntheticMouse mouse (bar);
        mouse.dragAlong ({ { fromSeconds * pixels, cycleY }, { (fromSeconds + toSeconds) * 0.5f * pixels, cycleY },
                           { toSeconds * pixels, cycleY } },
                         now += 1000);
        bar.dispatchPendingMessages();
    }

    HostContext* context = nullptr;
    HostSequence* sequence = nullptr;
    PluginProcessor* processor = nullptr;
    std::unique_ptr<gui::TestDesktopWindow> window;
    viewtest::ManualClock clock;
    juce::int64 now = 10'000;
};

//==============================================================================
TEST_F (AraTransport, CycleEditsOnTheRulerAndItsKeyBecomeCycleRequestsOnlyWithAPlaybackController)
{
    for (const bool playbackControl : { true, false })
    {
        SCOPED_TRACE (playbackControl ? "with playback control" : "without playback control");
        SimulatedHost::Options options;
        options.playbackControl = playbackControl;
        auto& document = showTrack (options);
        document.trackPanel.snapCycle = false;

        // The host's own cycle reaches the ruler, which then asks for nothing.
        playHead.setLoop (4.0, 8.0, true);
        hostBlock (1.0, false);
        document.timerUpdate();
        document.timeBar.dispatchPendingMessages();
        const auto hostCycle = track().getHostCycle();
        EXPECT_TRUE (document.timeBar.cycleOn);
        EXPECT_EQ (document.timeBar.cycleStart, hostCycle.startSeconds);
        EXPECT_EQ (document.timeBar.cycleEnd, hostCycle.endSeconds);
        EXPECT_TRUE (takeRequests().empty());

        // A cycle drawn elsewhere: the host moves to its start and takes its range; its
        // switch was on already.
        drawCycle (document, 10.0f, 12.0f);
        const double start = document.timeBar.cycleStart, end = document.timeBar.cycleEnd;
        EXPECT_NEAR (start, 10.0, 0.05);
        EXPECT_NEAR (end, 12.0, 0.05);
        const auto range = cycleRangeRequest ((float) start, (float) end - (float) start);
        const std::vector<std::string> drawn { positionRequest ((float) start), range };
        EXPECT_EQ (takeRequests(), playbackControl ? drawn : std::vector<std::string> {});

        // The cycle key switches the host's cycle off; the range still differs from the
        // host's and is asked again with it.
        pressKey (document, 1050);
        document.timeBar.dispatchPendingMessages();
        EXPECT_FALSE (document.timeBar.cycleOn);
        EXPECT_FALSE (document.controlBar.cycleButton.getToggleState());
        const std::vector<std::string> switched { range, "requestEnableCycle off" };
        EXPECT_EQ (takeRequests(), playbackControl ? switched : std::vector<std::string> {});

        // A removed cycle has no range to ask for; the switch still differs from the host's.
        viewtest::SyntheticMouse mouse (document.timeBar);
        const float x = 11.0f * document.trackPanel.pixelsPerSecond;
        mouse.press (x, cycleY, now += 1000, true);
        mouse.release (x, cycleY, now += 50);
        document.timeBar.dispatchPendingMessages();
        EXPECT_LT (document.timeBar.cycleStart, 0.0f);
        EXPECT_EQ (takeRequests(), playbackControl ? std::vector<std::string> { "requestEnableCycle off" }
                                                   : std::vector<std::string> {});

        EXPECT_TRUE (host->getBreaches().empty());
        TearDown();
        SetUp();
    }
}

TEST_F (AraTransport, ForwardAndRewindGoFromTheHostTracksPositionToTheBarStartsOfTheDocumentsTempo)
{
    struct Case
    {
        const char* name;
        HostKind host;
        bool playbackControl, playing;
        std::vector<std::string> firstForward;
    };
    const Case cases[] = {
        { "standing host", HostKind::bitwigStudio, true, false, { positionRequest (4.0) } },
        { "REAPER while playing", HostKind::reaper, true, true,
          { "requestStopPlayback", positionRequest (4.0), "requestStartPlayback" } },
        { "without playback control", HostKind::bitwigStudio, false, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setHostKindForTesting (c.host);
        SimulatedHost::Options options;
        options.playbackControl = c.playbackControl;
        auto& document = showTrack (options);

        // The host stands (or plays) at 3 s at 120 bpm in 4/4: bars start every 2 s.
        hostBlock (3.0, c.playing);
        document.timerUpdate();
        ASSERT_EQ (document.playing.load(), c.playing ? 1 : 0);
        ASSERT_FLOAT_EQ (document.timeBar.playPosition, 3.0f);
        ASSERT_DOUBLE_EQ (document.trackPanel.tempo, 120.0);
        EXPECT_FLOAT_EQ (document.cursorPosition.load(), 0.0f) << "the document's own position stays apart";

        click (document.controlBar.forwardButton);
        EXPECT_EQ (takeRequests(), c.firstForward);

        // The next jump starts from the position asked for, before the host reports it.
        click (document.controlBar.forwardButton);
        click (document.controlBar.rewindButton);
        if (c.playbackControl && ! c.playing)
            EXPECT_EQ (takeRequests(), (std::vector<std::string> { positionRequest (6.0), positionRequest (4.0) }));
        document.timerUpdate();
        EXPECT_FLOAT_EQ (document.timeBar.playPosition, 4.0f);

        // Rewind from just after a bar start goes to the one before.
        hostBlock (4.005, c.playing);
        host->clearCalls();
        click (document.controlBar.rewindButton);
        if (c.playbackControl && ! c.playing)
            EXPECT_EQ (takeRequests(), (std::vector<std::string> { positionRequest (2.0) }));
        if (! c.playbackControl)
            EXPECT_TRUE (takeRequests().empty());

        // The host's tempo reaches the document's grid: at 100 bpm bars start every 2.4 s.
        host->edit ([&] { host->updateMusicalContextContent (context, tempoMap (100.0), { { 4, 4, 0.0 } }); });
        hostBlock (4.0, c.playing, 100.0);
        document.timerUpdate();
        EXPECT_DOUBLE_EQ (document.trackPanel.tempo, 100.0);
        host->clearCalls();
        click (document.controlBar.forwardButton);
        if (c.playbackControl && ! c.playing)
            EXPECT_EQ (takeRequests(), (std::vector<std::string> { positionRequest ((float) 4.8) }));

        EXPECT_TRUE (host->getBreaches().empty());
        TearDown();
        SetUp();
    }
}

TEST_F (AraTransport, PlayAsksTheHostToStartWhenThePlayButtonIsOffUnderGarageBandAndLogicElseWhenItStands)
{
    struct Case
    {
        const char* name;
        HostKind host;
        const char* pressWhilePlayingUnshown;
    };
    const Case cases[] = {
        { "GarageBand", HostKind::garageBand, "requestStartPlayback" },
        { "Logic", HostKind::logic, "requestStartPlayback" },
        { "Bitwig Studio", HostKind::bitwigStudio, "requestStopPlayback" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setHostKindForTesting (c.host);
        auto& document = showTrack();
        auto& play = document.controlBar.playButton;

        // A standing host starts.
        hostBlock (1.0, false);
        document.timerUpdate();
        click (play);
        EXPECT_EQ (takeRequests(), (std::vector<std::string> { "requestStartPlayback" }));

        // The host plays; the press comes before the update turns the button on.
        hostBlock (2.0, true);
        ASSERT_EQ (document.playing.load(), 1);
        ASSERT_FALSE (play.getToggleState());
        click (play);
        EXPECT_EQ (takeRequests(), (std::vector<std::string> { c.pressWhilePlayingUnshown }));

        // Once the button shows the playback, a press stops it everywhere.
        document.timerUpdate();
        ASSERT_TRUE (play.getToggleState());
        click (play);
        EXPECT_EQ (takeRequests(), (std::vector<std::string> { "requestStopPlayback" }));

        // The host stops, then plays again before the update: a double click on the ruler
        // starts it by the same rule as the button.
        hostBlock (3.0, false);
        document.timerUpdate();
        hostBlock (3.5, true);
        ASSERT_FALSE (play.getToggleState());
        viewtest::SyntheticMouse mouse (document.timeBar);
        mouse.doubleClick (100.0f, 8.0f, now += 1000);
        document.timeBar.dispatchPendingMessages();
        const auto requests = takeRequests();
        const bool starts = std::string (c.pressWhilePlayingUnshown) == "requestStartPlayback";
        EXPECT_EQ (std::count (requests.begin(), requests.end(), "requestStartPlayback"), starts ? 1 : 0);

        EXPECT_TRUE (host->getBreaches().empty());
        TearDown();
        SetUp();
    }
}

TEST_F (AraTransport, UnderLogicThePlayButtonGoesOffWhenThePositionStandsForMoreThanAThirdOfASecond)
{
    struct Case
    {
        HostKind host;
        int64_t standingMs;
        bool buttonOn;
    };
    const Case cases[] = {
        { HostKind::logic, 300, true },      { HostKind::logic, 301, false },
        { HostKind::garageBand, 5000, true }, { HostKind::bitwigStudio, 5000, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.host);
        SCOPED_TRACE (c.standingMs);
        setHostKindForTesting (c.host);
        auto& document = showTrack();
        auto& play = document.controlBar.playButton;

        clock.now = 50'000;
        hostBlock (4.0, true);
        document.timerUpdate();
        ASSERT_TRUE (play.getToggleState());

        // Blocks go on reporting the same position: the host stopped without saying so.
        clock.now += c.standingMs;
        hostBlock (4.0, true);
        document.timerUpdate();
        EXPECT_EQ (play.getToggleState(), c.buttonOn);

        // A press then starts the host again.
        click (play);
        EXPECT_EQ (takeRequests(), (std::vector<std::string> { c.buttonOn ? "requestStopPlayback" : "requestStartPlayback" }));

        // The position moves: the button follows the playback at once.
        hostBlock (4.5, true);
        document.timerUpdate();
        EXPECT_TRUE (play.getToggleState());

        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace kaloret::test
