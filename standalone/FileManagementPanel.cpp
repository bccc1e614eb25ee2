/*
 * Keeps documents and tabs in two parallel vectors, where a document and its tab share an index,
 * and opens, selects and closes through them. Selection runs through the tab's toggle state:
 * switching a tab on synchronously calls buttonClicked, which shows its document, hides the others
 * and points the menu bar, command manager and tooltips at it. Removal goes through
 * removeDocumentAt, which undoes those links and takes the document out of the audio mix before
 * deleting it. Neither adding nor removing lays anything out, so outside the destructor callers
 * follow up with resized.
 */
#include "standalone/FileManagementPanel.h"

#include "files/MidiImport.h"

#include "look/BrightnessManager.h"
#include "standalone/StandaloneProcessor.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace
{
const char* const recentFilesKey = "RecentFiles";

// Lower case with the dot, the form hasOpenableExtension compares against. The chooser's filter
// string in the constructor repeats these nine, so a new format has to go into both.
const char* const openingExtensions[] = { ".aif", ".aiff", ".caf", ".m4a", ".wav", ".flac", ".ogg", ".mp3", ".vpf" };

void drawDropIndicator (juce::Graphics& g, juce::Point<int> centre)
{
    // A page with a folded corner, 50 x 50, centred on the pointer.
    const auto area = juce::Rectangle<float> (36.0f, 46.0f).withCentre (centre.toFloat());
    const float fold = 12.0f;
    juce::Path page;
    // The outline skips the top right corner. For a centre of (100, 100) the area spans x 82 to
    // 118 and y 77 to 123, so the cut runs from (106, 77) to (118, 89).
    page.startNewSubPath (area.getX(), area.getY());
    page.lineTo (area.getRight() - fold, area.getY());
    page.lineTo (area.getRight(), area.getY() + fold);
    page.lineTo (area.getRight(), area.getBottom());
    page.lineTo (area.getX(), area.getBottom());
    page.closeSubPath();

    g.setColour (juce::Colour (0xc0f0f0f0));
    g.fillPath (page);
    g.setColour (juce::Colour (0xff5a5a5a));
    g.strokePath (page, juce::PathStrokeType (1.5f));
    g.drawLine (area.getRight() - fold, area.getY(), area.getRight() - fold, area.getY() + fold, 1.5f);
    g.drawLine (area.getRight() - fold, area.getY() + fold, area.getRight(), area.getY() + fold, 1.5f);
}
} // namespace

FileManagementPanel::FileManagementPanel (StandaloneProcessor& processorToUse,
                                          juce::ApplicationCommandManager* commandManagerToUse,
                                          juce::MenuBarComponent* menuBarToUse, juce::PropertiesFile* settingsToUse)
    : processor (processorToUse),
      commandManager (commandManagerToUse),
      menuBar (menuBarToUse),
      settings (settingsToUse)
{
    recentFiles.setMaxNumberOfItems (maxRecentFiles);
    if (settings != nullptr && settings->containsKey (recentFilesKey))
    {
        recentFiles.restoreFromString (settings->getValue (recentFilesKey));
        // Restoring can bring in a longer list than the limit, so setting the limit again trims it
        // to 25.
        recentFiles.setMaxNumberOfItems (maxRecentFiles);
    }

    onQuitRequested = []
    {
        if (auto* application = juce::JUCEApplication::getInstance())
            application->systemRequestedQuit();
    };

    chooseFileToOpen = []
    {
        juce::FileChooser chooser ("Open File...", {}, "*.aif;*.aiff;*.caf;*.m4a;*.flac;*.wav;*.ogg;*.mp3;*.vpf");
        return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
    };

    // This calls resized while there are no documents yet, so that method has to cope with an
    // empty list.
    setSize (1000, 600);
    setWantsKeyboardFocus (false);
    tabStrip.setScrollBarsShown (false, false, false, true);
    // The false keeps ownership here: tabContainer is a member, and the viewport must not delete
    // it.
    tabStrip.setViewedComponent (&tabContainer, false);
    tabStrip.setViewPositionProportionately (0.0, 0.5);
    addChildComponent (tabStrip);

    addMainComponentTab();
    resized();
}

