// The document's audio export: its dialog, the chooser that asks where, and the progress
// panel that covers the document while the export thread writes.

#include "view/MainComponent.h"

#include "files/AudioExport.h"
#include "files/ExportTask.h"
#include "panels/ExportDialog.h"
#include "panels/ExportProgressOverlay.h"
#include "platform/PathChooser.h"

namespace kaloret
{

namespace
{
/** The background an export mixes in: none without a background track. */
ExportBackground exportBackgroundOf (const MainComponent& document)
{
    ExportBackground background;
    if (! document.hasBackgroundTrack())
        return background;

    background.file = document.getBackgroundFile();
    background.crossFade = (float) document.trackPanel.crossFaderSlider.getValue();
    background.pan = (float) document.sideBar.backgroundPanSlider.getValue();
    return background;
}
} // namespace

//==============================================================================
void MainComponent::attachAudioExport()
{
    exportTask = std::make_unique<ExportTask> (*this);
    exportProgress = std::make_unique<ExportProgressOverlay> (*this, [this]
    {
        return exportTask != nullptr ? exportTask->getProgress() : 0.0f;
    });
    exportDialog = std::make_unique<ExportDialog> (*this, settings);
    menuCommandHooks.showExportDialog = [this] { showExportDialog(); };
}

void MainComponent::detachAudioExport()
{
    menuCommandHooks.showExportDialog = nullptr;

    if (exportProgress != nullptr && exportProgress->isShowing())
    {
        exportProgress->hide();
        overlayOpen = false;
    }

    // Stops a running export and waits for its thread; its file never replaces the target.
    exportTask.reset();

    if (exportDialog != nullptr && exportDialog->isOpen())
        exportDialog->close();
}

void MainComponent::showExportDialog()
{
    if (exportDialog == nullptr || exportTask == nullptr || exportTask->isExporting())
        return;

    exportDialog->open();
}

bool MainComponent::exportAudio (const juce::String& formatName, double rate, int bitsPerSample, int channels,
                                 bool includeBackground, bool cycleAreaOnly)
{
    if (exportTask == nullptr || exportTask->isExporting() || editModel.findNoteModel (0) == nullptr
        || getFirstClipPlacement() == nullptr)
        return false;

    setHostPlaying (false);
    playStartTime = juce::Time::getHighResolutionTicks();

    const auto mainAudio = audioFilePath.isNotEmpty() ? juce::File (audioFilePath) : juce::File();
    const auto lastFolder = midiExportPath.isNotEmpty() ? juce::File (midiExportPath) : juce::File();
    const auto startFile = getAudioExportStartFile (formatName, lastFolder, mainAudio);

    auto& chooser = infoWindowPathChooser != nullptr ? *infoWindowPathChooser : getSystemPathChooser();
    const auto self = getSafePointer();
    const auto path = chooser.chooseFileToSave ("Export...", "*" + getAudioExportExtension (formatName), startFile);

    // A cancelled chooser exports nothing; the document may have gone while it showed.
    if (self == nullptr || path.isEmpty())
        return false;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    AudioExportOptions options;
    options.formatName = formatName;
    options.sampleRate = rate;
    options.bitsPerSample = bitsPerSample;
    options.channels = channels;
    options.includeBackground = includeBackground && hasBackgroundTrack();
    options.cycleAreaOnly = cycleAreaOnly;
    options.background = exportBackgroundOf (*this);

    // Runs on the message thread once the file is in place or the export failed; the task
    // has shown a failure itself.
    auto finished = [self] (const juce::Result&)
    {
        if (auto* document = self.getComponent())
        {
            document->exportProgress->hide();
            document->overlayOpen = false;
            document->triggerAsyncRefresh();
            document->repaint();
        }
    };

    if (! kaloret::exportAudio (*this, *exportTask, file, options, std::move (finished)))
        return false;

    midiExportPath = file.getParentDirectory().getFullPathName();

    overlayOpen = true;
    triggerAsyncRefresh();
    exportProgress->show();
    return true;
}

} // namespace kaloret
