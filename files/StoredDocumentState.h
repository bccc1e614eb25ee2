#pragma once

#include "engine/document/VoiceSettings.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kaloret
{

//==============================================================================
/** One document's state as it is stored in project files, plug-in state blocks and host
    archives: its identity, its source audio, its clip slots and host tables, the processing
    regions, the edit-model block, the view, the side-bar block, the control-bar toggles,
    the output volume, the harmony voices and the transfer directory.

    The document fills it and writes it, or reads it and then applies it: a state is read
    whole, every count checked against the bytes that can still arrive, before any part of
    the document changes. The edit-model and side-bar blocks are kept as the bytes stored,
    for their own readers. read consumes exactly the bytes write produced, so whatever an
    owner appends behind the state lines up.
*/
struct StoredDocumentState
{
    /** The version written; older versions lack the fields marked below. */
    static constexpr int currentVersion = 2;

    /** One render slot as stored (clip slot table, part 5b), with its clip id and path
        from part 5a. */
    struct Slot
    {
        int placementId = 0;
        juce::String path;
        int frameSize = 4096, hopSize = 256;
        double sampleRate = 44100.0;
        int clipId = 0;
        int startSample = 0, sourceStartSample = 0, endSample = 0, sourceEndSample = 0;
        int leadInSamples = 0;
        int tailPad = 0;
        bool fadeIn = false, fadeOut = false;
        /** The slot plays a file of its own rather than the document's main audio. */
        bool ownReader = false;
    };

    /** Reading stops at the version: the document is newer than this program. */
    enum class ReadResult
    {
        read,
        newerVersion,
        damaged
    };

    //==============================================================================
    int version = currentVersion;
    juce::String documentId;
    double sampleRate = 44100.0;
    juce::String audioFilePath;

    /** False for a document bound to a host track: its four table counts are written as 0. */
    bool hasSlotTable = true;
    std::vector<Slot> slots;
    std::vector<std::pair<int, juce::String>> hostObjectNames;   ///< 5c: clip id, source name.
    std::vector<std::pair<juce::String, int>> clipKeys;          ///< 5d: source key, clip id.
    std::vector<int> hostPlacementClipIds;                       ///< 5e.

    /** Processing regions, start and end of each in turn. */
    std::vector<float> processingRegions;

    /** The edit-model block, as TrackMapSerializer wrote it. */
    juce::MemoryBlock editModelBlock;

    double horizontalZoom = 0.0, verticalZoom = 0.0, amplitudeZoom = 0.0;
    int panelX = 0, panelY = 0;
    bool colourRelativeToNote = true;
    bool initialZoomDone = false;

    /** The side-bar block, as the side bar wrote it. */
    juce::MemoryBlock sideBarBlock;

    bool cycle = false, linkedPlayback = false, noteView = true;
    double volume = 1.0;

    std::vector<VoiceSettingsRecord> voices;

    int lastClipId = 0;
    int voiceQueueLength = 0;
    bool hostStateRestored = false;

    /** From version 2. */
    juce::String transferDirectory;

    //==============================================================================
    /** Writes the state in the current layout; false when the stream refused a write. */
    bool write (juce::OutputStream& output) const;

    /** Reads a state of any version up to the current one. A newer version is refused after
        its version int; a state that ends early, whose counts or blocks do not fit, or
        whose slot holds a frame, hop or rate the analysis never uses, is damaged. Either way
        this object's fields are unspecified then. */
    ReadResult read (juce::InputStream& input);

    /** The side-bar block's extent in the layout of a version: reads (and discards) one
        block; false when it ends early or a count cannot fit the bytes left. */
    static bool skipSideBarBlock (juce::InputStream& input, int version);
};

} // namespace kaloret
