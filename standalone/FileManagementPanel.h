#pragma once

#include "look/WindowLookAndFeel.h"
#include "look/buttons/FileTabButton.h"
#include "panels/ToolTip.h"
#include "view/DocumentTabHost.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <vector>

namespace kaloret
{

class MainComponent;
class StandaloneProcessor;

//==============================================================================
/** The standalone program's documents, one per tab: creates and deletes them, shows one at
    a time with a strip of 140-pixel tabs above it once more than one is open, opens files
    (command line, "Open File...", recent files, drag and drop), keeps "RecentFiles", and
    closes documents with their save prompts.

    At least one document exists from construction until the program quits. Every document
    joins the audio mix when it is made and leaves it before it is deleted.
*/
class FileManagementPanel : public juce::Component,
                            public juce::Button::Listener,
                            public juce::FileDragAndDropTarget,
                            public DocumentTabHost
{
public:
    /** Restores the recent files and creates the first, empty document. */
    FileManagementPanel (StandaloneProcessor& processor, juce::ApplicationCommandManager* commandManager,
                         juce::MenuBarComponent* menuBar, juce::PropertiesFile* settings);

    /** Deletes the documents still open, each after it has left the mix. */
    ~FileManagementPanel() override;

    //==============================================================================
    /** Makes a new document in a new tab, selected; returns it. */
    MainComponent& addMainComponentTab();

    /** Opens the path when its extension is one the program opens; ignores it otherwise. */
    void openFile (const juce::String& path);

    /** Opens the path: into the single document while it holds nothing, else into a new
        tab, which goes again when the load fails. */
    void openProject (const juce::String& path) override;

    /** The "Open File..." chooser; a chosen file is opened. */
    void openFileDialog() override;

    /** Closes every document from the first on; false as soon as one prompt is cancelled,
        leaving that one and the later ones open. Never quits by itself. */
    bool closeAllDocuments();

    //==============================================================================
    bool closeProject (MainComponent& document, bool quitWhenLast) override;
    void addRecentFile (const juce::String& path) override;
    void updateProjectTitles() override;
    void selectDocument (MainComponent& document) override;
    juce::StringArray getRecentFilePaths() const override      { return recentFiles.getAllFilenames(); }
    void requestQuit() override                                { if (onQuitRequested != nullptr) onQuitRequested(); }

    //==============================================================================
    /** The open documents and their tabs, in opening order. */
    int getNumDocuments() const noexcept                    { return (int) documents.size(); }
    MainComponent& getDocument (int index) const            { return *documents[(size_t) index]; }
    FileTabButton& getTab (int index) const                 { return *tabs[(size_t) index]; }
    /** The document whose tab was selected last, or null. */
    MainComponent* getSelectedDocument() const noexcept     { return selectedDocument; }
    /** The tab strip, shown with more than one document. */
    juce::Viewport& getTabStrip() noexcept                  { return tabStrip; }
    const juce::RecentlyOpenedFilesList& getRecentFiles() const noexcept { return recentFiles; }
    ToolTip& getTooltipWindow() noexcept                    { return tooltipWindow; }

    /** True when a path's extension (case ignored) is one that opens, or with dragging one
        that may be dropped (MIDI files too). */
    static bool hasOpenableExtension (const juce::String& path, bool dragging);

    /** What quitting asks for; by default the application's quit request. */
    std::function<void()> onQuitRequested;

    /** What "Open File..." asks; by default the framework's chooser. An empty file opens
        nothing. */
    std::function<juce::File()> chooseFileToOpen;

    /** Gives each new document whatever the program wires into it (its message box and
        progress display). */
    std::function<void (MainComponent&)> onDocumentCreated;

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr int tabWidth = 140;
    static constexpr int tabHeight = 24;
    static constexpr int tabRadioGroup = 5001;
    static constexpr int maxRecentFiles = 25;

private:
    int indexOf (const MainComponent& document) const;
    void removeDocumentAt (int index);

    StandaloneProcessor& processor;
    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::MenuBarComponent* menuBar = nullptr;
    juce::PropertiesFile* settings = nullptr;
    WindowLookAndFeel lookAndFeel;
    juce::RecentlyOpenedFilesList recentFiles;
    juce::Viewport tabStrip;
    juce::Component tabContainer;
    std::vector<std::unique_ptr<FileTabButton>> tabs;
    std::vector<std::unique_ptr<MainComponent>> documents;
    MainComponent* selectedDocument = nullptr;
    /** The tips of everything in the panel, after the selected document's option. */
    ToolTip tooltipWindow { this, nullptr };
    juce::Point<int> dropPosition { -1, -1 };
    bool dragAccepted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileManagementPanel)
};

} // namespace kaloret
