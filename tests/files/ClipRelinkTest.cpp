/*
 * Exercises DocumentCore::relinkClipFiles on a document that has lost its only take. The fixture
 * opens a generated tone as clip 0, then strips its slot of readers, archives its placement and
 * moves the file to another folder. The test first runs the requests that must bind nothing, all
 * on the same document, since each has to leave it as it was. The request that succeeds comes last
 * because it empties the parked slots the others rely on.
 */
#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/DocumentCore.h"
#include "engine/threads/GlobalThreadPool.h"
#include "support/AudioFileIO.h"
#include "support/KnownAnalysisJob.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** A document whose take was found missing: its slot parked without a reader, its
    placement removed, and the take lying in another folder. */
struct MissingTakeFixture
{
    MissingTakeFixture()
    {
        const auto take = folder.getFile ("take.wav");
        tone = test::makeSine (330.0, 44100.0, 44100, 0.4f);
        test::writeWavFile (take, { tone }, 44100.0, 32);

        document.realtimeRendering = false;
        // The && chain stops at the first failure, so at(0) below is reached only with slot 0
        // present. A fatal gtest assertion can't be used in a constructor, so the result goes into
        // a flag that the test asserts.
        opened = document.openAudioFile (take) && test::finishJobsAndTick (queue, factory) && document.renderSlots.count (0) == 1;
        if (! opened)
            return;

        auto& slot = *document.renderSlots.at (0);
        slot.reader.setReader (nullptr, true);
        slot.secondReader.setReader (nullptr, false);
        slot.sourcePath = "/gone/take.wav";
        // Archiving comes before the sync, which then moves slot 0 from renderSlots to
        // parkedSlots.
        document.editModel.archivePlacement (0);
        document.syncParkedSlots();

        moved = folder.getFile ("moved").getChildFile ("take.wav");
        moved.getParentDirectory().createDirectory();
        take.moveFileTo (moved);
    }

    testsignals::ScratchDirectory folder;
    GlobalThreadPool pool;
    test::KnownAnalysisFactory factory { { { 0.0, 1.0, 330.0 } } };
    PitchTrackTask queue { factory.make() };
    DocumentCore document;
    std::vector<float> tone;
    juce::File moved;
    bool opened = false;
};

using Files = std::vector<DocumentCore::ClipFile>;

TEST (ClipRelink, OnlyAParkedSlotWhoseFileOpensIsBoundAndComesBack)
{
    MissingTakeFixture fixture;
    ASSERT_TRUE (fixture.opened);
    auto& document = fixture.document;
    ASSERT_EQ (document.parkedSlots.count (0), 1u);
    ASSERT_TRUE (document.renderSlots.empty());
    const auto found = fixture.moved.getFullPathName();
    const auto missing = fixture.folder.getFile ("elsewhere/take.wav").getFullPathName();
    const auto notAudio = fixture.folder.getFile ("notes.wav").getFullPathName();
    // This file has to exist, so that the case fails on its content and not on a missing path.
    ASSERT_TRUE (juce::File (notAudio).replaceWithText ("not audio"));

    // The "skipped" and "no parked slot" rows name the file that does open, so only the skip set
    // or the id 7 can keep them unbound.
    const struct { const char* name; Files files; std::set<int> skip; } unbound[] = {
        { "skipped", { { 0, found } }, { 0 } },
        { "no file there", { { 0, missing } }, {} },
        { "a foreign path", { { 0, "C:\\Takes\\take.wav" } }, {} },
        { "no audio in it", { { 0, notAudio } }, {} },
        { "no parked slot", { { 7, found } }, {} },
    };
    for (const auto& c : unbound)
    {
        SCOPED_TRACE (c.name);
        // Relinking edits the list it is given, so each case works on a copy.
        auto files = c.files;
        document.relinkClipFiles (files, c.skip);
        EXPECT_EQ (files.size(), 1u) << "the entry stays";
        EXPECT_EQ (document.parkedSlots.count (0), 1u);
        EXPECT_EQ (document.parkedSlots.at (0)->getSourceReader(), nullptr);
        EXPECT_EQ (document.parkedSlots.at (0)->sourcePath, "/gone/take.wav");
        EXPECT_EQ (document.editModel.placements.count (0), 0u);
    }

    // Bound entries leave the list; the others stay in their order.
    Files files { { 7, found }, { 0, found }, { 3, missing } };
    document.relinkClipFiles (files, {});
    ASSERT_EQ (files.size(), 2u);
    EXPECT_EQ (files[0].placementId, 7);
    EXPECT_EQ (files[1].placementId, 3);

    ASSERT_EQ (document.renderSlots.count (0), 1u);
    EXPECT_TRUE (document.parkedSlots.empty());
    EXPECT_EQ (document.editModel.placements.count (0), 1u);
    EXPECT_EQ (document.editModel.removedPlacements.count (0), 0u);

    auto& slot = *document.renderSlots.at (0);
    EXPECT_EQ (slot.sourcePath, found);
    ASSERT_NE (slot.getSourceReader(), nullptr);
    EXPECT_EQ (slot.getSourceReader()->lengthInSamples, 44100);
    ASSERT_NE (slot.secondReader.getSourceView(), nullptr);
    EXPECT_EQ (slot.secondReader.getSourceView()->getSource(), slot.getSourceReader()) << "both read the one file";

    // The frames come from the file found: the frame centred on the hop grid's start
    // holds the take's first samples.
    auto& reader = slot.secondReader;
    juce::AudioBuffer<float> frame (1, reader.getFrameSize());
    // Centring at the offset makes frame index i match tone[i]; with a frame of 2048 and an offset
    // of 1024, the frame would start at sample 0.
    reader.readFrame (frame, reader.getCentreOffset());
    // The tone's period is about 133.6 samples, so steps of 97 land on differing phases and a
    // shifted frame would show.
    for (int i = 0; i < reader.getFrameSize(); i += 97)
        ASSERT_FLOAT_EQ (frame.getSample (0, i), fixture.tone[(size_t) i]) << i;
}

} // namespace
} // namespace kaloret
