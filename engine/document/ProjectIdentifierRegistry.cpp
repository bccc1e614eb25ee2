/*
 * Keeps a process-wide map from document ids to identifiers, each held by its own unique_ptr, so
 * an identifier's address stays the same while the map grows.
 */
#include "engine/document/ProjectIdentifierRegistry.h"

#include <map>
#include <memory>

namespace kaloret
{

namespace
{
    // Function-local, so that it exists before the first caller and needs no order at start-up.
    std::map<juce::String, std::unique_ptr<ProjectIdentifier>>& getIdentifiers()
    {
        static std::map<juce::String, std::unique_ptr<ProjectIdentifier>> identifiers;
        return identifiers;
    }
}

ProjectIdentifier* ProjectIdentifierRegistry::findOrCreate (const juce::String& documentId)
{
    if (documentId.isEmpty())
        return nullptr;

    // operator[] adds an empty entry for an unknown id, so a null pointer here means a new id;
    // find uses a plain lookup to avoid adding one.
    auto& identifier = getIdentifiers()[documentId];
    if (identifier == nullptr)
        identifier = std::make_unique<ProjectIdentifier>();
    return identifier.get();
}

ProjectIdentifier* ProjectIdentifierRegistry::find (const juce::String& documentId)
{
    const auto& identifiers = getIdentifiers();
    const auto found = identifiers.find (documentId);
    return found != identifiers.end() ? found->second.get() : nullptr;
}

int ProjectIdentifierRegistry::getNumIdentifiers()
{
    return (int) getIdentifiers().size();
}

} // namespace kaloret
