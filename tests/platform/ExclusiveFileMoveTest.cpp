/*
 * Tests copying and moving a file to a name that must still be free. The first test works inside
 * one scratch folder and carries its files from step to step, so the order of its steps matters.
 * The second moves between two file systems, where a plain rename cannot work and the data has to
 * be copied.
 */
#include "platform/ExclusiveFileMove.h"
#include "support/AudioFileIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kaloret
{
namespace
{

juce::File makeFile (const juce::File& file, const juce::String& text)
{
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

// Gives 0 when the file cannot be examined.
dev_t deviceOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_dev : 0;
}

TEST (ExclusiveFileMove, MovesAndCopiesOnlyToAFreeName)
{
    testsignals::ScratchDirectory scratch;
    const auto source = makeFile (scratch.getFile ("take.wav"), "voice");

    // A copy leaves the source; the same name again is refused and keeps the first copy.
    const auto copy = scratch.getFile ("copy.wav");
    EXPECT_TRUE (copyFileExclusively (source, copy));
    EXPECT_EQ (copy.loadFileAsString(), "voice");
    EXPECT_EQ (source.loadFileAsString(), "voice");
    // The source gets new text so that a wrongly accepted second copy would show as "newer voice"
    // in the first copy.
    makeFile (source, "newer voice");
    EXPECT_FALSE (copyFileExclusively (source, copy));
    EXPECT_EQ (copy.loadFileAsString(), "voice");

    // A move over an existing file is refused with both as they were.
    const auto other = makeFile (scratch.getFile ("other.wav"), "someone else's");
    EXPECT_FALSE (moveFileExclusively (source, other));
    EXPECT_EQ (other.loadFileAsString(), "someone else's");
    EXPECT_EQ (source.loadFileAsString(), "newer voice");

    const auto moved = scratch.getFile ("moved.wav");
    EXPECT_TRUE (moveFileExclusively (source, moved));
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (moved.loadFileAsString(), "newer voice");

    // A missing source or a folder that is not there fails and leaves nothing behind.
    EXPECT_FALSE (copyFileExclusively (source, scratch.getFile ("none.wav")));
    EXPECT_FALSE (moveFileExclusively (source, scratch.getFile ("none.wav")));
    EXPECT_FALSE (copyFileExclusively (moved, scratch.getFile ("gone").getChildFile ("x.wav")));
    EXPECT_FALSE (scratch.getFile ("none.wav").exists());
}

TEST (ExclusiveFileMove, AMoveToAnotherFileSystemCopiesThenDeletes)
{
    const juce::File shm ("/dev/shm");
    testsignals::ScratchDirectory scratch;
    // Without a second file system the move would be an ordinary one and the test would prove
    // nothing, so it is skipped.
    if (! shm.isDirectory() || deviceOf (shm) == deviceOf (scratch.getDirectory()))
        GTEST_SKIP() << "no second file system here";

    const auto source = makeFile (scratch.getFile ("take.wav"), juce::String::repeatedString ("v", 100000));
    const auto target = shm.getNonexistentChildFile ("kaloret-move", ".wav");
    EXPECT_TRUE (moveFileExclusively (source, target));
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (target.getSize(), 100000);

    // Now the other way across: the refusal must also hold on the copying path, with the target's
    // text and the source both kept.
    const auto back = makeFile (scratch.getFile ("back.wav"), "there");
    EXPECT_FALSE (moveFileExclusively (target, back));
    EXPECT_EQ (back.loadFileAsString(), "there");
    EXPECT_TRUE (target.existsAsFile());
    // This file lies outside the scratch folder, so it has to be deleted by hand.
    target.deleteFile();
}

} // namespace
} // namespace kaloret
