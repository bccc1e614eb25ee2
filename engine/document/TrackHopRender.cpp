/*
 * Renders one hop of a placed clip: it reads the source frame at the slot's position and sends it
 * out either untouched or through the pitch and formant engines, depending on the edits around
 * that frame. One pass runs from the hop parameters through the harmony voices, the engine
 * decision, the synthesis with its edge fades and the gains to the final output length. The slot
 * carries the state between hops: position, warm-up count, last edit end and whether the engines
 * run. The engine set's block queue carries the block lengths, so hops must be rendered in order.
 */
#include "engine/document/DocumentCore.h"

#include "engine/resynthesis/HopRenderFunctions.h"
#include "engine/resynthesis/SecondChannelThreadJob.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace kaloret
{

namespace
{
    // An unedited frame needs this many unedited frames around it to play the source.
    constexpr int quietFramesNeeded = 20;
    // The engines start this many frames before an edit so they are warm when it begins.
    constexpr int framesAhead = 10;
    // The synthesis fades out this many frames after the last edited frame.
    constexpr int framesAfterEdit = 8;
    // Hops the engines need after a seek before their output is used.
    constexpr int warmUpHops = 6;
    // The engines' output lags their input by five hops, plus the one hop the gain ramps to.
    constexpr int gainFrameDelay = 6;
}

// Works on one frame index c for every per-frame lookup, so pitch, voicing, edits and step all
// describe the same moment. Two paths lead to the output: sourceBlock holds plain source, the
// engine set's buffer holds synthesis, and later steps work on whichever was chosen. The two early
// exits leave the slot and the queue as they were.
void DocumentCore::renderTrackHop (juce::AudioBuffer<float>& output, RenderTrackSlot& slot, int placementId,
                                   int noteModelId, int* outputLength, bool first, bool catchUp, bool standardSize)
{
    const auto* placement = editModel.findPlacement (placementId);
    const auto* model = editModel.findNoteModel (noteModelId);

    // Nothing to render from: a hop of silence keeps the caller's positions moving without
    // handing on whatever the buffer held before.
    auto renderSilence = [&]
    {
        const int count = std::clamp ((int) slot.hopSize, 0, output.getNumSamples());
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            output.clear (ch, 0, count);
        if (outputLength != nullptr)
            *outputLength = count;
    };

    // Frames are counted by fundamentalBins, so a model without any has no frame to look up.
    if (placement == nullptr || model == nullptr || model->fundamentalBins.empty())
    {
        renderSilence();
        return;
    }

    // 1. The frame at the source position.
    const int hop = model->hopSize;
    const int frameSize = model->frameSize;
    const int numFrames = (int) model->fundamentalBins.size();
    // Rounds to the nearest frame and holds the last one past the end. With a hop of 512, position
    // 1300 gives 2.54 and so frame 3; position -300 gives -0.59 and so frame -1, which is answered
    // with silence below.
    const int c = std::min ((int) std::lround ((double) slot.sourceRenderPos / (double) hop), numFrames - 1);

    if (c < 0 || frameSize > hopInput.getNumSamples() || hop <= 0)
    {
        renderSilence();
        return;
    }

    // 2. Read the frame: channel 0 the mean, then the clip's channels.
    const bool multiChannel = slot.reader.getNumChannels() > 1;
    // Without a source the buffer must be cleared, or the frame of an earlier hop would be
    // rendered again.
    if (slot.reader.getSourceView() != nullptr)
        slot.reader.readFrame (hopInput, slot.sourceRenderPos);
    else
        hopInput.clear();

    // The engines run in stereo only if both the model and the clip are; otherwise the main engine
    // gets the mean in channel 0. The untouched source follows the clip alone, so a two-channel
    // clip with a mono model still plays its own left and right.
    const bool stereo = model->isStereo && multiChannel;
    const float* mainInput = hopInput.getReadPointer (stereo ? 1 : 0);
    const float* secondInput = hopInput.getReadPointer (stereo ? 2 : 0);
    const int leftChannel = multiChannel ? 1 : 0;
    const int rightChannel = multiChannel ? 2 : 0;
    // Where this hop's samples start inside the frame: with a hop of 512, at sample 768. The
    // source copy, the high band and the realignment all count from here, so they have to use the
    // same value.
    const int sourceStart = hop + hop / 2;

    // 3-4. Hop parameters.
    const float meanFundamental = meanOfLastThree (model->fundamentalBins, c);
    const float meanAnalysedPitch = meanOfLastThree (model->analysedPitch, c);
    const float meanPitch = meanOfLastThree (model->pitch, c);
    const float meanFormants = meanOfLastThree (model->formantShift, c);

    const float documentPitch = mainPitchShift.load();
    const float documentFormants = mainFormantShift.load();
    // Semitones to a ratio. Only the distance from the analysed pitch counts: a note moved from 60
    // to 62 in a document shifted by 2 gives 2^(4/12), about 1.26. An untouched note in an
    // unshifted document gives exactly 1.
    const float pitchRatio = std::pow (2.0f, (documentPitch + meanPitch - meanAnalysedPitch) / 12.0f);
    // The document's formant shift is subtracted while the note's is added: a document shift of 12
    // alone gives 0.5, a note shift of 12 alone gives 2.
    const float formantFactor = std::pow (2.0f, (meanFormants - documentFormants) / 12.0f);

    const bool voiced = valueAt (model->voicedFlags, c, false);
    // The number of output samples this frame should fill. A step of 512 at scale 1.5 gives 768,
    // and with a hop of 512 a stretch of 1.5.
    const int outputStep = (int) std::lround ((double) valueAt (model->frameSteps, c, hop) * placement->scale);
    // A high-rate model uses either the high-rate engines or standard ones fed with high-rate
    // frames, never both; standardSize picks which.
    const bool highRateEngines = model->isHighRate && ! standardSize;
    const bool highRateFrames = model->isHighRate && standardSize;
    const int blockLength = hopBlockLength (outputStep, hop, highRateEngines);
    const float stretch = (float) outputStep / (float) hop;
    const float rateRatio = model->getInternalRateRatio();
    const int harmonicCut = harmonicCutForFrame (model->sibilantModeAt (c), sibilantDefault.load(),
                                                 model->sibilantHarmonics, c);

    // Without a valid engine set all five pointers stay null. Harmony is then off and
    // canSynthesise false, which leads the hop to the source path.
    const bool hasSet = slot.engineSetIndex >= 0 && (size_t) slot.engineSetIndex < engineSets.size();
    auto* set = hasSet ? &engineSets[(size_t) slot.engineSetIndex] : nullptr;
    auto* synthesis = hasSet ? engineBuffers[(size_t) slot.engineSetIndex].get() : nullptr;
    auto* queue = hasSet ? &blockQueues[(size_t) slot.engineSetIndex] : nullptr;
    auto* mainEngine = set != nullptr ? set->getMain (highRateEngines) : nullptr;
    auto* secondEngine = set != nullptr ? set->getSecond (highRateEngines) : nullptr;

    // 5-6. Harmony voices start before the main voice; a solo voice silences the main voice.
    const bool harmonyOn = hasSet && model->sampleRate > 0.0
                           && isHarmonyOnAt ((double) slot.renderPos / model->sampleRate);
    bool soloVoice = false;

    if (harmonyOn)
    {
        HarmonyHopParameters harmonyHop;
        harmonyHop.fundamental = model->fundamentalBins[(size_t) c];
        harmonyHop.meanFundamental = meanFundamental;
        // The voices get the note's own pitch and formant edits; the document-wide shifts are left
        // out of these parameters.
        harmonyHop.notePitchRatio = std::pow (2.0f, (meanPitch - meanAnalysedPitch) / 12.0f);
        harmonyHop.meanFormantShift = meanFormants;
        harmonyHop.stretchFactor = stretch;
        harmonyHop.blockLength = blockLength;
        harmonyHop.outputLength = queue->front().first;
        harmonyHop.first = first;
        harmonyHop.highVoice = model->isHighVoice;
        harmonyHop.voiced = voiced;
        harmonyHop.highRate = highRateFrames;
        harmonyHop.rateRatio = rateRatio;
        harmonyHop.harmonicCut = harmonicCut;
        harmonyHop.input = hopInput.getReadPointer (0);
        soloVoice = launchHarmonyVoices (slot.engineSetIndex, highRateEngines, harmonyHop);
    }

    // A solo hop skips the edit-region decision: the slot's bookkeeping stays as it was.
    const auto slotBookkeeping = std::make_tuple (slot.processedHops, slot.lastEditEndFrame, slot.engineActive);

    // 7. Does this hop need the engines?
    auto edited = [model] (int f) { return model->isFrameEdited (f); };
    // A document-wide shift or a changed step alters every frame, so the engines must run even
    // where no note is edited.
    const bool global = std::abs (documentPitch) > 1.0e-5f || std::abs (documentFormants) > 1.0e-5f || outputStep != hop;

    // Counts unedited frames from c outwards, stopping at the first edited one on each side.
    // Inside a gap of 12 frames between two edits the sum is 12 wherever c stands, so the whole
    // gap stays with the engines instead of switching to the source and back. An edited c adds
    // nothing forwards but may still count 20 backwards.
    int quiet = 0;
    for (int f = c; f <= std::min (c + quietFramesNeeded - 1, numFrames - 1) && ! edited (f); ++f)
        ++quiet;
    for (int f = c - 1; f >= std::max (0, c - quietFramesNeeded) && ! edited (f); --f)
        ++quiet;

    bool active = false, ahead = false, recent = false, ended = false;

    if (! edited (c) && quiet >= quietFramesNeeded)
    {
        if (! global)
        {
            for (int f = std::max (0, c - framesAfterEdit); f < c && ! recent; ++f)
                recent = edited (f);

            // True at one distance only: if frame 100 is the last edited one, at c = 108. The
            // frames before that are recent and play plain synthesis.
            ended = c >= framesAfterEdit && edited (c - framesAfterEdit) && ! edited (c - framesAfterEdit + 1);

            if (ended)
            {
                // Realigning moves the source position, so a later hop can land on the same frame.
                // With a hop of 512, frame 100 lies at 51200; an offset of -300 gives 50900, and
                // one hop further 51412 still rounds to 100. The fade must not run twice, so the
                // second time the source plays.
                if (slot.lastEditEndFrame == c)
                    ended = recent = false;
                else
                    slot.lastEditEndFrame = c;
            }

            for (int f = c + 1; f <= std::min (c + framesAhead, numFrames - 1) && ! ahead; ++f)
                ahead = edited (f);
        }
    }
    else
    {
        active = true;

        // After a start inside an edit the engines are still cold: counts 0 to 6 keep the source
        // playing while they fill, and the hop that finds 7 is the first to be heard from them. A
        // global change doesn't wait, since the source would be audibly wrong.
        if (slot.processedHops <= warmUpHops && ! global)
        {
            active = false;
            ahead = true;
        }
    }

    // Lets hops that are rendered to catch up count as warm-up too, since processedHops grows only
    // when ahead is set.
    if (catchUp && (active || global))
        ahead = true;
    if (ahead)
        ++slot.processedHops;

    // With c edited, quiet can reach 20 only through the 20 frames before it, so this marks the
    // first edited frame after a stretch of source. After a shorter gap the engines are already
    // playing and need no fade.
    const bool startCrossfade = active && c > 0 && quiet >= quietFramesNeeded && ! edited (c - 1) && ! global;

    // The buffer and block limits are checked before anything is written; a hop that fails them
    // falls back to the source.
    const bool canSynthesise = mainEngine != nullptr && synthesis != nullptr
                                && synthesis->getNumSamples() >= 4 * mainEngine->getFrameSize()
                                && blockLength <= mainEngine->getMaxBlockLength();

    bool sourceOnly = ! (active || ahead || recent || global) || ! canSynthesise;
    bool highBandPending = false;
    int h = hop;

    // Once the engines are left out, their next hop has to start afresh; engineFirst reads this
    // flag.
    if (! (active || ahead || recent || global))
        slot.engineActive = false;

    // The main voice becomes silence of the queued length, so the voices mixed in later are all
    // that is heard. Undoing the bookkeeping keeps the warm-up count and the edit end for when the
    // solo is released.
    if (soloVoice)
    {
        std::tie (slot.processedHops, slot.lastEditEndFrame, slot.engineActive) = slotBookkeeping;
        sourceOnly = false;
        h = std::min (queue->front().first, synthesis->getNumSamples());
        synthesis->clear (0, 0, h);
        synthesis->clear (1, 0, h);
    }
    else if (! sourceOnly)
    {
        // 8. The engines.
        h = queue->front().first;
        // Warm-up hops on unedited frames each count as a first hop; continuity starts only where
        // the output will be used.
        const bool engineFirst = (ahead && ! edited (c) && ! global) || first || ! slot.engineActive;

        SecondChannelParameters parameters;
        parameters.fundamental = model->fundamentalBins[(size_t) c];
        parameters.meanFundamental = meanFundamental;
        parameters.pitchRatio = pitchRatio;
        parameters.formantFactor = formantFactor;
        parameters.stretchFactor = stretch;
        parameters.blockLength = blockLength;
        parameters.outputLength = h;
        parameters.first = engineFirst;
        parameters.highVoice = model->isHighVoice;
        parameters.voiced = voiced;
        parameters.highRate = highRateFrames;
        parameters.rateRatio = rateRatio;
        parameters.harmonicCut = harmonicCut;

        // A false result means channel 1 was not rendered, so it takes a copy of channel 0 and the
        // stereo steps below work unchanged.
        if (! SecondChannelThreadJob::renderHop (*mainEngine, stereo ? secondEngine : nullptr, parameters, mainInput,
                                                 secondInput, secondChannelDone, *synthesis))
            synthesis->copyFrom (1, 0, *synthesis, 0, 0, h);

        // 9. The edges of an edited stretch.
        if (highRateFrames && (active || global || recent) && frameSize == HighBandFilter::frameSize)
        {
            highBandFilter.process (mainInput, highBandBuffer.getWritePointer (0), sourceStart);

            if (stereo)
                highBandFilter.process (secondInput, highBandBuffer.getWritePointer (1), sourceStart);
            else
                highBandBuffer.copyFrom (1, 0, highBandBuffer, 0, 0, HighBandFilter::outputLength);

            highBandPending = true;
        }

        // Both fades mix h samples of source with h of synthesis one to one, which fits only while
        // the block is exactly one hop long.
        const bool crossfadeIn = startCrossfade && (! ended || ahead) && h == hop;
        const bool realign = ended && ! ahead && h == hop;
        int chosenOffset = 0;

        if (crossfadeIn)
            applyHannFade (*synthesis, 0, h, true, 2);

        // The synthesis and the source may be at different points of the pitch period here, and
        // fading between them would cancel. The search slides the source up to one period either
        // way and takes the smallest sum of absolute differences.
        if (realign)
        {
            // The fundamental is in bins, so frame size over bin is the period in samples: 4096 /
            // 16 = 256. The floor of 1 keeps a zero fundamental from dividing by zero and limits
            // the period to one frame.
            const int period = (int) std::lround ((float) frameSize / std::max (1.0f, meanFundamental));
            const float* synthesisLeft = synthesis->getReadPointer (0);
            const float* synthesisRight = synthesis->getReadPointer (1);
            const float* input = hopInput.getReadPointer (0);

            int bestBelow = 0, bestAbove = 0;
            float costBelow = std::numeric_limits<float>::max(), costAbove = costBelow;

            for (int k = std::max (0, sourceStart - period); k < std::min (frameSize, sourceStart + period) && k + h <= frameSize; ++k)
            {
                float cost = 0.0f;
                for (int i = 0; i < h; ++i)
                {
                    // Channel 0 of the input is the mean of the channels, so stereo synthesis is
                    // averaged before it is compared.
                    const float voice = stereo ? 0.5f * (synthesisLeft[i] + synthesisRight[i]) : synthesisLeft[i];
                    cost += std::abs (voice - input[k + i]);
                }

                // The best match is kept for each direction, with offset 0 competing in both, so
                // that the choice can weigh them against the shift gathered so far.
                const int offset = k - sourceStart;
                if (offset <= 0 && cost < costBelow)
                {
                    costBelow = cost;
                    bestBelow = offset;
                }
                if (offset >= 0 && cost < costAbove)
                {
                    costAbove = cost;
                    bestAbove = offset;
                }
            }

            chosenOffset = chooseAlignmentOffset (bestBelow, bestAbove, slot.alignmentOffset, voiced, -sourceStart);
            // Moves the position itself, so the following source hops go on from the matched
            // place; alignmentOffset keeps the running total.
            slot.sourceRenderPos += chosenOffset;
            slot.alignmentOffset += chosenOffset;
            applyHannFade (*synthesis, 0, h, false, 2);
        }

        slot.engineActive = true;

        if (! (active || recent || global))
        {
            sourceOnly = true; // the engines only warmed up
            highBandPending = false;
        }
        else if (crossfadeIn || realign)
        {
            // The frame was read before the position moved, so the offset has to be added here to
            // fade in the matched samples. The source fades opposite to the synthesis: out at the
            // start of an edit, in at its end.
            const int from = sourceStart + (realign ? chosenOffset : 0);
            sourceBlock.copyFrom (0, 0, hopInput, leftChannel, from, h);
            sourceBlock.copyFrom (1, 0, hopInput, rightChannel, from, h);
            applyHannFade (sourceBlock, 0, h, ! crossfadeIn, 2);
            synthesis->addFrom (0, 0, sourceBlock, 0, 0, h);
            synthesis->addFrom (1, 0, sourceBlock, 1, 0, h);
        }
    }

    // 10. The untouched source.
    juce::AudioBuffer<float>& block = (sourceOnly || synthesis == nullptr) ? sourceBlock : *synthesis;

    if (sourceOnly)
    {
        h = hop;
        block.copyFrom (0, 0, hopInput, leftChannel, sourceStart, hop);
        block.copyFrom (1, 0, hopInput, rightChannel, sourceStart, hop);
    }

    // 11. Amplitude and mute edits, volume and pan, on the frames this block belongs to.
    if (c >= gainFrameDelay)
    {
        // At c = 100 the ramp runs from the gain of frame 94 to that of frame 95. The next frame's
        // ramp starts where this one ends, so edits cause no steps.
        const int last = numFrames - 1;
        auto gain = [model] (int f)
        {
            return frameGain (valueAt (model->amplitude, f, 0.0f), valueAt (model->analysedAmplitude, f, 0.0f),
                              valueAt (model->muteGain, f, 1.0f));
        };

        const float volume = mainVolume.load() / 100.0f;
        const float pan = mainPan.load() / 100.0f;
        // Pan only lowers the far side: pan 50 at volume 80 gives left 0.5 * 0.8 = 0.4 and right
        // 0.8.
        const float left = std::min (1.0f, 1.0f - pan) * volume;
        const float right = std::min (1.0f, 1.0f + pan) * volume;
        const float startGain = gain (c - gainFrameDelay);
        const float endGain = gain (std::min (c - gainFrameDelay + 1, last));

        block.applyGainRamp (0, 0, h, left * startGain, left * endGain);
        block.applyGainRamp (1, 0, h, right * startGain, right * endGain);
    }

    // 12. The voices join after the main voice's gains, which they do not get.
    if (harmonyOn)
        mixHarmonyVoices (slot.engineSetIndex, block, sourceOnly ? hop : h, (double) slot.renderPos, model->sampleRate, hop);

    // 13. Stretch to the output length and hand the hop back.
    const int outputCount = sourceOnly ? hop : queue->front().second;
    const int written = std::min (outputCount, output.getNumSamples());

    for (int ch = 0; ch < std::min (2, output.getNumChannels()); ++ch)
    {
        if (h == outputCount)
            output.copyFrom (ch, 0, block, ch, 0, written);
        else
            stretchLinear (block.getReadPointer (ch), output.getWritePointer (ch), h, written);

        if (highBandPending)
        {
            if (written == HighBandFilter::outputLength)
                output.addFrom (ch, 0, highBandBuffer, ch, 0, written);
            else
            {
                // sourceBlock is free as scratch here: a pending high band means the block being
                // output is the synthesis.
                stretchLinear (highBandBuffer.getReadPointer (ch), sourceBlock.getWritePointer (ch),
                               HighBandFilter::outputLength, written);
                output.addFrom (ch, 0, sourceBlock, ch, 0, written);
            }
        }
    }

    // Must stay after the last use of front(). Source-only hops advance it too, so the queue keeps
    // step with the frames.
    if (queue != nullptr)
        queue->advance (blockLength, outputStep);

    if (outputLength != nullptr)
        *outputLength = written;
}

} // namespace kaloret
