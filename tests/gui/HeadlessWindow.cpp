/*
 * Gives tests a window that JUCE takes to be on the desktop although no screen shows it.
 * addToDesktop() asks createNewPeer() for a Peer, which keeps its bounds and otherwise ignores
 * calls or gives fixed answers. The pen methods all end in send(), which hands one event to that
 * peer, and JUCE works out the component to receive it. The window remembers nothing about a
 * gesture, so the test must send its steps in order, with times that do not run backwards.
 */
#include "gui/HeadlessWindow.h"

namespace kaloret::gui
{

class HeadlessWindow::Peer : public juce::ComponentPeer
{
public:
    Peer (juce::Component& component, int styleFlags)
        : juce::ComponentPeer (component, styleFlags), bounds (component.getBounds())
    {
    }

    void* getNativeHandle() const override                                 { return nullptr; }
    void setVisible (bool) override                                        {}
    void setTitle (const juce::String&) override                           {}
    // The new bounds are kept because the conversions and contains() below work from them.
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override  { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override                        { return bounds; }
    // Local and global points differ by the window's top-left corner alone, with no scaling: in a
    // window at (100, 50), local (10, 20) is global (110, 70). These overrides hide the base
    // class's overloads for other types, which the using lines bring back.
    juce::Point<float> localToGlobal (juce::Point<float> p) override       { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override       { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override                                      {}
    bool isMinimised() const override                                      { return false; }
    void setFullScreen (bool) override                                     {}
    bool isFullScreen() const override                                     { return false; }
    void setIcon (const juce::Image&) override                             {}
    // The point is relative to the window, so the bounds are moved to the origin first: a window
    // 40 wide at x 100 contains x from 0 to 39.
    bool contains (juce::Point<int> p, bool) const override                { return bounds.withZeroOrigin().contains (p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override                    { return {}; }
    // True reports success. On false JUCE would put the component on the desktop again with a new
    // peer.
    bool setAlwaysOnTop (bool) override                                    { return true; }
    void toFront (bool) override                                           {}
    void toBehind (juce::ComponentPeer*) override                          {}
    // JUCE gives a component the keyboard focus only if its peer says it is focused, so false here
    // would keep the focus from everything in the window.
    bool isFocused() const override                                        { return true; }
    void grabFocus() override                                              {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    // Nothing is drawn through the peer; a test that needs pixels has to paint the component into
    // an image.
    void repaint (const juce::Rectangle<int>&) override                    {}
    void performAnyPendingRepaintsNow() override                           {}
    void setAlpha (float) override                                         {}
    juce::StringArray getAvailableRenderingEngines() override              { return { "Software Renderer" }; }

private:
    juce::Rectangle<int> bounds;
};

//==============================================================================
HeadlessWindow::HeadlessWindow (juce::Rectangle<int> area)
{
    // The bounds are set first because the Peer copies them when addToDesktop() creates it.
    setBounds (area);
    setVisible (true);
    addToDesktop (0);

    // The framework loses the first event of a pen it has not seen yet; one outside the
    // window makes sure the test's first event counts.
    moveTo ({ -100.0f, -100.0f }, 0);
}

HeadlessWindow::~HeadlessWindow()
{
    // The peer refers to this component, so it goes while the window is still whole.
    removeFromDesktop();
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    // JUCE takes ownership of the peer, and removeFromDesktop() deletes it.
    return new Peer (*this, styleFlags);
}

void HeadlessWindow::moveTo (juce::Point<float> position, juce::int64 timeMs)
{
    // No button is down in this event. release() sends the very same thing; it is the press before
    // it that makes JUCE see a release.
    send (position, {}, timeMs);
}

void HeadlessWindow::press (juce::Point<float> position, juce::int64 timeMs, bool right)
{
    send (position, right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier, timeMs);
}

void HeadlessWindow::drag (juce::Point<float> position, juce::int64 timeMs, bool right)
{
    // JUCE takes a further event with the button still down as a drag. The value of right must
    // match the press, or the button would change in the middle of the gesture.
    press (position, timeMs, right);
}

void HeadlessWindow::release (juce::Point<float> position, juce::int64 timeMs)
{
    send (position, {}, timeMs);
}

void HeadlessWindow::click (juce::Component& target, juce::int64 timeMs, bool right)
{
    // The centre is worked out once, so all three events hit the same point even if the target
    // moves on the press. A click at 1000 presses at 1010 and releases at 1070; JUCE may count a
    // second press soon after as a double click.
    const auto centre = centreOf (target);
    moveTo (centre, timeMs);
    press (centre, timeMs + 10, right);
    release (centre, timeMs + 70);
}

juce::Point<float> HeadlessWindow::centreOf (juce::Component& target) const
{
    // The centre is found in whole pixels before it is converted: a target of 25 x 11 gives (12,
    // 5) in its own coordinates.
    return getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
}

void HeadlessWindow::send (juce::Point<float> position, juce::ModifierKeys buttons, juce::int64 timeMs)
{
    // Without a peer the event is dropped. Modifier keys are kept as they are, but the mouse
    // buttons are replaced by those given, so the button state left by an earlier event does not
    // carry over.
    if (auto* peer = getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, position,
                                juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags()),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                timeMs);
}

//==============================================================================
FocusHolder::FocusHolder()
{
    // JUCE components do not want the keyboard focus by default, so a plain one would not take it
    // when asked.
    setWantsKeyboardFocus (true);
}

} // namespace kaloret::gui
