/*
 * Shows an update notice as a box with a title, a message, an optional change log and three
 * buttons. The constructor fills the fields and sets the size last, which lays out the children.
 * Each button, and Escape, ends in finish, which runs the notice's action if there is one and then
 * calls the close callback, once for the whole life of the box. The box does not remove itself;
 * that is left to whoever supplied the callback.
 */
#include "panels/UpdateNoticeBox.h"

#include "look/BrightnessManager.h"
#include "panels/InfoWindow.h"
#include "panels/PanelConstants.h"
#include "platform/KeyCodes.h"

namespace kaloret
{

namespace pc = panelconstants;

namespace
{

juce::Colour adjusted (unsigned int colour)
{
    return BrightnessManager::adjust (juce::Colour (colour));
}

} // namespace

UpdateNoticeBox::UpdateNoticeBox (UpdateNotice shownNotice, std::function<void()> closeBox)
    : notice (std::move (shownNotice)),
      close (std::move (closeBox)),
      dropShadow (juce::DropShadow (juce::Colour (pc::dropShadowColour), pc::dropShadowRadius, {}))
{
    dropShadow.setOwner (this);

    InfoWindow::styleTitle (title);
    title.setText (notice.title, juce::dontSendNotification);
    addAndMakeVisible (title);

    InfoWindow::styleMessageField (messageField);
    // Without focus or mouse clicks the editor behaves like plain text, and the keyboard stays
    // with the box, where keyPressed handles Escape. The change log refuses the focus too but
    // keeps the mouse for scrolling.
    messageField.setWantsKeyboardFocus (false);
    messageField.setInterceptsMouseClicks (false, false);
    messageField.setText (notice.message, false);
    addAndMakeVisible (messageField);

    InfoWindow::styleMessageField (changeLogField);
    changeLogField.setScrollbarsShown (true);
    changeLogField.setWantsKeyboardFocus (false);
    // The colour and indents follow the shared styling so that they have the last word over it.
    changeLogField.setColour (juce::TextEditor::backgroundColourId, adjusted (pc::updateNoticeChangeLogColour));
    changeLogField.setIndents (pc::updateNoticeChangeLogIndent, pc::updateNoticeChangeLogIndent);
    changeLogField.setText (notice.changeLog, false);
    // The field joins the box hidden and is shown only when there is a log. This has to be settled
    // before setSize below, because resized reads its visibility.
    addChildComponent (changeLogField);
    changeLogField.setVisible (notice.changeLog.isNotEmpty());

    downloadButton.setButtonText ("Download");
    skipButton.setButtonText ("Skip This Version");
    laterButton.setButtonText ("Later");
    downloadButton.onClick = [this] { download(); };
    skipButton.onClick = [this] { skipThisVersion(); };
    laterButton.onClick = [this] { later(); };
    for (auto* button : { &laterButton, &skipButton, &downloadButton })
        addAndMakeVisible (*button);

    setWantsKeyboardFocus (true);
    // The height is chosen by the same test as the field's visibility; if the two differed, the
    // log would be squeezed or leave an empty gap.
    setSize (pc::updateNoticeWidth, getHeightFor (notice.changeLog.isNotEmpty()));
}

UpdateNoticeBox::~UpdateNoticeBox() = default;

int UpdateNoticeBox::getHeightFor (bool withChangeLog)
{
    return withChangeLog ? pc::updateNoticeHeightWithChangeLog : pc::updateNoticeHeight;
}

//==============================================================================
void UpdateNoticeBox::download()          { finish (notice.download); }
void UpdateNoticeBox::skipThisVersion()   { finish (notice.skipThisVersion); }
// A null action makes finish skip straight to the close callback.
void UpdateNoticeBox::later()             { finish (nullptr); }

void UpdateNoticeBox::finish (const std::function<void()>& action)
{
    // A second click before the holder took the box away does nothing.
    if (finished)
        return;

    // Set before the action runs, so that a call to finish from within it returns at once. The
    // action is a reference into this box's notice, so the box has to outlive the call.
    finished = true;
    if (action != nullptr)
        action();

    if (close != nullptr)
        close();
}

//==============================================================================
void UpdateNoticeBox::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    g.fillAll (adjusted (pc::infoBackgroundColour));
    g.setColour (adjusted (pc::infoTitleStripColour));
    g.fillRect (0, 0, w, pc::infoTitleStripHeight);
    g.setColour (adjusted (pc::infoOutlineColour));
    g.drawRect (0, 0, w, h, 1);
}

void UpdateNoticeBox::resized()
{
    const auto w = getWidth(), h = getHeight();

    title.setBounds (pc::infoTitleX, pc::infoTitleY, w - 2 * pc::infoTitleX, pc::infoTitleHeight);
    messageField.setBounds (pc::infoMessageX, pc::infoMessageY, w - 2 * pc::infoMessageX, pc::updateNoticeMessageHeight);

    // The buttons are measured from the bottom edge and the message from the top; the change log
    // takes what is left between them. With the buttons at 260, the message ending at 90 and a gap
    // of 10, the log starts at 100 and is 150 high.
    const auto top = h - pc::infoButtonsFromBottom;
    if (changeLogField.isVisible())
    {
        const auto y = messageField.getBottom() + pc::updateNoticeGap;
        changeLogField.setBounds (pc::infoMessageX, y, w - 2 * pc::infoMessageX, top - pc::updateNoticeGap - y);
    }

    // Later on the left, away from the two buttons that act.
    laterButton.setBounds (pc::infoMessageX, top, pc::infoButtonWidth, pc::infoButtonHeight);
    downloadButton.setBounds (w - pc::infoMessageX - pc::updateNoticeDownloadWidth, top, pc::updateNoticeDownloadWidth,
                              pc::infoButtonHeight);
    // Placed from the Download button's left edge, so that button's bounds have to be set first.
    skipButton.setBounds (downloadButton.getX() - pc::updateNoticeButtonGap - pc::updateNoticeSkipWidth, top,
                          pc::updateNoticeSkipWidth, pc::infoButtonHeight);
}

bool UpdateNoticeBox::keyPressed (const juce::KeyPress& key)
{
    if (KeyCodes::fromJuce (key) == KeyCodes::escapeKey)
    {
        later();
        return true;
    }

    // Other keys are left unhandled and go on to the parent components.
    return false;
}

} // namespace kaloret
