#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

class MainComponent;

/** What a document of the standalone program asks of the tab panel that holds it; a
    plug-in's document has none. */
class DocumentTabHost
{
public:
    virtual ~DocumentTabHost() = default;

    /** Closes the document's tab after its close prompt; true when the user cancelled.
        With quitWhenLast the program ends when no document remains. */
    virtual bool closeProject (MainComponent& document, bool quitWhenLast) = 0;

    /** Puts a path at the front of the recent files and stores them. */
    virtual void addRecentFile (const juce::String& path) = 0;

    /** Gives every tab its document's display name and full path again. */
    virtual void updateProjectTitles() = 0;

    /** Selects the document's tab, showing the document. */
    virtual void selectDocument (MainComponent& document) = 0;

    /** The recent files, most recent first, as the File menu lists them. */
    virtual juce::StringArray getRecentFilePaths() const     { return {}; }

    /** Opens a file into a document of the program. */
    virtual void openProject (const juce::String& path)      { juce::ignoreUnused (path); }

    /** Asks for a file to open, then opens it. */
    virtual void openFileDialog()                             {}

    /** Asks the program to quit, closing every document with its prompt. */
    virtual void requestQuit()                                {}
};

} // namespace kaloret
