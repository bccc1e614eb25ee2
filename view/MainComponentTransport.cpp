#include "view/MainComponent.h"

#include "platform/HostKind.h"
#include "view/BarJump.h"

#include <algorithm>
#include <cmath>

// The document's own transport (the standalone program's), its periodic update and its
// audio pull.

namespace kaloret
{

namespace
{

// Forward and Rewind look this far past the position, so that a bar start just reached
// is not the one jumped to again.
constexpr double barJumpNudge = 0.01;

// How long GarageBand's or Logic's position may stand still before the play button goes off.
constexpr int64_t hostStandstillMs = 300;
} // namespace

//==============================================================================
void MainComponent::timerUpdate()
{
    if (standalone)
    {
        // The playback ran out: processing has ended and the last samples were played.
        if (! processingActive.load() && playing.load() != 0)
            if (auto* first = getFirstClip(); first != nullptr && first->outputFifo.getFill() == 0)
            {
                realtimeRendering = true;
                playing = 0;
                playStartTime = juce::Time::getHighResolutionTicks();
            }

        if (playing.load() == 0 && ! isPreviewPlaying())
            outputLevel = 0.0f;
    }

    if (! standalone && (hasAraTrack() || pluginBase != nullptr))
    {
        followPluginInstance();
    }
    else
    {
        trackPanel.setPlayCursor (cursorPosition.load());

        const bool sounding = playing.load() != 0 || isPreviewPlaying();
        controlBar.setLevel (sounding ? outputLevel.load() : 0.0f);
        controlBar.playButton.setToggleState (playing.load() != 0, juce::dontSendNotification);
    }

    trackPanel.setPreviewCursor (isPreviewPlaying() ? previewPosition.load() : -1.0f);

    updateFocusBox (juce::Time::getMillisecondCounter());
    showDeferredLoadMessages();
    updateTransferState();
}

void MainComponent::followPluginInstance()
{
    const bool isPlaying = playing.load() != 0;
    bool buttonOn = isPlaying;
    controlBar.setLevel (isPlaying ? outputLevel.load() : 0.0f);

    if (! hostDrivenTransport)
    {
        trackPanel.setPlayCursor (cursorPosition.load());
        timeBar.playPosition = cursorPosition.load();
        controlBar.playButton.setToggleState (buttonOn, juce::dontSendNotification);
        return;
    }

    const auto now = transportClock->getMilliseconds();
    const float hostPosition = hasAraTrack() ? (float) hostTrack->getRecordedPlayPosition() : pluginBase->getHostPlayPosition();

    if (hostPosition != shownPlayPosition)
    {
        trackPanel.setPlayCursor (hostPosition);
        timeBar.playPosition = hostPosition;
        timeBar.repaint();
        shownPlayPosition = hostPosition;
        shownPlayPositionTime = now;
    }

    // GarageBand and Logic never tell a plain instance that they stopped, and Logic tells
    // no host track either: a position that stood still for a while means they did, unless
    // a recording is being written. A position that moves again (stamped above) turns the
    // button back on in the same step.
    const bool hostHidesStops = hasAraTrack() ? hostKind == HostKind::logic : isGarageBandOrLogic (hostKind);
    if (hostHidesStops && isPlaying && shownPlayPositionTime > 0 && ! transferRecording.isRecording()
        && now - shownPlayPositionTime > hostStandstillMs)
        buttonOn = false;
    controlBar.playButton.setToggleState (buttonOn, juce::dontSendNotification);

    if (pluginBase == nullptr)
        return;

    float loopStart = 0.0f, loopEnd = 0.0f;
    bool looping = false;
    if (pluginBase->takeHostLoopChanged (loopStart, loopEnd, looping))
        timeBar.setCycle (loopStart, loopEnd, looping);

    if (pluginBase->takeHostTempoChanged())
    {
        sideBar.hostTempo = pluginBase->getHostTempo();
        sideBar.hostNumerator = pluginBase->getHostNumerator();
        sideBar.hostDenominator = pluginBase->getHostDenominator();
        sideBar.applyTempoSettings (false, false);
    }
}

void MainComponent::showDeferredLoadMessages()
{
    if (standalone || deferredMessagesShown || ! isShowing())
        return;

    if (! (pendingReaderRetry || pendingMissingTransferReport || pendingNewerVersionMessage || pendingDamagedMessage))
        return;

    deferredMessagesShown = true;

    // Asking for the audio may run a modal loop, in which the host may close the document.
    const auto self = getSafePointer();
    if (pendingReaderRetry)
        findClipReader (true, true);
    if (self == nullptr)
        return;

    if (pendingMissingTransferReport && missingFilesBox == nullptr)
        reportMissingTransferFiles();
    if (self == nullptr)
        return;

    if (pendingNewerVersionMessage)
        showNewerVersionMessage();
    if (pendingDamagedMessage)
        loadProjectDamagedMessage();
}

void MainComponent::refreshAfterAnalysis()
{
    DocumentCore::refreshAfterAnalysis();

    // A clip that has just arrived brings its note boxes; its amplitude fits the rows once.
    trackPanel.refreshAfterModelChange (true, true, true);
    // The side bar proposes the key of the new notes, and takes it while none is chosen.
    updateDetectedScales (true);
    overviewPanel.refresh();
    // The history's rows and times no longer match the clips.
    controlBar.closeHistoryPopup (false);
    repaint();
}

//==============================================================================
bool MainComponent::togglePlayback()
{
    if (hostDrivenTransport)
    {
        if (! hasAraTrack())
            return false;

        callHostPlaybackController (hostShouldStart());
        return true;
    }

    if (playing.load() != 0 || renderSlots.empty())
    {
        if (standalone)
            realtimeRendering = true;
        playing = 0;
        processingActive = false;
        playStartTime = juce::Time::getHighResolutionTicks();
        return true;
    }

    startPlayback();
    return true;
}

void MainComponent::startPlayback()
{
    if (hostDrivenTransport || playing.load() != 0 || renderSlots.empty())
    {
        if (hasAraTrack() && hostShouldStart())
            callHostPlaybackController (true);
        return;
    }

    resetPreviewState (true, true);

    // A clip that has just arrived has never been placed under the cursor.
    const int position = std::max (0, (int) std::lround (cursorPosition.load() * sampleRate));
    for (auto& [placementId, slot] : renderSlots)
        if (! slot->positioned)
            setSourcePlayPosition (nullptr, placementId, position, true, false, false);

    if (standalone)
        realtimeRendering = true;
    playing = 1;
    processingActive = true;
    wakeProcessing();
    playStartTime = juce::Time::getHighResolutionTicks();
}

bool MainComponent::hostShouldStart() const
{
    // GarageBand and Logic may leave the play state on after they stopped; the play button
    // has already gone off then.
    if (isGarageBandOrLogic (hostKind))
        return ! controlBar.playButton.getToggleState();
    return playing.load() == 0;
}

bool MainComponent::stopHostPlayback()
{
    const bool endsPreview = isPreviewPlaying();
    const bool handled = stopPlayback();

    // Without clips no slot carries the rewind: the cursor takes it itself.
    if (handled && ! endsPreview && ! hostDrivenTransport)
        cursorPosition = 0.0f;

    return handled;
}

//==============================================================================
std::vector<float> MainComponent::getBarStartTimes() const
{
    return trackPanel.buildTimeGrid().barTimes;
}

double MainComponent::getBarJumpStart() const
{
    if (hasAraTrack() && hostDrivenTransport)
        return hostTrack->getRecordedPlayPosition();
    return cursorPosition.load();
}

void MainComponent::jumpToNextBar()
{
    const double p = getBarJumpStart() + barJumpNudge;
    double target = nextBarTarget (getBarStartTimes(), p);
    if (! hasAraTrack())
        target = std::min (target, (double) trackPanel.timelineLength);

    if (! hostDrivenTransport)
        setPlayPosition (target);
    else if (hasAraTrack())
        requestHostPlaybackPosition ((float) target);
}

void MainComponent::jumpToPreviousBar()
{
    const double p = getBarJumpStart() - barJumpNudge;
    const double target = previousBarTarget (getBarStartTimes(), p);

    if (! hostDrivenTransport)
        setPlayPosition (target);
    else if (hasAraTrack())
        requestHostPlaybackPosition ((float) target);
}

void MainComponent::setPlayPosition (double seconds)
{
    const int position = std::max (0, (int) std::lround (seconds * sampleRate));
    setSourcePlayPosition (nullptr, -1, position, true, playing.load() != 0, true);
    // Without clips no slot carries the position: the cursor takes it itself.
    cursorPosition = (float) ((double) position / sampleRate);
}

//==============================================================================
void MainComponent::setOutputFormat (double rate, int blockSize)
{
    setPlaybackFormat (blockSize, rate, true);
}

void MainComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& region)
{
    if (standalone)
        region.clearActiveBufferRegion();

    renderBlock (region, -1);

    if (! standalone || region.buffer == nullptr || region.numSamples <= 0)
        return;

    pullPreviewBlock (region);

    const float gain = outputGain.load();
    if (gain != 1.0f)
        region.buffer->applyGain (region.startSample, region.numSamples, gain);

    outputLevel = region.buffer->hasBeenCleared()
                      ? 0.0f
                      : region.buffer->getMagnitude (0, region.startSample, region.numSamples);
}

void MainComponent::pullPreviewBlock (const juce::AudioSourceChannelInfo& region)
{
    // What a preview left in the FIFO plays out, also its fade after a reset.
    if (region.buffer == nullptr)
        return;

    int filled = 0;
    while (playing.load() == 0 && filled < region.numSamples)
    {
        {
            const juce::ScopedLock locked (previewLock);
            const int count = std::min (region.numSamples - filled, previewFifo.getFill());
            if (count <= 0)
                break;

            const int stamp = previewFifo.readBlock (*region.buffer, region.startSample + filled, count, false);
            previewPosition = (float) ((double) stamp / sampleRate);
            filled += count;
        }

        if (filled < region.numSamples)
            previewDataReady.wait (2);
    }
}

} // namespace kaloret
