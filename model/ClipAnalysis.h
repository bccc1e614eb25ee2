#pragma once

#include "model/UnvoicedSegment.h"
#include "model/Note.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace juce { class AudioFormatReader; }

namespace kaloret
{

class ARAAudioSource;
class ARADocumentController;
class AnalysisDocument;

/** Whether a stored analysis result is complete. A result is incomplete only when its
    stored version is at least 1 and it lacks the lists that later versions add: fewer
    sibilant harmonics than fundamental bins, or no alternative boundary strength.
    New requests (version -1) and version-0 results always count as complete. An
    incomplete result gets an additional analysis. */
bool isCompleteAnalysis (int32_t storedVersion, size_t numSibilantHarmonics,
                         size_t numFundamentalBins, size_t numBoundaryStrengthAlt) noexcept;

/** The request to analyse one clip and, once the pitch-tracking job has filled it, the
    clip's analysis result.

    A plain value type: every holder keeps its own copy (copy and move as usual; a moved-from
    record has empty lists and texts). The record never deletes reader; whoever owns it
    (ownsReader) deletes it explicitly.
*/
struct ClipAnalysis
{
    /** Null pointers, flags false, numbers 0, storedVersion -1, empty texts and lists. */
    ClipAnalysis() = default;

    /** True when the record was read from an archive (version 1 or more) and lacks the
        lists that later versions add (isCompleteAnalysis says no): it is analysed again. A
        result of this run never needs it. */
    bool needsAdditionalAnalysis() const noexcept;

    //==============================================================================
    // Set by the requester.

    /** The clip's audio: a file reader, or the reader of a host audio source. */
    juce::AudioFormatReader* reader = nullptr;
    /** The request owns reader and deletes it with the job or when dropped. */
    bool ownsReader = false;

    //==============================================================================
    // Set by the job.

    /** The rate the clip was analysed at (44100, 48000, 88200 or 96000 Hz). */
    double analysisRate = 0.0;
    /** Analysis frame: 4096, or 8192 at rates above 60000 Hz. */
    int32_t frameSize = 0;
    /** Analysis hop: 256, or 512 at the high rate. */
    int32_t hopSize = 0;
    /** frameSize - (clip length at the analysis rate mod hopSize). */
    int32_t tailPadding = 0;

    //==============================================================================
    // Set by the requester.

    /** The host audio source being analysed, or null. */
    ARAAudioSource* araSource = nullptr;
    /** The audio source's persistent id, or the path of the clip's audio file. */
    juce::String clipKey;
    /** The document controller told of the job's progress, or null. */
    ARADocumentController* araController = nullptr;
    /** The requesting document, or null; used to cancel its jobs when it goes. */
    AnalysisDocument* document = nullptr;

    //==============================================================================
    // Results, one entry per analysis frame unless said otherwise.

    /** Fundamental in bins of a frameSize-point transform (Hz = value x analysisRate / frameSize). */
    std::vector<float> fundamentalBins;
    /** The frame is voiced. */
    std::vector<bool> voicedFlags;
    /** The frame lies in a long quiet unvoiced stretch. */
    std::vector<bool> silentFlags;
    /** Stretches of audible unvoiced sound, in frame order. */
    std::vector<UnvoicedSegment> unvoicedSegments;
    /** 0, or a harmonic number at the edges of unvoiced segments. */
    std::vector<int32_t> sibilantHarmonics;
    /** The smoothed zero-crossing rate of the frame centre. */
    std::vector<float> zeroCrossingRate;
    /** Largest absolute sample of the frame centre. */
    std::vector<float> peakLevel;
    /** A second copy of peakLevel. */
    std::vector<float> peakLevelCopy;
    /** The analysed notes, one per pair of consecutive boundaries. */
    std::vector<Note> notes;
    /** Note-boundary strength normalised to 0..1, followed by one trailing 0. */
    std::vector<float> boundaryStrength;
    /** The lightly smoothed boundary strength, followed by one trailing 0. */
    std::vector<float> boundaryStrengthAlt;
    /** The clip has two channels that really differ. */
    bool isStereo = false;

    //==============================================================================
    // Set by the requesting document.

    /** The clip's audio is a file added to the document beside its main audio. */
    bool isAddedFile = false;
    /** That file's path, empty otherwise. */
    juce::String addedFilePath;

    //==============================================================================
    /** -1 for a new request; for an analysis restored from an archive, its stored version. */
    int32_t storedVersion = -1;
};

} // namespace kaloret
