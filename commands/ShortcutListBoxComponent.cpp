/*
 * Builds one row of the shortcuts list from a copied command entry, lays it out and paints its
 * stripe. The constructor decides which controls exist: a category gets only its name, a command
 * also a key text and a check box, and the buttons depend on its comment and on whether it is
 * editable. Clicks that change something go through post to the panel, while the help bubble is
 * shown directly. The looks are borrowed from the panel, so the destructor lets go of them.
 */
#include "commands/ShortcutListBoxComponent.h"

#include "commands/ShortcutsPanel.h"
#include "commands/ShortcutsPanelConstants.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"

namespace kaloret
{

namespace sc = shortcutspanelconstants;

ShortcutListBoxComponent::ShortcutListBoxComponent (ShortcutsPanel& owner, const CommandEntry& entry, bool striped,
                                                    bool quickHelpOn, bool inQuickHelp, bool localized)
    : panel (&owner),
      row (entry),
      stripe (striped),
      helpButton (! striped),
      learnButton (! striped),
      removeButton (! striped),
      helpBubble (sc::bubbleFadeMs)
{
    nameLabel.setText (row.name, juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (sc::textColour));
    nameLabel.setFont (LookFonts::arial (row.isCategory ? sc::categoryFontHeight : sc::commandFontHeight)
                           .withExtraKerningFactor (sc::kerning));
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setBorderSize ({});
    addAndMakeVisible (nameLabel);

    if (! row.isCategory)
    {
        // A ready-made key text in the entry wins over the description of its current key.
        keyLabel.setText (row.keyText.isNotEmpty() ? row.keyText : describeKeyPress (row.currentKey, localized),
                          juce::dontSendNotification);
        keyLabel.setColour (juce::Label::textColourId, juce::Colour (sc::textColour));
        keyLabel.setFont (LookFonts::arialWithoutKerning (sc::commandFontHeight));
        keyLabel.setJustificationType (juce::Justification::centredRight);
        keyLabel.setLookAndFeel (&owner.keyLabelLook);
        keyLabel.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (keyLabel);

        quickHelpBox.setEnabled (quickHelpOn);
        quickHelpBox.setToggleState (inQuickHelp, juce::dontSendNotification);
        quickHelpBox.setWantsKeyboardFocus (false);
        quickHelpBox.setLookAndFeel (&owner.checkBoxLook);
        // The posted action captures the id by value and not the row, which may be deleted before
        // the action runs.
        quickHelpBox.onClick = [this, id = row.id] { post ([id] (ShortcutsPanel& p) { p.toggleQuickHelpEntry (id); }); };
        addAndMakeVisible (quickHelpBox);

        // Without a comment the help button is never made visible; resized relies on that to
        // decide whether to reserve room for it.
        if (row.comment.isNotEmpty())
        {
            helpButton.setButtonText ("?");
            helpButton.onClick = [this] { showHelpBubble(); };
            addAndMakeVisible (helpButton);
        }

        if (row.isEditable)
        {
            learnButton.setButtonText ("Learn");
            learnButton.setAccent (row.isLearning);
            learnButton.onClick = [this, id = row.id] { post ([id] (ShortcutsPanel& p) { p.selectEntry (id); }); };
            addAndMakeVisible (learnButton);

            removeButton.setButtonText ("X");
            removeButton.onClick = [this, id = row.id] { post ([id] (ShortcutsPanel& p) { p.removeOrRestoreShortcut (id); }); };
            addAndMakeVisible (removeButton);
        }
    }
}

ShortcutListBoxComponent::~ShortcutListBoxComponent()
{
    // showHelpBubble makes the bubble a child of the panel, not of this row, so it has to be taken
    // out there.
    if (auto* parent = helpBubble.getParentComponent())
        parent->removeChildComponent (&helpBubble);
    keyLabel.setLookAndFeel (nullptr);
    quickHelpBox.setLookAndFeel (nullptr);
    helpBubble.setLookAndFeel (nullptr);
}

void ShortcutListBoxComponent::post (std::function<void (ShortcutsPanel&)> action)
{
    // The safe pointer is copied into the message, so the call touches nothing of this row and
    // does nothing once the panel is gone.
    juce::MessageManager::callAsync ([target = panel, action = std::move (action)] {
        if (auto* p = target.getComponent())
            action (*p);
    });
}

void ShortcutListBoxComponent::showHelpBubble()
{
    auto* owner = panel.getComponent();
    if (owner == nullptr)
        return;

    juce::AttributedString text;
    text.append (row.comment, LookFonts::arialWithoutKerning (sc::helpFontHeight), juce::Colour (sc::textColour));

    helpBubble.setLookAndFeel (&owner->bubbleLook);
    // The bubble is parented to the panel because a child of this low row would be clipped to it.
    // Adding it again on a later click changes nothing.
    owner->addChildComponent (helpBubble);
    helpBubble.setVisible (true);
    helpBubble.setAllowedPlacement (juce::BubbleComponent::above | juce::BubbleComponent::below
                                    | juce::BubbleComponent::left | juce::BubbleComponent::right);
    // The 0 sets no time limit and true lets a click dismiss the bubble. The last argument must
    // stay false: the bubble is a member and must not delete itself.
    helpBubble.showAt (&helpButton, text, 0, true, false);
}

//==============================================================================
void ShortcutListBoxComponent::paint (juce::Graphics& g)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (sc::rowColour)));
    if (stripe)
    {
        g.setColour (BrightnessManager::adjust (juce::Colour (sc::stripeColour)));
        g.fillRect (10, 0, getWidth() - 20, getHeight());
    }
}

void ShortcutListBoxComponent::resized()
{
    const auto w = getWidth(), h = getHeight();

    if (row.isCategory)
    {
        nameLabel.setBounds (6, 1, w, h);
        return;
    }

    // The key label begins where the name label ends, at t + 40. For an editable row with w = 400
    // and t = 100, the name covers 20 to 140, the key 140 to 290 less q, "?" 271 to 289, Learn 294
    // to 342, X 347 to 365 and the check box 371 to 387.
    const auto t = nameLabel.getFont().getStringWidth (row.name);
    // A row without Learn and X moves its key text and "?" to the right by the width those buttons
    // would take.
    const auto e = row.isEditable ? 0 : sc::editButtonsWidth;
    const auto q = helpButton.isVisible() ? sc::helpButtonWidth : 0;

    nameLabel.setBounds (20, 1, t + 20, h);
    keyLabel.setBounds (t + 40, 1, w + e - q - 110 - (t + 40), h - 1);
    helpButton.setBounds (w + e - 129, 3, 18, h - 6);
    learnButton.setBounds (w - 106, 3, 48, h - 6);
    removeButton.setBounds (w - 53, 3, 18, h - 6);
    quickHelpBox.setBounds (w - 29, 3, 16, 16);
}

} // namespace kaloret
