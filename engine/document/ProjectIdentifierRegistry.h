#pragma once

#include "engine/document/ProjectIdentifier.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

//==============================================================================
/** The project identifiers of plain plug-in instances, one per host "documentID" string, so
    that the instances of one host project find each other. An identifier is made on first use
    and kept until the plug-in file is unloaded, so a key once handed out never dangles.
    Message thread only.
*/
class ProjectIdentifierRegistry
{
public:
    /** The identifier registered for the document id, made when there is none; null for an
        empty id. */
    static ProjectIdentifier* findOrCreate (const juce::String& documentId);

    /** The identifier registered for the document id, or null. Never makes one. */
    static ProjectIdentifier* find (const juce::String& documentId);

    /** The number of identifiers registered. */
    static int getNumIdentifiers();
};

} // namespace kaloret
