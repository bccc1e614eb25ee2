#pragma once

#include "commands/UpdateNotice.h"
#include "look/buttons/LabelButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret
{

//==============================================================================
/** The update notice over a document: the message box's look with the notice's title and
    sentence, the change log in a scrolling field below when there is one, and the buttons
    "Skip This Version" and "Download". Escape and the "Later" button only close it, so that
    no key press ever skips a version by accident.

    The box runs the notice's action of the button pressed and then asks its holder, through
    the close callback, to take it away; the holder deletes it later, never inside the click.
*/
class UpdateNoticeBox : public juce::Component
{
public:
    /** A box for the notice; close is called once, after either action or a plain close. */
    UpdateNoticeBox (UpdateNotice notice, std::function<void()> close);
    ~UpdateNoticeBox() override;

    /** "Download": opens the link, then closes. */
    void download();

    /** "Skip This Version": silences this version, then closes. */
    void skipThisVersion();

    /** "Later" and Escape: closes and changes nothing. */
    void later();

    /** The box's height for a notice with or without a change log. */
    static int getHeightFor (bool withChangeLog);

    juce::Label& getTitleLabel() noexcept              { return title; }
    juce::TextEditor& getMessageField() noexcept       { return messageField; }
    juce::TextEditor& getChangeLogField() noexcept     { return changeLogField; }
    LabelButton& getDownloadButton() noexcept          { return downloadButton; }
    LabelButton& getSkipButton() noexcept              { return skipButton; }
    LabelButton& getLaterButton() noexcept             { return laterButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void finish (const std::function<void()>& action);

    UpdateNotice notice;
    std::function<void()> close;
    bool finished = false;

    juce::Label title;
    juce::TextEditor messageField, changeLogField;
    LabelButton downloadButton { 0 }, skipButton { 0 }, laterButton { 0 };
    juce::DropShadower dropShadow;

    JUCE_DECLARE_NON_COPYABLE (UpdateNoticeBox)
};

} // namespace kaloret
