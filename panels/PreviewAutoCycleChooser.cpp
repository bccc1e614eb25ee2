/*
 * Shows a popup on the side bar with three radio columns (preview, auto cycle, editing sound), a
 * toggle for the editing sound and two range boxes. The values live in the SideBar: refresh copies
 * them into the controls, and a user's choice is written back, stored in the settings and
 * published. While the chooser publishes its own change, applyingChange is set, so that
 * sideBarValuesChanged does not refresh in the middle of it. showBelow registers a global mouse
 * listener, through which a press elsewhere in a document closes the popup, and close removes it.
 */
#include "panels/PreviewAutoCycleChooser.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/buttons/ButtonGlyphs.h"
#include "panels/FloatingPopupConstants.h"
#include "panels/SideBar.h"
#include "panels/SideBarConstants.h"
#include "view/MainComponent.h"
#include "view/NoteHandles.h"

#include <cmath>

namespace kaloret
{

namespace fp = floatingpopupconstants;
namespace sb = sidebar;

namespace
{
    constexpr int rowCount = fp::chooserRowCount;
    constexpr int columnX[3] = { 8, 28, 47 };
    constexpr int optionSize = 14;

    // The ID is written in both cases, so that an option which becomes available again loses the
    // mark it got while unavailable.
    void setTooltipAndId (juce::Button& button, const juce::String& tooltip, bool always)
    {
        button.setTooltip (tooltip);
        button.setComponentID (always ? fp::alwaysToolTipId : "");
    }
}

PreviewAutoCycleChooser::PreviewAutoCycleChooser (SideBar& owner, MainComponent& owningDocument)
    : sideBar (owner), document (owningDocument), font (LookFonts::arialWithoutKerning (fp::chooserFontHeight))
{
    setWantsKeyboardFocus (true);

    for (auto& picture : pictures)
        addAndMakeVisible (picture);

    editingSoundToggle.setButtonText (fp::editingSoundText);
    editingSoundToggle.setColour (juce::ToggleButton::textColourId, juce::Colour (fp::chooserText));
    editingSoundToggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (fp::chooserText));
    editingSoundToggle.setClickingTogglesState (true);
    // The chooser takes the keyboard focus itself in showBelow, so this toggle, the labels and the
    // range boxes are told not to want it.
    editingSoundToggle.setWantsKeyboardFocus (false);
    editingSoundToggle.setMouseClickGrabsKeyboardFocus (false);
    editingSoundToggle.setLookAndFeel (&look);
    editingSoundToggle.onClick = [this] { editingOptionsChanged(); };
    addAndMakeVisible (editingSoundToggle);

    for (int row = 0; row < rowCount; ++row)
    {
        auto& label = rowLabels[(size_t) row];
        label.setText (fp::rowTexts[row], juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, juce::Colour (fp::chooserText));
        label.setJustificationType (juce::Justification::centredLeft);
        label.setBorderSize ({});
        label.setWantsKeyboardFocus (false);
        label.setMouseClickGrabsKeyboardFocus (false);
        // Presses on a row's text pass through the label to the chooser beneath.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    const int groups[3] = { fp::previewColumnGroup, fp::autoCycleColumnGroup, fp::editingColumnGroup };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < rowCount; ++row)
        {
            auto& option = options[(size_t) column][(size_t) row];
            // Packs column and row into one number, from which paint gets the row back by %
            // rowCount. With five rows, column 2 and row 3 give 13, and 13 % 5 is 3.
            option.setIndex (column * rowCount + row);
            // All options share one parent, so each column needs a group of its own; otherwise a
            // choice in one column would turn off those in the others.
            option.setRadioGroupId (groups[column]);
            option.setClickingTogglesState (true);
            option.setColour (juce::ToggleButton::tickColourId, juce::Colour (fp::chooserText));
            option.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (fp::chooserDisabledTick));
            option.setLookAndFeel (&look);
            // paint draws the highlight from hoveredButton, so each change of it needs a repaint.
            option.onHoverChanged = [this] (PreviewAutoCycleButton* hovered) {
                hoveredButton = hovered;
                repaint();
            };
            // The third column goes with the toggle, so both share one handler; the first two
            // columns differ just in the value they set.
            if (column == 2)
                option.onClick = [this] { editingOptionsChanged(); };
            else
                option.onClick = [this, column] { columnClicked (column); };
            addAndMakeVisible (option);
        }

