// Host recordings into transfer files, where they live, the transfer-files panel's
// operations on them, and the clips whose transfer files went missing.

#include "view/MainComponent.h"

#include "engine/document/MainComponentManager.h"
#include "files/AudioFileFormats.h"
#include "files/ProjectProperties.h"
#include "files/StoredPath.h"
#include "files/TransferFiles.h"
#include "panels/InfoWindow.h"
#include "panels/TransferFilesPanel.h"
#include "platform/ExclusiveFileMove.h"
#include "view/DocumentTabHost.h"

#include <map>

namespace kaloret
{

namespace
{
// The missing-files message and its answers.
constexpr int missingFilesLayout = 6;
// Another answer, Retry included, changes nothing by itself: onMissingFilesAnswer then just looks
// for the files again.
constexpr int answerChoseFolder = 1, answerDiscard = -1;
// The copy and move question's "Yes".
constexpr int transferAnswerYes = 1;
// Above this host rate a level block measures twice the samples.
constexpr double highTransferRate = 60000.0;
// The canvas grows by this many seconds when a recording comes within the margin of its end.
constexpr double recordingGrowth = 10.0, recordingGrowMargin = 3.0;

/** The bare file name of a stored path, or empty when what follows its last "/" holds a
    backslash, is empty or is "." or "..": such names build no path. */
juce::String bareFileName (const juce::String& storedPath)
{
    // A path without "/" comes through whole. So "/a/b/take.wav" and "take.wav" both give
    // "take.wav", while "/a/b/" gives an empty name and is refused below.
    const auto name = storedPath.fromLastOccurrenceOf ("/", false, false);
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar ('\\'))
        return {};
    return name;
}

} // namespace

//==============================================================================
juce::String MainComponent::getDefaultTransferDirectory() const
{
    // The namespace has to be spelled out: inside the class the plain name finds this member,
    // which takes no arguments and hides the free function.
    return kaloret::getDefaultTransferDirectory (settings);
}

juce::String MainComponent::getValidTransferDirectory() const
{
    return kaloret::getValidTransferDirectory (transferDirectory);
}

// Takes the settings into account besides the project's own directory, unlike
// getValidTransferDirectory. Recording and the missing-files message use this one; moving and
// copying use the other.
juce::String MainComponent::getCurrentTransferDirectory() const
{
    return getEffectiveTransferDirectory (transferDirectory, settings);
}

// When the project has no properties or the key is absent, transferDirectory keeps the value it
// had.
void MainComponent::loadTransferDirectory()
{
    if (auto* properties = ProjectProperties::findForComponent (&sideBar))
        if (properties->containsKey (projectTransferDirectoryKey))
            transferDirectory = properties->getValue (projectTransferDirectoryKey);
}

void MainComponent::setProjectTransferDirectory (const juce::String& path)
{
    transferDirectory = path;
    if (auto* properties = ProjectProperties::findForComponent (&sideBar))
        properties->setValue (projectTransferDirectoryKey, path);
    notifyHostOfChange (-1, true, true);
    changed = true;
}

//==============================================================================
bool MainComponent::startTransferRecording (double hostSampleRate, int numChannels, int samplesToSkip)
{
    // Must come before getCurrentTransferDirectory below, so that the recording goes where the
    // project's stored properties say.
    loadTransferDirectory();

    transferSampleRate = hostSampleRate;
    // At 44100 Hz a block of 256 samples lasts about 5.8 ms, at 96000 Hz one of 512 about 5.3 ms,
    // so the levels stay about equally dense in time. Exactly 60000 Hz still takes 256.
    transferChunkSize = hostSampleRate > highTransferRate ? 512 : 256;

    TransferRecorder::Format format;
    format.sampleRate = hostSampleRate;
    format.numChannels = numChannels;
    format.documentRate = sampleRate;
    format.levelHopBase = transferChunkSize;
    // These hosts hand one sample more of their lead-in, and skip ahead without blocks.
    format.samplesToSkip = samplesToSkip > 0 ? samplesToSkip + (isGarageBandOrLogic (hostKind) ? 1 : 0) : 0;
    format.fillsHostGaps = isGarageBandOrLogic (hostKind);

    juce::String error;
    // On failure the user sees the recorder's error text, and the finished path and flag below
    // stay as they were.
    if (! transferRecording.start (juce::File (getCurrentTransferDirectory()), format, error))
    {
        showInfoWindow (0, "Error", error, false);
        return false;
    }

    finishedTransferFile = transferRecording.getRecorder()->getFile().getFullPathName();
    transferFinished = false;
    return true;
}

