/*
 * Checks a reader that cuts a clip into overlapping frames, padded with zeros outside the clip and
 * resampled when the rates differ. Sources live in memory and hold known values, so sample i of
 * the frame at position p can be compared with clip sample p - centreOffset + i. Channel 0 of a
 * frame is the mean of the clip's channels, and the channels after it are copies of the clip's
 * own. The tests vary sizes, layouts, the order of positions and the bound source, and count the
 * reads that reach the source.
 */
#include "engine/dsp/ResampledClipReader.h"
#include "support/MemoryAudioReader.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

using test::MemoryAudioReader;

/** Channel c holds (c + 1) * (n + 1) at sample n, so every value says where it came from
    and padding (0) is told apart from the first sample. */
std::unique_ptr<MemoryAudioReader> makeRamp (int channels, int length, double rate = 44100.0)
{
    // The largest ramp used here reaches 2 * 300000 = 600000, well inside the integers a float
    // holds exactly, so samples can be compared for equality.
    std::vector<std::vector<float>> data ((size_t) channels, std::vector<float> ((size_t) length));

    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < length; ++n)
            data[(size_t) ch][(size_t) n] = (float) ((ch + 1) * (n + 1));

    return std::make_unique<MemoryAudioReader> (std::move (data), rate);
}

// The ramp as an endless signal: zero before the start and from the length on, which is the
// padding a frame must show. The channel must exist in the source.
float rampAt (const MemoryAudioReader& source, int channel, juce::int64 n)
{
    if (n < 0 || n >= source.lengthInSamples)
        return 0.0f;

    return source.data[(size_t) channel][(size_t) n];
}

/** Checks a channel of a frame against the samples of a mono source (or, for channel 1,
    the first channel of any source) that the frame must cover. */
void expectFrame (const juce::AudioBuffer<float>& frame, const MemoryAudioReader& source,
                  const ResampledClipReader& reader, int position, int frameChannel = 0)
{
    // Negative near the start of the clip. With frames of 4096 and hops of 256 the centre offset
    // is 2048 + 128 = 2176, so the frame at 0 begins at sample -2176 and the clip's first sample
    // sits at index 2176.
    const auto first = position - reader.getCentreOffset();

    for (int i = 0; i < reader.getFrameSize(); ++i)
        ASSERT_EQ (frame.getSample (frameChannel, i), rampAt (source, 0, first + i))
            << "position " << position << " sample " << i;
}

// One set of sizes, in samples; the hop divides the frame in each set used below.
struct Geometry
{
    int frameSize, hopSize, length;
};

class ResampledClipReaderGeometry  : public ::testing::TestWithParam<Geometry> {};

TEST_P (ResampledClipReaderGeometry, FrameKCoversItsSamplesAndEachBlockIsReadOnce)
{
    const auto g = GetParam();
    auto source = makeRamp (1, g.length);
    ResampledClipReader reader (g.frameSize, g.hopSize, 44100.0);
    reader.setReader (source.get(), false);
    reader.prepare();

    EXPECT_FALSE (reader.getNeedsResampling());
    EXPECT_EQ (reader.getCentreOffset(), g.frameSize / 2 + g.hopSize / 2);
    EXPECT_EQ (reader.totalLength(), g.length);

    juce::AudioBuffer<float> frame (1, g.frameSize);
    // The hops that cover the clip, rounded up, plus one frame's worth, so the last frame lies
    // wholly past the end. For 44100 samples and hops of 256 that is 173 + 16 = 189 frames; the
    // last one starts at 188 * 256 - 2176 = 45952.
    const auto frames = (g.length + g.hopSize - 1) / g.hopSize + g.frameSize / g.hopSize;

    for (int k = 0; k < frames; ++k)
    {
        reader.readFrame (frame, k * g.hopSize);
        expectFrame (frame, *source, reader, k * g.hopSize);

        // The first frame's leading part lies before the clip and must be zero. The ramp starts at
        // 1, so a frame shifted by even one sample would fail here.
        if (k == 0)
            for (int i = 0; i < reader.getCentreOffset(); ++i)
                ASSERT_EQ (frame.getSample (0, i), 0.0f);
    }

    // Read in order, the source gave each of its blocks once.
    const auto ranges = source->getReadRanges();
    // The block count is rounded up because the last block may be partly filled. Overlapping
    // frames share most of their samples, so without buffering the source would be asked for the
    // same blocks again and again.
    ASSERT_EQ ((int) ranges.size(), (g.length + BufferedAudioReader::blockSize - 1) / BufferedAudioReader::blockSize);

    for (size_t i = 0; i < ranges.size(); ++i)
        EXPECT_EQ (ranges[i].first, (juce::int64) i * BufferedAudioReader::blockSize);
}