FileManagementPanel::~FileManagementPanel()
{
    while (! documents.empty())
        removeDocumentAt ((int) documents.size() - 1);
}

//==============================================================================
MainComponent& FileManagementPanel::addMainComponentTab()
{
    MainComponent::Setup setup;
    setup.standalone = true;
    setup.sampleRate = processor.getOutputSampleRate();
    setup.commandManager = commandManager;
    setup.settings = settings;
    setup.audioHost = &processor;
    auto document = std::make_unique<MainComponent> (setup);
    document->tabHost = this;
    if (onDocumentCreated != nullptr)
        onDocumentCreated (*document);

    // The tab and its close button both get the document's pointer, because buttonClicked finds
    // the document from whichever of the two was pressed.
    auto tab = std::make_unique<FileTabButton>();
    tab->setDocument (document.get());
    tab->getCloseButton().setDocument (document.get());
    tab->setComponentID ("alwaysToolTip");

    processor.addProject (*document);

    tab->addListener (this);
    tab->getCloseButton().addListener (this);
    tab->setRadioGroupId (tabRadioGroup);
    tab->setClickingTogglesState (true);

    // Taken before the move below empties the pointer; the document itself stays where it is in
    // memory, so the reference remains good.
    auto& added = *document;
    addAndMakeVisible (*document);
    tabContainer.addAndMakeVisible (*tab);
    documents.push_back (std::move (document));
    tabs.push_back (std::move (tab));

    // The synchronous notification runs buttonClicked before this line returns. It searches the
    // documents vector and relies on the listener, so both have to be in place by now.
    tabs.back()->setToggleState (true, juce::sendNotificationSync);
    added.startUpdateNotices();
    return added;
}

bool FileManagementPanel::hasOpenableExtension (const juce::String& path, bool dragging)
{
    // The extension comes back with its dot and is lowered, so "Song.WAV" gives ".wav" and
    // matches. A path without an extension is refused.
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    if (extension.isEmpty())
        return false;

    for (const auto* known : openingExtensions)
        if (extension == known)
            return true;

    // MIDI files pass only for drags: they can be dropped as a reference but not opened as a
    // document, which is why openFile asks with false.
    return dragging && isMidiFilePath (path);
}

void FileManagementPanel::openFile (const juce::String& path)
{
    if (hasOpenableExtension (path, false))
        openProject (path);
}

// Does not check the extension; openFile does that before calling here, while the file dialog
// comes straight in.
void FileManagementPanel::openProject (const juce::String& path)
{
    // A lone document that holds nothing is reused rather than left beside the new one. If loading
    // into it fails it stays open, since the panel needs a document to show, and the path is not
    // added to the recent files.
    if (documents.size() == 1 && documents.front()->holdsNothing())
    {
        if (! documents.front()->loadProjectFile (path, false))
        {
            updateProjectTitles();
            return;
        }
    }
    else
    {
        updateProjectTitles();
        auto& document = addMainComponentTab();
        resized();

        // A failed load closes the tab made for it here, once (unless the user already
        // closed it while its message showed).
        const auto opened = document.getSafePointer();
        if (! document.loadProjectFile (path, false))
        {
            if (opened != nullptr)
                closeProject (*opened, false);
            updateProjectTitles();
            return;
        }
    }

    // Stored as a full path, because a relative one would mean something else under another
    // working directory. With "/music" current, "take.wav" becomes "/music/take.wav"; an absolute
    // path passes through unchanged.
    addRecentFile (juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName());
    if (menuBar != nullptr && menuBar->getModel() != nullptr)
        menuBar->getModel()->menuItemsChanged();
    updateProjectTitles();
}

void FileManagementPanel::openFileDialog()
{
    if (chooseFileToOpen == nullptr)
        return;

    const auto chosen = chooseFileToOpen();
    // An empty file is the chooser's answer when the user cancels.
    if (chosen != juce::File())
        openProject (chosen.getFullPathName());
}

