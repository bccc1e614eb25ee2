#pragma once

#include "support/NoteEvent.h"
#include "support/PitchMetrics.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret::testsignals
{

/** What running one external program gave. */
struct ProcessRun
{
    bool installed = false;   ///< false when the program was not found; nothing ran
    bool started = false;
    bool timedOut = false;    ///< killed after the time limit
    int exitCode = -1;        ///< the exit status, or -1 when it did not exit normally
    juce::String output;      ///< everything it wrote to stdout
    juce::String errorOutput; ///< everything it wrote to stderr
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;  ///< user plus system time of the child
    juce::String problem;     ///< why it did not succeed, empty when it did

    /** True when it ran, finished in time and exited with 0. */
    bool succeeded() const { return installed && started && ! timedOut && exitCode == 0; }
};

/** Options of aubiopitch. */
struct AubioPitchOptions
{
    juce::String method = "yinfft";
    int bufferSize = 2048;
    int hopSize = 256;
    double tolerance = 0.0;   ///< 0 keeps the program's default
    double silenceDb = -90.0;
};

/** Options of aubionotes (its own defaults). */
struct AubioNotesOptions
{
    juce::String pitchMethod = "yinfft";
    int bufferSize = 512;
    int hopSize = 256;
    double silenceDb = -90.0;
};

/** Options of Praat's "To Pitch (ac)". */
struct PraatPitchOptions
{
    double timeStep = 0.01;   ///< seconds between frames
    double pitchFloor = 65.0; ///< Hz
    double pitchCeiling = 1100.0;
};

/** A peer's pitch track with the run that made it. */
struct PeerPitchResult
{
    ProcessRun run;
    PitchTrack track;
};

/** A peer's notes with the run that made them. */
struct PeerNotesResult
{
    ProcessRun run;
    std::vector<NoteEvent> notes;
};

/** Runs Debian's aubio tools, Praat, Rubber Band and SoX on test files, for comparisons.

    Programs are found on the search path and started directly with an argument list, never
    through a shell; each run is timed (wall clock, and the child's own CPU time). A missing
    program gives a run with installed = false and the problem "not installed".
*/
class PeerTools
{
public:
    /** Looks for programs in the folders of PATH. */
    PeerTools();

    /** Looks for programs only in the given folders. */
    explicit PeerTools (juce::StringArray searchFolders);

    /** The program of that name, or a default File when it is not installed. */
    juce::File findProgram (const juce::String& name) const;

    /** True when the program is installed. */
    bool isInstalled (const juce::String& name) const { return findProgram (name) != juce::File(); }

    /** Runs a program with the arguments, waiting at most timeoutSeconds. */
    ProcessRun run (const juce::String& name, const juce::StringArray& arguments, double timeoutSeconds = 600.0) const;

    /** aubiopitch on a file; times are those aubio prints, the centres of its analysis
        windows. */
    PeerPitchResult runAubioPitch (const juce::File& audioFile, const AubioPitchOptions& options = {}) const;

    /** aubionotes on a file. */
    PeerNotesResult runAubioNotes (const juce::File& audioFile, const AubioNotesOptions& options = {}) const;

    /** Praat's "To Pitch (ac)" on a file; frame times are window centres, 0 Hz where unvoiced. */
    PeerPitchResult runPraatPitch (const juce::File& audioFile, const PraatPitchOptions& options = {}) const;

    /** rubberband with the given options (say "-p", "3" or "-t", "1.5") from one file to another. */
    ProcessRun runRubberband (const juce::File& input, const juce::File& output, const juce::StringArray& options) const;

    /** sox with the given arguments. */
    ProcessRun runSox (const juce::StringArray& arguments) const;

    /** Reads aubiopitch's "time f0" lines. */
    static PitchTrack parseAubioPitch (const juce::String& text);

    /** Reads aubionotes' "pitch onset offset" lines (pitch in MIDI semitones); other lines are skipped. */
    static std::vector<NoteEvent> parseAubioNotes (const juce::String& text);

    /** Reads the "time f0" lines our Praat script prints. */
    static PitchTrack parsePraatPitch (const juce::String& text);

    /** The Praat script that prints the pitch listing. */
    static juce::String getPraatPitchScript();

private:
    juce::StringArray folders;
};

} // namespace kaloret::testsignals