    for (auto* box : { &firstRangeBox, &secondRangeBox })
    {
        fillRangeComboBox (*box);
        box->setLookAndFeel (&look);
        box->setWantsKeyboardFocus (false);
        box->onChange = [this] {
            // Holds until the handler returns, so a call of sideBarValuesChanged caused by this
            // change leaves the controls alone.
            const juce::ScopedValueSetter<bool> own (applyingChange, true);
            sideBar.setPreviewAutoCycleRanges (firstRangeBox.getSelectedId(), secondRangeBox.getSelectedId(), true, false);
        };
        addAndMakeVisible (box);
    }

    // The width is provisional, as showBelow replaces it with the width of the button; the height
    // set here is kept.
    setSize (fp::chooserWidth, rowCount * fp::chooserRowHeight + 30);
}

// The chooser can be destroyed while it is shown, so the global listener is removed here as well
// as in close. The controls let go of look, so that none refers to it while the members are being
// destroyed.
PreviewAutoCycleChooser::~PreviewAutoCycleChooser()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);

    editingSoundToggle.setLookAndFeel (nullptr);
    for (auto& column : options)
        for (auto& option : column)
            option.setLookAndFeel (nullptr);
    firstRangeBox.setLookAndFeel (nullptr);
    secondRangeBox.setLookAndFeel (nullptr);
}

//==============================================================================
void PreviewAutoCycleChooser::showBelow (juce::Component& button)
{
    // The button's bounds are relative to its own parent and are converted to the side bar, which
    // becomes the chooser's parent.
    auto area = sideBar.getLocalArea (button.getParentComponent(), button.getBounds());
    int y = area.getBottom();
    // The lower edge is compared in the document's coordinates, because the limit is the
    // document's height less a margin. If that limit is 590 and the popup would end at 620, the
    // overflow is 30 and y moves up by 30, over the button if need be.
    const int bottomInDocument = document.getLocalPoint (&sideBar, juce::Point<int> (area.getX(), y + getHeight())).y;
    const int overflow = bottomInDocument - (document.getHeight() - sb::popupBottomMargin);
    if (overflow > 0)
        y -= overflow;
    setBounds (area.getX(), y, area.getWidth(), getHeight());

    // Needed on each showing, since sideBarValuesChanged skips a chooser that is hidden or has no
    // parent and the values may have changed meanwhile.
    refresh();
    hoveredButton = nullptr;
    repaint();
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    sideBar.addAndMakeVisible (this);
    toFront (false);
    // Comes after addAndMakeVisible because a component has to be showing to take the focus; with
    // it, Escape reaches keyPressed.
    grabKeyboardFocus();
}

void PreviewAutoCycleChooser::refresh()
{
    // Turning one option on turns off the others of its radio group, so no loop over the column is
    // needed. A row out of range leaves the column as it was.
    const auto turnOn = [] (std::array<PreviewAutoCycleButton, 5>& column, int row) {
        if (row >= 0 && row < rowCount)
            column[(size_t) row].setToggleState (true, juce::dontSendNotification);
    };

    turnOn (options[0], sideBar.previewMode);
    turnOn (options[1], sideBar.autoCycleMode);
    editingSoundToggle.setToggleState (sideBar.previewEditingSound, juce::sendNotificationSync);
    turnOn (options[2], sideBar.previewEditingMode);
    firstRangeBox.setSelectedId (sideBar.autoCycleAddFirst, juce::dontSendNotification);
    secondRangeBox.setSelectedId (sideBar.autoCycleAddSecond, juce::dontSendNotification);
    updateAvailability();
}

