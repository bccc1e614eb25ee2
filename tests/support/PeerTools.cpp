/*
 * Runs command-line audio tools as child processes, captures what they print and turns the
 * listings into pitch tracks or notes. Each tool method builds an argument list and hands it to
 * run, which looks the program up, spawns it with two pipes, drains them until both close or the
 * time limit passes, and then reaps the child for its exit status and CPU time. Output is parsed
 * only after a run that succeeded; otherwise the track or notes stay empty and the problem text
 * says why. The only state kept between calls is the folder list set by the constructor.
 */
#include "support/PeerTools.h"

#include "support/AudioFileIO.h"

#include <chrono>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kaloret::testsignals
{

namespace
{
    constexpr const char* notInstalled = "not installed";

    /** The environment of the child: ours with a C locale, so numbers print with a point. */
    std::vector<std::string> makeChildEnvironment()
    {
        std::vector<std::string> result;
        for (auto** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            // A search from position 0 tests the prefix only. The inherited LC_ALL has to go,
            // since with two entries of one name it is open which one the child finds.
            if (text.rfind ("LC_ALL=", 0) != 0 && text.rfind ("LC_NUMERIC=", 0) != 0)
                result.push_back (text);
        }
        result.push_back ("LC_ALL=C");
        return result;
    }

    // The pointers lead into the given strings, which must outlive them and stay unchanged. The
    // closing null marks the end of the list for posix_spawn.
    std::vector<char*> makePointers (std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for (auto& s : strings)
            pointers.push_back (s.data());
        pointers.push_back (nullptr);
        return pointers;
    }

    double toSeconds (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; }

    /** Reads both pipes until they close or the deadline passes; false on timeout. */
    bool drain (int outFd, int errFd, std::string& out, std::string& err, std::chrono::steady_clock::time_point deadline)
    {
        // An entry becomes -1 when its pipe closes. Both pipes are served in one loop because a
        // child that fills one while we wait on the other would block.
        int fds[2] = { outFd, errFd };
        std::string* sinks[2] = { &out, &err };
        char buffer[65536];

        while (fds[0] >= 0 || fds[1] >= 0)
        {
            // The cast cuts to whole milliseconds, so a rest of 0.9 ms already counts as a
            // timeout.
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
            if (remaining <= 0)
                return false;

            // Only open pipes are polled, so which maps a slot back to its pipe: once stdout has
            // closed, stderr sits in slot 0 and which[0] is 1.
            pollfd polls[2];
            nfds_t count = 0;
            int which[2] = { -1, -1 };
            for (int i = 0; i < 2; ++i)
                if (fds[i] >= 0)
                {
                    polls[count] = { fds[i], POLLIN, 0 };
                    which[count++] = i;
                }

            // The cap of 1000 ms keeps the value within int for long limits; the next round works
            // out the remaining time again.
            const auto ready = ::poll (polls, count, (int) std::min<long long> (remaining, 1000));
            if (ready < 0 && errno != EINTR)
                return true;
            if (ready <= 0)
                continue;

            for (nfds_t p = 0; p < count; ++p)
            {
                if ((polls[p].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                const auto i = which[p];
                // Data can still wait in the pipe after a hang-up, so the pipe counts as closed
                // only when read gives 0 or fails with a lasting error.
                const auto got = ::read (fds[i], buffer, sizeof (buffer));
                if (got > 0)
                    sinks[i]->append (buffer, (size_t) got);
                else if (got == 0 || (errno != EINTR && errno != EAGAIN))
                    fds[i] = -1;
            }
        }
        return true;
    }

    // Keeps lines of exactly two tokens whose first is made of number characters. "0.01 220.5"
    // gives a frame at 0.01 s with 220.5 Hz, while "0.02 nan" keeps the frame but makes it
    // unvoiced, as do zero and negative values.
    PitchTrack parseTimeValueLines (const juce::String& text)
    {
        PitchTrack track;
        juce::StringArray lines;
        lines.addLines (text);
        for (const auto& line : lines)
        {
            juce::StringArray tokens;
            tokens.addTokens (line, " \t", "");
            tokens.removeEmptyStrings();
            if (tokens.size() != 2 || ! tokens[0].containsOnly ("0123456789.-+eE"))
                continue;
            const auto value = tokens[1].containsOnly ("0123456789.-+eE") ? tokens[1].getDoubleValue() : 0.0;
            track.times.push_back (tokens[0].getDoubleValue());
            track.f0.push_back ((float) (value > 0.0 ? value : 0.0));
        }
        return track;
    }
} // namespace

PeerTools::PeerTools()
{
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin"), ":", "");
    // An empty entry in PATH by custom means the current folder; here it is dropped.
    folders.removeEmptyStrings();
}

PeerTools::PeerTools (juce::StringArray searchFolders) : folders (std::move (searchFolders)) {}

juce::File PeerTools::findProgram (const juce::String& name) const
{
    // A slash could lead getChildFile out of the search folder.
    if (name.isEmpty() || name.containsChar ('/'))
        return {};
    for (const auto& folder : folders)
    {
        // juce::File expects an absolute path, so relative folders are passed over.
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (name);
        // The first match in folder order wins. Folders often carry the execute permission too,
        // hence the test for a file as well.
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}

ProcessRun PeerTools::run (const juce::String& name, const juce::StringArray& arguments, double timeoutSeconds) const
{
    ProcessRun result;
    const auto program = findProgram (name);
    if (program == juce::File())
    {
        result.problem = name + ": " + notInstalled;
        return result;
    }
    // Set before the pipes are made, so later failures are told apart from a missing program.
    result.installed = true;

    std::vector<std::string> argumentStrings { program.getFullPathName().toStdString() };
    for (const auto& a : arguments)
        argumentStrings.push_back (a.toStdString());
    // argv and envp point into the two string lists, which must not change until the spawn has
    // returned.
    auto argv = makePointers (argumentStrings);
    auto environmentStrings = makeChildEnvironment();
    auto envp = makePointers (environmentStrings);

    // Close-on-exec keeps these descriptors out of other children started meanwhile; one that held
    // a write end would delay the end of file. The copies made by dup2 below do not carry the
    // flag.
    int outPipe[2], errPipe[2];
    if (::pipe2 (outPipe, O_CLOEXEC) != 0)
    {
        result.problem = "pipe failed";
        return result;
    }
    if (::pipe2 (errPipe, O_CLOEXEC) != 0)
    {
        ::close (outPipe[0]);
        ::close (outPipe[1]);
        result.problem = "pipe failed";
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // A program that reads stdin gets end of file at once and does not wait for input.
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, errPipe[1], 2);

    const auto startTime = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const auto spawned = ::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The child has its own copies of the write ends. While ours stayed open, drain would see no
    // end of file and would run until the deadline.
    posix_spawn_file_actions_destroy (&actions);
    ::close (outPipe[1]);
    ::close (errPipe[1]);

    // posix_spawn returns the error number and does not promise to set errno, so the text comes
    // from its result. There is no child to wait for here.
    if (spawned != 0)
    {
        ::close (outPipe[0]);
        ::close (errPipe[0]);
        result.problem = name + ": cannot start (" + juce::String (std::strerror (spawned)) + ")";
        return result;
    }
    result.started = true;

    std::string out, err;
    const auto deadline = startTime + std::chrono::milliseconds ((long long) (timeoutSeconds * 1000.0));
    // A child cannot ignore SIGKILL, so the wait below ends. What it printed before the deadline
    // is still kept.
    if (! drain (outPipe[0], errPipe[0], out, err, deadline))
    {
        ::kill (pid, SIGKILL);
        result.timedOut = true;
    }
    ::close (outPipe[0]);
    ::close (errPipe[0]);

    int status = 0;
    rusage usage {};
    // wait4 gives the CPU time of this child alone, where getrusage would sum over the children
    // reaped so far. Without the retry after a signal, status would stay 0 and read as a clean
    // exit.
    while (::wait4 (pid, &status, 0, &usage) < 0 && errno == EINTR)
    {
    }
    result.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - startTime).count();
    result.cpuSeconds = toSeconds (usage.ru_utime) + toSeconds (usage.ru_stime);
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    result.output = juce::String::fromUTF8 (out.data(), (int) out.size());
    result.errorOutput = juce::String::fromUTF8 (err.data(), (int) err.size());

    // The timeout is tested first because a killed child also has exit code -1 and would otherwise
    // be reported as failed.
    if (result.timedOut)
        result.problem = name + ": timed out";
    else if (result.exitCode != 0)
        result.problem = name + ": failed (" + juce::String (result.exitCode) + "): " + result.errorOutput.trim();
    return result;
}

PeerPitchResult PeerTools::runAubioPitch (const juce::File& audioFile, const AubioPitchOptions& options) const
{
    juce::StringArray arguments { "-i", audioFile.getFullPathName(), "-p", options.method,
                                  "-B", juce::String (options.bufferSize), "-H", juce::String (options.hopSize),
                                  "-s", juce::String (options.silenceDb) };
    if (options.tolerance > 0.0)
        arguments.addArray ({ "-l", juce::String (options.tolerance) });

    PeerPitchResult result;
    result.run = run ("aubiopitch", arguments);
    if (result.run.succeeded())
        result.track = parseAubioPitch (result.run.output);
    return result;
}

PeerNotesResult PeerTools::runAubioNotes (const juce::File& audioFile, const AubioNotesOptions& options) const
{
    const juce::StringArray arguments { "-i", audioFile.getFullPathName(), "-p", options.pitchMethod,
                                        "-B", juce::String (options.bufferSize), "-H", juce::String (options.hopSize),
                                        "-s", juce::String (options.silenceDb) };
    PeerNotesResult result;
    result.run = run ("aubionotes", arguments);
    if (result.run.succeeded())
        result.notes = parseAubioNotes (result.run.output);
    return result;
}

PeerPitchResult PeerTools::runPraatPitch (const juce::File& audioFile, const PraatPitchOptions& options) const
{
    PeerPitchResult result;
    // Asked before the script is written, so a missing Praat creates no scratch directory.
    if (! isInstalled ("praat"))
    {
        result.run.problem = juce::String ("praat: ") + notInstalled;
        return result;
    }

    // Praat reads the script during the run, so the directory object has to live until run has
    // returned.
    const ScratchDirectory scratch ("kaloret-praat");
    const auto script = scratch.getFile ("pitch.praat");
    if (! script.replaceWithText (getPraatPitchScript()))
    {
        // The program was found above, so this counts as a failed run and not as a missing
        // program.
        result.run.installed = true;
        result.run.problem = "cannot write the Praat script";
        return result;
    }

    // The form in getPraatPitchScript takes the values after the script path by position: file,
    // time step, floor, ceiling. Both orders must change together.
    result.run = run ("praat", { "--run", "--no-pref-files", script.getFullPathName(), audioFile.getFullPathName(),
                                 juce::String (options.timeStep), juce::String (options.pitchFloor),
                                 juce::String (options.pitchCeiling) });
    if (result.run.succeeded())
        result.track = parsePraatPitch (result.run.output);
    return result;
}

ProcessRun PeerTools::runRubberband (const juce::File& input, const juce::File& output, const juce::StringArray& options) const
{
    // The file names come last: options "-p", "3" give the arguments -p 3 input output.
    auto arguments = options;
    arguments.addArray ({ input.getFullPathName(), output.getFullPathName() });
    return run ("rubberband", arguments);
}

// Like the other wrappers, it uses run's default limit of 600 seconds.
ProcessRun PeerTools::runSox (const juce::StringArray& arguments) const { return run ("sox", arguments); }

PitchTrack PeerTools::parseAubioPitch (const juce::String& text) { return parseTimeValueLines (text); }

PitchTrack PeerTools::parsePraatPitch (const juce::String& text) { return parseTimeValueLines (text); }

std::vector<NoteEvent> PeerTools::parseAubioNotes (const juce::String& text)
{
    std::vector<NoteEvent> notes;
    juce::StringArray lines;
    lines.addLines (text);
    for (const auto& line : lines)
    {
        juce::StringArray tokens;
        tokens.addTokens (line, " \t", "");
        tokens.removeEmptyStrings();
        if (tokens.size() != 3)
            continue;
        // getDoubleValue turns a word into 0, so a line with one non-numeric token is dropped
        // whole.
        bool numeric = true;
        for (const auto& token : tokens)
            numeric = numeric && token.containsOnly ("0123456789.-+eE");
        if (! numeric)
            continue;
        // The text has the pitch first, NoteEvent has it last: "69 0.5 1.25" becomes onset 0.5,
        // offset 1.25, pitch 69.
        notes.push_back ({ tokens[1].getDoubleValue(), tokens[2].getDoubleValue(), tokens[0].getDoubleValue() });
    }
    return notes;
}

// The defaults in the form are replaced by the arguments of runPraatPitch. Undefined frames print
// 0, so each frame gives one line of two numbers, such as "0.010000 220.5000", which is the shape
// parsePraatPitch accepts.
juce::String PeerTools::getPraatPitchScript()
{
    return "form Pitch listing\n"
           "  sentence file\n"
           "  real timeStep 0.01\n"
           "  real floor 65\n"
           "  real ceiling 1100\n"
           "endform\n"
           "Read from file: file$\n"
           "To Pitch (ac): timeStep, floor, 15, \"no\", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling\n"
           "n = Get number of frames\n"
           "for i to n\n"
           "  t = Get time from frame number: i\n"
           "  f = Get value in frame: i, \"Hertz\"\n"
           "  if f = undefined\n"
           "    f = 0\n"
           "  endif\n"
           "  appendInfoLine: fixed$ (t, 6), \" \", fixed$ (f, 4)\n"
           "endfor\n";
}

} // namespace kaloret::testsignals
