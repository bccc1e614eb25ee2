/*
 * Runs a message box from its set-up to its end: setMessage picks the layout, which then decides
 * the buttons, the size, the results and the keys. A button, Return or Escape leads through
 * acceptAction or cancelAction, or straight from the middle button, to finish, where the result
 * leaves the box. There the callback runs first, then the box is taken away by its owner or from
 * its context. Either step may delete the box, so the code after such a call checks a SafePointer
 * or touches no member.
 */
#include "panels/InfoWindow.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/PanelConstants.h"
#include "platform/KeyCodes.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace pc = panelconstants;

namespace
{

juce::Colour adjusted (unsigned int colour)
{
    return BrightnessManager::adjust (juce::Colour (colour));
}

// Shared by the message field and paint, so that a message painted by the box has the same font as
// one shown in the field.
juce::Font messageFont()
{
    return LookFonts::arialWithoutKerning (pc::infoMessageFontHeight).withExtraKerningFactor (pc::infoMessageKerning);
}

} // namespace

InfoWindow::InfoWindow (MainComponent* ownerDocument, ResultCallback resultCallback, juce::Component* contextComponent,
                        bool paintMessage)
    : owner (ownerDocument),
      hasOwner (ownerDocument != nullptr),
      callback (std::move (resultCallback)),
      context (contextComponent),
      paintsMessage (paintMessage),
      dropShadow (juce::DropShadow (juce::Colour (pc::dropShadowColour), pc::dropShadowRadius, {})),
      pathChooser (&getSystemPathChooser())
{
    dropShadow.setOwner (this);

    styleTitle (title);
    styleMessageField (messageField);
    messageField.setInterceptsMouseClicks (false, false);

    buttonA.onClick = [this] { acceptAction(); };
    buttonB.onClick = [this] { cancelAction(); };
    // The middle button means -1 in each layout that has one: 4, 6 and 7.
    buttonC.onClick = [this] { finish (pc::resultNegative); };

    setWantsKeyboardFocus (true);
}

InfoWindow::~InfoWindow() = default;

void InfoWindow::styleTitle (juce::Label& label)
{
    label.setFont (LookFonts::arial (pc::infoTitleFontHeight));
    label.setColour (juce::Label::textColourId, juce::Colour (pc::infoTextColour));
    label.setJustificationType (juce::Justification::centredTop);
}

void InfoWindow::styleMessageField (juce::TextEditor& field)
{
    // A TextEditor applies its font and text colour to text added later, so the styling has to
    // come before setMessage puts the text in.
    field.setFont (messageFont());
    field.setColour (juce::TextEditor::textColourId, juce::Colour (pc::infoTextColour));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setMultiLine (true, true);
    field.setReadOnly (true);
    field.setCaretVisible (false);
    field.setScrollbarsShown (false);
    field.setIndents (0, 0);
    field.setLineSpacing (pc::infoMessageLineSpacing);
}

//==============================================================================
juce::Point<int> InfoWindow::getSizeFor (int layout, const juce::String& message)
{
    // The layout is limited here too, because this static method can be called with a number that
    // setMessage has not limited.
    switch (juce::jlimit (pc::firstInfoWindowLayout, pc::lastInfoWindowLayout, layout))
    {
        case 0:  return { pc::infoWindowWidth, 110 };
        case 1:  return { pc::infoWindowWidth, 130 };
        case 2:  return { pc::infoWindowWidth, 150 };
        case 3:  return { pc::infoWindowWidth, 176 };
        case 4:  return { pc::infoWindowWidth, 130 };
        case 5:  return { pc::infoWindowWidth, 176 };
        case 6:
        {
            // Fifteen lines are 3 beyond the 12 free ones and give 260 + 14 * 3 = 302; with twelve
            // or fewer jmax keeps the height at 260. Line breaks in the text count, not lines
            // wrapped to fit the width.
            const auto lines = juce::StringArray::fromLines (message).size();
            return { pc::wideInfoWindowWidth,
                     pc::wideInfoWindowHeight + pc::wideInfoWindowLineHeight * juce::jmax (0, lines - pc::wideInfoWindowFreeLines) };
        }
        default: return { pc::infoWindowWidth, 130 };
    }
}

