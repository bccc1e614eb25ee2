/*
 * Checks which parts of a track name the cleaning removes: a bracketed identifier of exactly 36
 * characters and a closed angle-bracket prefix go, while surrounding spaces stay.
 */
#include "engine/document/HostTrackName.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

TEST (LogicTrackName, LosesItsBracketedIdentifierAndLeadingAngleBrackets)
{
    const juce::String id36 = "0123456789ABCDEF0123456789ABCDEF0123";
    ASSERT_EQ (id36.length(), 36);

    struct Case
    {
        juce::String name, cleaned;
    };

    // The length decides: five or 37 characters in brackets stay, and a first [x] doesn't hide the
    // identifier after it.
    const Case cases[] = {
        { "Lead [" + id36 + "]", "Lead " },
        { "<A> Vox", " Vox" },
        { "<A> Lead [" + id36 + "]", " Lead " },
        { "Lead [" + id36 + "] Double", "Lead  Double" },
        { "Lead [short]", "Lead [short]" },
        { "Lead [" + id36 + "0]", "Lead [" + id36 + "0]" },
        { "[x] and [" + id36 + "]", "[x] and " },
        { "Vox <A>", "Vox <A>" },
        { "<unclosed", "<unclosed" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (cleanLogicTrackName (c.name), c.cleaned) << c.name;
}

} // namespace
} // namespace kaloret
