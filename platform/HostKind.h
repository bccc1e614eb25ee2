#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kaloret
{

/** The host application a plug-in runs in, with the numbers our code and our stored tables use.

    JUCE's own host-type numbers shift between versions (7.0.5 puts GarageBand at 10 and Logic
    at 12), so code compares these named kinds and never JUCE's raw numbers.
*/
enum class HostKind : int
{
    unknown = 0,
    abletonLive6 = 1,
    abletonLive7 = 2,
    abletonLive8 = 3,
    abletonLive9 = 4,
    abletonLive10 = 5,
    abletonLive11 = 6,
    abletonLiveGeneric = 7,
    adobeAudition = 8,
    adobePremierePro = 9,
    garageBand = 10,
    logic = 11,
    mainStage = 12,
    ardour = 13,
    auLab = 14,
    proTools = 15,
    bitwigStudio = 16,
    cakewalkSonar8 = 17,
    cakewalkSonarGeneric = 18,
    cakewalkByBandlab = 19,
    daVinciResolve = 20,
    digitalPerformer = 21,
    finalCut = 22,
    fruityLoops = 23,
    jucePluginHost = 24,
    luna = 25,
    magixSamplitude = 26,
    magixSequoia = 27,
    mergingPyramix = 28,
    museReceptorGeneric = 29,
    pluginval = 30,
    reaper = 31,
    reason = 32,
    renoise = 33,
    sadie = 34,
    cubase4 = 35,
    cubase5 = 36,
    cubase5Bridged = 37,
    cubase6 = 38,
    cubase7 = 39,
    cubase8 = 40,
    cubase8_5 = 41,
    cubase9 = 42,
    cubase9_5 = 43,
    cubase10 = 44,
    cubase10_5 = 45,
    cubaseGeneric = 46,
    nuendo3 = 47,
    nuendo4 = 48,
    nuendo5 = 49,
    nuendoGeneric = 50,
    wavelab5 = 51,
    wavelab6 = 52,
    wavelab7 = 53,
    wavelab8 = 54,
    wavelabGeneric = 55,
    steinbergTestHost = 56,
    studioOne = 57,
    tracktion3 = 58,
    tracktionGeneric = 59,
    tracktionWaveform = 60,
    vbVstScanner = 61,
    viennaEnsemblePro = 62,
    waveBurner = 63,
    auVal = 64,
    appleInfoHelper = 65
};

/** True for every version of Cubase and Nuendo. */
bool isCubaseOrNuendo (HostKind kind) noexcept;

/** True for GarageBand and Logic Pro, which reload a plug-in's state after every save and
    never report that their transport stopped. */
bool isGarageBandOrLogic (HostKind kind) noexcept;

/** The kind of JUCE's host type, matched by name; LUNA, which JUCE does not know, is
    recognised by the name of the host's executable. */
HostKind hostKindFromJuce (juce::PluginHostType::HostType type, const juce::String& hostPath);

/** The host kind of this process: detected once, unless a test has set one. */
HostKind getHostKind();

/** Makes getHostKind return the given kind until clearHostKindForTesting. */
void setHostKindForTesting (HostKind kind);

/** Returns getHostKind to the detected kind. */
void clearHostKindForTesting();

} // namespace kaloret
