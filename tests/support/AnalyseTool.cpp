/*
 * Analyses a clip by running the pitch-tracking job on the calling thread, turns its frames and
 * notes into times, frequencies and voiced shares, and writes these as JSON or renders the clip
 * again with a change applied. analyseReader does the work for analyseFile and renderFile, and its
 * AnalysedClip is what toJson and render take. A render reads the source samples a second time, so
 * the reader must still be open; the curves of a NoteModel carry the change to the resynthesis
 * engines hop by hop.
 */
#include "support/AnalyseTool.h"

#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "engine/dsp/ResampledClipReader.h"
#include "engine/resynthesis/ResynthesisEngine.h"
#include "files/AudioFileFormats.h"
#include "model/NoteModel.h"
#include "support/AudioFileIO.h"
#include "support/JsonNumber.h"
#include "support/ResynthesisTestRender.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace kaloret::testsignals
{

namespace
{
    /** Keeps the one result of a synchronous run. */
    class SingleResult final  : public PitchTrackResultStore
    {
    public:
        void storeResult (ClipAnalysis result) override
        {
            analysis = std::move (result);
            stored = true;
        }

        ClipAnalysis analysis;
        bool stored = false;
    };

    // Built in a std::string: appending to a juce::String looks for its end every time, which
    // made an hour's lists take minutes.
    template <typename Values, typename Format>
    void appendList (std::string& json, const Values& values, Format format)
    {
        json += "[";

        for (size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                json += ", ";

            format (json, values[i]);
        }

        json += "]";
    }

    /** The file's reader with the program's audio formats, or nullptr with the reason in
        error when it is missing or holds no readable audio. */
    std::unique_ptr<juce::AudioFormatReader> openClipFile (const juce::File& file, juce::String& error)
    {
        if (! file.existsAsFile())
        {
            error = "no such file: " + file.getFullPathName();
            return {};
        }

        juce::AudioFormatManager formats;
        registerAudioFileFormats (formats);
        auto reader = openAudioFile (formats, file);

        // The rate and channel count are checked here because render later divides by the clip's
        // rate.
        if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels == 0)
        {
            error = "not a readable audio file: " + file.getFullPathName();
            return {};
        }

        return reader;
    }

    // The smallest power of two not below the step, then kept between the hop and the longest
    // block. With a hop of 256 and a longest block of 1024, a step of 300 gives 512, 100 gives 256
    // and 3000 gives 1024.
    int blockLengthFor (int step, int hopSize, int longest)
    {
        int n = 1;

        while (n < step)
            n *= 2;

        return std::min (std::max (n, hopSize), longest);
    }
}

//==============================================================================
std::vector<NoteEvent> AnalysedClip::getSungNotes() const
{
    std::vector<NoteEvent> sung;

    for (size_t j = 0; j < notes.size(); ++j)
        if (j < voicedShare.size() && voicedShare[j] >= 0.5f)
            sung.push_back (notes[j]);

    return sung;
}

// Frame 0 is centred before the clip begins: with a hop of 256 at 44100 Hz it lies at -128 /
// 44100, about -2.9 ms, and frame 1 at +2.9 ms.
double AnalyseTool::frameTime (int k, int hopSize, double analysisRate) noexcept
{
    // The frame read at k hops holds the samples from k G - F/2 - G/2 on: its centre is k G - G/2.
    return ((double) k * hopSize - hopSize / 2.0) / analysisRate;
}

AnalysedClip AnalyseTool::analyseFile (const juce::File& file)
{
    juce::String error;
    const auto reader = openClipFile (file, error);

    if (reader == nullptr)
    {
        AnalysedClip clip;
        clip.error = error;
        return clip;
    }

    return analyseReader (*reader);
}

