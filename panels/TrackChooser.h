#pragma once

#include "engine/document/TrackChooserModel.h"
#include "engine/document/TrackChooserView.h"
#include "look/PopupMenuLookAndFeel.h"
#include "look/buttons/LabelButton.h"
#include "look/buttons/TrackChooserRefMenuButton.h"
#include "panels/TrackChooserShadowComponent.h"
#include "panels/TrackChooserTrackComponent.h"
#include "platform/MillisecondClock.h"
#include "view/OverviewPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kaloret
{

class MainComponent;
class TrackChooserEditor;

//==============================================================================
/** A host project's track chooser on screen: one row per document of the project, shown as
    a modal overlay with a drop shadow over a plug-in editor. Hovering a row's overview
    previews that track in the editor, a click switches to it, the shortcut keys switch
    without opening it; the rows sort by the host's order, recent use, mean pitch or by hand.
    It is the view of the project's TrackChooserModel, which holds the rows' values; the
    sorting, the shortcut scheme and the reference colour mode are global settings it reads.
    Message thread only.
*/
class TrackChooser : public juce::Component,
                     public TrackChooserView,
                     private juce::ChangeListener
{
public:
    /** What the plug-in shell knows of a document's host track beyond its name, which the
        document keeps itself. */
    struct Hooks
    {
        /** The host's colour of the track, ARGB, alpha 0 for none; without it, the plain
            instance's colour. */
        std::function<juce::uint32 (MainComponent&)> trackColour;
    };

    /** The view of the model, with a row for each document it lists already. */
    explicit TrackChooser (TrackChooserModel& model, Hooks hooks = {});
    ~TrackChooser() override;

    /** The clock of the chooser's times (system milliseconds); tests run their own. */
    static void setClockForTesting (MillisecondClock* clock);
    /** The time now, system milliseconds. */
    static juce::int64 now();

    //==============================================================================
    bool handleShortcutKey (ManagedEditor& editor, int keyCode, int modifiers, bool apply) override;
    void show (ManagedEditor& editor, bool viaButton) override;
    void close (ManagedEditor* editor) override;
    void layoutInEditor() override;
    ManagedEditor* getEditor() const override   { return editor; }
    bool isShownViaButton() const override   { return shownViaButton; }
    void documentAdded (DocumentCore& document) override;
    void documentRemoved (DocumentCore& document) override;
    void editorClosing (ManagedEditor& editor) override;

    //==============================================================================
    /** Shows the document in the editor while the chooser is open; refused within 301 ms of
        the last menu choice. */
    bool previewDocument (MainComponent& document);

    /** Makes the document the chosen one: with touch it counts as just chosen; with an
        editor it shows there. */
    void switchToDocument (ManagedEditor* editor, MainComponent& document, bool touch, bool byKey);

    /** The documents in the current sorting (optionally only the reference ones). */
    std::vector<MainComponent*> getSortedDocuments (bool referenceOnly) const;

    /** Places the rows in their sorted slots and gives them their shortcut keys. */
    void layoutRows();

    /** Numbers the rows by where they lie now, from a drag at y (content coordinates). */
    void reorderRows (int y);

    /** The sort toggles changed: stores the sorting and lays the rows out again. */
    void sortingChanged();

    /** Reads the sorting, the reference colour mode, the shortcut scheme and the note count
        from the settings. */
    void applySettings();

    /** Takes the tracks' names, colours and overviews again (while shown). */
    void refreshTracks() override;

    /** Every row's document refreshes its canvas (its button and reference tracks). */
    void refreshAllPanels();

    /** The answers of the reference menu and the shortcut menu (0: dismissed). */
    void handleReferenceMenuResult (int result);
    void handleShortcutMenuResult (int result);

    //==============================================================================
    TrackChooserModel& getModel() const noexcept   { return model; }
    bool isAraMode() const noexcept   { return model.isAraMode(); }
    const TrackShortcutScheme& getShortcutScheme() const;
    TrackChooserTrackComponent* findRow (const MainComponent& document) const;
    int getNumRows() const noexcept   { return (int) rows.size(); }
    MainComponent* getPreviewedDocument() const noexcept   { return previewedDocument; }
    bool isShowingNote() const;
    /** True while a mouse button is held on the rows. */
    bool isMouseHeldOnRows() const;
    /** Set while a close waits for the mouse to be let go on the rows. */
    bool deferredClose = false;

    /** What the rows' overviews draw with: the shown document's view flags and the scale
        over every row. */
    OverviewDisplaySettings overviewDisplay;

    //==============================================================================
    TrackChooserShadowComponent shadow;
    juce::Label sortingLabel;
    std::array<juce::ToggleButton, 4> sortToggles;
    PopupMenuLookAndFeel referenceMenuLookAndFeel { 0 }, shortcutMenuLookAndFeel { 1 };
    LabelButton shortcutsButton { 0 };
    juce::PopupMenu shortcutMenu;
    TrackChooserRefMenuButton referenceMenuButton;
    juce::PopupMenu referenceMenu;
    /** The last menu choice, system milliseconds. */
    juce::int64 lastActionTime = 0;
    juce::Viewport viewport;
    juce::Component content;

    //==============================================================================
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void inputAttemptWhenModal() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void addRow (MainComponent& document);
    void closeWithoutSwitching();
    void removeFromEditor();
    TrackChooserEditor* editorHooks() const;
    void rebuildShortcutsPanels();
    juce::uint32 trackColourOf (MainComponent& document) const;

    TrackChooserModel& model;
    const Hooks hooks;
    ManagedEditor* editor = nullptr;
    MainComponent* previewedDocument = nullptr;
    bool shownViaButton = false;
    std::map<MainComponent*, std::unique_ptr<TrackChooserTrackComponent>> rows;
    juce::PropertiesFile* settings = nullptr;
    int shownViaButtonCount = 0;
    /** Set while the chooser's own switch moves the keyboard focus. */
    bool switching = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackChooser)
};

//==============================================================================
/** Fills the chooser's reference menu and shows it at its button; its answer goes to
    TrackChooser::handleReferenceMenuResult. */
void trackChooserMenu (TrackChooser& chooser);

/** Fills the chooser's shortcut scheme menu and shows it at the "Track Shortcuts" button;
    its answer goes to TrackChooser::handleShortcutMenuResult. */
void shortcutSchemeMenu (TrackChooser& chooser);

/** The width of a text laid out on one line in the font. */
float measureTextWidth (const juce::String& text, const juce::Font& font, float maximumWidth);

} // namespace kaloret
