/*
 * Data written through a stream wrapper lands in a temporary file, and the outcome the wrapper
 * records decides whether that file is moved over the target. FileReplacement and ReportingStream
 * share one Status, so a failure met in a write, or in the last flush of the stream's destructor,
 * is still known once the stream is gone. The calls must run in order: openStream, the writes,
 * deletion of the stream, then replaceTarget. A recorded failure is never cleared, so an object
 * that has failed once cannot replace its target later.
 */
#include "files/FileReplacement.h"

namespace kaloret
{

/** What the stream reports back; shared because the stream may outlive its opener's use. */
struct FileReplacement::Status
{
    juce::CriticalSection lock;
    juce::String failure;
    bool opened = false;
    bool closed = false;

    void setFailure (const juce::String& reason)
    {
        const juce::ScopedLock sl (lock);
        // The first reason is kept, as later failures may just follow from it. An empty reason
        // gets a general text, because an empty failure string means that nothing failed.
        if (failure.isEmpty())
            failure = reason.isNotEmpty() ? reason : juce::String ("The data could not be written.");
    }
};

/** Forwards to the file stream and remembers every failed write; on deletion it flushes,
    closes and records the file's final status. */
class FileReplacement::ReportingStream  : public juce::OutputStream
{
public:
    ReportingStream (std::unique_ptr<juce::FileOutputStream> fileStream, std::shared_ptr<Status> statusToReport)
        : stream (std::move (fileStream)), status (std::move (statusToReport)) {}

    ~ReportingStream() override
    {
        // The order matters: the flush pushes out the last buffered bytes, check reads the status
        // while the stream still exists, and closed is set only after the file is released, so
        // replaceTarget does not move a file that is still open.
        stream->flush();
        check();
        stream.reset();
        const juce::ScopedLock sl (status->lock);
        status->closed = true;
    }

    void flush() override
    {
        stream->flush();
        check();
    }

    bool setPosition (juce::int64 position) override
    {
        const bool ok = stream->setPosition (position);
        if (! ok)
            status->setFailure ("The file position could not be set.");
        return ok;
    }

    juce::int64 getPosition() override { return stream->getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        const bool ok = stream->write (data, numBytes);
        if (! ok)
            check (true);
        return ok;
    }

    bool writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat) override
    {
        const bool ok = stream->writeRepeatedByte (byte, numTimesToRepeat);
        if (! ok)
            check (true);
        return ok;
    }

private:
    // With failed set, a call that returned false counts even when the stream's own status reads
    // ok; it then gets the general text. After a flush only the stream's status decides.
    void check (bool failed = false)
    {
        const auto result = stream->getStatus();
        if (result.failed())
            status->setFailure (result.getErrorMessage());
        else if (failed)
            status->setFailure ({});
    }

    std::unique_ptr<juce::FileOutputStream> stream;
    std::shared_ptr<Status> status;
};

//==============================================================================
FileReplacement::FileReplacement (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile), status (std::make_shared<Status>())
{
}

FileReplacement::~FileReplacement()
{
    if (! replaced)
        temporary.getFile().deleteFile();
}

std::unique_ptr<juce::OutputStream> FileReplacement::openStream (int bufferSize)
{
    const auto& file = temporary.getFile();

    // The name was free when chosen; a file that appeared since is removed, so the stream
    // never appends to old contents.
    if (file.existsAsFile() && ! file.deleteFile())
    {
        fail ("The temporary file could not be replaced.");
        return nullptr;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (file, bufferSize);
    // A FileOutputStream opens an existing file at its end, so a position other than 0 means that
    // old contents are still there.
    if (stream->failedToOpen() || stream->getPosition() != 0)
    {
        fail (stream->getStatus().failed() ? stream->getStatus().getErrorMessage()
                                           : juce::String ("The file could not be created."));
        return nullptr;
    }

    {
        const juce::ScopedLock sl (status->lock);
        status->opened = true;
    }
    return std::make_unique<ReportingStream> (std::move (stream), status);
}

void FileReplacement::fail (const juce::String& reason)
{
    status->setFailure (reason);
}

juce::Result FileReplacement::replaceTarget()
{
    juce::String failure;
    bool complete = false;
    {
        const juce::ScopedLock sl (status->lock);
        failure = status->failure;
        complete = status->opened && status->closed;
    }

    // Each check runs only while no failure is known, so the message names the earliest cause. A
    // stream that was never opened, or not yet deleted, ends here.
    if (failure.isEmpty() && ! complete)
        failure = "The file was not written completely.";

    if (failure.isEmpty() && ! temporary.getFile().existsAsFile())
        failure = "The written file has gone.";

    if (failure.isEmpty() && ! temporary.getFile().replaceFileIn (target))
        failure = "The file could not be moved into place.";

    if (failure.isNotEmpty())
    {
        temporary.getFile().deleteFile();
        return juce::Result::fail (failure);
    }

    replaced = true;
    return juce::Result::ok();
}

juce::String FileReplacement::describeFailure (const juce::File& target, const juce::String& reason)
{
    return "Could not write the file \"" + target.getFileName() + "\".\n" + reason;
}

} // namespace kaloret