void PreviewAutoCycleChooser::sideBarValuesChanged()
{
    if (isVisible() && getParentComponent() != nullptr && ! applyingChange)
        refresh();
}

// An empty text means that the host can preview, and both updateAvailability and paint test for
// that. Logic counts as unsupported only as a plug-in without an ARA track, GarageBand in each
// case.
juce::String PreviewAutoCycleChooser::getUnsupportedHostText() const
{
    if (document.hostKind == HostKind::logic && ! document.setup.standalone && ! document.hasAraTrack())
        return fp::logicWithoutAra;
    if (document.hostKind == HostKind::garageBand)
        return fp::garageBand;
    return {};
}

bool PreviewAutoCycleChooser::isAutoCycleAvailable() const
{
    return document.setup.standalone || document.hasAraTrack();
}

// Derives the enabled states and tooltips from the host, the ARA track and the editing toggle. It
// has to run again when one of these changes, which is why refresh and editingOptionsChanged both
// end with it.
void PreviewAutoCycleChooser::updateAvailability()
{
    const auto unsupported = getUnsupportedHostText();
    const bool hostCanPreview = unsupported.isEmpty();
    const auto notAvailable = fp::notAvailableIn + unsupported;

    // The juce::String in the middle makes this a string concatenation; two plain character
    // pointers cannot be added.
    pictures[0].setTooltip (hostCanPreview ? juce::String (fp::previewSoundTooltip)
                                           : fp::previewSoundTooltip + juce::String (" (") + notAvailable + ")");
    pictures[2].setTooltip (hostCanPreview ? juce::String (fp::editingSoundText)
                                           : fp::editingSoundText + juce::String (" (") + notAvailable + ")");

    for (auto& option : options[0])
    {
        option.setEnabled (hostCanPreview);
        setTooltipAndId (option, hostCanPreview ? juce::String (fp::previewRangeTooltip) : notAvailable, ! hostCanPreview);
    }

    const bool autoCycle = isAutoCycleAvailable();
    pictures[1].setTooltip (autoCycle ? fp::autoCycleTooltip : fp::autoCycleUnavailableTooltip);
    pictures[1].setEnabled (autoCycle);
    for (auto& option : options[1])
    {
        option.setEnabled (autoCycle);
        setTooltipAndId (option, autoCycle ? fp::autoCycleRangeTooltip : fp::autoCycleRangeUnavailableTooltip, ! autoCycle);
    }

    // The third column needs both the toggle and the host. With just the toggle off, its options
    // are disabled but keep their usual tooltip, as the user can turn them on.
    const bool editing = editingSoundToggle.getToggleState() && hostCanPreview;
    for (auto& option : options[2])
    {
        option.setEnabled (editing);
        setTooltipAndId (option, hostCanPreview ? juce::String (fp::editingRangeTooltip) : notAvailable, ! hostCanPreview);
    }

    if (! hostCanPreview)
    {
        editingSoundToggle.setEnabled (false);
        setTooltipAndId (editingSoundToggle, notAvailable, true);
    }
    else
    {
        setTooltipAndId (editingSoundToggle, fp::editingSoundTooltip, false);
    }

    repaint();
}

//==============================================================================
void PreviewAutoCycleChooser::columnClicked (int column)
{
    // The row is read back from the toggle states, which the radio group has already updated when
    // onClick runs.
    const int row = findSelectedOption (options[(size_t) column]);
    if (row == -1)
        return;

    if (column == 0)
    {
        sideBar.previewMode = row;
        storeValue (sb::previewModeKey, row);
    }
    else
    {
        sideBar.autoCycleMode = row;
        storeValue (sb::autoCycleModeKey, row);
    }
    // The side bar's value is set before this, since publish passes no value and leaves it to the
    // side bar to send its own.
    publish();
}

