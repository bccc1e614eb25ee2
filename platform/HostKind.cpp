/*
 * Works out which host application this process runs in and names it as a HostKind. getHostKind
 * looks first at a process-wide override; with none in place it passes JUCE's host type and the
 * host's path through hostKindFromJuce, once, and keeps the answer. The two group tests work on a
 * HostKind alone, and one of them depends on the order of the enum's numbers. The override and the
 * kept answer are the only state, and setting or clearing the first leaves the second untouched.
 */
#include "platform/HostKind.h"

#include <atomic>

namespace kaloret
{

namespace
{
    // Lies outside the HostKind numbers, which run from 0 to 65, so that a test can force
    // HostKind::unknown (0) and still be told apart from no override.
    constexpr int noOverride = -1;
    // Held as an int because noOverride is not a HostKind, and atomic because one thread may set
    // it while others call getHostKind.
    std::atomic<int> hostKindOverride { noOverride };

    // Compares the whole file name without its extension, in any case: "/Applications/Luna.app"
    // matches, "/opt/LunaHelper" does not.
    bool isLunaPath (const juce::String& hostPath)
    {
        // An empty path names no executable, so the decision is left to JUCE's type.
        if (hostPath.isEmpty())
            return false;

        return juce::File::createFileWithoutCheckingPath (hostPath)
                   .getFileNameWithoutExtension().equalsIgnoreCase ("LUNA");
    }
}

// Holds only while the enum keeps these kinds in one unbroken run, 35 (cubase4) to 50
// (nuendoGeneric): cubase5Bridged at 37 is inside, wavelab5 at 51 is not. A new Cubase or Nuendo
// kind numbered outside that run needs a change here too.
bool isCubaseOrNuendo (HostKind kind) noexcept
{
    const auto number = static_cast<int> (kind);
    return number >= static_cast<int> (HostKind::cubase4) && number <= static_cast<int> (HostKind::nuendoGeneric);
}

// MainStage is a kind of its own and gives false here.
bool isGarageBandOrLogic (HostKind kind) noexcept
{
    return kind == HostKind::garageBand || kind == HostKind::logic;
}

HostKind hostKindFromJuce (juce::PluginHostType::HostType type, const juce::String& hostPath)
{
    using T = juce::PluginHostType;

    // Has to come before the switch, which has no case that yields luna: a LUNA process would
    // otherwise get whatever kind JUCE's type maps to.
    if (isLunaPath (hostPath))
        return HostKind::luna;

    // Goes name by name, since the numbers on the two sides are independent and a cast would mix
    // up hosts. There is no default label, so a compiler that warns about unhandled enumerators
    // can point out a host type added by JUCE.
    switch (type)
    {
        case T::UnknownHost:              return HostKind::unknown;
        case T::AbletonLive6:             return HostKind::abletonLive6;
        case T::AbletonLive7:             return HostKind::abletonLive7;
        case T::AbletonLive8:             return HostKind::abletonLive8;
        case T::AbletonLive9:             return HostKind::abletonLive9;
        case T::AbletonLive10:            return HostKind::abletonLive10;
        case T::AbletonLive11:            return HostKind::abletonLive11;
        case T::AbletonLiveGeneric:       return HostKind::abletonLiveGeneric;
        case T::AdobeAudition:            return HostKind::adobeAudition;
        case T::AdobePremierePro:         return HostKind::adobePremierePro;
        case T::AppleGarageBand:          return HostKind::garageBand;
        case T::AppleInfoHelper:          return HostKind::appleInfoHelper;
        case T::AppleLogic:               return HostKind::logic;
        case T::AppleMainStage:           return HostKind::mainStage;
        case T::Ardour:                   return HostKind::ardour;
        case T::AULab:                    return HostKind::auLab;
        case T::AUVal:                    return HostKind::auVal;
        case T::AvidProTools:             return HostKind::proTools;
        case T::BitwigStudio:             return HostKind::bitwigStudio;
        case T::CakewalkSonar8:           return HostKind::cakewalkSonar8;
        case T::CakewalkSonarGeneric:     return HostKind::cakewalkSonarGeneric;
        case T::CakewalkByBandlab:        return HostKind::cakewalkByBandlab;
        case T::DaVinciResolve:           return HostKind::daVinciResolve;
        case T::DigitalPerformer:         return HostKind::digitalPerformer;
        case T::FinalCut:                 return HostKind::finalCut;
        case T::FruityLoops:              return HostKind::fruityLoops;
        case T::JUCEPluginHost:           return HostKind::jucePluginHost;
        case T::MagixSamplitude:          return HostKind::magixSamplitude;
        case T::MagixSequoia:             return HostKind::magixSequoia;
        case T::MergingPyramix:           return HostKind::mergingPyramix;
        case T::MuseReceptorGeneric:      return HostKind::museReceptorGeneric;
        case T::pluginval:                return HostKind::pluginval;
        case T::Reaper:                   return HostKind::reaper;
        case T::Reason:                   return HostKind::reason;
        case T::Renoise:                  return HostKind::renoise;
        case T::SADiE:                    return HostKind::sadie;
        case T::SteinbergCubase4:         return HostKind::cubase4;
        case T::SteinbergCubase5:         return HostKind::cubase5;
        case T::SteinbergCubase5Bridged:  return HostKind::cubase5Bridged;
        case T::SteinbergCubase6:         return HostKind::cubase6;
        case T::SteinbergCubase7:         return HostKind::cubase7;
        case T::SteinbergCubase8:         return HostKind::cubase8;
        case T::SteinbergCubase8_5:       return HostKind::cubase8_5;
        case T::SteinbergCubase9:         return HostKind::cubase9;
        case T::SteinbergCubase9_5:       return HostKind::cubase9_5;
        case T::SteinbergCubase10:        return HostKind::cubase10;
        case T::SteinbergCubase10_5:      return HostKind::cubase10_5;
        case T::SteinbergCubaseGeneric:   return HostKind::cubaseGeneric;
        case T::SteinbergNuendo3:         return HostKind::nuendo3;
        case T::SteinbergNuendo4:         return HostKind::nuendo4;
        case T::SteinbergNuendo5:         return HostKind::nuendo5;
        case T::SteinbergNuendoGeneric:   return HostKind::nuendoGeneric;
        case T::SteinbergWavelab5:        return HostKind::wavelab5;
        case T::SteinbergWavelab6:        return HostKind::wavelab6;
        case T::SteinbergWavelab7:        return HostKind::wavelab7;
        case T::SteinbergWavelab8:        return HostKind::wavelab8;
        case T::SteinbergWavelabGeneric:  return HostKind::wavelabGeneric;
        case T::SteinbergTestHost:        return HostKind::steinbergTestHost;
        case T::StudioOne:                return HostKind::studioOne;
        case T::Tracktion3:               return HostKind::tracktion3;
        case T::TracktionGeneric:         return HostKind::tracktionGeneric;
        case T::TracktionWaveform:        return HostKind::tracktionWaveform;
        case T::VBVSTScanner:             return HostKind::vbVstScanner;
        case T::ViennaEnsemblePro:        return HostKind::viennaEnsemblePro;
        case T::WaveBurner:               return HostKind::waveBurner;
    }

    // Reached when type holds a value with no case above, so the function returns a valid kind for
    // any input.
    return HostKind::unknown;
}

HostKind getHostKind()
{
    // Loaded once into a local, so the value tested is the value returned even if another thread
    // clears the override in between.
    if (const auto forced = hostKindOverride.load(); forced != noOverride)
        return static_cast<HostKind> (forced);

    // The language initialises this once, on the first call that gets past the override, even when
    // several threads arrive together. A forced kind has already returned above, so it can't end
    // up stored here.
    static const HostKind detected = hostKindFromJuce (juce::PluginHostType().type,
                                                       juce::PluginHostType::getHostPath());
    return detected;
}

// Takes effect at the next getHostKind call on any thread; a kind that a caller fetched earlier
// stays as it was. It lasts across tests until cleared.
void setHostKindForTesting (HostKind kind)
{
    hostKindOverride.store (static_cast<int> (kind));
}

// Detection is not repeated: an answer already kept by getHostKind comes back, and if there is
// none yet the next call detects it.
void clearHostKindForTesting()
{
    hostKindOverride.store (noOverride);
}

} // namespace kaloret
