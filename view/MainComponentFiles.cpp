#include "view/MainComponent.h"

#include "files/ExportTask.h"
#include "files/FileReplacement.h"
#include "files/MidiExport.h"
#include "files/SerializationInputStream.h"
#include "files/SerializationOutputStream.h"
#include "panels/AboutPanel.h"
#include "panels/InfoWindow.h"
#include "platform/PathChooser.h"
#include "view/DocumentTabHost.h"

// Opening a file into the document, its close prompt and its name.

namespace kaloret
{

namespace
{
// The close prompt's answers (message box layout 4: Cancel, Yes, No).
constexpr int closePromptLayout = 4;
constexpr int answerYes = 1;
constexpr int answerCancel = 0;

// The buffer a project file is written through.
constexpr int projectWriteBufferSize = 16384;

const char* const damagedProjectMessage = "Kaloret could not load the project because the data is damaged.";

/** True for a project file: the text after the last "." of the file name is "vpf", in
    lower case. */
bool isProjectFilePath (const juce::String& path)
{
    const auto name = juce::File::createFileWithoutCheckingPath (path).getFileName();
    const auto dot = name.lastIndexOfChar ('.');
    return dot >= 0 && name.substring (dot) == ".vpf";
}
} // namespace

namespace
{
/** Shows the core's messages modally, so that the user reads them before a tab opened for
    the file goes again. */
class ModalMessages : public InfoWindowPresenter
{
public:
    explicit ModalMessages (MainComponent& documentToAsk) : document (documentToAsk.getSafePointer()) {}

    void showInfoWindow (const juce::String& title, const juce::String& message, int layout) override
    {
        if (document != nullptr)
            document->askModally (layout, title, message);
    }

private:
    juce::Component::SafePointer<MainComponent> document;
};
} // namespace

bool MainComponent::loadProjectFile (const juce::String& path, bool asTransferClip)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (isProjectFilePath (path))
        return loadProjectState (file);

    if (standalone)
    {
        loadingProject = true;

        // The preview reads a slot without the document's locks: it stops first.
        resetPreviewState (false, true);
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);
        destroyClipEngines();
    }

    else if (! asTransferClip)
    {
        // A new main take in a plug-in starts its clips again from what was analysed.
        reloadClips();
        trackPanel.refreshAfterModelChange (true, false, false);
        trackPanel.refreshEditState();
        trackPanel.rebuildNoteBoxes();
    }

    playing = 0;
    processingActive = false;
    playStartTime = juce::Time::getHighResolutionTicks();

    const auto self = getSafePointer();
    auto* const presenter = infoWindows;
    ModalMessages modalMessages (*this);
    if (standalone)
        infoWindows = &modalMessages;

    const bool opened = openAudioFile (file, asTransferClip);

    // The document may have been closed while its message showed.
    if (self == nullptr)
        return false;

    infoWindows = presenter;
    if (! opened)
        return false;

    if (! asTransferClip)
    {
        audioFilePath = file.getFullPathName();
        audioReaderOpened = true;
    }

    return true;
}

bool MainComponent::loadProjectState (const juce::File& file)
{
    playing = 0;
    processingActive = false;
    playStartTime = juce::Time::getHighResolutionTicks();

    juce::FileInputStream source (file);
    if (source.failedToOpen())
    {
        infoWindows->showInfoWindow ("Error", "Could not open the project file \"" + file.getFileName() + "\".", 0);
        return false;
    }

    SerializationInputStream container (source);
    if (container.isDamaged())
    {
        if (standalone)
            askModally (1, "Damaged Data...", damagedProjectMessage);
        else
            loadProjectDamagedMessage();
        return false;
    }

    // The document's content changes only once the whole state has been read. The
    // standalone program shows its messages blocking, before a tab opened for the file goes.
    const auto self = getSafePointer();
    auto* const presenter = infoWindows;
    ModalMessages modalMessages (*this);
    if (standalone)
    {
        loadingProject = true;
        infoWindows = &modalMessages;
    }

    const bool applied = readState (container, {});
    if (self == nullptr)
        return false;

    infoWindows = presenter;

    if (applied)
    {
        projectFilePath = file.getFullPathName();
        // A project opened by the user reports its missing recordings at once; a host's
        // restore leaves them for the periodic update once the editor shows.
        if (pendingMissingTransferReport && missingFilesBox == nullptr)
            reportMissingTransferFiles();
    }

    return applied;
}

