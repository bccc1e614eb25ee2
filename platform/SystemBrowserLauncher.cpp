#include "platform/SystemBrowserLauncher.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/close_range.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kaloret
{

namespace
{
    /** The program's file: a path as given, a bare name searched on the PATH. */
    juce::File findProgram (const juce::String& program)
    {
        if (program.containsChar ('/'))
            return juce::File::getCurrentWorkingDirectory().getChildFile (program);

        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");
        for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        {
            if (! juce::File::isAbsolutePath (folder))
                continue;

            const auto candidate = juce::File (folder).getChildFile (program);
            if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }

        return {};
    }
}

//==============================================================================
SystemBrowserLauncher::SystemBrowserLauncher() : SystemBrowserLauncher ("xdg-open") {}

SystemBrowserLauncher::SystemBrowserLauncher (juce::String programToRun) : program (std::move (programToRun)) {}

bool SystemBrowserLauncher::openAddress (const juce::String& address)
{
    if (address.isEmpty() || address.startsWithChar ('-'))
        return false;

    const auto file = findProgram (program);
    if (file == juce::File() || ::access (file.getFullPathName().toRawUTF8(), X_OK) != 0)
        return false;

    // Everything the children need is made here: after fork they only call exec and _exit.
    const std::string path = file.getFullPathName().toStdString();
    const std::string argument = address.toStdString();
    char* const argv[] = { const_cast<char*> (path.c_str()), const_cast<char*> (argument.c_str()), nullptr };

    // The program writes nothing into this pipe: exec closes its end. Only a failed exec
    // writes its error, so an empty read means the program is running.
    int pipeEnds[2];
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return false;

    const pid_t helper = ::fork();
    if (helper < 0)
    {
        ::close (pipeEnds[0]);
        ::close (pipeEnds[1]);
        return false;
    }

    if (helper == 0)
    {
        // The helper starts the program and leaves at once; the program is then owned by
        // init, which reaps it, and we wait only for the helper.
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::syscall (SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
            ::execve (argv[0], argv, environ);
            const int error = errno;
            [[maybe_unused]] const auto written = ::write (pipeEnds[1], &error, sizeof (error));
            ::_exit (127);
        }
        ::_exit (child < 0 ? 1 : 0);
    }

    ::close (pipeEnds[1]);

    int status = 0;
    while (::waitpid (helper, &status, 0) < 0 && errno == EINTR) {}

    int execError = 0;
    ssize_t got = 0;
    while ((got = ::read (pipeEnds[0], &execError, sizeof (execError))) < 0 && errno == EINTR) {}
    ::close (pipeEnds[0]);

    return WIFEXITED (status) && WEXITSTATUS (status) == 0 && got == 0;
}

} // namespace kaloret