INSTANTIATE_TEST_SUITE_P (Sizes, ResampledClipReaderGeometry, ::testing::Values (
    Geometry { 4096, 256, 44100 },
    Geometry { 8192, 512, 50000 },
    Geometry { 64, 16, 1000 },
    Geometry { 4096, 256, 100 }));   // a clip far shorter than a frame

TEST (ResampledClipReader, ASeekGivesExactlyWhatAContinuingReadGives)
{
    constexpr int F = 4096, G = 256;
    auto source = makeRamp (2, 60000);
    // Two readers on one source: one moves on hop by hop and supplies the expected frames, the
    // other jumps about. Any state left over from the position before a jump shows up as a
    // difference.
    ResampledClipReader continuing (F, G, 44100.0), seeking (F, G, 44100.0);
    continuing.setReader (source.get(), false);
    seeking.setReader (source.get(), false);

    juce::AudioBuffer<float> a (3, F), b (3, F);
    std::vector<juce::AudioBuffer<float>> byHop;

    for (int k = 0; k <= 40; ++k)
    {
        continuing.readFrame (a, k * G);
        // Stores a copy, since the next read overwrites the buffer.
        byHop.push_back (a);
    }

    // The list mixes single hops forward, larger skips forward and jumps back. Each entry is a
    // multiple of the hop, at most 40 hops, so position / G finds the stored frame.
    const int jumps[] = { 0, G, 2 * G, 10 * G, 11 * G, 5 * G, 40 * G, 3 * G };

    for (auto position : jumps)
    {
        seeking.readFrame (b, position);

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < F; ++i)
                ASSERT_EQ (b.getSample (ch, i), byHop[(size_t) (position / G)].getSample (ch, i))
                    << "position " << position << " channel " << ch << " sample " << i;
    }

    // Off the hop grid too.
    seeking.readFrame (b, 10 * G + 7);
    // Channel 1 is the clip's first channel unmixed, so it can be compared exactly with the ramp.
    expectFrame (b, *source, seeking, 10 * G + 7, 1);
}