void FileManagementPanel::addRecentFile (const juce::String& path)
{
    // A path already in the list moves to the front instead of appearing twice, and a 26th entry
    // pushes out the oldest.
    recentFiles.addFile (juce::File (path));
    recentFiles.setMaxNumberOfItems (maxRecentFiles);

    if (settings != nullptr)
        settings->setValue (recentFilesKey, recentFiles.toString());
}

void FileManagementPanel::updateProjectTitles()
{
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        tabs[i]->setTabTitle (documents[i]->getProjectDisplayName());
        tabs[i]->setTooltip (documents[i]->getProjectDisplayPath());
        tabs[i]->repaint();
    }
}

void FileManagementPanel::selectDocument (MainComponent& document)
{
    const int index = indexOf (document);
    // A tab that is already on is left alone, so its document is not needlessly activated again. A
    // document that isn't in the panel gives index -1 and is ignored.
    if (index >= 0 && ! tabs[(size_t) index]->getToggleState())
        tabs[(size_t) index]->setToggleState (true, juce::sendNotificationSync);
}

//==============================================================================
int FileManagementPanel::indexOf (const MainComponent& document) const
{
    for (size_t i = 0; i < documents.size(); ++i)
        if (documents[i].get() == &document)
            return (int) i;
    return -1;
}

// Returns true when the document stays open because its own closeProject reported a cancel, and
// false once it is gone or if it was never in the panel. The document reference is dead after a
// removal.
bool FileManagementPanel::closeProject (MainComponent& document, bool quitWhenLast)
{
    const int index = indexOf (document);
    if (index < 0)
        return false;

    if (document.closeProject())
        return true;

    // Read before the removal, which deletes the tab.
    const bool wasSelected = tabs[(size_t) index]->getToggleState();
    removeDocumentAt (indexOf (document));

    // The last tab takes over the selection. Closing a tab that was not selected leaves the
    // current one as it is.
    if (wasSelected && ! tabs.empty())
        tabs.back()->setToggleState (true, juce::sendNotificationSync);

    if (quitWhenLast && documents.empty() && onQuitRequested != nullptr)
        onQuitRequested();

    resized();
    return false;
}

void FileManagementPanel::removeDocumentAt (int index)
{
    if (index < 0 || index >= (int) documents.size())
        return;

    // The tab goes first, since it and its close button were handed a pointer to the document.
    // Until the document is erased too, the vectors are one entry out of step, so nothing in
    // between may pair them by index.
    auto tab = std::move (tabs[(size_t) index]);
    tabs.erase (tabs.begin() + index);
    const bool wasSelected = tab->getToggleState();
    tabContainer.removeChildComponent (tab.get());
    tab.reset();

    auto document = std::move (documents[(size_t) index]);
    documents.erase (documents.begin() + index);

    // The menu bar, command manager and tooltips still refer to this document, so they have to let
    // go before it is deleted. The caller decides which tab is selected next.
    if (wasSelected || selectedDocument == document.get())
    {
        selectedDocument = nullptr;
        tooltipWindow.setDocument (nullptr);
        if (menuBar != nullptr)
        {
            menuBar->setModel (nullptr);
            menuBar->repaint();
        }
        if (commandManager != nullptr)
            commandManager->setFirstCommandTarget (nullptr);
    }

    // Out of the mix before it goes: the audio thread must never reach a deleted document.
    processor.removeProject (*document);
    removeChildComponent (document.get());
    document.reset();
}

bool FileManagementPanel::closeAllDocuments()
{
    // Index 0 is always the next one, as each removal shifts the rest down. With three open and
    // the second prompt cancelled, the first is gone and two remain.
    while (! documents.empty())
    {
        auto& first = *documents.front();
        if (first.closeProject())
        {
            // Earlier documents may already be gone, so the strip is laid out again for those
            // left.
            resized();
            return false;
        }

        const bool wasSelected = tabs.front()->getToggleState();
        removeDocumentAt (0);
        if (wasSelected && ! tabs.empty())
            tabs.back()->setToggleState (true, juce::sendNotificationSync);
    }

    resized();
    return true;
}

