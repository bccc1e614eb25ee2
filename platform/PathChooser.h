#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Asks the user for a file or a folder: the seam that lets tests answer the choosers of
    dialogs without a window opening. */
class PathChooser
{
public:
    virtual ~PathChooser() = default;

    /** Asks for one existing file matching the patterns ("*.wav;*.aif"); the full path, or
        empty when the user cancelled. */
    virtual juce::String chooseFile (const juce::String& title, const juce::String& patterns) = 0;

    /** Asks for one existing folder, starting in startFolder (the desktop's choice when it
        is no folder); its full path, or empty when the user cancelled. */
    virtual juce::String chooseFolder (const juce::String& title, const juce::File& startFolder) = 0;

    /** Asks where to save, starting at initialFile, warning before an existing file is
        overwritten; the full path, or empty when the user cancelled. The desktop's save
        chooser unless a chooser gives its own. */
    virtual juce::String chooseFileToSave (const juce::String& title, const juce::String& patterns,
                                           const juce::File& initialFile);
};

/** The desktop's own choosers, each run in a modal loop. */
PathChooser& getSystemPathChooser();

} // namespace kaloret
