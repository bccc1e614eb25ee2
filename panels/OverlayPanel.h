#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** A document's larger dialog laid over its editor: a member of the document, hidden and
    no child of it while closed, centred and modal while open, so that the rest of the
    document is inert. All overlay panels share the opening and closing sequences here and
    the document's overlay flag, which disables the side bar's and the menus' commands.

    A panel says how large it is on opening, what it prepares before, what Return, Escape
    and a click outside it do (each closes by default) and what it does before and after
    closing.
*/
class OverlayPanel  : public juce::Component,
                      private juce::ComponentListener
{
public:
    /** A closed panel of the document. */
    explicit OverlayPanel (MainComponent& document);
    ~OverlayPanel() override;

    /** Opens the panel over the document, unless it is the topmost modal component already:
        prepares it, sets the overlay flag, sizes and centres it, adds it in front of the
        document's children, makes it modal with the keyboard focus and follows the
        document's size. */
    void open();

    /** Closes the panel: hides it (ending its modal state), stops following the document,
        clears the overlay flag and takes it off the document. */
    void close();

    /** True while the panel is a child of its document. */
    bool isOpen() const;

    /** The document the panel covers. */
    MainComponent& getDocument() const noexcept   { return document; }

    //==============================================================================
    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;

protected:
    /** Work before the panel opens (refreshing what it lists). */
    virtual void prepareToOpen() {}

    /** The panel's size over a document of w x h; by default the size it has. */
    virtual juce::Point<int> getSizeForDocument (int documentWidth, int documentHeight) const;

    /** Work once the panel has its size on opening. */
    virtual void sizedForDocument() {}

    /** The document was resized while the panel is open: by default the panel is centred
        again at its size. */
    virtual void documentResized();

    /** Return, Escape and a click outside the panel; true when the key is handled. Each
        closes the panel by default. */
    virtual bool returnPressed();
    virtual bool escapePressed();
    virtual void clickedOutside();

    /** Work before the common closing steps, and after them. */
    virtual void aboutToClose() {}
    virtual void closed() {}

    /** Centres the panel on the document at its current size. */
    void centreOnDocument();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    MainComponent& document;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayPanel)
};

} // namespace kaloret
