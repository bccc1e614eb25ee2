// The document's render path while playing: how long a committed one-note edit takes to
// reach the slot as re-rendered audio, and what share of one core the processing step needs
// to keep one edited mono clip playing.

#include "engine/document/DocumentCore.h"
#include "engine/threads/GlobalThreadPool.h"
#include "model/SelectionCommands.h"
#include "support/KnownAnalysisJob.h"
#include "support/MemoryAudioReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace
{

using namespace kaloret;

constexpr double rate = 44100.0;
constexpr double noteSeconds = 1.0;
constexpr int noteCount = 8;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

// Every thread of the process: the harmony voices render on the pool's threads.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** A sung line of eight one-second notes (a harmonic tone moving by steps). */
std::vector<test::KnownNote> makeLine()
{
    std::vector<test::KnownNote> notes;
    const double steps[] = { 0, 2, 4, 5, 7, 5, 4, 2 };
    for (int i = 0; i < noteCount; ++i)
        notes.push_back ({ i * noteSeconds, (i + 1) * noteSeconds, 196.0 * std::pow (2.0, steps[i] / 12.0) });
    return notes;
}

std::vector<float> renderLine (const std::vector<test::KnownNote>& notes)
{
    std::vector<float> voice;
    double phase = 0.0;
    const float harmonics[] = { 0.3f, 0.15f, 0.08f, 0.05f, 0.03f, 0.02f };
    for (const auto& note : notes)
    {
        const int count = (int) std::lround ((note.end - note.start) * rate);
        for (int i = 0; i < count; ++i)
        {
            float sample = 0.0f;
            for (int h = 0; h < 6; ++h)
                sample += harmonics[h] * (float) std::sin ((h + 1) * phase);
            voice.push_back (sample);
            phase += juce::MathConstants<double>::twoPi * note.frequency / rate;
        }
    }
    return voice;
}

/** A plug-in document playing the line as one clip; the processing step runs on the
    bench's thread. */
struct PlayingLine
{
    PlayingLine()
        : notes (makeLine()), reader ({ renderLine (notes) }, rate)
    {
        document.standalone = false;
        document.hostDrivenTransport = true;
        document.realtimeRendering = true;

        ClipAnalysis request;
        request.reader = &reader;
        request.clipKey = "line";
        const auto analysis = test::makeKnownAnalysis (request, notes);
        clipId = document.addAnalysedClip (analysis, nullptr, "line", "line", false);
        placementId = document.placeAnalysedClip (clipId, analysis, "line");
        document.setPlaybackFormat (512, rate, true);
    }

    void play (int position)
    {
        document.setSourcePlayPosition (nullptr, -1, position, true, false, false);
        document.playing = 1;
        document.processingActive = true;
    }

    RenderTrackSlot& slot() { return *document.renderSlots.at (placementId); }

    std::vector<test::KnownNote> notes;
    test::MemoryAudioReader reader;
    DocumentCore document;
    int clipId = 0, placementId = 0;
};

// A committed one-note edit while playing: the edit is recorded, the slot is re-positioned
// at the play position keeping a faded tail (what the document does after an edit), and the
// processing step renders until one host block of edited audio waits in the FIFO.
void BM_EditToRenderedAudio (benchmark::State& state)
{
    PlayingLine line;
    auto& document = line.document;
    const int playPosition = (int) std::lround (3.5 * rate); // inside the fourth note
    double totalMs = 0.0;
    float shift = 1.0f;

    for (auto _ : state)
    {
        state.PauseTiming();
        line.play (playPosition);
        while (line.slot().outputFifo.getFill() < document.getRenderAheadTarget (line.slot()))
            document.runProcessingStep();
        state.ResumeTiming();

        const auto began = std::chrono::steady_clock::now();
        {
            const juce::ScopedLock clips (document.clipLock);
            const juce::ScopedLock slots (document.slotLock);
            applyPitchToSelection (document.editModel, { { line.clipId, { 3 } } }, shift, true, line.placementId);
        }
        document.setSourcePlayPosition (nullptr, -1, playPosition, true, true, false);
        const int tail = line.slot().outputFifo.getFill();
        while (line.slot().outputFifo.getFill() < tail + 512)
            document.runProcessingStep();
        totalMs += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - began).count();

        shift = -shift; // the next edit moves it back
    }

    state.counters["ms_edit_to_block"] = totalMs / (double) state.iterations();
    state.counters["ms_render_ahead"] = 1000.0 * document.getRenderAheadTarget (line.slot()) / rate;
}
BENCHMARK (BM_EditToRenderedAudio)->Unit (benchmark::kMillisecond)->Iterations (20);

