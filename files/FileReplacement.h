#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kaloret
{

/** Writes a file through a fresh temporary file beside it. The target is replaced in one
    move only after every write, flush and close succeeded; otherwise it stays as it was and
    the temporary file is deleted. Non-copyable.

    The stream it opens may be handed to an owner that outlives this object's use of it (an
    audio writer deletes its stream); the stream reports its failures back either way.
*/
class FileReplacement
{
public:
    /** Chooses a temporary file name beside the target; nothing is created yet. */
    explicit FileReplacement (const juce::File& target);

    /** Deletes the temporary file when it was not moved over the target. */
    ~FileReplacement();

    /** Opens the temporary file fresh (empty) for writing; null, with the reason kept, when
        it cannot be created. The stream flushes when deleted and records any failure. */
    std::unique_ptr<juce::OutputStream> openStream (int bufferSize);

    /** Records a failure of the caller's own (a writer that could not be made, a write that
        failed); the target is then never replaced. */
    void fail (const juce::String& reason);

    /** After the stream was deleted: moves the temporary file over the target when nothing
        failed. The result's message says why it did not. */
    juce::Result replaceTarget();

    /** The file to be replaced. */
    const juce::File& getTarget() const noexcept { return target; }

    /** The temporary file beside the target. */
    const juce::File& getTemporaryFile() const noexcept { return temporary.getFile(); }

    /** The message a failed write shows under the title "Error". */
    static juce::String describeFailure (const juce::File& target, const juce::String& reason);

private:
    struct Status;
    class ReportingStream;

    juce::File target;
    juce::TemporaryFile temporary;
    std::shared_ptr<Status> status;
    bool replaced = false;

    JUCE_DECLARE_NON_COPYABLE (FileReplacement)
};

} // namespace kaloret