void MainComponent::writeTransferFile (const juce::AudioBuffer<float>& block)
{
    transferRecording.write (block.getArrayOfReadPointers(), block.getNumChannels(), block.getNumSamples());
}

void MainComponent::stopTransferRecording()
{
    // An empty File means there is nothing to load, and the flag stays unset. Otherwise the path
    // is set before the flag, because updateTransferState uses the path as soon as it sees the
    // flag.
    const auto file = transferRecording.stop();
    if (file != juce::File())
    {
        finishedTransferFile = file.getFullPathName();
        transferFinished = true;
    }
}

void MainComponent::setHostTransferRecording (bool on, bool updateButton)
{
    if (on)
    {
        // No real tempo or time signature equals -1, so the first recorded block counts as a
        // change and gives the take its first position entry.
        lastHostPosition = { -1.0, -1.0, -1.0, -1, -1, false };
        recordedHostPositionCount = 0;
        lastRecordedHostSample = 0;
        hostRecordingStopRequested = false;
        recordingEnvelope.clear();
        // The file takes the document's rate, which the host's format set.
        hostTransferRecording = startTransferRecording (sampleRate, 2, 0);
    }
    else
    {
        hostTransferRecording = false;
        hostRecordingStopRequested = false;
        // Nothing is being written when the start had failed, so the stop is skipped.
        if (transferRecording.isRecording())
            stopTransferRecording();
        trackPanel.recordingLevels.running = false;
    }

    // The button shows the real outcome: after a failed start it goes back to off. No notification
    // is sent, so setting it does not act like a click.
    if (updateButton)
        controlBar.hostTransferButton.setToggleState (hostTransferRecording.load(), juce::dontSendNotification);
}

void MainComponent::recordHostBlock (juce::AudioBuffer<float>& block, double seconds, double quarters, double tempo,
                                     int numerator, int denominator, juce::int64 rawPosition, double hostRate) noexcept
{
    if (transferSampleRate.load() != hostRate)
    {
        transferSampleRate = hostRate;
        transferChunkSize = hostRate > highTransferRate ? 512 : 256;
    }

    const int numSamples = block.getNumSamples();
    // The block ends at or before the host's zero, so nothing of it belongs to the take. With 512
    // samples, a position of -512 is dropped here, while -200 goes on with its last 312 samples.
    // Dropped blocks leave no position entry either.
    if (numSamples + rawPosition <= 0)
        return;

    const HostPositionSample sample { seconds, quarters, tempo, numerator, denominator, false };
    lastRecordedHostSample = rawPosition;

    // Seconds and quarters are not compared, since they move with every block. A take at a steady
    // 120 in 4/4 therefore gets a single entry, and each later change of tempo or signature adds
    // one.
    if (tempo != lastHostPosition.tempo || numerator != lastHostPosition.numerator
        || denominator != lastHostPosition.denominator)
    {
        const int count = recordedHostPositionCount.load (std::memory_order_relaxed);
        // A full array drops further changes; the audio itself is still written.
        if (count < (int) recordedHostPositions.size())
        {
            recordedHostPositions[(size_t) count] = sample;
            // The entry is written first and the count released after it. Together with the
            // acquire in updateTransferState this means that a reader who sees the new count also
            // sees the complete entry.
            recordedHostPositionCount.store (count + 1, std::memory_order_release);
        }
    }
    lastHostPosition = sample;

    // A pre-roll's samples before the host's zero are not part of the take.
    const int skipped = rawPosition < 0 ? (int) -rawPosition : 0;
    // This buffer refers to the block's own memory from the skipped sample on and copies nothing.
    // At position -200 with 512 samples it covers 312 samples from index 200. The early return
    // above keeps skipped below numSamples, so the length is at least 1 and the cast to int fits.
    juce::AudioBuffer<float> take (block.getArrayOfWritePointers(), block.getNumChannels(), skipped, numSamples - skipped);
    writeTransferFile (take);
}