bool MainComponent::closeProject()
{
    // Nothing may render the document while its changes are saved or it goes.
    if (exportTask != nullptr)
        exportTask->stop();

    if (! changed)
        return false;

    if (standalone && tabHost != nullptr)
        tabHost->selectDocument (*this);

    const auto name = getProjectDisplayName();
    const auto title = name.isEmpty() ? juce::String ("Closing...") : "Closing \"" + name + "\"...";
    const juce::String message ("Do you want to save the changes?");

    // The document may be closed inside the box's loop: then there is nothing left to close.
    const auto self = getSafePointer();
    const int answer = askModally (closePromptLayout, title, message);
    if (self == nullptr)
        return true;

    if (answer == answerCancel)
        return true;

    // The document is closed only once its changes are really saved.
    if (answer == answerYes)
        return ! saveProject();

    return false;
}

int MainComponent::askModally (int layout, const juce::String& title, const juce::String& message)
{
    if (modalPrompt != nullptr)
        return modalPrompt (layout, title, message);

    return showInfoWindow (layout, title, message, true).result;
}

bool MainComponent::saveProject()
{
    return projectFilePath.isEmpty() ? saveProjectAs() : saveProjectToFile (projectFilePath);
}

juce::File MainComponent::getProposedProjectFile() const
{
    if (projectFilePath.isNotEmpty())
        return juce::File (projectFilePath);

    return audioFilePath.isNotEmpty() ? juce::File (audioFilePath).withFileExtension (".vpf") : juce::File();
}

bool MainComponent::saveProjectAs()
{
    auto& chooser = projectPathChooser != nullptr ? *projectPathChooser : getSystemPathChooser();
    const auto self = getSafePointer();
    const auto chosen = chooser.chooseFileToSave ("Save...", "*.vpf", getProposedProjectFile());

    // A cancelled chooser saves nothing; the document may have gone while it showed.
    if (self == nullptr || chosen.isEmpty())
        return false;

    return saveProjectToFile (chosen);
}

bool MainComponent::saveProjectToFile (const juce::String& path)
{
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    juce::String failure;

    if (target.isDirectory())
    {
        failure = "A folder of that name is in the way.";
    }
    else
    {
        FileReplacement replacement (target);
        {
            auto stream = replacement.openStream (projectWriteBufferSize);
            if (stream != nullptr)
            {
                SerializationOutputStream container (*stream);
                if (! writeState (container))
                    replacement.fail ("The project could not be written.");
                container.flush();
            }
        }

        const auto replaced = replacement.replaceTarget();
        if (replaced.failed())
            failure = replaced.getErrorMessage();
    }

    if (failure.isNotEmpty())
    {
        infoWindows->showInfoWindow ("Error", FileReplacement::describeFailure (target, failure), 0);
        return false;
    }

    // Saved only now that the new file is in place.
    changed = false;
    projectFilePath = target.getFullPathName();

    if (standalone && tabHost != nullptr)
    {
        tabHost->addRecentFile (projectFilePath);
        tabHost->updateProjectTitles();
    }

    triggerAsyncRefresh();
    return true;
}

void MainComponent::loadProjectDamagedMessage()
{
    pendingDamagedMessage = false;
    infoWindows->showInfoWindow ("Damaged Data...", damagedProjectMessage, 1);
}

void MainComponent::showNewerVersionMessage()
{
    pendingNewerVersionMessage = false;
    infoWindows->showInfoWindow ("Version too old...",
                                 juce::String ("Kaloret could not load the project ")
                                     + "because it was saved with a newer version of Kaloret, "
                                     + "please download the latest version of Kaloret from " + AboutPanel::getWebAddress() + ".",
                                 2);
}

juce::String MainComponent::getProjectDisplayPath() const
{
    for (const auto* path : { &projectFilePath, &replacedFilePath, &audioFilePath })
        if (path->isNotEmpty())
            return *path;

    return {};
}

juce::String MainComponent::getProjectDisplayName() const
{
    const auto path = getProjectDisplayPath();
    return path.isEmpty() ? juce::String() : juce::File (path).getFileName();
}

bool MainComponent::holdsNothing() const
{
    return audioFilePath.isEmpty() && projectFilePath.isEmpty();
}

//==============================================================================
void MainComponent::exportMidi()
{
    auto& chooser = infoWindowPathChooser != nullptr ? *infoWindowPathChooser : getSystemPathChooser();
    const auto mainAudio = audioFilePath.isNotEmpty() ? juce::File (audioFilePath) : juce::File();
    const auto lastFolder = midiExportPath.isNotEmpty() ? juce::File (midiExportPath) : juce::File();

    const auto path = chooser.chooseFileToSave ("Midi Export...", "*.mid", getMidiExportStartFile (lastFolder, mainAudio));
    if (path.isEmpty())
        return;

    const juce::File file (path);
    if (kaloret::exportMidi (*this, file, trackPanel.beatsPerBar, trackPanel.beatUnit))
        midiExportPath = file.getParentDirectory().getFullPathName();
}

} // namespace kaloret
