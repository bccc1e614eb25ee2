/*
 * Rebuilds each menu from the model just before it opens, so its ticks show the current choices,
 * and later applies the chosen item. Showing is asynchronous: the two free functions return at
 * once, and the item's id reaches a handler in a later callback. The handlers change the model
 * first, then store the colour mode or scheme in the settings if there are any, then bring the
 * rows up to date. Both handlers end by stamping lastActionTime, even for a dismissed menu.
 */
#include "panels/TrackChooser.h"

#include "panels/TrackChooserConstants.h"
#include "view/MainComponent.h"

namespace kaloret
{

namespace tc = trackchooserconstants;

namespace
{
    const char* const colourModeTexts[] = { "Ref. Color: Default", "Ref. Color: DAW (If available)", "Ref. Color: Shadow" };

    // The menu opens beside its button but as a child of the chooser, not as a desktop window of
    // its own.
    juce::PopupMenu::Options optionsAt (TrackChooser& chooser, juce::Component& button)
    {
        return juce::PopupMenu::Options().withTargetComponent (&button).withParentComponent (&chooser);
    }
}

void trackChooserMenu (TrackChooser& chooser)
{
    const bool ara = chooser.isAraMode();
    auto& menu = chooser.referenceMenu;
    // The menu object is a member used again at each opening; without clearing, its items would
    // pile up.
    menu.clear();
    menu.setLookAndFeel (&chooser.referenceMenuLookAndFeel);

    menu.addItem (tc::enableAllReferences, ara ? "Enable All" : "Reference: Enable All");
    menu.addItem (tc::disableAllReferences, ara ? "Disable All" : "Reference: Disable All");
    if (! ara)
    {
        menu.addSeparator();
        menu.addItem (tc::enableAllTransfers, "Transfer: Enable All");
        menu.addItem (tc::disableAllTransfers, "Transfer: Disable All");
    }
    menu.addSeparator();

    const int mode = chooser.getModel().getReferenceColourMode();
    // Ids run on from firstColourModeItem in the order of the modes, which the handler relies on
    // to get the mode back by subtraction.
    for (int i = 0; i < 3; ++i)
        menu.addItem (tc::firstColourModeItem + i, colourModeTexts[i], true, mode == i);

    // The chooser may be deleted while the menu is open; the safe pointer then turns null and the
    // answer is dropped.
    menu.showMenuAsync (optionsAt (chooser, chooser.referenceMenuButton),
                        [target = juce::Component::SafePointer<TrackChooser> (&chooser)] (int result)
                        {
                            if (target != nullptr)
                                target->handleReferenceMenuResult (result);
                        });
}

void shortcutSchemeMenu (TrackChooser& chooser)
{
    auto& menu = chooser.shortcutMenu;
    menu.clear();
    menu.setLookAndFeel (&chooser.shortcutMenuLookAndFeel);

    const auto& schemes = getTrackShortcutSchemes();
    const int current = chooser.getModel().getShortcutSchemeIndex();
    // Ids start at 1 because JUCE reports 0 for a dismissed menu, so the scheme at index 0 has id
    // 1.
    for (int i = 0; i < (int) schemes.size(); ++i)
        menu.addItem (i + 1, schemes[(size_t) i].name, true, i == current);

    menu.showMenuAsync (optionsAt (chooser, chooser.shortcutsButton),
                        [target = juce::Component::SafePointer<TrackChooser> (&chooser)] (int result)
                        {
                            if (target != nullptr)
                                target->handleShortcutMenuResult (result);
                        });
}

//==============================================================================
void TrackChooser::handleReferenceMenuResult (int result)
{
    if (result == tc::enableAllReferences || result == tc::disableAllReferences)
    {
        const bool on = result == tc::enableAllReferences;
        for (auto& [document, row] : rows)
        {
            // A row whose flag is already right still tells its host, as every row does.
            const auto* stored = model.findRow (*document);
            if (stored != nullptr && stored->reference == on)
                document->notifyHostOfChange (-1, false, false);
            else
                model.setReference (*document, on);
            // Reads the flag back from the model without a notification, so the toggle's click
            // handler does not run for each row.
            row->updateReferenceToggle();
        }
        refreshAllPanels();
    }
    else if (result == tc::enableAllTransfers || result == tc::disableAllTransfers)
    {
        // The synchronous notification runs the toggle's onClick, which passes the state to the
        // document. JUCE sends it only on a change, so rows already in the wanted state do
        // nothing.
        for (auto& [document, row] : rows)
            if (row->transferToggle != nullptr)
                row->transferToggle->setToggleState (result == tc::enableAllTransfers, juce::sendNotificationSync);
    }
    else if (result >= tc::firstColourModeItem && result < tc::firstColourModeItem + 3)
    {
        // The id less the first colour item is the mode: 6 - 5 gives mode 1.
        model.setReferenceColourMode (result - tc::firstColourModeItem);
        if (settings != nullptr)
            settings->setValue (tc::referenceColourKey, model.getReferenceColourMode());
        refreshAllPanels();
    }

    lastActionTime = now();
}

void TrackChooser::handleShortcutMenuResult (int result)
{
    if (result > 0)
    {
        model.setShortcutSchemeIndex (result - 1);
        if (settings != nullptr)
            settings->setValue (tc::shortcutSchemeKey, model.getShortcutSchemeIndex());
        // Rows take their shortcut keys from the layout, so a new scheme needs one even though the
        // order stays.
        layoutRows();
        rebuildShortcutsPanels();
    }

    lastActionTime = now();
}

} // namespace kaloret
