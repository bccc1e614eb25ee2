#pragma once

#include "platform/ara/ContentRecords.h"
#include "platform/ara/HostRefs.h"

#include <optional>
#include <string>
#include <vector>

namespace kaloret::ara
{

class Document;
class RegionSequence;

/** What the host says about a musical context. */
struct MusicalContextProperties
{
    std::optional<std::string> name;
    int orderIndex = 0;
    std::optional<Colour> colour;
};

/** A host musical context (tempo map and bar signatures, read through content access) and
    the region sequences that use it. */
class MusicalContext
{
public:
    MusicalContext (Document& documentToUse, MusicalContextHostRef hostRefToUse, const MusicalContextProperties& propertiesToUse)
        : document (documentToUse), hostRef (hostRefToUse), properties (propertiesToUse) {}
    virtual ~MusicalContext() = default;

    Document& getDocument() const noexcept                  { return document; }
    MusicalContextHostRef getHostRef() const noexcept       { return hostRef; }
    const MusicalContextProperties& getProperties() const noexcept { return properties; }
    const std::vector<RegionSequence*>& getRegionSequences() const noexcept { return regionSequences; }

    MusicalContext (const MusicalContext&) = delete;
    MusicalContext& operator= (const MusicalContext&) = delete;

private:
    friend class DocumentController;

    Document& document;
    MusicalContextHostRef hostRef;
    MusicalContextProperties properties;
    std::vector<RegionSequence*> regionSequences;
};

} // namespace kaloret::ara
