/*
 * Locks a folder by taking away its write permission and clearing the Linux capabilities that let
 * a thread ignore file permissions, then reverses both on destruction. droppedOverride tells the
 * destructor whether the capabilities were in effect before, so a thread that lacked them does not
 * try to raise them.
 */
#include "support/ReadOnlyFolder.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kaloret::testsignals
{

namespace
{
    constexpr unsigned overrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

    bool readCapabilities (__user_cap_header_struct& header, __user_cap_data_struct (&data)[2])
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        return syscall (SYS_capget, &header, data) == 0;
    }

    /** Sets or clears the override bits in the thread's effective set; true when they were set before. */
    bool setOverride (bool enable)
    {
        __user_cap_header_struct header {};
        __user_cap_data_struct data[2] {};
        if (! readCapabilities (header, data))
            return false;

        const bool had = (data[0].effective & overrideBits) != 0;
        if (enable)
            data[0].effective |= (data[0].permitted & overrideBits);
        else
            data[0].effective &= ~overrideBits;

        syscall (SYS_capset, &header, data);
        return had;
    }
} // namespace

ReadOnlyFolder::ReadOnlyFolder (const juce::File& folderToLock)
    : folder (folderToLock)
{
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    droppedOverride = setOverride (false);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (droppedOverride)
        setOverride (true);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}

bool ReadOnlyFolder::isReadOnly() const
{
    // juce::File::create also succeeds on a file that exists, so a random name keeps an old file
    // from passing for a successful write.
    const auto probe = folder.getChildFile ("probe-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    if (probe.create().wasOk())
    {
        probe.deleteFile();
        return false;
    }
    return true;
}

} // namespace kaloret::testsignals
