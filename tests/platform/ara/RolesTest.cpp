#include "platform/ara/HostAudioReader.h"
#include "platform/ara/RecordingController.h"
#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kaloret::ara::test
{
namespace
{

constexpr double sampleRate = 48000.0;

// Plays the host audio of its playback renderer's regions, read through host readers that
// it opens on the message thread before playing.
class PlayingPlugIn  : public SimulatedPlugIn
{
public:
    void prepareToPlay()
    {
        for (auto* region : getPlaybackRenderer()->getPlaybackRegions())
        {
            auto& source = region->getAudioModification().getAudioSource();
            readers.emplace (&source, std::make_unique<HostAudioReader> (source));
        }
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::AudioPlayHead& playHead) override
    {
        const auto blockStart = *playHead.getPosition()->getTimeInSamples();
        const auto blockEnd = blockStart + buffer.getNumSamples();

        for (auto* region : getPlaybackRenderer()->getPlaybackRegions())
        {
            const auto regionStart = (int64_t) std::llround (region->getStartInPlaybackTime() * sampleRate);
            const auto regionEnd = (int64_t) std::llround (region->getEndInPlaybackTime() * sampleRate);
            const auto from = std::max (blockStart, regionStart);
            const auto to = std::min (blockEnd, regionEnd);

            if (from >= to)
                continue;

            const auto sourceStart = (int64_t) std::llround (region->getStartInModificationTime() * sampleRate) + from - regionStart;
            float* channels[] = { buffer.getWritePointer (0, (int) (from - blockStart)) };
            readers.at (&region->getAudioModification().getAudioSource())->readAudioSamples (sourceStart, to - from, (void* const*) channels);
        }
    }

private:
    std::map<const AudioSource*, std::unique_ptr<HostAudioReader>> readers;
};

std::vector<float> ramp (size_t count, float scale)
{
    std::vector<float> values (count);

    for (size_t i = 0; i < count; ++i)
        values[i] = scale * (float) (i + 1);

    return values;
}

TEST (Roles, InstancesRenderTheirRegionsOnAudioThreadsOfTheirOwnAtOnce)
{
    SimulatedHost host;
    host.createController<RecordingController>();
    HostRegion* regions[2] = {};
    host.edit ([&]
    {
        for (int track = 0; track < 2; ++track)
        {
            auto* sequence = host.addRegionSequence ("Track " + std::to_string (track), track);
            auto* source = host.addAudioSource ("take-" + std::to_string (track), { ramp (2000, track == 0 ? 1.0f : -1.0f) });
            host.enableSamplesAccess (source, true);
            auto* modification = host.addAudioModification (source, "mod-" + std::to_string (track));
            regions[track] = host.addPlaybackRegion (modification, sequence, 0.01 * (track + 1), 0.02, 0.005);
        }
    });

    std::vector<SimulatedPlugIn*> playing;

    for (int i = 0; i < 3; ++i)
    {
        auto* instance = static_cast<PlayingPlugIn*> (host.addPlugInInstance (std::make_unique<PlayingPlugIn>()));
        host.renderRegion (instance, regions[i % 2]);
        instance->prepareToPlay();
        playing.push_back (instance);
    }

    const auto outputs = host.renderBlocks (playing, 8, 256, 0, sampleRate);

    for (int i = 0; i < 3; ++i)
    {
        const int track = i % 2;
        const auto start = (int64_t) std::llround (0.01 * (track + 1) * sampleRate);
        const auto offset = (int64_t) std::llround (0.005 * sampleRate);
        const auto length = (int64_t) std::llround (0.02 * sampleRate);
        const float sign = track == 0 ? 1.0f : -1.0f;

        ASSERT_EQ (outputs[(size_t) i].size(), 2048u);

        for (int64_t s = 0; s < 2048; ++s)
        {
            const float expected = s >= start && s < start + length ? sign * (float) (offset + s - start + 1) : 0.0f;
            ASSERT_EQ (outputs[(size_t) i][(size_t) s], expected) << "instance " << i << " sample " << s;
        }
    }

    EXPECT_TRUE (host.getBreaches().empty());
}

struct Binding
{
    int32_t known;
    int32_t assigned;
    bool playbackRenderer, editorRenderer, editorView;
};

class PlugInExtensionBinding  : public ::testing::TestWithParam<Binding> {};

TEST_P (PlugInExtensionBinding, MakesTheAssignedRolesAndThoseTheHostDoesNotKnowThroughTheController)
{
    const auto binding = GetParam();
    SimulatedHost host;
    auto& controller = host.createController<RecordingController>();
    auto* instance = host.addPlugInInstance (std::make_unique<SimulatedPlugIn>(), binding.known, binding.assigned);

    EXPECT_EQ (instance->getDocumentController(), &controller);
    EXPECT_EQ (instance->getPlaybackRenderer() != nullptr, binding.playbackRenderer);
    EXPECT_EQ (instance->getEditorRenderer() != nullptr, binding.editorRenderer);
    EXPECT_EQ (instance->getEditorView() != nullptr, binding.editorView);

    std::vector<std::string> made, destroyed;

    if (binding.playbackRenderer) { made.push_back ("doCreatePlaybackRenderer"); destroyed.push_back ("doDestroyPlaybackRenderer"); }
    if (binding.editorRenderer)   { made.push_back ("doCreateEditorRenderer");   destroyed.insert (destroyed.begin(), "doDestroyEditorRenderer"); }
    if (binding.editorView)       { made.push_back ("doCreateEditorView");       destroyed.insert (destroyed.begin(), "doDestroyEditorView"); }

    EXPECT_EQ (controller.hooks, made);

    EXPECT_FALSE (instance->bindToDocumentController (&controller, binding.known, binding.assigned)) << "an instance binds once";

    controller.hooks.clear();
    host.removePlugInInstance (instance);
    EXPECT_EQ (controller.hooks, destroyed);
}

using namespace PlugInInstanceRole;
constexpr int32_t allRoles = playbackRenderer | editorRenderer | editorView;

INSTANTIATE_TEST_SUITE_P (Roles, PlugInExtensionBinding, ::testing::Values (
    Binding { allRoles, allRoles, true, true, true },
    Binding { allRoles, playbackRenderer, true, false, false },
    Binding { allRoles, editorRenderer | editorView, false, true, true },
    Binding { playbackRenderer | editorRenderer, playbackRenderer, true, false, true },
    Binding { 0, 0, true, true, true }));

class SelectionRecordingView  : public EditorView
{
public:
    using EditorView::EditorView;
    void doNotifySelection (const ViewSelection& selection) override { notified.push_back (selection); }
    std::vector<ViewSelection> notified;
};

class ViewMakingController  : public RecordingController
{
public:
    using RecordingController::RecordingController;
    std::unique_ptr<EditorView> doCreateEditorView() override { return std::make_unique<SelectionRecordingView> (*this); }
};

TEST (Roles, TheEditorViewAndRenderersKeepOnlyObjectsTheDocumentStillHolds)
{
    SimulatedHost host;
    host.createController<ViewMakingController>();
    HostSequence* sequence = nullptr;
    HostRegion* region = nullptr;
    host.edit ([&]
    {
        sequence = host.addRegionSequence ("Lead", 0);
        auto* source = host.addAudioSource ("take", { std::vector<float> (480) });
        region = host.addPlaybackRegion (host.addAudioModification (source, "mod"), sequence, 0.0, 0.005);
    });

    auto* instance = host.addPlugInInstance (std::make_unique<SimulatedPlugIn>());
    auto& view = static_cast<SelectionRecordingView&> (*instance->getEditorView());
    host.editSequence (instance, sequence);
    host.select (instance, { region }, { sequence }, ARAContentTimeRange { 1.0, 2.0 });

    ASSERT_EQ (view.notified.size(), 1u);
    EXPECT_EQ (view.notified[0].playbackRegions, std::vector<PlaybackRegion*> { host.plugInObject (region) });
    EXPECT_EQ (view.notified[0].regionSequences, std::vector<RegionSequence*> { host.plugInObject (sequence) });
    ASSERT_TRUE (view.notified[0].timeRange.has_value());
    EXPECT_EQ (view.notified[0].timeRange->duration, 2.0);
    EXPECT_EQ (instance->getEditorRenderer()->getRegionSequences().size(), 1u);

    host.edit ([&] { host.removeRegionSequence (sequence); });

    EXPECT_TRUE (view.getViewSelection().playbackRegions.empty());
    EXPECT_TRUE (view.getViewSelection().regionSequences.empty());
    EXPECT_TRUE (instance->getEditorRenderer()->getRegionSequences().empty());
}

} // namespace
} // namespace kaloret::ara::test
