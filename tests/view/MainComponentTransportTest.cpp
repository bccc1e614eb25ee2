/*
 * Checks the transport of a document: where bar jumps land, what play and stop change, and what
 * the audio pull delivers. The bar targets are tested as plain functions of a grid and a position.
 * The other tests build documents through one fixture and set transport fields such as playing and
 * outputLevel directly, then call the timer update or the audio callback by hand. Samples thus
 * come from memory and each step happens when the test asks for it.
 */
#include "ViewTestSupport.h"

#include "engine/document/MainComponentManager.h"
#include "support/MemoryAudioReader.h"
#include "support/ToneGenerators.h"
#include "view/BarJump.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

//==============================================================================
struct BarJumpCase
{
    // Bar starts in ascending order. An empty list stands for a document without a grid, where
    // both jumps go to 0.
    std::vector<float> bars;
    double position;
    double forward;
    double rewind;
};

class BarJumps : public ::testing::TestWithParam<BarJumpCase>
{
};

TEST_P (BarJumps, ForwardAndRewindLandOnBarStarts)
{
    const auto& c = GetParam();
    // The bar starts are whole numbers, so going from float to double changes nothing and the
    // targets can be compared as doubles.
    EXPECT_DOUBLE_EQ (nextBarTarget (c.bars, c.position), c.forward);
    EXPECT_DOUBLE_EQ (previousBarTarget (c.bars, c.position), c.rewind);
}

INSTANTIATE_TEST_SUITE_P (Grids, BarJumps,
                          ::testing::Values (BarJumpCase { {}, 3.0, 0.0, 0.0 },
                                             BarJumpCase { { 0.0f, 2.0f, 4.0f }, 0.01, 2.0, 0.0 },
                                             BarJumpCase { { 0.0f, 2.0f, 4.0f }, 1.2, 2.0, 0.0 },
                                             BarJumpCase { { 0.0f, 2.0f, 4.0f }, 2.01, 4.0, 2.0 },
                                             BarJumpCase { { 0.0f, 2.0f, 4.0f }, 3.9, 4.0, 2.0 },
                                             // Past the last bar start both go to it.
                                             BarJumpCase { { 0.0f, 2.0f, 4.0f }, 9.0, 4.0, 4.0 },
                                             // Before the first both go to the first.
                                             BarJumpCase { { 1.0f, 3.0f }, 0.5, 1.0, 1.0 },
                                             // A single bar start, exactly at it or past it.
                                             BarJumpCase { { 2.0f }, 2.0, 2.0, 2.0 },
                                             BarJumpCase { { 2.0f }, 5.0, 2.0, 2.0 }));

//==============================================================================
/** Standalone documents in the registry, with clips whose audio lives in memory. */
class DocumentTransport : public ::testing::Test
{
protected:
    std::unique_ptr<MainComponent> makeDocument()
    {
        return viewtest::makeDocument (true, settings.properties.get());
    }

    /** A 2 s clip of a 220 Hz tone as clip 0 / placement 0 with its slot. */
    RenderTrackSlot& addToneClip (MainComponent& document)
    {
        const double rate = 44100.0;
        // 2.0 * 44100 gives 88200 samples. The frame count divides that by 256, which is 344 with
        // a remainder, and adds one so that the last 136 samples have a frame too: 345.
        const int length = (int) (2.0 * rate);
        const int frames = length / 256 + 1;
        // The slot gets a bare pointer to this reader, so the fixture keeps the reader. The vector
        // holds pointers, so adding a second clip does not move the first reader.
        readers.push_back (std::make_unique<test::MemoryAudioReader> (
            std::vector<std::vector<float>> { test::makeHarmonicTone (220.0, rate, length, { 0.4f, 0.2f }) }, rate));

        viewtest::addVoicedClip (document, 0, 0, 0.0, frames);
        auto slot = std::make_unique<RenderTrackSlot> (4096, 256, rate, readers.back().get(), true);
        slot->noteModelId = 0;
        slot->setPlaybackWindow (0.0, (double) length / rate, 0.0, (double) length / rate, 0.0);
        // Taken before the move: the slot stays at its heap address when its owner changes, so the
        // reference remains good as long as the map keeps the slot.
        auto& added = *slot;
        // The map changes under slotLock, which is held until the return.
        const juce::ScopedLock slots (document.slotLock);
        document.renderSlots[0] = std::move (slot);
        return added;
    }

    // Declared first, so it exists before the documents of a test and outlives them, as those are
    // locals of the test body.
    MainComponentManager manager;
    viewtest::TemporarySettings settings;
    std::vector<std::unique_ptr<test::MemoryAudioReader>> readers;
};

TEST_F (DocumentTransport, PlayWithoutClipsStartsNothing)
{
    auto document = makeDocument();
    // The return value is true although nothing starts, so it can't be read as "now playing"; the
    // playing field tells that.
    EXPECT_TRUE (document->togglePlayback());
    EXPECT_EQ (document->playing.load(), 0);
    document->startPlayback();
    EXPECT_EQ (document->playing.load(), 0);
}

