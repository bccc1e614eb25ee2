/*
 * Lets O_EXCL make the check and the creation one step, then closes the file and reports only
 * which of the three results came about.
 */
#include "platform/ExclusiveFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kaloret
{

ExclusiveCreation createFileExclusively (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const int descriptor = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return errno == EEXIST ? ExclusiveCreation::alreadyThere : ExclusiveCreation::failed;

    ::close (descriptor);
    return ExclusiveCreation::created;
}

} // namespace kaloret