AnalysedClip AnalyseTool::analyseReader (juce::AudioFormatReader& reader)
{
    AnalysedClip clip;
    clip.sampleRate = reader.sampleRate;
    clip.numChannels = (int) reader.numChannels;
    clip.length = reader.lengthInSamples;

    ClipAnalysis request;
    request.reader = &reader;
    SingleResult result;
    PitchTrackThreadJob job (request, &result);
    // Called directly and not through a pool, so the result is either stored or known to be
    // missing when the call returns.
    job.runJob();

    if (! result.stored)
    {
        clip.error = "the analysis did not finish";
        return clip;
    }

    clip.analysis = std::move (result.analysis);
    const auto& a = clip.analysis;
    const auto n = a.fundamentalBins.size();

    for (size_t k = 0; k < n; ++k)
    {
        const bool voiced = k < a.voicedFlags.size() && a.voicedFlags[k];
        clip.frameTimes.push_back (frameTime ((int) k, a.hopSize, a.analysisRate));
        clip.voiced.push_back (voiced);
        // Bins become Hz through rate / frame size: bin 20 with a frame of 4096 at 44100 Hz is
        // about 215.3 Hz.
        clip.f0.push_back (voiced ? (float) (a.fundamentalBins[k] * a.analysisRate / a.frameSize) : 0.0f);
    }

    // The note model measures the note pitches.
    const NoteModel model (nullptr, 0, a, 440.0f);

    for (const auto& note : model.notes)
    {
        clip.notes.push_back ({ frameTime (note.start, a.hopSize, a.analysisRate),
                                frameTime (note.end, a.hopSize, a.analysisRate), (double) note.pitch });
        int voicedFrames = 0;

        for (auto f = std::max (0, note.start); f < std::min (note.end, (int32_t) n); ++f)
            voicedFrames += clip.voiced[(size_t) f] ? 1 : 0;

        // Divides by the note's full length, so frames outside the analysed range count as
        // unvoiced: a note from frame 10 to 20 in a clip of 15 voiced frames gets 5 / 10 = 0.5.
        // The lower bound of 1 keeps an empty note from dividing by zero.
        clip.voicedShare.push_back ((float) voicedFrames / (float) std::max (1, note.end - note.start));
    }

    return clip;
}

juce::String AnalyseTool::toJson (const AnalysedClip& clip)
{
    std::string json;
    json.reserve (clip.frameTimes.size() * 40 + clip.notes.size() * 100 + 256);
    json += "{\n  \"sampleRate\": " + formatJsonNumber (clip.sampleRate) + ",\n  \"frameTimes\": ";
    appendList (json, clip.frameTimes, [] (std::string& out, double t) { appendJsonNumber (out, t); });
    json += ",\n  \"f0\": ";
    appendList (json, clip.f0, [] (std::string& out, float f) { appendJsonNumber (out, f); });
    json += ",\n  \"voicing\": ";
    appendList (json, clip.voiced, [] (std::string& out, bool v) { out += v ? "1" : "0"; });
    json += ",\n  \"notes\": [";

    for (size_t i = 0; i < clip.notes.size(); ++i)
        json += (i > 0 ? ",\n    " : "\n    ") + std::string ("{\"onset\": ") + formatJsonNumber (clip.notes[i].onset)
                + ", \"offset\": " + formatJsonNumber (clip.notes[i].offset)
                + ", \"pitch\": " + formatJsonNumber (clip.notes[i].pitch)
                + ", \"voicedShare\": " + formatJsonNumber (i < clip.voicedShare.size() ? clip.voicedShare[i] : 0.0f) + "}";

    json += clip.notes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return juce::String::fromUTF8 (json.data(), (int) json.size());
}

