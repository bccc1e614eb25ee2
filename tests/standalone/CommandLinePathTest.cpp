/*
 * Feeds a table of raw command lines to getCommandLinePath and compares each result with the
 * expected path, where an empty string means that the line names no file.
 */
#include "standalone/CommandLinePath.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

struct CommandLineCase
{
    const char* commandLine;
    const char* path;
};

class CommandLinePath : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P (CommandLinePath, OneLevelOfQuotesGoesAndTheDebugTokenAloneNamesNothing)
{
    EXPECT_EQ (getCommandLinePath (GetParam().commandLine), juce::String (GetParam().path));
}

// Only the outermost quotes go, and a lone opening one goes too. The last case shows that the line
// is not split into arguments: the quotes between a.wav and b.wav stay, and both names come back
// as one string.
INSTANTIATE_TEST_SUITE_P (Lines, CommandLinePath,
                          ::testing::Values (CommandLineCase { "\"my take.wav\"", "my take.wav" },
                                             CommandLineCase { "'x.wav'", "x.wav" },
                                             CommandLineCase { "/a/b.wav", "/a/b.wav" },
                                             CommandLineCase { "\"half.wav", "half.wav" },
                                             CommandLineCase { "-NSDocumentRevisionsDebugMode YES", "" },
                                             CommandLineCase { "  -NSDocumentRevisionsDebugMode YES \t", "" },
                                             CommandLineCase { " \t ", "" },
                                             CommandLineCase { "", "" },
                                             CommandLineCase { "\"a.wav\" \"b.wav\"", "a.wav\" \"b.wav" }));

} // namespace
} // namespace kaloret