//==============================================================================
void FileManagementPanel::buttonClicked (juce::Button* button)
{
    if (button->getRadioGroupId() == tabRadioGroup)
    {
        // Switching one tab on switches the others in its radio group off, and those send clicks
        // too. Only the tab that ends up on may change the view.
        if (! button->getToggleState())
            return;

        auto* tab = static_cast<FileTabButton*> (button);
        for (auto& document : documents)
        {
            if (document.get() == tab->getDocument())
            {
                document->setVisible (true);
                // Keyboard focus can only be taken by a component that is on screen, which is not
                // yet so while the window is being built.
                if (document->isShowing())
                    document->grabKeyboardFocus();
                if (commandManager != nullptr)
                    commandManager->setFirstCommandTarget (dynamic_cast<juce::ApplicationCommandTarget*> (
                        static_cast<juce::Component*> (document.get())));
                if (menuBar != nullptr)
                    menuBar->setModel (document.get());
                selectedDocument = document.get();
                tooltipWindow.setDocument (document.get());
            }
            else
            {
                document->setVisible (false);
            }
        }
        return;
    }

    if (auto* close = dynamic_cast<FileCloseButton*> (button))
        if (auto* document = dynamic_cast<MainComponent*> (close->getDocument()))
            closeProject (*document, true);
}

void FileManagementPanel::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (BrightnessManager::adjust (juce::Colour (0xff2d2d2d)), 0.0f,
                                                       BrightnessManager::adjust (juce::Colour (0xff232323)),
                                                       (float) getHeight()));
    g.fillAll();
}

void FileManagementPanel::paintOverChildren (juce::Graphics& g)
{
    // An x of -1 means no drag is over the panel; dragAccepted holds the last answer of
    // isInterestedInFileDrag.
    if (dropPosition.x != -1 && dragAccepted)
        drawDropIndicator (g, dropPosition);
}

void FileManagementPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int n = (int) documents.size();

    if (n == 1)
    {
        tabStrip.setVisible (false);
        documents.front()->setBounds (0, 0, w, h);
    }
    else
    {
        // Also reached with no documents, when the strip is hidden and the loops do nothing. For
        // three documents in a 1000 x 600 panel, the tabs start at x 0, 140 and 280, and each
        // document gets 1000 x 576 below the 24 pixel strip.
        tabStrip.setVisible (n > 1);
        tabStrip.setBounds (0, 0, w, tabHeight);
        tabContainer.setSize (tabWidth * n, tabHeight);
        for (int i = 0; i < n; ++i)
            tabs[(size_t) i]->setBounds (tabWidth * i, 0, tabWidth, tabHeight);
        for (auto& document : documents)
            document->setBounds (0, tabHeight, w, h - tabHeight);
    }

    // Comes after the new bounds are set, because the zoom has to fit the new height.
    for (auto& document : documents)
        if (document->trackPanel.verticalAutoZoomButton.getToggleState())
            document->trackPanel.autoZoomVertically();
}

//==============================================================================
bool FileManagementPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One acceptable file is enough to let the whole drag in; filesDropped then passes over those
    // it can't use.
    dragAccepted = false;
    for (const auto& file : files)
        if (hasOpenableExtension (file, true))
            dragAccepted = true;
    return dragAccepted;
}

void FileManagementPanel::fileDragEnter (const juce::StringArray&, int x, int y)
{
    dropPosition = { x, y };
    repaint();
}

void FileManagementPanel::fileDragMove (const juce::StringArray&, int x, int y)
{
    dropPosition = { x, y };
    repaint();
}

void FileManagementPanel::fileDragExit (const juce::StringArray&)
{
    dropPosition = { -1, -1 };
    repaint();
}

void FileManagementPanel::filesDropped (const juce::StringArray& files, int, int)
{
    dropPosition.x = -1;
    repaint();

    // MIDI files fall through here, as openFile refuses them. Opening comes first, so a MIDI file
    // dropped along with a project goes to the document that project opened in.
    for (const auto& file : files)
        openFile (file);

    // The first MIDI file becomes the reference of the document in view, by the same rule
    // that let its drag in.
    for (const auto& file : files)
    {
        if (! isMidiFilePath (file))
            continue;

        for (const auto& document : documents)
        {
            if (document->isVisible())
            {
                document->sideBar.loadMidiReference (juce::File (file));
                return;
            }
        }
    }
}

} // namespace kaloret
