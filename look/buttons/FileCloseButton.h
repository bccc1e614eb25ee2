#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The close button inside a document tab: a cross that gets a grey square behind it only
    while the pointer is over it. It knows the document it closes.
*/
class FileCloseButton : public juce::Button
{
public:
    /** A close button that never takes the keyboard focus and belongs to no document yet. */
    FileCloseButton();

    /** Sets the document (the document component, not owned) this button closes. */
    void setDocument (juce::Component* document) noexcept   { documentToClose = document; }

    /** The document this button closes, or null. */
    juce::Component* getDocument() const noexcept   { return documentToClose; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    juce::Component* documentToClose = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileCloseButton)
};

} // namespace kaloret
