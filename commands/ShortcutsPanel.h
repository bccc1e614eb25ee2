#pragma once

#include "commands/CommandTable.h"
#include "look/BubbleMessageLookAndFeel.h"
#include "look/PreviewAutoCycleButtonLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/TextLayoutLabelLookAndFeel.h"
#include "look/buttons/LabelButton.h"
#include "panels/InfoWindow.h"
#include "panels/OverlayPanel.h"
#include "platform/PathChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** The keyboard-shortcuts editor of one document, laid over its editor as an overlay: the
    command table by category, a search, learning, removing and restoring keys, the
    quick-help choice, and the key-mapping files. It owns the document's command table, so
    it exists (hidden) for the document's whole life. The user's keys live in the settings
    file that every document shares: a change stored by one panel reaches every other one
    through the file's change message. Message thread only.
*/
class ShortcutsPanel  : public OverlayPanel,
                        public juce::ListBoxModel,
                        public juce::ChangeListener
{
public:
    /** A closed panel of the document, listening to the settings file (may be null). The
        document builds the table at the end of its own construction. */
    ShortcutsPanel (MainComponent& document, juce::PropertiesFile* settings);
    ~ShortcutsPanel() override;

    //==============================================================================
    /** Rebuilds the table from the built-in rows for the document as it is now, applies the
        user's stored keys, and brings the list, the quick help and the command mappings in
        line with it. */
    void buildCommandTable();

    /** The key text of a command's first row, as the menus show it; empty without a row. */
    juce::String getShortcutText (int commandId) const;

    /** The document's command table. */
    CommandTable commandTable;

    //==============================================================================
    juce::String getCustomShortcutsString() const;
    /** Applies a stored text on top of the table as it stands, then saveShortcuts. */
    void applyCustomShortcuts (const juce::String& text, bool store);
    juce::String getQuickHelpEntriesString() const;
    void setQuickHelpEntries (const juce::String& text);

    /** Brings the panel in line with the settings file. Stored keys are applied to the
        built-in keys, so a key restored to its default in another document comes back here
        too. */
    void loadShortcuts();

    /** Optionally stores the keys and the quick-help set, then rebuilds the command
        mappings, the list and the quick help. */
    void saveShortcuts (bool store);

    void quickHelpToggled (bool store);
    void localizedShortcutsToggled (bool store);
    void toggleQuickHelpEntry (int commandId);
    void updateQuickHelp();

    /** "Export" and "Import"; a write that fails keeps the old file and says why. */
    void exportShortcuts();
    void importShortcuts();

    /** Built-in keys and the default quick-help set, stored. */
    void restoreDefaultShortcuts();

    //==============================================================================
    /** Shows the available rows whose names hold every word of the text, with their
        categories. */
    void setFilterText (const juce::String& text);

    /** Learn mode: -1 ends it everywhere; an id toggles it on that row alone. */
    void selectEntry (int commandId);

    /** Gives the learnt key to the row, asking first when another available row holds it. */
    void assignKeyPress (int commandId, const ShortcutKey& key);

    /** A row's "X": asks whether to remove or restore a built-in key, removes at once
        otherwise. */
    void removeOrRestoreShortcut (int commandId);

    void askReassignShortcut();
    void reassignAnswered (int result);
    void askRemoveOrRestoreShortcut();
    void removeOrRestoreAnswered (int result);
    void askRemoveAllShortcuts();
    void removeAllAnswered (int result);
    void askRestoreAllShortcuts();
    void restoreAllAnswered (int result);

    //==============================================================================
    /** The list's rows: (index into the table, striped). */
    std::vector<std::pair<int, bool>> displayedRows;
    std::set<int> quickHelpCommands;
    int pendingCommandId = -1;
    int conflictingCommandId = -1;
    ShortcutKey pendingKey;

    /** The chooser of "Export" and "Import"; the desktop's unless replaced (not owned). */
    PathChooser* pathChooser;

    /** The question shown last, while it is open; null otherwise. */
    InfoWindow* getOpenQuestion() const;

    juce::ListBox& getList() noexcept                   { return list; }
    juce::TextEditor& getSearchField() noexcept         { return searchField; }
    juce::ToggleButton& getQuickHelpToggle() noexcept   { return quickHelpToggle; }
    juce::ToggleButton& getLocalizedToggle() noexcept   { return localizedToggle; }
    LabelButton& getCloseButton() noexcept              { return closeButton; }
    LabelButton& getExportButton() noexcept             { return exportButton; }
    LabelButton& getImportButton() noexcept             { return importButton; }
    LabelButton& getRestoreDefaultsButton() noexcept    { return restoreDefaultsButton; }
    LabelButton& getRemoveAllButton() noexcept          { return removeAllButton; }

    /** The looks the rows draw with. */
    PreviewAutoCycleButtonLookAndFeel checkBoxLook;
    BubbleMessageLookAndFeel bubbleLook;
    TextLayoutLabelLookAndFeel keyLabelLook;

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

protected:
    juce::Point<int> getSizeForDocument (int documentWidth, int documentHeight) const override;
    void documentResized() override;
    void aboutToClose() override;

private:
    enum class Question { conflict, removeOrRestore, restoreAll, removeAll, exportError };

    void ask (Question question, int layout, const juce::String& title, const juce::String& message, juce::Point<int> size,
              std::function<void (int)> answered);
    void rebuildCommandMappings();
    void refreshList();
    CommandEntry* learningRow();

    MainComponent& document;
    juce::PropertiesFile* settings;

    SideBarButtonLookAndFeel localizedToggleLook { 0 };
    SideBarSliderLookAndFeel searchLook;
    juce::DropShadower dropShadow;

    juce::Label title, searchLabel;
    juce::TextEditor searchField;
    juce::ToggleButton quickHelpToggle { "Quick Help" };
    juce::ListBox list;
    juce::ToggleButton localizedToggle { "Localized Custom Shortcuts" };
    LabelButton closeButton { 0 }, exportButton { 0 }, importButton { 0 }, restoreDefaultsButton { 0 }, removeAllButton { 0 };

    std::unique_ptr<InfoWindow> questions[5];
    InfoWindow* lastQuestion = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutsPanel)
};

} // namespace kaloret