TEST_F (DocumentTransport, PlayEndsThePreviewsOfEveryDocumentAndPlayAgainStops)
{
    auto playingDocument = makeDocument();
    auto previewingDocument = makeDocument();
    addToneClip (*playingDocument);
    auto& previewSlot = addToneClip (*previewingDocument);

    auto& preview = previewingDocument->previewRendering;
    preview.setThreadStartedByPrepare (false);
    preview.prepare (&previewSlot, previewingDocument->editModel.findPlacement (0),
                     previewingDocument->editModel.findNoteModel (0), 10, 10, 100, 1.0f, 0.0f, 0.0f, 0.0f, 44100.0,
                     false, false, true, 0);
    // Without a running preview the later check that it ended would pass for nothing.
    ASSERT_TRUE (previewingDocument->isPreviewPlaying());

    // Play is pressed in one document and the preview runs in the other, so its end shows that
    // play reaches beyond its own document.
    EXPECT_TRUE (playingDocument->togglePlayback());
    EXPECT_EQ (playingDocument->playing.load(), 1);
    EXPECT_FALSE (previewingDocument->isPreviewPlaying());
    // A clip that had never been placed under the cursor is placed there.
    EXPECT_TRUE (playingDocument->renderSlots.at (0)->positioned);

    EXPECT_TRUE (playingDocument->togglePlayback());
    EXPECT_EQ (playingDocument->playing.load(), 0);
}

TEST_F (DocumentTransport, APlaybackThatRanOutStopsAtTheNextUpdate)
{
    auto document = makeDocument();
    addToneClip (*document);
    // The fields are set directly, without startPlayback. Between the two updates the test changes
    // only processingActive, and the level starts at 0.5 so that its reset to 0 can be seen.
    document->playing = 1;
    document->processingActive = true;
    document->outputLevel = 0.5f;

    // Still rendering: it plays on.
    document->timerUpdate();
    EXPECT_EQ (document->playing.load(), 1);

    // Rendering ended and the last samples were heard.
    document->processingActive = false;
    document->timerUpdate();
    EXPECT_EQ (document->playing.load(), 0);
    EXPECT_EQ (document->outputLevel.load(), 0.0f);
}

TEST_F (DocumentTransport, ForwardStaysOnTheTimeLineAndStopGoesBackToTheStart)
{
    auto document = makeDocument();
    const float end = document->trackPanel.timelineLength;

    document->setPlayPosition (end + 10.0);
    document->jumpToNextBar();
    // Only the upper limit is checked, since the last bar start may lie before the end of the time
    // line.
    EXPECT_LE (document->cursorPosition.load(), end);

    document->setPlayPosition (3.0);
    document->jumpToNextBar();
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 4.0f);
    // The cursor now stands exactly on the bar start 4, and rewind goes on to 2 instead of
    // staying. From 3 the whole path is 4, 2, 0.
    document->jumpToPreviousBar();
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 2.0f);
    document->jumpToPreviousBar();
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 0.0f);

    document->setPlayPosition (-3.0);
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 0.0f);

    document->setPlayPosition (5.0);
    EXPECT_TRUE (document->stopHostPlayback());
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 0.0f);
}

TEST_F (DocumentTransport, ThePullAppliesTheOutputGainAndMeasuresTheLevel)
{
    auto document = makeDocument();
    auto slot = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, nullptr, true);
    juce::AudioBuffer<float> rendered (2, 512);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (rendered.getWritePointer (channel), 0.5f, 512);
    // 512 samples are queued and the first pull asks for 256, so that block is filled completely.
    slot->outputFifo.writeBlock (rendered, 0, 512, 0);
    document->renderSlots[0] = std::move (slot);
    document->playing = 1;
    document->outputGain = 0.5f;

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    document->getNextAudioBlock ({ &block, 0, 256 });
    // 0.5 times the gain 0.5 is 0.25. The first and the last sample both have it, so the gain
    // holds for the whole block without a ramp, and the level is measured after the gain.
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 0.25f);
    EXPECT_FLOAT_EQ (block.getSample (1, 255), 0.25f);
    EXPECT_FLOAT_EQ (document->outputLevel.load(), 0.25f);

    // Nothing left to play: silence, level 0.
    document->playing = 0;
    // The block still holds 0.25 from the pull before and is not cleared here, so the callback
    // itself has to write the silence.
    document->getNextAudioBlock ({ &block, 0, 256 });
    document->getNextAudioBlock ({ &block, 0, 256 });
    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (document->outputLevel.load(), 0.0f);
}

TEST_F (DocumentTransport, APreviewIsHeardWhileTheTransportStandsAndNotWhileItPlays)
{
    auto document = makeDocument();
    auto& slot = addToneClip (*document);
    auto& preview = document->previewRendering;
    preview.setThreadStartedByPrepare (false);
    preview.prepare (&slot, document->editModel.findPlacement (0), document->editModel.findNoteModel (0), 10, 10, 150,
                     1.0f, 0.0f, 0.0f, 0.0f, 44100.0, false, false, true, 0);
    // The first hops after prepare are silent: render well past them.
    for (int i = 0; i < 40 && document->previewFifo.getFill() < 8192; ++i)
        preview.renderNextHop();
    // Eight blocks of 512 samples are pulled below, which is 4096. The limit of 40 hops makes a
    // preview that yields nothing fail here instead of looping forever.
    ASSERT_GE (document->previewFifo.getFill(), 4096);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    document->playing = 1;
    document->processingActive = false;
    const int before = document->previewFifo.getFill();
    document->pullPreviewBlock ({ &block, 0, 512 });
    // An unchanged fill shows that the samples were kept for later, not read and thrown away.
    EXPECT_EQ (document->previewFifo.getFill(), before);

    document->playing = 0;
    float loudest = 0.0f, loudestLevel = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        document->getNextAudioBlock ({ &block, 0, 512 });
        // The peak is collected over all eight blocks because the first ones may hold the silent
        // hops.
        loudest = std::max (loudest, block.getMagnitude (0, 512));
        loudestLevel = std::max (loudestLevel, document->outputLevel.load());
    }
    EXPECT_GT (loudest, 0.01f);
    EXPECT_FLOAT_EQ (loudestLevel, loudest);
    EXPECT_GE (document->previewPosition.load(), 0.0f);
}

} // namespace
} // namespace kaloret