void PreviewAutoCycleChooser::editingOptionsChanged()
{
    sideBar.previewEditingSound = editingSoundToggle.getToggleState();
    storeValue (sb::previewEditingSoundKey, sideBar.previewEditingSound);

    // With no option selected yet, the stored mode stays as it is and just the toggle's state is
    // taken over.
    if (const int row = findSelectedOption (options[2]); row != -1)
    {
        sideBar.previewEditingMode = row;
        storeValue (sb::previewEditingModeKey, row);
    }
    publish();
    // The toggle decides whether the third column is enabled, so the options have to follow it.
    updateAvailability();
}

void PreviewAutoCycleChooser::storeValue (const char* key, const juce::var& value)
{
    // Without settings the choice still holds in the side bar, but is not stored.
    if (sideBar.settings != nullptr)
        sideBar.settings->setValue (key, value);
}

void PreviewAutoCycleChooser::publish()
{
    const juce::ScopedValueSetter<bool> own (applyingChange, true);
    sideBar.publishPreviewValues();
}

void PreviewAutoCycleChooser::close()
{
    setVisible (false);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    // Told last, when the chooser is already hidden, off its parent and no longer listening to the
    // mouse.
    sideBar.previewChooserClosed();
}

// Gives the first row that is on, or -1 when none is, as before the first refresh.
int PreviewAutoCycleChooser::findSelectedOption (const std::array<PreviewAutoCycleButton, 5>& column)
{
    for (int row = 0; row < rowCount; ++row)
        if (column[(size_t) row].getToggleState())
            return row;
    return -1;
}

// The sign of an ID tells the unit: 1 to 5 are notes, negative ones are seconds. -1 and -2 stand
// for 0.25 and 0.5, and whole seconds follow as -(n + 2), so 2 seconds is -4. 0 is left out
// because a ComboBox uses it for no selection.
void PreviewAutoCycleChooser::fillRangeComboBox (juce::ComboBox& box)
{
    box.addItem ("+/- 1 Note", 1);
    for (int n = 2; n <= 5; ++n)
        box.addItem ("+/- " + juce::String (n) + " Notes", n);
    box.addSeparator();
    box.addItem ("+/- 0.25 sec.", -1);
    box.addItem ("+/- 0.5 sec.", -2);
    for (int n = 1; n <= 3; ++n)
        box.addItem ("+/- " + juce::String (n) + " sec.", -(n + 2));
}

//==============================================================================
void PreviewAutoCycleChooser::mouseDown (const juce::MouseEvent& event)
{
    // As a global listener this also gets presses on the chooser's own controls, which must not
    // close it.
    auto* clicked = event.eventComponent;
    if (clicked == nullptr || clicked == this || isParentOf (clicked))
        return;
    // A press in another chooser of this class does not close this one either.
    if (dynamic_cast<PreviewAutoCycleChooser*> (clicked) != nullptr
        || clicked->findParentComponentOfClass<PreviewAutoCycleChooser>() != nullptr)
        return;

    // Only presses in a document close it: a range box's list is a window of its own.
    if (dynamic_cast<MainComponent*> (clicked) != nullptr || clicked->findParentComponentOfClass<MainComponent>() != nullptr)
        close();
}

bool PreviewAutoCycleChooser::keyPressed (const juce::KeyPress& key)
{
    // Other keys are left to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    close();
    return true;
}

void PreviewAutoCycleChooser::resized()
{
    const int w = getWidth();
    pictures[0].setBounds (9, 7, 12, 12);
    pictures[1].setBounds (29, 7, 12, 13);
    pictures[2].setBounds (47, 6, 14, 15);
    editingSoundToggle.setBounds (w - 97, 8, 90, 14);

    for (int row = 0; row < rowCount; ++row)
    {
        const int y = fp::chooserRowsTop + fp::chooserRowHeight * row;
        auto& label = rowLabels[(size_t) row];
        // The width follows the text, rounded up so that a fraction of a pixel does not cut it,
        // because paint ends the hover highlight at the label's right edge.
        label.setBounds (64, y, (int) std::ceil (label.getFont().getStringWidthFloat (label.getText())) + 8, 15);
        for (int column = 0; column < 3; ++column)
            options[(size_t) column][(size_t) row].setBounds (columnX[column], y, optionSize, optionSize);
        // Rows 1 and 2 hold the range boxes, which start at 108 and end 8 pixels before the right
        // edge: at a width of 220, a box is 104 wide and ends at 212.
        if (row == 1)
            firstRangeBox.setBounds (108, y - 1, w - 116, 16);
        if (row == 2)
            secondRangeBox.setBounds (108, y - 1, w - 116, 16);
    }
}

