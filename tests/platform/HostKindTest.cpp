/*
 * Checks how JUCE's host and wrapper types are turned into this program's own kinds, and how tests
 * can override the detected kind. The mapping tests run tables that name each kind and also spell
 * out its number. The override tests change state shared by the whole process, so each clears its
 * override before it ends.
 */
#include "platform/HostKind.h"
#include "platform/WrapperKind.h"

#include <gtest/gtest.h>

namespace kaloret
{

TEST (HostKind, JuceHostTypesMapByNameOntoOurNumbers)
{
    using T = juce::PluginHostType;

    // The numbers are written out beside the names so that inserting or reordering an enum entry
    // fails here, even though the names would still match.
    const struct { T::HostType type; HostKind kind; int number; } cases[] = {
        { T::UnknownHost, HostKind::unknown, 0 },
        { T::AppleGarageBand, HostKind::garageBand, 10 },
        { T::AppleLogic, HostKind::logic, 11 },
        { T::DigitalPerformer, HostKind::digitalPerformer, 21 },
        { T::SteinbergCubase4, HostKind::cubase4, 35 },
        { T::SteinbergCubaseGeneric, HostKind::cubaseGeneric, 46 },
        { T::SteinbergNuendoGeneric, HostKind::nuendoGeneric, 50 },
        { T::StudioOne, HostKind::studioOne, 57 },
        { T::Reaper, HostKind::reaper, 31 },
        { T::AvidProTools, HostKind::proTools, 15 },
        { T::BitwigStudio, HostKind::bitwigStudio, 16 },
        { T::CakewalkSonar8, HostKind::cakewalkSonar8, 17 },
        { T::CakewalkSonarGeneric, HostKind::cakewalkSonarGeneric, 18 },
        { T::CakewalkByBandlab, HostKind::cakewalkByBandlab, 19 },
        { T::AbletonLiveGeneric, HostKind::abletonLiveGeneric, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        // The executable path is left empty, so the JUCE type alone decides.
        const auto kind = hostKindFromJuce (c.type, {});
        EXPECT_EQ (kind, c.kind);
        EXPECT_EQ (static_cast<int> (kind), c.number);
    }
}

TEST (HostKind, LunaIsKnownByTheHostExecutable)
{
    using T = juce::PluginHostType;

    // JUCE reports these as unknown, so the path is what decides. Both the bare name and the one
    // with ".exe" count.
    EXPECT_EQ (hostKindFromJuce (T::UnknownHost, "/Applications/LUNA.app/Contents/MacOS/LUNA"), HostKind::luna);
    EXPECT_EQ (hostKindFromJuce (T::UnknownHost, "C:/Program Files/Universal Audio/LUNA/LUNA.exe"), HostKind::luna);
    EXPECT_EQ (static_cast<int> (HostKind::luna), 25);

    // The letters "luna" inside a longer folder name are not enough: "lunatic" leaves the host
    // unknown, and "LUNAR" does not displace a host that JUCE recognised.
    EXPECT_EQ (hostKindFromJuce (T::UnknownHost, "/home/lunatic/bin/reaper"), HostKind::unknown);
    EXPECT_EQ (hostKindFromJuce (T::Reaper, "/opt/LUNAR/reaper"), HostKind::reaper);
}

// The family spans versions and both products; other hosts, among them another Steinberg program,
// WaveLab, stay outside.
TEST (HostKind, CubaseAndNuendoAreOneFamily)
{
    EXPECT_TRUE (isCubaseOrNuendo (HostKind::cubase4));
    EXPECT_TRUE (isCubaseOrNuendo (HostKind::cubase10_5));
    EXPECT_TRUE (isCubaseOrNuendo (HostKind::nuendoGeneric));
    EXPECT_FALSE (isCubaseOrNuendo (HostKind::sadie));
    EXPECT_FALSE (isCubaseOrNuendo (HostKind::wavelab5));
}

TEST (HostKind, TestsOverrideTheDetectedKind)
{
    // Read before the override, so that the last check can compare with whatever this machine
    // reports instead of a fixed kind.
    const auto detected = getHostKind();

    setHostKindForTesting (HostKind::luna);
    EXPECT_EQ (getHostKind(), HostKind::luna);

    // Needed for later tests too: an override left in place would be seen by every test that
    // follows in the same process.
    clearHostKindForTesting();
    EXPECT_EQ (getHostKind(), detected);
}

TEST (WrapperKind, JuceWrapperTypesMapByNameOntoOurNumbers)
{
    using P = juce::AudioProcessor;

    const struct { P::WrapperType type; WrapperKind kind; int number; } cases[] = {
        { P::wrapperType_Undefined, WrapperKind::undefined, 0 },
        { P::wrapperType_VST3, WrapperKind::vst3, 2 },
        { P::wrapperType_AAX, WrapperKind::aax, 6 },
        { P::wrapperType_Standalone, WrapperKind::standalone, 7 },
        { P::wrapperType_LV2, WrapperKind::lv2, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        // Only the type is passed in; the number is checked on the expected kind, which after this
        // line equals the mapped one.
        EXPECT_EQ (wrapperKindFromJuce (c.type), c.kind);
        EXPECT_EQ (static_cast<int> (c.kind), c.number);
    }
}

TEST (WrapperKind, TestsOverrideTheReportedKind)
{
    // A test program runs in no plug-in wrapper.
    EXPECT_EQ (getWrapperKind(), WrapperKind::undefined);

    setWrapperKindForTesting (WrapperKind::aax);
    EXPECT_EQ (getWrapperKind(), WrapperKind::aax);

    clearWrapperKindForTesting();
    EXPECT_EQ (getWrapperKind(), WrapperKind::undefined);
}

} // namespace kaloret
