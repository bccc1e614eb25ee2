#pragma once

#include "model/ClipAnalysis.h"
#include "support/NoteEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace kaloret::testsignals
{

/** The analysis of one clip as the analysis tool reports it. */
struct AnalysedClip
{
    juce::String error;          ///< why the clip could not be analysed; empty when it was
    double sampleRate = 0.0;     ///< the clip's own rate
    int numChannels = 0;
    juce::int64 length = 0;      ///< samples at the clip's own rate
    ClipAnalysis analysis;       ///< the job's result

    std::vector<double> frameTimes;  ///< centre of every analysis frame, seconds on the clip's time line
    std::vector<float> f0;           ///< Hz, 0 where the frame is unvoiced
    std::vector<bool> voiced;
    std::vector<NoteEvent> notes;    ///< onset and offset in seconds, pitch in semitones (69 = 440 Hz)
    std::vector<float> voicedShare;  ///< per note, the share of its frames that are voiced

    /** The notes that are mostly voiced: the sung ones, without the rests and silences
        that the analysis also covers with notes. */
    std::vector<NoteEvent> getSungNotes() const;
};

/** The change a render applies to every note. */
struct RenderChange
{
    double pitchCents = 0.0;        ///< added to the pitch of every note
    double formantSemitones = 0.0;  ///< the notes' formant shift: the spectrum is read at 2^(F/12) times each output frequency
    double stretch = 1.0;           ///< output samples per source sample within the notes
};

/** What kaloret-analyse does, kept here so tests and benchmarks run the same code: it runs
    the pitch-tracking job on a clip synchronously, reports frames, f0, voicing and notes
    (as JSON), and renders the clip through the resynthesis engine with one change applied
    to every note.
*/
class AnalyseTool
{
public:
    /** Opens the file with the program's audio formats and analyses it. */
    static AnalysedClip analyseFile (const juce::File& file);

    /** Analyses the clip of an open reader (not kept). */
    static AnalysedClip analyseReader (juce::AudioFormatReader& reader);

    /** {"sampleRate": r, "frameTimes": [...], "f0": [...], "voicing": [...], "notes": [...]}. */
    static juce::String toJson (const AnalysedClip& clip);

    /** Renders the analysed clip of the reader with the change applied, hop by hop, at the
        clip's rate and channel count. */
    static juce::AudioBuffer<float> render (juce::AudioFormatReader& reader, const AnalysedClip& clip,
                                            const RenderChange& change);

    /** Analyses and renders a file into a WAV file; returns an error text, empty on success. */
    static juce::String renderFile (const juce::File& input, const juce::File& output, const RenderChange& change);

    /** The time of the centre of analysis frame k, in seconds. */
    static double frameTime (int k, int hopSize, double analysisRate) noexcept;
};

} // namespace kaloret::testsignals
