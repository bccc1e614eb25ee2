#include "view/MainComponent.h"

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
constexpr int answerNo = -1;
} // namespace

bool MainComponent::loadProjectFile (const juce::String& path, bool asTransferClip)
{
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

    playing = 0;
    processingActive = false;
    playStartTime = juce::Time::getHighResolutionTicks();

    // Project files come with the document's state; until then only audio files open.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! openAudioFile (file))
        return false;

    if (! asTransferClip)
    {
        audioFilePath = file.getFullPathName();
        audioReaderOpened = true;
    }

    return true;
}

bool MainComponent::closeProject()
{
    if (! changed)
        return false;

    if (standalone && tabHost != nullptr)
        tabHost->selectDocument (*this);

    const auto name = getProjectDisplayName();
    const auto title = name.isEmpty() ? juce::String ("Closing...") : "Closing \"" + name + "\"...";
    const juce::String message ("Do you want to save the changes?");

    int answer = answerCancel;
    if (modalPrompt != nullptr)
    {
        answer = modalPrompt (closePromptLayout, title, message);
    }
    else
    {
        const int native = juce::NativeMessageBox::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, title,
                                                                       message, this, nullptr);
        answer = native == 1 ? answerYes : native == 2 ? answerNo : answerCancel;
    }

    if (answer == answerCancel)
        return true;

    // The document is closed only once its changes are really saved.
    if (answer == answerYes)
        return ! saveProject();

    return false;
}

bool MainComponent::saveProject()
{
    infoWindows->showInfoWindow ("Error", "The project could not be saved.", 0);
    return false;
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

} // namespace kaloret
