// "Replace Audio File": the edited voice written over the document's source file through
// the export task, under the export's progress panel.

#include "view/MainComponent.h"

#include "files/AudioFileReplacement.h"
#include "files/ExportTask.h"
#include "panels/ExportProgressOverlay.h"
#include "view/DocumentTabHost.h"

namespace kaloret
{

void MainComponent::replaceAudioFile()
{
    if (audioFilePath.isEmpty() || exportTask == nullptr || exportTask->isExporting())
        return;

    playStartTime = juce::Time::getHighResolutionTicks();

    const bool again = replacedFilePath.isNotEmpty();
    const juce::File source (again ? replacedFilePath : audioFilePath);

    // Runs on the message thread once the files were swapped or the replacement failed
    // (which has been shown).
    const auto self = getSafePointer();
    auto finished = [self, source] (const juce::Result&, const juce::File& keptCopy)
    {
        auto* document = self.getComponent();
        if (document == nullptr)
            return;

        if (keptCopy != juce::File())
        {
            // The document reads the original from its new name and is still named after
            // the file it replaced; a saved project must learn the new name.
            document->replacedFilePath = source.getFullPathName();
            document->audioFilePath = keptCopy.getFullPathName();
            document->changed = true;
            if (document->tabHost != nullptr)
                document->tabHost->updateProjectTitles();
        }

        document->exportProgress->hide();
        document->overlayOpen = false;
        document->triggerAsyncRefresh();
        document->repaint();
    };

    if (! kaloret::replaceAudioFile (*this, *exportTask, source, again, std::move (finished)))
        return;

    overlayOpen = true;
    triggerAsyncRefresh();
    exportProgress->show();
}

} // namespace kaloret
