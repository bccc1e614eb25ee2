#pragma once

#include <cstdint>
#include <string>

namespace kaloret::ara
{

/** The kinds of content a host and the plug-in describe to each other. */
enum ARAContentType : int32_t
{
    kARAContentTypeNotes = 10,
    kARAContentTypeTempoEntries = 20,
    kARAContentTypeBarSignatures = 21
};

/** How far a content description has been confirmed. */
enum class ContentGrade : int32_t
{
    initial = 0,
    detected = 1,
    adjusted = 2,
    approved = 3
};

/** Content update scopes: a set bit says that the scope remains unchanged, so 0 means
    that everything changed. */
using ContentUpdateScopes = int32_t;

namespace ContentUpdateScope
{
    constexpr ContentUpdateScopes everythingChanged = 0;
    constexpr ContentUpdateScopes signalUnchanged   = 1;
    constexpr ContentUpdateScopes notesUnchanged    = 2;
    constexpr ContentUpdateScopes timingUnchanged   = 4;
    constexpr ContentUpdateScopes tuningUnchanged   = 8;
    constexpr ContentUpdateScopes harmonyUnchanged  = 16;
}

/** Playback transformation flags of a playback region. */
namespace PlaybackTransformation
{
    constexpr int32_t none = 0;
    constexpr int32_t timeStretch = 1;
    constexpr int32_t contentBasedFadeAtTail = 4;
    constexpr int32_t contentBasedFadeAtHead = 8;
}

/** The state a source's analysis progress report carries. */
enum class AnalysisProgressState : int32_t
{
    started = 0,
    updated = 1,
    completed = 2
};

/** A stretch of time in seconds, in the time base of the object it belongs to. */
struct ARAContentTimeRange
{
    double start = 0.0;
    double duration = 0.0;
};

/** One note event. */
struct ARAContentNote
{
    float frequency = 0.0f;
    int32_t pitchNumber = 0;
    float volume = 0.0f;
    double startPosition = 0.0;
    double attackDuration = 0.0;
    double noteDuration = 0.0;
    double signalDuration = 0.0;
};

/** One entry of a tempo map: a time in seconds paired with a position in quarters. */
struct ARAContentTempoEntry
{
    double timePosition = 0.0;
    double quarterPosition = 0.0;
};

/** A bar signature and the quarter position where it begins. */
struct ARAContentBarSignature
{
    int32_t numerator = 4;
    int32_t denominator = 4;
    double position = 0.0;
};

/** A colour as the host gives it, three components from 0 to 1. */
struct Colour
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    bool operator== (const Colour& other) const noexcept { return r == other.r && g == other.g && b == other.b; }
    bool operator!= (const Colour& other) const noexcept { return ! (*this == other); }
};

/** A processing algorithm the plug-in offers the host. */
struct ProcessingAlgorithmProperties
{
    std::string persistentId;
    std::string name;
};

/** The roles a plug-in instance can take in an ARA document. */
namespace PlugInInstanceRole
{
    constexpr int32_t playbackRenderer = 1;
    constexpr int32_t editorRenderer = 2;
    constexpr int32_t editorView = 4;
}

} // namespace kaloret::ara
