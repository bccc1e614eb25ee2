/*
 * Opens and closes a panel over its document in a fixed order, with virtual hooks around the
 * common steps. The panel is prepared, sized and centred before it is shown and made modal;
 * closing undoes this and calls closed() last. While open, the panel listens for changes of the
 * document's size. Return, Escape and a press outside go to hooks that close it by default.
 */
#include "panels/OverlayPanel.h"

#include "platform/KeyCodes.h"
#include "view/MainComponent.h"

namespace kaloret
{

OverlayPanel::OverlayPanel (MainComponent& doc)
    : document (doc)
{
    setVisible (false);
}

OverlayPanel::~OverlayPanel()
{
    // A panel destroyed while open is still in the document's listener list and has to leave it.
    document.removeComponentListener (this);
}

//==============================================================================
void OverlayPanel::open()
{
    // A panel that is open beneath another modal component passes this test and runs through the
    // steps again, which brings it to the front.
    if (juce::Component::getCurrentlyModalComponent (0) == this)
        return;

    prepareToOpen();

    document.overlayOpen = true;
    document.triggerAsyncRefresh();

    const auto size = getSizeForDocument (document.getWidth(), document.getHeight());
    setSize (size.x, size.y);
    centreOnDocument();
    sizedForDocument();

    setVisible (true);
    if (getParentComponent() == &document)
        toFront (false);
    else
        document.addAndMakeVisible (this);

    // The last argument keeps the modal manager from deleting the panel when the modal state ends:
    // the panel is a member of the document.
    enterModalState (true, nullptr, false);

    // Adding twice is refused by the listener list.
    document.addComponentListener (this);
}

void OverlayPanel::close()
{
    aboutToClose();

    exitModalState (0);
    setVisible (false);
    document.removeComponentListener (this);

    document.overlayOpen = false;
    document.triggerAsyncRefresh();

    if (getParentComponent() == &document)
        document.removeChildComponent (this);

    closed();
}

bool OverlayPanel::isOpen() const
{
    return getParentComponent() == &document;
}

//==============================================================================
juce::Point<int> OverlayPanel::getSizeForDocument (int, int) const
{
    return { getWidth(), getHeight() };
}

void OverlayPanel::centreOnDocument()
{
    setCentrePosition (document.getWidth() / 2, document.getHeight() / 2);
}

void OverlayPanel::documentResized()
{
    centreOnDocument();
}

bool OverlayPanel::returnPressed()
{
    close();
    return true;
}

bool OverlayPanel::escapePressed()
{
    close();
    return true;
}

void OverlayPanel::clickedOutside()
{
    close();
}

//==============================================================================
bool OverlayPanel::keyPressed (const juce::KeyPress& key)
{
    // Modifiers do not matter: a handled key is consumed with any of them.
    const auto code = KeyCodes::fromJuce (key);
    if (code == KeyCodes::returnKey)
        return returnPressed();
    if (code == KeyCodes::escapeKey)
        return escapePressed();

    return false;
}

void OverlayPanel::inputAttemptWhenModal()
{
    clickedOutside();
}

void OverlayPanel::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves are ignored because the panel's position is relative to the document.
    if (&component == &document && wasResized)
        documentResized();
}

} // namespace kaloret