// Must agree with the texts table in setMessage, since resized places the buttons by this count: a
// row without b has one button, a row with b but no c has two.
int InfoWindow::getNumButtons() const noexcept
{
    if (layout <= 2)
        return 1;

    return layout == 3 || layout == 5 ? 2 : 3;
}

void InfoWindow::setMessage (int newLayout, const juce::String& titleText, const juce::String& message)
{
    // Limited before use because it indexes the texts table, which has one row for each layout
    // from 0 to 7.
    layout = juce::jlimit (pc::firstInfoWindowLayout, pc::lastInfoWindowLayout, newLayout);
    chosenPath.clear();
    title.setText (titleText, juce::dontSendNotification);
    messageField.setText (message, false);

    // Takes off the buttons of an earlier layout; the children are members, so none is deleted.
    // The field goes in before the buttons, which leaves them in front where its area overlaps
    // theirs.
    removeAllChildren();
    addAndMakeVisible (title);
    if (! paintsMessage)
        addAndMakeVisible (messageField);

    // Texts of the rightmost (A), the leftmost (B) and the middle (C) button.
    struct Texts { const char* a; const char* b; const char* c; };
    static constexpr Texts texts[] = {
        { "OK", nullptr, nullptr },       { "OK", nullptr, nullptr },      { "OK", nullptr, nullptr },
        { "Set Path", "Cancel", nullptr }, { "Yes", "Cancel", "No" },      { "Yes", "No", nullptr },
        { "Set Path", "Retry", "Discard" }, { "Restore", "Cancel", "Delete" }
    };
    const auto& row = texts[layout];

    buttonA.setButtonText (row.a);
    addAndMakeVisible (buttonA);
    if (row.b != nullptr)
    {
        buttonB.setButtonText (row.b);
        addAndMakeVisible (buttonB);
    }
    if (row.c != nullptr)
    {
        buttonC.setButtonText (row.c);
        addAndMakeVisible (buttonC);
    }

    const auto size = getSizeFor (layout, message);
    setSize (size.x, size.y);
    // setSize calls resized only when the size changes, yet a new layout of the same size can have
    // other buttons: 1 and 4 are both 300 x 130.
    resized();
}

void InfoWindow::fitInside (int containerHeight)
{
    // Worked out afresh from the text, so a box shrunk before can grow again. Layout 3 in a
    // container 150 high wants 176 but gets 150 - 2 * 10 = 130, with scrollbars; in one 100 high,
    // the 80 left is raised to 110.
    const auto natural = getSizeFor (layout, messageField.getText());
    const int height = juce::jmax (pc::infoWindowLeastHeight,
                                   juce::jmin (natural.y, containerHeight - 2 * pc::infoWindowContainerMargin));
    messageField.setScrollbarsShown (height < natural.y);
    setSize (natural.x, height);
    resized();
}

//==============================================================================
void InfoWindow::acceptAction()
{
    if (layout == pc::audioFileChooserLayout || layout == pc::folderChooserLayout)
    {
        const SafePointer<InfoWindow> self (this);
        const auto path = layout == pc::audioFileChooserLayout
                              ? pathChooser->chooseFile (pc::audioFileChooserTitle, pc::audioFilePatterns)
                              : pathChooser->chooseFolder (pc::folderChooserTitle, {});

        // The chooser's own loop may have taken the box away; a cancelled chooser leaves it open.
        if (self == nullptr || path.isEmpty())
            return;

        // Stored before finish, so that the callback can read it through getChosenPath.
        chosenPath = path;
        finish (layout == pc::audioFileChooserLayout ? pc::resultNeutral : pc::resultPositive);
        return;
    }

    // Layouts 0 to 2 report 0 for "OK"; 4, 5 and 7 report 1 for "Yes" or "Restore".
    finish (layout <= 2 ? pc::resultNeutral : pc::resultPositive);
}

