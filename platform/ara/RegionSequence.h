/*
 * Represents a host track as a copy of its properties and a list of the playback regions on it.
 * The link runs both ways: a region's properties name its sequence and the sequence lists its
 * regions, so both sides have to be changed together. The public methods only read this state;
 * DocumentController, as a friend, can write it.
 */
#pragma once

#include "platform/ara/ContentRecords.h"
#include "platform/ara/HostRefs.h"

#include <optional>
#include <string>
#include <vector>

namespace kaloret::ara
{

class Document;
class MusicalContext;
class PlaybackRegion;

/** What the host says about a region sequence (a host track). */
struct RegionSequenceProperties
{
    std::optional<std::string> name;
    int orderIndex = 0;
    MusicalContext* musicalContext = nullptr;
    std::optional<Colour> colour;
};

/** A host track: its properties and the playback regions on it, in the order they came. */
class RegionSequence
{
public:
    RegionSequence (Document& documentToUse, RegionSequenceHostRef hostRefToUse, const RegionSequenceProperties& propertiesToUse)
        : document (documentToUse), hostRef (hostRefToUse), properties (propertiesToUse) {}
    virtual ~RegionSequence() = default;

    Document& getDocument() const noexcept                   { return document; }
    RegionSequenceHostRef getHostRef() const noexcept        { return hostRef; }
    const RegionSequenceProperties& getProperties() const noexcept { return properties; }
    const std::optional<std::string>& getName() const noexcept { return properties.name; }
    const std::optional<Colour>& getColour() const noexcept  { return properties.colour; }
    int getOrderIndex() const noexcept                       { return properties.orderIndex; }
    MusicalContext* getMusicalContext() const noexcept       { return properties.musicalContext; }
    const std::vector<PlaybackRegion*>& getPlaybackRegions() const noexcept { return playbackRegions; }

    // Not copyable, since regions refer to their sequence by its address.
    RegionSequence (const RegionSequence&) = delete;
    RegionSequence& operator= (const RegionSequence&) = delete;

private:
    friend class DocumentController;

    Document& document;
    RegionSequenceHostRef hostRef;
    RegionSequenceProperties properties;
    // Plain pointers that do not own the regions; a region must leave this list before it is
    // deleted, or its pointer would dangle.
    std::vector<PlaybackRegion*> playbackRegions;
};

} // namespace kaloret::ara
