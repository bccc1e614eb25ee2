#pragma once

#include "look/buttons/FileCloseButton.h"

namespace kaloret
{

//==============================================================================
/** A document tab of the standalone program: the document's title on a gradient that is
    lighter for the selected tab, framed on three sides and open towards the document below,
    with the document's close button at its left end.
*/
class FileTabButton : public juce::ToggleButton
{
public:
    /** A tab with an empty title, its close button a visible child; it never takes the
        keyboard focus. */
    FileTabButton();
    ~FileTabButton() override;

    /** Sets the document (the document component, not owned) of this tab and of its close
        button. */
    void setDocument (juce::Component* document) noexcept;

    /** The document of this tab, or null. */
    juce::Component* getDocument() const noexcept   { return document; }

    /** Sets the title drawn on the tab (the button's text stays as it is) and repaints. */
    void setTabTitle (const juce::String& title);

    /** The title drawn on the tab. */
    const juce::String& getTabTitle() const noexcept   { return tabTitle; }

    /** The close button inside the tab. */
    FileCloseButton& getCloseButton() noexcept   { return closeButton; }

    /** Keeps the close button in the 16-px square at (4, 4). */
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    FileCloseButton closeButton;
    juce::Component* document = nullptr;
    juce::String tabTitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTabButton)
};

} // namespace kaloret
