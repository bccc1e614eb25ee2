#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** What the analysis queue needs of a document: whether a job's clip belongs to it and the
    hand-off of finished results. The open document implements it.
*/
class AnalysisDocument
{
public:
    virtual ~AnalysisDocument() = default;

    /** True when the clip key is one of this document's: with additional set, a clip it
        already plays (its additional analysis); in every case a clip awaiting analysis. */
    virtual bool refersToClipKey (const juce::String& key, bool additional) const = 0;

    /** Takes the finished results the document waits for (message thread). */
    virtual void refreshAfterAnalysis() = 0;
};

} // namespace kaloret
