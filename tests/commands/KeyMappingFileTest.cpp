/*
 * Checks how two texts, the learnt keys and the Quick Help ids, are kept in one small XML file.
 * makeText forms the document and write puts it on disk; read loads a file, and parse takes bytes
 * already in memory. Both give an optional result, empty when the document is refused, and inside
 * it each text is optional too, so a missing element differs from an empty one.
 */
#include "commands/KeyMappingFile.h"
#include "support/AudioFileIO.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

namespace kf = KeyMappingFile;

const juce::String quickHelpDefaults ("1020,1030,1040,1050,1060,1070,1080,1090,1140,1150,1160,1170,1180,1600,2100,2110,2120,2130,2140,2150");

TEST (KeyMappingFile, IsWrittenInTheFrameworksXmlFormatWithOnlyTheTextsThatExist)
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");
    EXPECT_EQ (kf::makeText ("1020,65652,0,0,0;1600,0,0,0,0", quickHelpDefaults),
               declaration + "<KaloretKeyMapping>\r\n"
                   "  <CustomShortcuts values=\"1020,65652,0,0,0;1600,0,0,0,0\"/>\r\n"
                   "  <QuickHelp values=\"" + quickHelpDefaults + "\"/>\r\n"
                   "</KaloretKeyMapping>\r\n");
    // An empty text leaves its whole element out instead of writing an empty values attribute, and
    // with neither text the root closes itself.
    EXPECT_EQ (kf::makeText ("", quickHelpDefaults),
               declaration + "<KaloretKeyMapping>\r\n  <QuickHelp values=\"" + quickHelpDefaults + "\"/>\r\n</KaloretKeyMapping>\r\n");
    EXPECT_EQ (kf::makeText ("", ""), declaration + "<KaloretKeyMapping/>\r\n");
}

TEST (KeyMappingFile, ReadsBackWhatWasWritten)
{
    testsignals::ScratchDirectory folder;
    const auto file = folder.getFile (kf::defaultName);
    ASSERT_TRUE (kf::write (file, "1600,115,0,0,0", "1020,1600").wasOk());

    const auto contents = kf::read (file);
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->customShortcuts, juce::String ("1600,115,0,0,0"));
    EXPECT_EQ (contents->quickHelp, juce::String ("1020,1600"));

    // Writing over the same file must leave nothing of the earlier texts. What comes back is a
    // document that was read, with both texts absent.
    ASSERT_TRUE (kf::write (file, "", "").wasOk());
    const auto empty = kf::read (file);
    ASSERT_TRUE (empty.has_value());
    EXPECT_FALSE (empty->customShortcuts.has_value());
    EXPECT_FALSE (empty->quickHelp.has_value());
}

TEST (KeyMappingFile, AnythingButOurPlainDocumentIsRefused)
{
    // The last field tells whether parse accepts the text. A document type is refused outright, so
    // the 1020 behind the entity e is not taken.
    const struct { const char* name; juce::String text; bool read; } cases[] = {
        { "ours", "<KaloretKeyMapping><QuickHelp values=\"1020\"/></KaloretKeyMapping>", true },
        { "element without values", "<KaloretKeyMapping><CustomShortcuts/></KaloretKeyMapping>", true },
        { "another root", "<KeyMapping><QuickHelp values=\"1020\"/></KeyMapping>", false },
        { "root name in another case", "<kaloretkeymapping/>", false },
        { "a document type", "<!DOCTYPE k [<!ENTITY e \"1020\">]><KaloretKeyMapping><QuickHelp values=\"&e;\"/></KaloretKeyMapping>", false },
        { "cut off", "<KaloretKeyMapping><QuickHelp values=\"1020\"/>", false },
        { "not XML", "1020,1600", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (kf::parse (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8()).has_value(), c.read);
    }

    // Taken by position, so the element without values must stay second in the table. It gives a
    // present but empty text, where a missing element gives none.
    const auto ours = kf::parse (cases[1].text.toRawUTF8(), cases[1].text.getNumBytesAsUTF8());
    ASSERT_TRUE (ours.has_value());
    EXPECT_EQ (ours->customShortcuts, juce::String());

    // Above 1 MiB a file is refused before it is read; a missing file is refused too.
    testsignals::ScratchDirectory folder;
    const auto large = folder.getFile ("large.kaloretKeys");
    juce::String padding;
    // The x characters alone number maxFileBytes, so the tags push the file over the limit. Root
    // and syntax are right, which leaves size as the sole ground for refusal.
    padding << "<KaloretKeyMapping><!--" << juce::String::repeatedString ("x", (int) kf::maxFileBytes) << "--></KaloretKeyMapping>";
    ASSERT_TRUE (large.replaceWithText (padding));
    EXPECT_FALSE (kf::read (large).has_value());
    EXPECT_FALSE (kf::read (folder.getFile ("missing.kaloretKeys")).has_value());
}

TEST (KeyMappingFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    testsignals::ScratchDirectory folder;
    const auto file = folder.getFile (kf::defaultName);
    // This write has to succeed while the folder is still writable; it supplies the old contents
    // to compare with.
    ASSERT_TRUE (kf::write (file, "1600,115,0,0,0", "").wasOk());
    const auto before = file.loadFileAsString();

    testsignals::ReadOnlyFolder readOnly (folder.getDirectory());
    if (! readOnly.isReadOnly())
        GTEST_SKIP() << "the folder stays writable for this user";

    const auto result = kf::write (file, "", "1020");
    EXPECT_FALSE (result.wasOk());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (file.loadFileAsString(), before);
}

} // namespace
} // namespace kaloret