void MainComponent::updateTransferState()
{
    // The exchange takes the request exactly once. Handling it first lets the stop and the loading
    // of the finished file happen in the same call.
    if (hostRecordingStopRequested.exchange (false))
        setHostTransferRecording (false, true);

    if (auto* recorder = transferRecording.getRecorder())
    {
        recorder->prepareEnvelope();

        // The canvas draws the levels published so far, and grows ahead of the take.
        const int published = recorder->getEnvelopeSize();
        recordingEnvelope.reserve ((size_t) published);
        // Goes on where the last call ended: with 40 values held and 43 published, it appends
        // numbers 40 to 42.
        for (int i = (int) recordingEnvelope.size(); i < published; ++i)
            recordingEnvelope.push_back (recorder->getEnvelopeValue (i));

        auto& levels = trackPanel.recordingLevels;
        // The panel holds a bare pointer into recordingEnvelope. The appends above may have moved
        // the vector's memory, so the pointer has to be set again on each pass, after them.
        levels.values = recordingEnvelope.data();
        levels.publishedCount = (int) recordingEnvelope.size();
        levels.sampleRate = recorder->getFormat().sampleRate;
        levels.running = true;

        const double recordedSeconds = (double) recorder->getSamplesWritten() / recorder->getFormat().sampleRate;
        // With a timeline of 60 seconds, a take that has passed 57 seconds extends it to 70. One
        // call adds one step of growth at most.
        if (recordedSeconds > (double) trackPanel.timelineLength - recordingGrowMargin)
        {
            trackPanel.timelineLength += (float) recordingGrowth;
            trackPanel.updateSize();
        }
        trackPanel.repaint();
        overviewPanel.renderOverview();
        overviewPanel.refresh();
    }

    if (transferFinished)
    {
        // Flag and path are taken before anything is loaded, so a further pass through this method
        // does not load the same take again.
        transferFinished = false;
        const auto path = finishedTransferFile;
        finishedTransferFile.clear();

        const int count = recordedHostPositionCount.load (std::memory_order_acquire);
        // A take without position entries leaves the registry's samples for this project as they
        // are.
        if (count > 0)
        {
            HostTempoRegistry::setSamples (getProjectIdentifier(),
                                           { recordedHostPositions.begin(), recordedHostPositions.begin() + count });
            if (pluginBase != nullptr)
                pluginBase->hostTempoRecordChanged();
        }
        recordedHostPositionCount = 0;
        // The panel's pointer goes before the envelope it points into is emptied.
        trackPanel.recordingLevels = {};
        recordingEnvelope.clear();
        overviewPanel.renderOverview();

        loadProjectFile (path, true);
        if (auto* manager = MainComponentManager::getInstance())
            manager->refreshAllTrackPanels();
        refreshTrackChooserPanel (getProjectIdentifier());
    }
}

//==============================================================================
std::vector<TransferFileRecord> MainComponent::getTransferFileRecords() const
{
    std::vector<TransferFileRecord> records;
    // Held over the whole loop, so the map and the paths copied from it cannot change halfway. The
    // records are copies and stay usable after the lock is gone.
    const juce::ScopedLock slots (slotLock);

    for (const auto& [id, slot] : renderSlots)
    {
        // Slots that are not added files, or have no path, own no transfer file to list.
        if (! slot->isAddedFile || slot->sourcePath.isEmpty())
            continue;

        TransferFileRecord record;
        // The key by which moveOrCopyTransferFiles finds the slot again in its document.
        record.placementId = id;
        record.path = slot->sourcePath;
        record.fileName = getStoredFileName (slot->sourcePath);
        record.sampleRate = slot->sampleRate;
        record.startSample = slot->startSample;
        record.endSample = slot->endSample;
        records.push_back (std::move (record));
    }

    return records;
}

