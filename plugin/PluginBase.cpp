/*
 * Carries the host's loop, tempo and track name into the document of one plug-in instance. The
 * setters store atomics, and the take methods hand a change over to the document when it polls. A
 * loop arrives in quarters but is also kept in seconds and samples, so it goes stale when the
 * project's tempo record changes; refreshProjectHostLoops then converts it again for the instances
 * of that project.
 */
#include "plugin/PluginBase.h"

#include "engine/document/DocumentRenderCounts.h"
#include "engine/document/HostTempoRegistry.h"
#include "engine/document/HostTrackName.h"
#include "engine/document/MainComponentManager.h"
#include "files/GlobalPropertiesFile.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PluginReferenceTrackSource.h"

#include <cmath>

namespace kaloret
{

namespace
{
constexpr int maximumRecentFiles = 25;

juce::PropertiesFile* takeSettings()
{
    GlobalPropertiesFile::createInstance();
    auto* shared = GlobalPropertiesFile::getInstance();
    return shared != nullptr ? &shared->getProperties() : nullptr;
}
} // namespace

MainComponent::Setup PluginBase::makeSetup (juce::ApplicationCommandManager& manager, juce::PropertiesFile* settings)
{
    MainComponent::Setup setup;
    setup.standalone = false;
    setup.sampleRate = 44100.0;
    setup.commandManager = &manager;
    setup.settings = settings;
    setup.showMenuButton = true;
    return setup;
}

// The document's setup uses commandManager and settings, so both must stay declared ahead of
// document in the class: members are built in declaration order.
PluginBase::PluginBase (bool araTrack, PluginProcessor* ownerToUse)
    : settings (takeSettings()),
      document (makeSetup (commandManager, settings)),
      isAraTrack (araTrack),
      owner (ownerToUse),
      hostKind (getHostKind())
{
    recentFiles.setMaxNumberOfItems (maximumRecentFiles);
    if (settings != nullptr && settings->containsKey ("RecentFiles"))
    {
        recentFiles.clear();
        recentFiles.restoreFromString (settings->getValue ("RecentFiles"));
        // Restoring doesn't cut the list, so the limit is set again to drop what a longer stored
        // list brought in.
        recentFiles.setMaxNumberOfItems (maximumRecentFiles);
    }

    document.pluginBase = this;
    PluginReferenceTrackSource::connect (document);
    DocumentRenderCounts::insert (&document);
}

PluginBase::~PluginBase()
{
    // The document is a member and outlives this body, so its link back is cleared before the
    // instance is taken apart.
    DocumentRenderCounts::erase (&document);
    document.pluginBase = nullptr;
}

//==============================================================================
void PluginBase::setHostLoop (double startQuarters, double endQuarters, bool shouldLoop)
{
    if (startQuarters == loopStart.load() && endQuarters == loopEnd.load() && shouldLoop == looping.load())
        return;

    const double startSeconds = HostTempoRegistry::quarterToSeconds (project, startQuarters);
    const double endSeconds = HostTempoRegistry::quarterToSeconds (project, endQuarters);

    // A loop that ends before it starts keeps the earlier seconds and samples. Its quarters are
    // stored all the same, so the same loop returns early next time.
    if (startSeconds <= endSeconds)
    {
        loopStartSeconds = (float) startSeconds;
        loopEndSeconds = (float) endSeconds;
        // The seconds go through float first, so the sample agrees with the float stored above: 2
        // s at 44100 Hz is sample 88200.
        loopStartSample = (int) std::lround ((double) (float) startSeconds * document.sampleRate);
        loopEndSample = (int) std::lround ((double) (float) endSeconds * document.sampleRate);
    }

    loopStart = startQuarters;
    loopEnd = endQuarters;
    looping = shouldLoop;
    // Raised last, so a reader that sees the flag finds the new values already stored.
    loopChanged = true;
}

void PluginBase::reapplyHostLoop()
{
    const double start = loopStart.load(), end = loopEnd.load();
    const bool wasLooping = looping.load();

    // NaN equals nothing, so the next call converts again.
    loopStart = std::nan ("");
    setHostLoop (start, end, wasLooping);
}

bool PluginBase::takeHostLoopChanged (float& startSeconds, float& endSeconds, bool& isLooping)
{
    // The flag is cleared before the values are read: a change arriving in between raises it again
    // and is reported by the next call.
    if (! loopChanged.exchange (false))
        return false;

    startSeconds = loopStartSeconds.load();
    endSeconds = loopEndSeconds.load();
    isLooping = looping.load();
    return true;
}

//==============================================================================
void PluginBase::setHostTempo (double tempo, int numerator, int denominator) noexcept
{
    // NaN fails this comparison too, so the last usable tempo stays.
    if (tempo > 0.1)
        hostTempo = tempo;
    if (numerator != 0)
        hostNumerator = numerator;
    if (denominator != 0)
        hostDenominator = denominator;
}

// Compares with the values of the previous call instead of using a flag, so a tempo that goes from
// 120 to 130 and back between two calls goes unreported.
bool PluginBase::takeHostTempoChanged()
{
    const double tempo = hostTempo.load();
    const int numerator = hostNumerator.load(), denominator = hostDenominator.load();

    // A NaN differs from everything, itself included.
    const bool tempoChanged = ! (tempo == lastSeenTempo);
    const bool signatureChanged = numerator != lastSeenNumerator || denominator != lastSeenDenominator;

    lastSeenTempo = tempo;
    lastSeenNumerator = numerator;
    lastSeenDenominator = denominator;
    return tempoChanged || signatureChanged;
}

//==============================================================================
void PluginBase::setTrackName (const juce::String& given)
{
    const auto name = hostKind == HostKind::logic ? cleanLogicTrackName (given) : given;
    const bool takesEmpty = isGarageBandOrLogic (hostKind);

    // An empty name counts as news in Logic and GarageBand alone; in other hosts the name before
    // it stays.
    if (name == trackName || (name.isEmpty() && ! takesEmpty))
        return;

    trackName = name;
    document.hostTrackName = name;
    refreshTransferFilesPanelAsync (document);

    if (auto* manager = MainComponentManager::getInstance())
        manager->refreshAllTrackPanels();
}

void PluginBase::notifyHostOfStateChange()
{
    if (owner != nullptr)
        owner->notifyHostOfStateChange();
}

//==============================================================================
void refreshTransferFilesPanelAsync (MainComponent& document)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        document.refreshTransferFilesPanel();
        return;
    }

    // The document may be deleted before the message runs; the safe pointer is null then.
    juce::MessageManager::callAsync ([safe = document.getSafePointer()]
    {
        if (safe != nullptr)
            safe->refreshTransferFilesPanel();
    });
}

void PluginBase::hostTempoRecordChanged()
{
    refreshProjectHostLoops (getProject());
}

// Projects are compared by address. Documents whose link is not a PluginBase are passed over.
void refreshProjectHostLoops (const ProjectIdentifier* project)
{
    auto* manager = MainComponentManager::getInstance();
    if (manager == nullptr)
        return;

    // The audio thread calls this on a project's first block: it never waits for the
    // registry, and the loop change it makes is the document's cue to repaint.
    manager->tryForEachDocumentExcept (nullptr, [project] (DocumentCore& document)
    {
        if (auto* instance = dynamic_cast<PluginBase*> (document.pluginBase))
            if (instance->getProject() == project)
                instance->reapplyHostLoop();
    });
}

} // namespace kaloret