// A reader that keeps consecutive frames as one stretch gets, frame for frame, the bits that
// whole frames give: mono, stereo with its channels, and a clip that is resampled; a stretch
// started afresh in the middle (as a new batch of frames) too.
TEST (ResampledClipReader, FramesKeptAsOneStretchHoldExactlyTheWholeFrames)
{
    constexpr int F = 4096, G = 256, frames = 60, restartAt = 23;
    // The output has either the mean alone or the mean followed by both channels. The two foreign
    // rates cover resampling downwards and upwards.
    struct Case { int channels; double rate; int outChannels; };

    for (const auto& c : { Case { 1, 44100.0, 1 }, Case { 2, 44100.0, 3 }, Case { 2, 48000.0, 3 }, Case { 1, 22050.0, 1 } })
    {
        std::vector<std::vector<float>> data ((size_t) c.channels, std::vector<float> (20000));

        for (int ch = 0; ch < c.channels; ++ch)
            for (size_t n = 0; n < data[(size_t) ch].size(); ++n)
                data[(size_t) ch][n] = std::sin (0.01f * (float) n * (float) (ch + 1)) + 0.001f * (float) (n % 7);

        MemoryAudioReader source (std::move (data), c.rate);
        ResampledClipReader whole (F, G, 44100.0), kept (F, G, 44100.0);
        whole.setReader (&source, false);
        kept.setReader (&source, false);

        // Consecutive frames start one hop apart, so 60 of them need 59 * 256 + 4096 = 19200
        // samples instead of 60 * 4096.
        juce::AudioBuffer<float> frame (c.outChannels, F), stretch (c.outChannels, (frames - 1) * G + F);
        stretch.clear();
        int first = 0;

        for (int k = 0; k < frames; ++k)
        {
            if (k == restartAt)
            {
                // Only the new frame is written: poison what lies before it.
                stretch.clear();
                // Frame 23 now lands at the start of the stretch, and the last one, frame 59, at
                // 36 * 256 = 9216.
                first = k;
            }

            whole.readFrame (frame, k * G);
            // The last argument is false just for the first frame of a stretch. For the others,
            // the first F - G = 3840 samples already lie in place from the frame before.
            kept.readFrameInto (stretch, (k - first) * G, k * G, k != first);

            // The whole frame is compared, including the part kept from earlier calls, so damage
            // to the overlap is caught as well.
            for (int ch = 0; ch < c.outChannels; ++ch)
                for (int i = 0; i < F; ++i)
                    ASSERT_EQ (stretch.getSample (ch, (k - first) * G + i), frame.getSample (ch, i))
                        << c.channels << " channels at " << c.rate << " Hz, frame " << k << " channel " << ch << " sample " << i;
        }
    }
}

// Channels of the clip and of the frame buffer it is read into.
struct Layout
{
    int sourceChannels, outChannels;
};

class ResampledClipReaderLayouts  : public ::testing::TestWithParam<Layout> {};