// Places the slot's file in the project's transfer directory, then opens it there and hands the
// new reader to the slot. With keepFile the file is expected to be there already and is only
// looked for. Returns true only when the slot has been bound to the new file.
bool MainComponent::relocateSlotSource (RenderTrackSlot& slot, bool move, bool keepFile)
{
    const auto directory = getValidTransferDirectory();
    const auto oldPath = slot.sourcePath;
    const auto name = isForeignStoredPath (oldPath) ? juce::String() : bareFileName (oldPath);
    if (directory.isEmpty() || name.isEmpty())
    {
        // The host hears of every relocation, the failed ones too.
        notifyHostOfChange (-1, true, true);
        return false;
    }

    const juce::File oldFile (oldPath);
    const auto newFile = juce::File (directory).getChildFile (name);
    bool placed = false;

    // When source and target are the same file, the exclusive move or copy would meet the file
    // itself as an obstacle, so its existence is enough.
    if (keepFile || newFile == oldFile)
        placed = newFile.existsAsFile();
    else if (move)
        placed = moveFileExclusively (oldFile, newFile);   // never over another file
    else
        placed = copyFileExclusively (oldFile, newFile);

    bool bound = false;
    if (placed)
    {
        if (auto reader = openClipFile (newFile.getFullPathName()))
        {
            auto* opened = reader.get();
            // clipReaders takes ownership, while the slot's two readers share the raw pointer. The
            // file is opened before the locks are taken, so they are not held during that disk
            // access.
            clipReaders.push_back (std::move (reader));

            const juce::ScopedLock slots (slotLock);
            const juce::ScopedLock locked (slot.lock);
            slot.reader.setReader (opened, true);
            slot.secondReader.setReader (opened, false);
            slot.sourcePath = newFile.getFullPathName();
            bound = true;
        }
    }

    notifyHostOfChange (-1, true, true);
    return bound;
}

void MainComponent::moveOrCopyTransferFiles (TransferFilesPanel& panel, int answer, bool move)
{
    // While the document plays, or on an answer other than Yes, nothing is touched and the panel
    // shows no result.
    if (answer != transferAnswerYes || playing.load() != 0)
        return;

    // Several clips may play one file: it goes once, the later clips only follow it.
    std::map<juce::String, bool> handled;
    bool allDone = true;
    // The rows go when a document refreshes the list on the way: the work list is a copy.
    std::vector<std::pair<SafePointer<MainComponent>, TransferFileRecord>> rows;
    for (const auto& entry : panel.getRows())
        rows.emplace_back (entry.document, entry.record);

    for (const auto& [owner, record] : rows)
    {
        auto* document = owner.getComponent();
        // A document closed since the list was copied is passed over and does not count as a
        // failure.
        if (document == nullptr || ! MainComponentManager::contains (*document))
            continue;

        const auto earlier = handled.find (record.path);
        const auto slot = document->renderSlots.find (record.placementId);
        bool done = false;

        // The slot may have gone or taken another file since the row was made. Such a row is left
        // alone and counts as not done.
        if (slot != document->renderSlots.end() && slot->second->sourcePath == record.path)
        {
            if (earlier == handled.end())
                done = document->relocateSlotSource (*slot->second, move, false);
            else
                done = earlier->second && document->relocateSlotSource (*slot->second, move, true);
        }

        // The key is the path from the copied record, the one before the move, so later rows with
        // the same old path still find it.
        if (earlier == handled.end())
            handled.emplace (record.path, done);
        allDone = allDone && done;
    }

    panel.refreshList();
    panel.showResult (allDone, move);
}

//==============================================================================
std::vector<std::pair<int, juce::String>> MainComponent::getTrackFilePaths() const
{
    std::vector<std::pair<int, juce::String>> paths;
    const juce::ScopedLock slots (slotLock);
    for (const auto& [id, slot] : parkedSlots)
        if (slot->isAddedFile && slot->getSourceReader() == nullptr)
            paths.emplace_back (id, slot->sourcePath);
    return paths;
}

