#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

//==============================================================================
/** The marker of one host project: its address is the key of everything the documents of a
    project share (the track chooser's rows, the host tempo record, the project properties).
    Under ARA the document controller is its project's identifier; a plain plug-in instance
    gets the one registered for its host "documentID" (ProjectIdentifierRegistry).
    Non-copyable.
*/
class ProjectIdentifier
{
public:
    ProjectIdentifier() = default;
    virtual ~ProjectIdentifier() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (ProjectIdentifier)
};

} // namespace kaloret