// Playing the whole line: CPU time of the processing steps per second of audio, with one
// note edited (range 0) or every note edited (range 1).
void BM_ProcessingStepCpuShare (benchmark::State& state)
{
    PlayingLine line;
    auto& document = line.document;
    std::set<int> edited { 3 };
    if (state.range (0) == 1)
        for (int i = 0; i < noteCount; ++i)
            edited.insert (i);
    applyPitchToSelection (document.editModel, { { line.clipId, edited } }, 1.0f, true, line.placementId);

    double cpu = 0.0, audio = 0.0;
    juce::AudioBuffer<float> scratch (2, 512);

    for (auto _ : state)
    {
        line.play (0);
        auto& fifo = line.slot().outputFifo;
        int delivered = 0;
        const int total = (int) (noteCount * noteSeconds * rate) - 512;

        const double began = threadCpuSeconds();
        while (delivered < total)
        {
            document.runProcessingStep();
            while (fifo.getFill() >= 512)
            {
                fifo.readBlock (scratch, 0, 512, true); // the audio thread's share is not counted
                delivered += 512;
            }
        }
        cpu += threadCpuSeconds() - began;
        audio += delivered / rate;
    }

    state.counters["cpu_share_percent"] = 100.0 * cpu / audio;
    state.counters["realtime_factor"] = audio / cpu;
}
BENCHMARK (BM_ProcessingStepCpuShare)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (2);

// Playing the whole line, every note edited, with harmony voices (range 0 of them, up to
// four: a third, a fifth and an octave above, a fourth below) over all of it: processor time of the whole process
// (the voices render on the pool's threads) per second of audio, and how much faster than
// real time the hops come out.
void BM_HarmonyVoicesCpuPerTrack (benchmark::State& state)
{
    GlobalThreadPool pool;
    PlayingLine line;
    auto& document = line.document;
    const std::vector<VoiceSettingsRecord> all { { 50.0f, -50.0f, 4.0f, 0.0f, 0.0f, false, false },
                                                 { 50.0f, 50.0f, 7.0f, 0.0f, 0.0f, false, false },
                                                 { 40.0f, 0.0f, 12.0f, 0.0f, 0.0f, false, false },
                                                 { 40.0f, 0.0f, -5.0f, 0.0f, 0.0f, false, false } };
    const auto voiceCount = (size_t) state.range (0);
    {
        const juce::ScopedLock locked (document.getHarmonyLock());
        document.editModel.harmonyRows = { { { 0.0f, (float) (noteCount * noteSeconds) } } };
    }
    document.voiceSettings.setVoices (std::vector<VoiceSettingsRecord> (all.begin(), all.begin() + (long) voiceCount));
    document.syncHarmonyVoiceEngines();

    // Every note edited, so that the main voice is resynthesised too.
    std::set<int> everyNote;
    for (int i = 0; i < noteCount; ++i)
        everyNote.insert (i);
    applyPitchToSelection (document.editModel, { { line.clipId, everyNote } }, 1.0f, true, line.placementId);

    double cpu = 0.0, wall = 0.0, audio = 0.0;
    juce::AudioBuffer<float> scratch (2, 512);

    for (auto _ : state)
    {
        line.play (0);
        auto& fifo = line.slot().outputFifo;
        int delivered = 0;
        const int total = (int) (noteCount * noteSeconds * rate) - 512;

        const double began = processCpuSeconds();
        const auto wallBegan = std::chrono::steady_clock::now();
        while (delivered < total)
        {
            document.runProcessingStep();
            while (fifo.getFill() >= 512)
            {
                fifo.readBlock (scratch, 0, 512, true);
                delivered += 512;
            }
        }
        cpu += processCpuSeconds() - began;
        wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBegan).count();
        audio += delivered / rate;
    }

    state.counters["voices"] = (double) voiceCount;
    state.counters["cores_per_track"] = cpu / audio;
    state.counters["realtime_factor"] = audio / wall;
}
BENCHMARK (BM_HarmonyVoicesCpuPerTrack)->Arg (0)->Arg (4)->Unit (benchmark::kMillisecond)->Iterations (2);

} // namespace