// Sorts the waiting clips into missing and found files, binds the found ones again, and asks the
// user about the rest. onMissingFilesAnswer calls it again, so the question returns until no file
// is missing or the clips are discarded.
void MainComponent::reportMissingTransferFiles()
{
    std::vector<ClipFile> found;
    juce::StringArray missing;
    for (const auto& [id, path] : getTrackFilePaths())
    {
        if (path.isEmpty() || isStoredPathMissing (path))
            missing.add (getStoredFileName (path));
        else
            found.push_back ({ id, path });
    }

    // The clips whose files are there again get their readers and their places back; what
    // no reader opens stays listed.
    const auto toBind = found.size();
    relinkClipFiles (found, {});
    // relinkClipFiles takes out of the list what it could bind, so a shorter list means that at
    // least one clip came back. With 3 before and 1 after, two are restored and one joins the
    // missing names.
    const bool restored = found.size() < toBind;
    for (const auto& entry : found)
        missing.add (getStoredFileName (entry.path));

    if (restored)
    {
        ensureFifoCapacity();
        trackPanel.refreshAfterModelChange (true, false, false);
        notifyHostOfChange (-1, true, true);
        repaint();
    }

    if (missing.isEmpty())
    {
        // With the flag cleared, showDeferredLoadMessages has no reason left to ask about files.
        pendingMissingTransferReport = false;
        return;
    }

    juce::String message = "Could not find following Kaloret transfer files:\n\n";
    for (const auto& name : missing)
        message << "    " << name << "\n";
    message << "\nPlease copy these files to:\n\n    " << getCurrentTransferDirectory() << "\n\nand click Retry. \n\n"
            << "You can also set a directory where these audio files are located.";

    // The answer comes through a callback, and the document may be gone by then; the safe pointer
    // is null in that case.
    const auto self = getSafePointer();
    showInfoWindow (missingFilesLayout, "Error", message, false, [self] (int result, InfoWindow& box) {
        if (auto* document = self.getComponent())
            document->onMissingFilesAnswer (result, box);
    });
    if (! floatingComponents.empty())
        missingFilesBox = floatingComponents.back().get();
}

void MainComponent::onMissingFilesAnswer (int answer, InfoWindow& box)
{
    // Cleared first, because the report at the end may open a new box and store it here.
    missingFilesBox = nullptr;

    if (answer == answerChoseFolder)
    {
        const juce::String chosen = box.getChosenPath();
        // The path must be absolute before a File is built from it. A choice that is no existing
        // folder changes nothing, and the report below asks again.
        if (juce::File::isAbsolutePath (chosen) && juce::File (chosen).isDirectory())
        {
            const juce::ScopedLock slots (slotLock);
            for (auto& [id, slot] : parkedSlots)
            {
                if (! slot->isAddedFile || slot->getSourceReader() != nullptr)
                    continue;
                const auto name = bareFileName (slot->sourcePath);
                const auto candidate = juce::File (chosen).getChildFile (name);
                // Only the path changes here; the report at the end opens the reader. For
                // /old/take.wav and the chosen folder /new, the path becomes /new/take.wav if that
                // file exists, and otherwise stays.
                if (name.isNotEmpty() && candidate.existsAsFile())
                    slot->sourcePath = candidate.getFullPathName();
            }
        }
    }
    else if (answer == answerDiscard)
    {
        // Only the clips that wait for their files go; parked slots of removed clips stay
        // for their undo steps.
        {
            // The inner braces release these three locks before the report below runs, which takes
            // slotLock itself and may open a window.
            const juce::ScopedLock rendering (renderLock);
            const juce::ScopedLock clips (clipLock);
            const juce::ScopedLock slots (slotLock);
            for (auto it = parkedSlots.begin(); it != parkedSlots.end();)
            {
                // The same condition by which getTrackFilePaths picks its clips, so after the
                // erasing the report finds nothing missing and opens no new box.
                if (it->second->isAddedFile && it->second->getSourceReader() == nullptr)
                    it = parkedSlots.erase (it);
                else
                    ++it;
            }
        }
        pendingMissingTransferReport = false;
    }

    reportMissingTransferFiles();
}

//==============================================================================
void MainComponent::showTransferFilesPanel()
{
    transferFilesPanel->open();
}

void MainComponent::refreshTransferFilesPanel()
{
    if (tabHost != nullptr)
        tabHost->updateProjectTitles();
    resized();
    // A closed panel is not refreshed.
    if (transferFilesPanel != nullptr && transferFilesPanel->isOpen())
        transferFilesPanel->refreshList();
}

} // namespace kaloret
