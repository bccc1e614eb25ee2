#include "view/MainComponent.h"

#include "panels/InfoWindow.h"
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

    const auto self = getSafePointer();
    auto* const presenter = infoWindows;
    ModalMessages modalMessages (*this);
    if (standalone)
        infoWindows = &modalMessages;

    const bool opened = openAudioFile (file);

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

bool MainComponent::closeProject()
{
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
