#include "platform/ExclusiveFileMove.h"

#include "platform/ExclusiveFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kaloret
{

bool moveFileExclusively (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || target.exists())
        return false;

    const auto from = source.getFullPathName().toStdString();
    const auto to = target.getFullPathName().toStdString();

    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
    {
        if (! copyFileExclusively (source, target))
            return false;
        if (source.deleteFile())
            return true;
        target.deleteFile();   // both names as they were
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // A file system without that rename: a hard link fails on an existing name too.
    if (::link (from.c_str(), to.c_str()) == 0)
    {
        if (::unlink (from.c_str()) == 0)
            return true;
        ::unlink (to.c_str());
        return false;
    }
    if (errno == EEXIST)
        return false;

    // Without links either, the name was checked as free just before.
    return ! target.exists() && ::rename (from.c_str(), to.c_str()) == 0;
}

bool copyFileExclusively (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || createFileExclusively (target) != ExclusiveCreation::created)
        return false;

    bool written = false;
    {
        juce::FileInputStream in (source);
        juce::FileOutputStream out (target);   // the empty file this call made

        if (in.openedOk() && out.openedOk())
        {
            const auto length = in.getTotalLength();
            written = out.writeFromInputStream (in, -1) == length;
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    if (! written)
        target.deleteFile();
    return written;
}

} // namespace kaloret