//==============================================================================
juce::AudioBuffer<float> AnalyseTool::render (juce::AudioFormatReader& reader, const AnalysedClip& clip,
                                              const RenderChange& change)
{
    const auto& a = clip.analysis;
    const auto channels = std::max (1, clip.numChannels);
    const auto frames = (int) a.fundamentalBins.size();

    if (frames == 0 || a.hopSize <= 0)
        return juce::AudioBuffer<float> (channels, (int) clip.length);

    // The change, made on the note model's curves as an edit of every note would make it.
    NoteModel model (nullptr, 0, a, 440.0f);
    const auto G = model.hopSize;
    // With a hop of 256, a stretch of 1.5 gives 384 output samples per frame. The step never falls
    // below 1, however small the stretch.
    const auto step = std::max (1, (int) std::lround (change.stretch * G));

    for (const auto& note : model.notes)
        for (auto f = std::max (0, note.start); f < std::min (note.end, frames); ++f)
        {
            // Pitch is added to its curve, while formant shift and step replace theirs.
            // analysedPitch is left alone, so its distance from pitch is the edit that the render
            // loop picks up.
            model.pitch[(size_t) f] += (float) (change.pitchCents / 100.0);
            model.formantShift[(size_t) f] = (float) change.formantSemitones;
            model.frameSteps[(size_t) f] = step;
        }

    const bool high = model.isHighRate;
    const int N = high ? 8192 : 4096, H = high ? 512 : 256, K = high ? 400 : 200;
    const int longestBlock = high ? 2048 : 1024;
    // The lowest and highest fundamental of the whole clip set up the engines. Dereferencing the
    // iterators needs a curve that is not empty, which the early return for zero frames covers.
    const auto [lowest, highest] = std::minmax_element (model.fundamentalBins.begin(), model.fundamentalBins.end());
    const float rateRatio = (float) (model.sampleRate / (high ? 88200.0 : 44100.0));

    ResynthesisEngine mainEngine (N, H, K, *lowest, *highest);
    std::unique_ptr<ResynthesisEngine> secondEngine;

    if (model.isStereo)
        secondEngine = std::make_unique<ResynthesisEngine> (N, H, K, *lowest, *highest);

    ResampledClipReader clipReader (model.frameSize, G, model.sampleRate);
    clipReader.setReader (&reader, false);
    clipReader.prepare();
    const auto lengthAtRate = clipReader.totalLength();
    juce::AudioBuffer<float> frame (clipReader.getNumChannels() == 2 ? 3 : 1, model.frameSize);
    // A stereo model feeds its two engines from frame channels 1 and 2; otherwise the one engine
    // reads channel 0.
    const auto mainInput = model.isStereo ? 1 : 0;

    // Swaps each frame's source hop for its output step. With a hop of 256, 100 frames at step 384
    // and the rest at 256, a clip of 100000 samples grows by 100 * 128 to 112800.
    long long wanted = lengthAtRate - (long long) frames * G;

    for (auto s : model.frameSteps)
        wanted += s;

    wanted = std::max (0LL, wanted);

    std::vector<std::vector<float>> rendered (model.isStereo ? 2 : 1);
    for (auto& out : rendered)
        out.reserve ((size_t) wanted + (size_t) (16 * longestBlock));

    std::vector<float> synthesis ((size_t) 4 * (size_t) N), stretched ((size_t) 4 * (size_t) N);
    // The sizes chosen at one hop are used five hops later: each pass takes the front pair and
    // appends its own, so hop 5 uses what hop 0 chose. The first five passes run on the pairs
    // filled in here.
    std::deque<std::pair<int, int>> pending (5, { H, H });
    const auto lastHop = frames + resynthesisSilentHops + 16;

    for (int t = 0; t < lastHop && (long long) rendered[0].size() < wanted; ++t)
    {
        // Past the last frame the curves hold their final value while the read position moves on,
        // so that the delayed blocks still come out.
        const auto c = std::min (t, frames - 1);
        clipReader.readFrame (frame, t * G);

        float bins = 0.0f, analysed = 0.0f, pitch = 0.0f, formant = 0.0f;
        int counted = 0;

        // Averages the current frame and up to two before it. c is never negative, so counted is
        // at least 1, and at c = 0 it is exactly 1.
        for (auto f = c; f >= std::max (0, c - 2); --f, ++counted)
        {
            bins += model.fundamentalBins[(size_t) f];
            analysed += model.analysedPitch[(size_t) f];
            pitch += model.pitch[(size_t) f];
            formant += model.formantShift[(size_t) f];
        }

        // Semitones become a frequency ratio: a difference of 1 semitone in every averaged frame
        // gives 2^(1/12), about 1.0595, and moves a mean of 20 bins to a target of about 21.19.
        const auto E = std::pow (2.0f, (pitch - analysed) / (float) counted / 12.0f);
        const auto L = std::pow (2.0f, formant / (float) counted / 12.0f);
        const auto target = E * bins / (float) counted;
        const auto hopStep = model.frameSteps[(size_t) c];
        const auto n = blockLengthFor (hopStep, H, longestBlock);
        const auto S = (float) hopStep / (float) H;
        const bool voiced = model.voicedFlags[(size_t) c];
        const auto x = model.fundamentalBins[(size_t) c];

        const auto [h, W] = pending.front();
        pending.pop_front();
        pending.emplace_back (n, hopStep);

        for (size_t e = 0; e < rendered.size(); ++e)
        {
            auto& engine = e == 0 ? mainEngine : *secondEngine;
            const auto* input = frame.getReadPointer (e == 0 ? mainInput : 2);
            const auto* phase = engine.analyseFundamental (input, x, E, S, n, t == 0, false);
            engine.analyseHarmonics (input, x, false);
            renderSegment (engine, synthesis.data(), target, E, L, n, S, model.isHighVoice, voiced, -1, rateRatio, h,
                           phase, 0.0f);

            if (t < resynthesisSilentHops)
                continue;

            const float* block = synthesis.data();

            // The rendered length and the wanted step can differ: with a hop of 256, a step of 384
            // is rendered as 512 samples and squeezed to 384 here, so that each kept hop adds
            // exactly its step.
            if (h != W)
            {
                stretchBlockLinear (synthesis.data(), stretched.data(), h, W);
                block = stretched.data();
            }

            rendered[e].insert (rendered[e].end(), block, block + W);
        }
    }

    // The last block may overshoot, and a loop that ran out of hops may fall short; both are
    // brought to the wanted length, with silence as filler.
    for (auto& out : rendered)
        out.resize ((size_t) wanted, 0.0f);

    // Back to the clip's own rate and channels.
    const auto ratio = model.sampleRate / clip.sampleRate;
    // A clip of 22050 Hz analysed at 44100 Hz has a ratio of 2, so 44100 rendered samples become
    // 22050.
    const auto outputLength = ratio == 1.0 ? (int) wanted : (int) std::llround ((double) wanted / ratio);
    juce::AudioBuffer<float> output (channels, outputLength);
    output.clear();

    for (int ch = 0; ch < channels; ++ch)
    {
        // Clip channels beyond those rendered repeat the last one, so a mono render fills them
        // all.
        const auto& source = rendered[std::min ((size_t) ch, rendered.size() - 1)];

        if (ratio == 1.0)
        {
            std::copy (source.begin(), source.end(), output.getWritePointer (ch));
        }
        else
        {
            // The zeros give the interpolator something to read if it steps past the last sample.
            // It keeps state between calls, hence a new one for each channel.
            auto padded = source;
            padded.resize (source.size() + 64, 0.0f);
            juce::LagrangeInterpolator interpolator;
            interpolator.process (ratio, padded.data(), output.getWritePointer (ch), outputLength);
        }
    }

    return output;
}

juce::String AnalyseTool::renderFile (const juce::File& input, const juce::File& output, const RenderChange& change)
{
    juce::String error;
    const auto reader = openClipFile (input, error);

    if (reader == nullptr)
        return error;

    const auto clip = analyseReader (*reader);

    if (clip.error.isNotEmpty())
        return clip.error;

    const auto audio = render (*reader, clip, change);
    // Sources of up to 16 bits are written with 16, all others, 32-bit ones included, with 24.
    const auto bits = juce::jlimit (16, 32, reader->bitsPerSample <= 16 ? 16 : 24);
    return AudioFileIO::writeWav (output, audio, clip.sampleRate, bits);
}

} // namespace kaloret::testsignals