TEST_P (ResampledClipReaderLayouts, ChannelZeroIsTheMeanAndTheClipsChannelsFollow)
{
    const auto c = GetParam();
    constexpr int F = 512, G = 128;
    auto source = makeRamp (c.sourceChannels, 5000);
    ResampledClipReader reader (F, G, 44100.0);
    reader.setReader (source.get(), false);

    juce::AudioBuffer<float> frame (c.outChannels, F);
    // Channels beyond the clip's are left as they were, so they need a known value: with two clip
    // channels and four outputs, channel 3 is expected to keep this zero.
    frame.clear();
    reader.readFrame (frame, 1000);

    // The frame spans samples 680 to 1191, inside the clip, so no padding takes part in the means.
    const auto first = 1000 - reader.getCentreOffset();

    for (int i = 0; i < F; ++i)
    {
        float mean = 0.0f;

        // For two channels, sample 680 holds 681 and 1362, giving a mean of 1021.5. A third has no
        // exact float, so the mean is compared with a few units of rounding allowed.
        for (int ch = 0; ch < c.sourceChannels; ++ch)
            mean += rampAt (*source, ch, first + i) * (1.0f / (float) c.sourceChannels);

        ASSERT_FLOAT_EQ (frame.getSample (0, i), mean) << i;

        for (int ch = 1; ch < c.outChannels; ++ch)
        {
            const auto expected = ch - 1 < c.sourceChannels ? rampAt (*source, ch - 1, first + i) : 0.0f;
            ASSERT_EQ (frame.getSample (ch, i), expected) << "channel " << ch << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Channels, ResampledClipReaderLayouts, ::testing::Values (
    Layout { 2, 3 },   // mean, left, right
    Layout { 2, 1 },   // the mean only
    Layout { 1, 2 },   // mono: the sample twice
    Layout { 3, 2 },   // mean of three, then the first
    Layout { 2, 4 })); // no channel beyond the clip's is written

TEST (ResampledClipReader, FramesPastTheEndAreZerosAlsoFarAwayWithoutASeek)
{
    constexpr int F = 4096, G = 256;
    auto source = makeRamp (1, 5000);
    ResampledClipReader reader (F, G, 44100.0);
    reader.setReader (source.get(), false);
    juce::AudioBuffer<float> frame (1, F);

    // In order up to the last frame that still holds audio: the source is exhausted.
    int position = 0;

    // The centre offset is 2176, so the last position read is 7168. Its frame starts at sample
    // 4992 and holds the clip's last eight samples.
    for (; position - reader.getCentreOffset() < 5000; position += G)
        reader.readFrame (frame, position);

    ASSERT_GT (frame.getMagnitude (0, 0, F), 0.0f);
    const auto readsBefore = source->getReadCount();

    // The middle value is the first position whose frame has no audio left: it starts exactly at
    // sample 5000. The other two lie far beyond, and 123457 is not on the hop grid.
    for (auto far : { 1000000, 5000 + reader.getCentreOffset(), 123457 })
    {
        frame.clear();
        // Filled with a nonzero value, so the zeros must have been written by the reader.
        juce::FloatVectorOperations::fill (frame.getWritePointer (0), 9.0f, F);
        reader.readFrame (frame, far);
        EXPECT_EQ (frame.getMagnitude (0, 0, F), 0.0f) << far;
    }

    // Frames past the end are made without asking the source for anything.
    EXPECT_EQ (source->getReadCount(), readsBefore);

    // And back to the start after that.
    reader.readFrame (frame, 0);
    expectFrame (frame, *source, reader, 0);
}

// Average period in samples, measured over many cycles so that the error of a single crossing
// counts for little. Returns 0 when there are fewer than two rising crossings.
double measurePeriod (const float* samples, int count)
{
    // Rising zero crossings, interpolated: (last - first) / (crossings - 1).
    double first = -1, last = -1;
    int crossings = 0;

    for (int i = 1; i < count; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            // The straight line between the two samples gives the crossing's fraction: -0.2
            // followed by 0.6 lies at 0.2 / 0.8 = 0.25 after the first. The test above makes the
            // denominator nonzero.
            const auto at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            // A crossing always lies above 0, so -1 can stand for none found yet.
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }

    return crossings > 1 ? (last - first) / (crossings - 1) : 0.0;
}

TEST (ResampledClipReader, A48kHzClipReadAt44kHzIsResampledToTheRightLengthAndPitch)
{
    constexpr int F = 4096, G = 256;
    const auto tone = test::makeSine (1000.0, 48000.0, 48000, 0.5f);
    MemoryAudioReader source ({ tone }, 48000.0);
    ResampledClipReader reader (F, G, 44100.0);
    reader.setReader (&source, false);

    EXPECT_TRUE (reader.getNeedsResampling());
    EXPECT_EQ (reader.totalLength(), 44100);

    // Gather the clip from consecutive frames: the newest hop of the frame at p holds the
    // samples from p - centreOffset + F - G on.
    std::vector<float> resampled;
    juce::AudioBuffer<float> frame (1, F);
    // Clip position of the first gathered sample: 4096 - 2176 - 256 = 1664.
    const auto lead = F - reader.getCentreOffset() - G;

    // Runs at least 2048 samples past the clip's end, so that the silence after it is gathered
    // too.
    for (int position = 0; position + lead < 44100 + 2048; position += G)
    {
        reader.readFrame (frame, position);
        // Neighbouring frames differ by one hop, so appending just the last G samples of each
        // gives the clip without gaps or repeats.
        resampled.insert (resampled.end(), frame.getReadPointer (0, F - G), frame.getReadPointer (0, F));
    }

    // resampled[i] is the clip's sample lead + i at 44100 Hz.
    EXPECT_NEAR (measurePeriod (resampled.data() + 2000, 40000), 44.1, 0.001);

    float tail = 0.0f, body = 0.0f;

    for (size_t i = 1000; i < 40000; ++i)
        body = std::max (body, std::abs (resampled[i]));

    // The index is turned back into a clip position: checking starts 128 samples after the end,
    // and from there on the output must be exactly zero.
    for (size_t i = 44100 + 128 - (size_t) lead; i < resampled.size(); ++i)
        tail = std::max (tail, std::abs (resampled[i]));

    EXPECT_NEAR (body, 0.5f, 0.02f);
    EXPECT_EQ (tail, 0.0f);
}

TEST (ResampledClipReader, RebindingReadsTheNewReaderAtTheNextPosition)
{
    constexpr int F = 1024, G = 256;
    auto first = makeRamp (1, 20000);
    auto second = makeRamp (2, 20000);
    ResampledClipReader reader (F, G, 44100.0);
    reader.setReader (first.get(), true);
    EXPECT_TRUE (reader.getSourceView()->isRenderView());

    juce::AudioBuffer<float> frame (1, F);

    for (int k = 0; k < 3; ++k)
        reader.readFrame (frame, k * G);

    reader.setReader (second.get(), false);
    EXPECT_EQ (reader.getNumChannels(), 2);
    // This position directly follows the last one read, so the reader could take it for a
    // continuation. The 768 overlapping samples must still come from the new source: at sample 128
    // the old ramp gives 129, the new mean 193.5.
    reader.readFrame (frame, 3 * G);

    const auto start = 3 * G - reader.getCentreOffset();

    for (int i = 0; i < F; ++i)
        ASSERT_FLOAT_EQ (frame.getSample (0, i), (rampAt (*second, 0, start + i) + rampAt (*second, 1, start + i)) * 0.5f);
}

TEST (ResampledClipReader, WithoutAReaderNothingIsRead)
{
    ResampledClipReader reader (4096, 256, 44100.0);
    EXPECT_EQ (reader.totalLength(), 0);

    juce::AudioBuffer<float> frame (1, 4096);
    frame.clear();
    frame.setSample (0, 5, 3.0f);
    reader.readFrame (frame, 0);
    // The marker survives: with no source the buffer is left alone, not filled with zeros.
    EXPECT_EQ (frame.getSample (0, 5), 3.0f);

    reader.setReader (nullptr, false);
    EXPECT_EQ (reader.getSourceView(), nullptr);
}

TEST (ResampledClipReader, TwoReadersOfOneSourceOnTwoThreadsEachGetTheirOwnFrames)
{
    constexpr int F = 4096, G = 256;
    auto source = makeRamp (2, 300000);
    // Both threads count here, so it must be atomic.
    std::atomic<int> wrong { 0 };

    auto readAll = [&] (int startHop)
    {
        // Each thread builds its own reader, so frames and positions are separate and only the
        // source is shared.
        ResampledClipReader reader (F, G, 44100.0);
        reader.setReader (source.get(), startHop == 0);
        juce::AudioBuffer<float> frame (2, F);

        for (int k = startHop; k * G < 300000; k += 1)
        {
            reader.readFrame (frame, k * G);
            const auto first = k * G - reader.getCentreOffset();

            // Every 61st sample is enough to notice a misplaced frame and keeps the long run
            // short. Channel 1 holds the clip's first channel unmixed, which allows an exact
            // comparison.
            for (int i = 0; i < F; i += 61)
                if (frame.getSample (1, i) != rampAt (*source, 0, first + i))
                    ++wrong;
        }
    };

    // The different starting hops let the two readers ask for different parts of the clip.
    std::thread processing (readAll, 0), analysis (readAll, 7);
    processing.join();
    analysis.join();

    EXPECT_EQ (wrong.load(), 0);
    // Although two readers were at work, the source never saw two reads at the same time.
    EXPECT_EQ (source->getMostOverlappingReads(), 1);
}

} // namespace
} // namespace kaloret
