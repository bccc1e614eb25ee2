/*
 * Shows JUCE's modal file choosers and turns each answer into a full path, or into an empty string
 * on cancel. The save chooser sits in the base class, so SystemPathChooser inherits it and adds
 * only the file and folder choosers.
 */
#include "platform/PathChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

juce::String PathChooser::chooseFileToSave (const juce::String& title, const juce::String& patterns,
                                            const juce::File& initialFile)
{
    juce::FileChooser chooser (title, initialFile, patterns);
    return chooser.browseForFileToSave (true) ? chooser.getResult().getFullPathName() : juce::String();
}

namespace
{

class SystemPathChooser final  : public PathChooser
{
public:
    juce::String chooseFile (const juce::String& title, const juce::String& patterns) override
    {
        juce::FileChooser chooser (title, {}, patterns);
        return chooser.browseForFileToOpen() ? chooser.getResult().getFullPathName() : juce::String();
    }

    juce::String chooseFolder (const juce::String& title, const juce::File& startFolder) override
    {
        // A start folder that has been deleted, or is really a file, becomes an empty File, which
        // leaves the starting place to JUCE.
        juce::FileChooser chooser (title, startFolder.isDirectory() ? startFolder : juce::File());
        return chooser.browseForDirectory() ? chooser.getResult().getFullPathName() : juce::String();
    }
};

} // namespace

PathChooser& getSystemPathChooser()
{
    static SystemPathChooser chooser;
    return chooser;
}

} // namespace kaloret