// Escape comes here in layouts 0 to 2 as well, which have no button B; the result is then 0, the
// same as for "OK".
void InfoWindow::cancelAction()
{
    finish (layout == 3 || layout == 5 ? pc::resultNegative : pc::resultNeutral);
}

void InfoWindow::finish (int result)
{
    const SafePointer<InfoWindow> self (this);

    if (callback != nullptr)
    {
        // A copy: the callback may set another or take the box away.
        auto call = callback;
        call (result, *this);
        if (self == nullptr)
            return;
    }

    // hasOwner is tested and not owner, because owner turns null when the document is deleted, and
    // the box would then be taken for one that never had a document.
    if (hasOwner)
    {
        if (auto* document = owner.getComponent())
            document->closeInfoWindow (*this, result);
        else
            exitModalState (result);   // the document went: the opener's loop must still end
        return;
    }

    // A context that has been deleted reads as null here, and the box then ends with the callback
    // alone.
    if (auto* holder = context.getComponent())
    {
        exitModalState (result);
        holder->removeChildComponent (this);
    }
}

//==============================================================================
void InfoWindow::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    g.fillAll (adjusted (pc::infoBackgroundColour));
    g.setColour (adjusted (pc::infoTitleStripColour));
    g.fillRect (0, 0, w, pc::infoTitleStripHeight);
    g.setColour (adjusted (pc::infoOutlineColour));
    g.drawRect (0, 0, w, h, 1);

    if (paintsMessage)
    {
        // The field is no child in this mode, but it still holds the text and, through resized,
        // the area. The right edge gives up 10 pixels, or the whole width if that is less.
        auto area = messageField.getBounds().toFloat();
        area.removeFromRight (juce::jmin (area.getWidth(), 10.0f));

        juce::AttributedString text;
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        text.append (messageField.getText(), messageFont(), adjusted (pc::infoTextColour));

        juce::TextLayout textLayout;
        textLayout.createLayout (text, area.getWidth());
        textLayout.draw (g, area);
    }
}

void InfoWindow::resized()
{
    const auto w = getWidth(), h = getHeight();

    title.setBounds (pc::infoTitleX, pc::infoTitleY, w - 2 * pc::infoTitleX, pc::infoTitleHeight);
    // The message ends at 44 + h - 64 = h - 20 and the buttons start at h - 34, so the two areas
    // overlap by 14 pixels.
    messageField.setBounds (pc::infoMessageX, pc::infoMessageY, w - 2 * pc::infoMessageX, h - pc::infoMessageHeightLess);

    const auto top = h - pc::infoButtonsFromBottom;
    const auto c = w / 2;
    const auto place = [&] (LabelButton& button, int x) { button.setBounds (x, top, pc::infoButtonWidth, pc::infoButtonHeight); };

    // At a width of 300, c is 150: two buttons of 58 start at 86 and 156 with 12 between them,
    // three at 55, 121 and 187 with 8 between them.
    switch (getNumButtons())
    {
        case 1:  place (buttonA, c - 25); break;
        case 2:  place (buttonB, c - 64); place (buttonA, c + 6); break;
        default: place (buttonB, c - 95); place (buttonC, c - 29); place (buttonA, c + 37); break;
    }
}

// Outside layout 6 each key is consumed, even one that does nothing. No member is read after the
// two actions, since they may delete the box.
bool InfoWindow::keyPressed (const juce::KeyPress& key)
{
    if (layout == pc::folderChooserLayout)
        return false;

    const auto code = KeyCodes::fromJuce (key);
    if (code == KeyCodes::returnKey)
        acceptAction();
    else if (code == KeyCodes::escapeKey)
        cancelAction();

    return true;
}

} // namespace kaloret
