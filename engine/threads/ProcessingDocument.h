#pragma once

namespace kaloret
{

/** What the processing scheduler needs of a document: its processing step and whether
    the step is wanted at all. The open document implements it and registers itself with
    the scheduler while it exists.
*/
class ProcessingDocument
{
public:
    virtual ~ProcessingDocument() = default;

    /** Renders edited audio ahead of playback and returns how many milliseconds the
        document can wait before it needs the next step (0: at once). */
    virtual int runProcessingStep() = 0;

    /** True while the processing step should run (for instance while playing). */
    virtual bool isProcessingActive() const = 0;
};

} // namespace kaloret