//==============================================================================
void PreviewAutoCycleChooser::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (BrightnessManager::adjust (juce::Colour (fp::chooserBackground)));
    g.setColour (BrightnessManager::adjust (juce::Colour (fp::chooserFrame)));
    g.drawRect (0, 0, w, h, 1);

    if (hoveredButton != nullptr && hoveredButton->isEnabled())
    {
        const int row = hoveredButton->getIndex() % rowCount;
        const auto button = hoveredButton->getBounds().toFloat();
        const auto label = rowLabels[(size_t) row].getBounds().toFloat();
        // In rows 1 and 2 the highlight runs on behind the range box, which ends at w - 8; in the
        // other rows it stops with the label.
        const float right = row == 1 || row == 2 ? (float) w - 6.5f : label.getRight();

        g.setColour (BrightnessManager::adjust (juce::Colour (fp::chooserHover)));
        // Two highlights mark the choice: this one lies behind the column's symbol at the top, the
        // next one behind the row's text.
        g.fillRoundedRectangle (button.getX() - 3.0f, 4.0f, button.getWidth() + 6.0f, 19.0f, 4.0f);
        g.fillRoundedRectangle (label.getX(), label.getY() - 2.0f, right - label.getX(), label.getHeight() + 3.0f, 4.0f);
    }

    // The symbols use the same conditions as updateAvailability, which ends with a repaint so that
    // their colours follow.
    const bool hostCanPreview = getUnsupportedHostText().isEmpty();
    const auto symbolColour = [] (bool available) { return juce::Colour (available ? fp::chooserText : fp::chooserSymbolOff); };

    g.setColour (symbolColour (hostCanPreview));
    drawHeadphonesIcon (g, 10.0f, 8.5f);
    g.setColour (symbolColour (isAutoCycleAvailable()));
    NoteHandles::drawCycleArrowIcon (g, 35.0f, 13.5f);
    g.setColour (symbolColour (editingSoundToggle.getToggleState() && hostCanPreview));
    // A scale factor of exactly 1.5 still counts as low density and centres the arrows half a unit
    // further left.
    const bool lowDensity = g.getInternalContext().getPhysicalPixelScaleFactor() <= 1.5f;
    drawFourWayArrows (g, lowDensity ? 53.5f : 54.0f, 13.5f);
}

void PreviewAutoCycleChooser::drawHeadphonesIcon (juce::Graphics& g, float x, float y)
{
    juce::Path band;
    band.startNewSubPath (x, y + 6.75f);
    // Angles run clockwise from the top, so the arc goes from the left over the top to the right.
    // Without a new sub-path it joins the short line up from the start point, and lineTo adds the
    // matching one down on the right.
    band.addCentredArc (x + 4.75f, y + 4.5f, 4.75f, 4.5f, 0.0f, -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, false);
    band.lineTo (x + 9.5f, y + 6.75f);
    g.strokePath (band, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The band is 9.5 wide and each ear piece lies 0.6 inside its end: the left one covers 0.6 to
    // 2.6, the right one 6.9 to 8.9.
    g.fillRoundedRectangle (x + 0.6f, y + 4.25f, 2.0f, 5.0f, 0.75f);
    g.fillRoundedRectangle (x + 6.9f, y + 4.25f, 2.0f, 5.0f, 0.75f);
}

} // namespace kaloret
