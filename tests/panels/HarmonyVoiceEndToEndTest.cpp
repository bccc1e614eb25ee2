#include "PanelTestSupport.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "model/EditModel.h"
#include "support/KnownAnalysisJob.h"
#include "support/ResynthesisMeasure.h"
#include "support/ToneGenerators.h"
#include "support/OfflineRender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

constexpr double rate = 44100.0;

/** Plays a document from 0 like a device rendering offline and returns the left channel. */
std::vector<float> play (MainComponent& document, int length)
{
    return testsignals::renderLeftChannelOffline (document, rate, 512, length);
}

double levelAt (const std::vector<float>& audio, double fromSeconds, double toSeconds, double frequency)
{
    const auto from = (size_t) (fromSeconds * rate), to = (size_t) (toSeconds * rate);
    return amplitudeAt (audio.data() + from, (int) (to - from), frequency, rate);
}

class HarmonyVoiceEndToEnd : public paneltest::PanelTest
{
};

/** A sung note at 220 Hz analysed by the program's pitch tracker; one voice a fifth up,
    chosen from its pitch menu, sounds inside a harmony range from 0.6 to 1.6 s. */
TEST_F (HarmonyVoiceEndToEnd, AVoiceAFifthUpSoundsBesideTheTakeInsideItsHarmonyRange)
{
    const juce::TemporaryFile wav (".wav");
    ASSERT_TRUE (test::writeWavFile (wav.getFile(), { test::makeKnownNotesVoice ({ { 0.0, 2.4, 220.0 } }, rate) }, rate, 24));

    GlobalThreadPool pool;
    test::PitchTrackFactory factory;
    PitchTrackTask task { factory.make() };
    auto document = paneltest::makeDocument();

    ASSERT_TRUE (document->openAudioFile (wav.getFile()));
    ASSERT_TRUE (test::finishJobsAndTick (task, factory));
    ASSERT_EQ (document->renderSlots.size(), 1u);
    const int length = (int) (2.4 * rate);

    auto& list = document->harmonizerPanel;
    list.addButton.triggerClick();
    paneltest::runMessageLoop (50);
    ASSERT_EQ (list.getNumVoices(), 1);
    list.getVoicePanel (0)->handlePitchMenuResult (7 + 13);
    ASSERT_EQ (document->voiceSettings.getVoice (0).pitch, 7.0f);

    auto& model = document->editModel;
    model.clearHarmonyRow (0);
    model.editHarmonyTimeline (0, 0.6f, 1.6f, true);

    const double fifth = 220.0 * std::pow (2.0, 7.0 / 12.0);
    const auto withVoice = play (*document, length);
    EXPECT_EQ (document->dropoutCount.load(), 0);

    const double takeInside = levelAt (withVoice, 0.8, 1.4, 220.0);
    const double fifthInside = levelAt (withVoice, 0.8, 1.4, fifth);
    const double takeOutside = levelAt (withVoice, 1.8, 2.2, 220.0);
    const double fifthOutside = levelAt (withVoice, 1.8, 2.2, fifth);
    EXPECT_GT (takeInside, 0.1);
    EXPECT_GT (fifthInside, 0.25 * takeInside);
    EXPECT_GT (takeOutside, 0.1);
    EXPECT_LT (fifthOutside, 0.01 * takeOutside);
    EXPECT_LT (levelAt (withVoice, 0.1, 0.4, fifth), 0.01 * takeOutside);

    // Muted, the voice is gone from the next playback on.
    list.getVoicePanel (0)->mute.triggerClick();
    paneltest::runMessageLoop (50);
    const auto muted = play (*document, length);
    EXPECT_LT (levelAt (muted, 0.8, 1.4, fifth), 0.01 * takeInside);
    EXPECT_NEAR (levelAt (muted, 0.8, 1.4, 220.0), takeInside, 0.1 * takeInside);

    // The saved document's state gives the same row after reopening.
    list.getVoicePanel (0)->mute.triggerClick();
    paneltest::runMessageLoop (50);
    // As the file road would have noted it: the state names the take it plays.
    document->audioFilePath = wav.getFile().getFullPathName();
    juce::MemoryOutputStream state;
    ASSERT_TRUE (document->writeState (state));
    auto reopened = paneltest::makeDocument();
    juce::MemoryInputStream input (state.getData(), state.getDataSize(), false);
    ASSERT_TRUE (reopened->readState (input, {}));
    ASSERT_EQ (reopened->harmonizerPanel.getNumVoices(), 1);
    EXPECT_EQ (reopened->harmonizerPanel.getVoicePanel (0)->getParameters().pitch, 7.0f);
    EXPECT_FALSE (reopened->harmonizerPanel.getVoicePanel (0)->mute.getToggleState());
    EXPECT_TRUE (reopened->editModel.undoSteps.empty());
}

} // namespace
} // namespace kaloret
