/*
 * Guards the lifetime of a recorder that two threads share. start builds the recorder completely
 * before publishing its pointer, and write and addHostGap count themselves in before they load it.
 * stop withdraws the pointer, waits for the count to reach zero and only then deletes the
 * recorder.
 */
#include "files/TransferRecording.h"

#include "files/TransferFiles.h"

#include <thread>

namespace kaloret
{

TransferRecording::~TransferRecording()
{
    stop();
}

bool TransferRecording::start (const juce::File& directory, const TransferRecorder::Format& format, juce::String& error)
{
    stop();

    if (! directory.isDirectory() && ! directory.createDirectory().wasOk())
    {
        error = "Could not create the transfer directory \"" + directory.getFullPathName() + "\".";
        return false;
    }

    const auto name = makeTransferFileName (directory, juce::Time::getCurrentTime());
    if (name.isEmpty())
    {
        error = "Could not create a transfer file in \"" + directory.getFullPathName() + "\".";
        return false;
    }

    const auto file = directory.getChildFile (name);
    recorder = TransferRecorder::create (file, format, error);
    if (recorder == nullptr)
    {
        // makeTransferFileName has already created the empty file, so a failed start removes it
        // again.
        file.deleteFile();
        return false;
    }

    published.store (recorder.get());
    return true;
}

void TransferRecording::write (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // Entering before looking at the pointer: a stop that took the pointer away then waits.
    writersInside.fetch_add (1);
    if (auto* running = published.load())
        running->writeBlock (channels, numChannels, numSamples);
    writersInside.fetch_sub (1);
}

void TransferRecording::addHostGap (int samples) noexcept
{
    writersInside.fetch_add (1);
    if (auto* running = published.load())
        running->addHostGap (samples);
    writersInside.fetch_sub (1);
}

juce::File TransferRecording::stop()
{
    if (recorder == nullptr)
        return {};

    published.store (nullptr);
    // Callers that enter from now on find null, so only those already holding the pointer are
    // waited for.
    while (writersInside.load() != 0)
        std::this_thread::yield();

    // Copied before the reset, because getFile returns a reference into the recorder.
    const auto file = recorder->getFile();
    recorder.reset();
    return file;
}

} // namespace kaloret
