#pragma once

#include "look/buttons/LabelButton.h"
#include "platform/PathChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** The program's message box: a title, a message and one to three buttons chosen by a
    layout number 0 to 7, reporting the user's choice (-1, 0 or 1) to a callback.

    It is no desktop window: the component that shows it adds it as a child and lets it
    take the modal state inside the program's own window. A document opens it through
    MainComponent::showInfoWindow and removes and deletes it once it has finished; a box
    without a document removes itself from the component it was given as its context,
    which owns it.

    Layouts (buttons left to right with their results):
    0, 1, 2 "OK" 0; 3 "Cancel" -1, "Set Path" (an audio file chooser, then 0);
    4 "Cancel" 0, "No" -1, "Yes" 1; 5 "No" -1, "Yes" 1;
    6 "Retry" 0, "Discard" -1, "Set Path" (a folder chooser, then 1);
    7 "Cancel" 0, "Delete" -1, "Restore" 1.
    Return takes the rightmost button, Escape the leftmost (layout 4: "Cancel"); layout 6
    handles no key at all.
*/
class InfoWindow : public juce::Component
{
public:
    /** Called once with the result while the box is still a modal child. */
    using ResultCallback = std::function<void (int result, InfoWindow& box)>;

    /** A box for a document (owner, may be null), reporting to the callback (may be empty);
        without an owner the box removes itself from the context when it finishes. With
        paintsMessage the box paints its message itself and shows no message field. */
    InfoWindow (MainComponent* owner, ResultCallback callback, juce::Component* context, bool paintsMessage);
    ~InfoWindow() override;

    /** Chooses the layout (limited to 0 to 7), sets the texts, puts up the layout's buttons
        and takes the layout's size; forgets a path chosen before. */
    void setMessage (int layout, const juce::String& title, const juce::String& message);

    /** Keeps the box within a component of that height: a message too long for it scrolls
        in its field, and the buttons stay inside. */
    void fitInside (int containerHeight);

    /** The rightmost button, and Return: finishes, or for the "Set Path" layouts asks for a
        path first (the box stays open when the user cancels the chooser). */
    void acceptAction();

    /** The leftmost button, and Escape: finishes with 0, or -1 in layouts 3 and 5. */
    void cancelAction();

    /** Reports the result to the callback, then lets the owner (or the context) take the
        box away. The box may be deleted when this returns. */
    void finish (int result);

    /** The chooser behind "Set Path"; the desktop's own unless replaced (not owned). */
    void setPathChooser (PathChooser& chooser)   { pathChooser = &chooser; }

    //==============================================================================
    /** Give a label and a text field the box's title and message looks; the field is
        read-only and wraps. */
    static void styleTitle (juce::Label& label);
    static void styleMessageField (juce::TextEditor& field);

    /** The size of a box of the layout for the message. */
    static juce::Point<int> getSizeFor (int layout, const juce::String& message);

    /** The layout in force. */
    int getLayout() const noexcept   { return layout; }

    /** The file or folder picked by "Set Path"; empty otherwise. */
    const juce::String& getChosenPath() const noexcept   { return chosenPath; }

    /** The buttons: A is the rightmost, B the leftmost of two or three, C the middle one. */
    LabelButton& getButtonA() noexcept   { return buttonA; }
    LabelButton& getButtonB() noexcept   { return buttonB; }
    LabelButton& getButtonC() noexcept   { return buttonC; }

    /** The title and the message field. */
    juce::Label& getTitleLabel() noexcept              { return title; }
    juce::TextEditor& getMessageField() noexcept       { return messageField; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    int getNumButtons() const noexcept;

    juce::Component::SafePointer<MainComponent> owner;
    const bool hasOwner;
    ResultCallback callback;
    juce::Component::SafePointer<juce::Component> context;
    const bool paintsMessage;
    int layout = 0;
    juce::DropShadower dropShadow;
    juce::Label title;
    juce::TextEditor messageField;
    LabelButton buttonA { 0 }, buttonB { 0 }, buttonC { 0 };
    juce::String chosenPath;
    PathChooser* pathChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoWindow)
};

} // namespace kaloret
