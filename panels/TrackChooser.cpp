/*
 * Shows one row per open document inside an editor window and switches that editor to the chosen
 * one. The rows follow the documents as these are added and removed; the order, colour mode and
 * shortcut scheme live in the model and are mirrored in the settings. show puts the chooser into
 * an editor as a modal component, previewDocument shows a document for the time being, and close
 * makes the last preview the lasting choice. The editor pointer is set exactly while the chooser
 * is open, so most methods test it first.
 */
#include "panels/TrackChooser.h"

#include "commands/ShortcutsPanel.h"
#include "engine/document/ManagedEditor.h"
#include "files/GlobalPropertiesFile.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "panels/SettingsPanel.h"
#include "panels/TrackChooserConstants.h"
#include "panels/TrackChooserEditor.h"
#include "view/MainComponent.h"

#include <algorithm>
#include <limits>

namespace kaloret
{

namespace tc = trackchooserconstants;

namespace
{
    // Returns a reference to the static pointer so that the setter can assign through it; null
    // means the system's time.
    MillisecondClock*& clockForTesting()
    {
        static MillisecondClock* clock = nullptr;
        return clock;
    }

    // Null for a document that is not a MainComponent; callers leave such documents without a row.
    MainComponent* asMainComponent (DocumentCore& document)
    {
        return dynamic_cast<MainComponent*> (&document);
    }
}

void TrackChooser::setClockForTesting (MillisecondClock* clock)
{
    clockForTesting() = clock;
}

juce::int64 TrackChooser::now()
{
    // The time of day, as the rows' last-chosen times are stored.
    if (auto* clock = clockForTesting())
        return clock->getMilliseconds();
    return juce::Time::currentTimeMillis();
}

//==============================================================================
TrackChooser::TrackChooser (TrackChooserModel& chooserModel, Hooks trackHooks)
    : model (chooserModel), hooks (std::move (trackHooks))
{
    setWantsKeyboardFocus (true);

    sortingLabel.setText (tc::sortingLabelText, juce::dontSendNotification);
    sortingLabel.setFont (LookFonts::arialWithoutKerning (tc::sortingLabelFontHeight));
    sortingLabel.setColour (juce::Label::textColourId, juce::Colour (tc::sortingLabelColour));
    sortingLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (sortingLabel);

    for (size_t i = 0; i < sortToggles.size(); ++i)
    {
        auto& toggle = sortToggles[i];
        // A toggle's index is also the Sorting value and the number saved in the settings, so the
        // three must keep the same order.
        toggle.setButtonText (TrackChooserModel::getSortingName ((TrackChooserModel::Sorting) i));
        toggle.setRadioGroupId (tc::sortingRadioGroup, juce::dontSendNotification);
        // Clicking a toggle leaves the keyboard focus with the chooser, which handles the closing
        // keys.
        toggle.setWantsKeyboardFocus (false);
        toggle.setMouseClickGrabsKeyboardFocus (false);
        toggle.onClick = [this] { sortingChanged(); };
        addAndMakeVisible (toggle);
    }
    sortToggles[0].setToggleState (true, juce::dontSendNotification);

    shortcutsButton.setButtonText (tc::shortcutsButtonText);
    shortcutsButton.onClick = [this] { shortcutSchemeMenu (*this); };
    addAndMakeVisible (shortcutsButton);

    referenceMenuButton.setButtonText (isAraMode() ? tc::araReferenceButtonText : tc::referenceButtonText);
    referenceMenuButton.onClick = [this] { trackChooserMenu (*this); };
    addAndMakeVisible (referenceMenuButton);

    // Starts the guard time during which previewDocument refuses to switch.
    lastActionTime = now();

    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (tc::scrollBarThickness);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                               juce::Colour (tc::scrollBarThumbColour).withAlpha (tc::scrollBarThumbOpacity));
    // The content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    if (auto* file = GlobalPropertiesFile::getInstance())
    {
        settings = &file->getProperties();
        settings->addChangeListener (this);
    }
    // Runs before any row exists, so its loops over the rows have nothing to do yet.
    applySettings();

    for (auto* document : model.getSortedDocuments (false))
        if (auto* shown = asMainComponent (*document))
            addRow (*shown);
}

TrackChooser::~TrackChooser()
{
    // The global file may be gone or may hold another settings object by now. The stored pointer
    // is therefore only compared, and it is used only if it still names the live object.
    if (settings != nullptr && GlobalPropertiesFile::getInstance() != nullptr
        && settings == &GlobalPropertiesFile::getInstance()->getProperties())
        settings->removeChangeListener (this);

    // Must come before the rows are cleared, as it resets their selection; no document is switched
    // to during destruction.
    closeWithoutSwitching();
    rows.clear();
}

//==============================================================================
void TrackChooser::addRow (MainComponent& document)
{
    // A document that already has a row keeps it. The new row gets its size and place only in the
    // next layoutInEditor.
    if (rows.count (&document) != 0)
        return;

    auto row = std::make_unique<TrackChooserTrackComponent> (*this, document);
    content.addAndMakeVisible (*row);
    rows.emplace (&document, std::move (row));
}

void TrackChooser::documentAdded (DocumentCore& document)
{
    auto* shown = asMainComponent (document);
    if (shown == nullptr)
        return;

    addRow (*shown);

    // The "Switch Tracks" entry shows the scheme once the project has a chooser; the table
    // was built with the document, before it had a row.
    if (shown->shortcutsPanel != nullptr)
        shown->shortcutsPanel->buildCommandTable();
}

void TrackChooser::documentRemoved (DocumentCore& document)
{
    auto* leaving = asMainComponent (document);
    const auto found = leaving != nullptr ? rows.find (leaving) : rows.end();

    // The leaving document is never switched to on the way out.
    if (previewedDocument == leaving)
        previewedDocument = nullptr;
    // Null closes the chooser in whichever editor it is open. If another document is being
    // previewed, that one is still switched to.
    close (nullptr);
    if (found == rows.end())
        return;

    content.removeChildComponent (found->second.get());
    rows.erase (found);
}

void TrackChooser::editorClosing (ManagedEditor& closing)
{
    // The editor is going away, so nothing may be shown in it any more and the pointer to it has
    // to be cleared.
    if (editor == &closing)
        closeWithoutSwitching();
}

TrackChooserTrackComponent* TrackChooser::findRow (const MainComponent& document) const
{
    // The map's keys are non-const pointers; the cast serves the lookup only.
    const auto found = rows.find (const_cast<MainComponent*> (&document));
    return found != rows.end() ? found->second.get() : nullptr;
}

const TrackShortcutScheme& TrackChooser::getShortcutScheme() const
{
    return getTrackShortcutSchemes()[(size_t) model.getShortcutSchemeIndex()];
}

TrackChooserEditor* TrackChooser::editorHooks() const
{
    return dynamic_cast<TrackChooserEditor*> (editor);
}

// The model's order, reduced to documents that have a row. A position in this list is what a
// shortcut key stands for, so layoutRows and handleShortcutKey both have to use it.
std::vector<MainComponent*> TrackChooser::getSortedDocuments (bool referenceOnly) const
{
    std::vector<MainComponent*> documents;
    for (auto* document : model.getSortedDocuments (referenceOnly))
        if (auto* shown = asMainComponent (*document); shown != nullptr && rows.count (shown) != 0)
            documents.push_back (shown);
    return documents;
}

//==============================================================================
bool TrackChooser::handleShortcutKey (ManagedEditor& target, int keyCode, int modifiers, bool apply)
{
    const auto& scheme = getShortcutScheme();
    // With firstKeyCode 49 and lastKeyOffset 8, say, the codes 49 to 57 match. A negative offset
    // means a scheme without keys. The modifiers must match exactly, so an extra one held down
    // rejects the key.
    if (scheme.lastKeyOffset < 0 || keyCode < scheme.firstKeyCode || keyCode > scheme.firstKeyCode + scheme.lastKeyOffset
        || modifiers != scheme.modifiers)
        return false;

    // Without apply the method only answers whether the key belongs to the scheme. It answers true
    // even if no track has that position, so the key counts as used. In the example above, code 51
    // gives position 2, the third track.
    if (apply)
    {
        const auto documents = getSortedDocuments (false);
        const auto position = (size_t) (keyCode - scheme.firstKeyCode);
        if (position < documents.size())
            switchToDocument (&target, *documents[position], true, true);
    }
    return true;
}

void TrackChooser::show (ManagedEditor& target, bool viaButton)
{
    auto* hooksOfTarget = dynamic_cast<TrackChooserEditor*> (&target);
    if (rows.empty() || editor != nullptr || hooksOfTarget == nullptr)
        return;

    // Closes the panels of every document with a row, not only the one shown, since each of them
    // may be shown next.
    for (auto& [document, row] : rows)
    {
        if (document->settingsPanel != nullptr && document->settingsPanel->isOpen())
            document->settingsPanel->close();
        document->closeAllPanels();
    }

    // Has to be set before layoutInEditor, which finds the parent's size through this pointer.
    editor = &target;
    previewedDocument = nullptr;
    shownViaButton = viaButton;

    auto& parent = hooksOfTarget->getChooserParent();
    // Added before the chooser so that it lies beneath it.
    parent.addAndMakeVisible (shadow);
    parent.addAndMakeVisible (*this);
    layoutInEditor();
    // Takes the keyboard focus. The last argument keeps the component alive when the modal state
    // ends, as it is shown again later.
    enterModalState (true, nullptr, false);

    if (viaButton)
    {
        // Counted up to one past the last showing of the note, which then stays away.
        const int count = settings != nullptr ? settings->getIntValue (tc::shownViaButtonCountKey, 0) : 0;
        // With noteShowings at 3, say, the count runs 1, 2, 3, 4 and then stays; isShowingNote
        // accepts the first three.
        shownViaButtonCount = count <= tc::noteShowings ? count + 1 : count;
        if (settings != nullptr && shownViaButtonCount != count)
            settings->setValue (tc::shownViaButtonCountKey, shownViaButtonCount);
    }
    repaint();
}

bool TrackChooser::isShowingNote() const
{
    return editor != nullptr && shownViaButton && shownViaButtonCount <= tc::noteShowings;
}

bool TrackChooser::isMouseHeldOnRows() const
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto* under = source.getComponentUnderMouse();
    // Only the rows' area counts, so a press on the scroll bar or on a button does not hold the
    // chooser open.
    return source.isDragging() && under != nullptr && (under == &content || content.isParentOf (under));
}

// Ends the chooser and switches to the previewed document, if there is one. A target other than
// the current editor is ignored; null matches any editor.
void TrackChooser::close (ManagedEditor* target)
{
    if (editor == nullptr)
        return;

    if (isMouseHeldOnRows())
    {
        // Removing the rows now would break off a drag, so the request is only remembered.
        deferredClose = true;
        return;
    }

    if (target != nullptr && target != editor)
        return;

    // The modal state ends before the switch; switchToDocument then no longer brings the chooser
    // to the front. The editor pointer is still needed for the switch, so removeFromEditor comes
    // last.
    exitModalState (0);
    // Passing touch records the time of the choice in the model, which a mere preview does not do.
    if (auto* chosen = std::exchange (previewedDocument, nullptr))
        switchToDocument (editor, *chosen, true, false);
    removeFromEditor();
}

// Drops the preview and closes at once, even while the mouse is held on the rows.
void TrackChooser::closeWithoutSwitching()
{
    if (editor == nullptr)
        return;

    previewedDocument = nullptr;
    if (isCurrentlyModal())
        exitModalState (0);
    removeFromEditor();
}

void TrackChooser::removeFromEditor()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    if (auto* parent = shadow.getParentComponent())
        parent->removeChildComponent (&shadow);

    editor = nullptr;
    previewedDocument = nullptr;
    shownViaButton = false;
    deferredClose = false;
    // Repaints only the rows that were selected.
    for (auto& [document, row] : rows)
        if (std::exchange (row->selected, false))
            row->repaint();
}

//==============================================================================
void TrackChooser::layoutInEditor()
{
    auto* hooksOfEditor = editorHooks();
    if (hooksOfEditor == nullptr)
        return;

    const auto& parent = hooksOfEditor->getChooserParent();
    const int W = parent.getWidth(), H = parent.getHeight();
    const int n = std::max (1, (int) rows.size());

    // Shares the height left after gaps and margin among the rows. With H 600, a gap of 4, a
    // margin of 100 and 5 rows, say, this is (600 - 20 - 100) / 5 = 96.
    int r = (int) std::floor ((double) (H - tc::rowGap * n - tc::rowsMargin) / (double) n);
    // The smallest height is applied last and wins, so many rows overflow and scroll instead of
    // shrinking further.
    r = std::max (std::min (r, tc::largestRowHeight), tc::smallestRowHeight);
    // Height of all rows with gaps only between them: n rows have n - 1 gaps.
    const int C = n * (r + tc::rowGap) - tc::rowGap;
    const int h = std::min (H - tc::editorMargin, C + tc::chromeHeight);
    const int x = hooksOfEditor->getShownDocument() != nullptr ? tc::xWithDocument : tc::xWithoutDocument;
    const int y = H / 2 - h / 2;

    // The width is the chooser's W - 80 plus 56, which is a reach of 28 on each side. It is
    // written as a number, so a change of shadowReach has to be carried over here.
    shadow.setBounds (x - tc::shadowReach, y - tc::shadowReach, W - 24, h + 2 * tc::shadowReach);
    setBounds (x, y, W - 80, h);

    const bool scrolls = h - tc::chromeHeight < C;
    const int rowWidth = scrolls ? W - 118 : W - 112;
    // The scroll bar gets its own width beside the rows, which become 6 narrower when it shows.
    viewport.setBounds (tc::viewportX, tc::viewportY, W - 112 + (scrolls ? tc::scrollBarThickness : 0), h - tc::chromeHeight);
    content.setSize (rowWidth, C);
    for (auto& [document, row] : rows)
        row->setSize (rowWidth, r);

    refreshTracks();
    layoutRows();
    // setBounds above ran this before the viewport had its new size. It is repeated because the
    // buttons' places depend on whether the scroll bar shows.
    resized();
}

void TrackChooser::layoutRows()
{
    const auto& scheme = getShortcutScheme();
    int y = 0, position = 0;
    for (auto* document : getSortedDocuments (false))
    {
        auto* row = findRow (*document);
        // A dragged row stays under the mouse, but its height still counts, so the others leave
        // its place free.
        if (! row->dragging)
            row->setTopLeftPosition (0, y);
        // With lastKeyOffset 8, positions 0 to 8 get a shortcut and position 9 gets -1, for none.
        row->shortcutSlot = position <= scheme.lastKeyOffset ? position : -1;
        row->resized();
        row->repaint();
        y += row->getHeight() + tc::rowGap;
        ++position;
    }
}

void TrackChooser::reorderRows (int y)
{
    std::vector<TrackChooserTrackComponent*> byY;
    for (auto& [document, row] : rows)
        byY.push_back (row.get());
    // Orders the rows by where they are now. With tops at 0, 44 and 88, dragging the first to 50
    // gives the order second, first, third. Rows at equal heights keep the map's order.
    std::stable_sort (byY.begin(), byY.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });

    std::vector<const DocumentCore*> order;
    for (auto* row : byY)
        order.push_back (&row->document);
    if (model.reorderRows (order))
        layoutRows();

    // y is relative to the content, while autoScroll expects viewport coordinates. With an edge
    // distance of 0, scrolling starts only once the mouse passes the edge, at no more than 20
    // pixels a step.
    const auto inViewport = viewport.getLocalPoint (&content, juce::Point<int> (0, y));
    viewport.autoScroll (inViewport.x, inViewport.y, 0, 20);
}

void TrackChooser::sortingChanged()
{
    // The fourth sorting is assumed unless one of the first three toggles is on.
    int index = 3;
    for (int i = 0; i < 3; ++i)
        if (sortToggles[(size_t) i].getToggleState())
            index = i;

    model.setSorting (TrackChooserModel::sortingFromIndex (index));
    if (settings != nullptr)
        settings->setValue (tc::sortingKey, index);

    layoutRows();
    for (auto& [document, row] : rows)
    {
        row->resized();
        row->repaint();
    }
}

// Carries stored values over to the model; a missing key leaves the current state alone. Rows are
// repainted or laid out only if the model's own value differs afterwards, not merely because a
// setting was written.
void TrackChooser::applySettings()
{
    if (settings == nullptr)
        return;

    if (settings->containsKey (tc::sortingKey))
    {
        const auto sorting = TrackChooserModel::sortingFromIndex (settings->getIntValue (tc::sortingKey));
        model.setSorting (sorting);
        // Set silently, or sortingChanged would write the setting back in answer to reading it.
        sortToggles[(size_t) sorting].setToggleState (true, juce::dontSendNotification);
    }

    if (settings->containsKey (tc::referenceColourKey))
    {
        const int before = model.getReferenceColourMode();
        model.setReferenceColourMode (settings->getIntValue (tc::referenceColourKey));
        if (model.getReferenceColourMode() != before)
            for (auto& [document, row] : rows)
                row->repaint();
    }

    if (settings->containsKey (tc::shortcutSchemeKey))
    {
        const int before = model.getShortcutSchemeIndex();
        model.setShortcutSchemeIndex (settings->getIntValue (tc::shortcutSchemeKey));
        if (model.getShortcutSchemeIndex() != before)
        {
            layoutRows();
            rebuildShortcutsPanels();
        }
    }

    if (settings->containsKey (tc::shownViaButtonCountKey))
        shownViaButtonCount = settings->getIntValue (tc::shownViaButtonCountKey);
}

void TrackChooser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Runs on any change of the settings, including those the chooser makes itself, so applying
    // the same values twice must do no harm.
    applySettings();
}

void TrackChooser::rebuildShortcutsPanels()
{
    for (auto& [document, row] : rows)
    {
        // A closed panel keeps its table too, and shows it when it opens.
        if (document->shortcutsPanel != nullptr)
            document->shortcutsPanel->buildCommandTable();
        row->repaint();
    }
}

juce::uint32 TrackChooser::trackColourOf (MainComponent& document) const
{
    // A hook, if given, takes precedence over the plugin's own track colour; with neither the
    // colour is 0.
    if (hooks.trackColour)
        return hooks.trackColour (document);
    return document.pluginBase != nullptr ? document.pluginBase->getTrackColour() : 0;
}

// Works in two passes: the first gathers one amplitude and pitch range over all tracks, the second
// draws every overview with them, so that the rows share a scale.
void TrackChooser::refreshTracks()
{
    auto* hooksOfEditor = editorHooks();
    if (hooksOfEditor == nullptr)
        return;

    if (auto* shown = hooksOfEditor->getShownDocument())
    {
        const auto& panel = shown->trackPanel;
        overviewDisplay.lineMode = panel.lineMode;
        overviewDisplay.monochrome = panel.editMode == 1 && panel.timingModeNoNoteColors;
        overviewDisplay.scaleHighlightOn = panel.scaleHighlightOn;
        overviewDisplay.scaleHighlightNotes = panel.scaleHighlightNotes;
    }

    float amplitudeSum = 0.0f;
    int amplitudes = 0;
    // The limits start reversed, so the first valid range replaces both. If they are still
    // reversed after the loop, no track had a range and both pitches become 0.
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
    for (auto& [document, row] : rows)
    {
        // Tracks without a peak do not lower the mean: 0.8, 0.4 and 0 give 0.6, not 0.4.
        if (const auto peak = document->editModel.maxAmplitude; peak > 0.0f)
        {
            amplitudeSum += peak;
            ++amplitudes;
        }
        const auto [low, high] = document->trackPanel.getNotePitchRange();
        if (low <= high)
        {
            lowest = std::min (lowest, low);
            highest = std::max (highest, high);
        }
    }
    overviewDisplay.maxAmplitude = amplitudes > 0 ? amplitudeSum / (float) amplitudes : 0.0f;
    overviewDisplay.lowestPitch = lowest <= highest ? lowest : 0.0f;
    overviewDisplay.highestPitch = lowest <= highest ? highest : 0.0f;

    for (auto& [document, row] : rows)
    {
        row->name = document->hostTrackName;
        row->colour = trackColourOf (*document);
        row->overview.renderOverview();
        row->overview.refresh();
        row->overview.placePlayHead();
        if (row->transferToggle != nullptr)
            row->transferToggle->setToggleState (document->hostTransferRecording.load(), juce::dontSendNotification);
        row->updateReferenceToggle();
        row->repaint();
    }
}

void TrackChooser::refreshAllPanels()
{
    for (auto& [document, row] : rows)
        TrackPanel::runUpdateOnMessageThread (*document);
}

//==============================================================================
bool TrackChooser::previewDocument (MainComponent& document)
{
    // A refusal leaves the previous preview as it was, and the result tells the caller that
    // nothing was shown.
    if (now() - lastActionTime < tc::previewGuardMs)
        return false;

    if (&document != previewedDocument)
    {
        if (auto* hooksOfEditor = editorHooks())
        {
            // Showing a document can move the keyboard focus. The flag makes focusLost ignore
            // this, or the chooser would close itself while switching.
            const juce::ScopedValueSetter<bool> ownSwitch (switching, true);
            hooksOfEditor->showChosenDocument (document);
            document.trackPanel.autoZoomIfToggled (tc::autoZoomOnMouseSwitch);
            // The shadow goes first so that the chooser ends up above it; the chooser also takes
            // the focus back.
            shadow.toFront (false);
            toFront (true);
        }

        for (auto& [shown, row] : rows)
        {
            row->selected = shown == &document;
            row->repaint();
        }
    }

    // Remembered for close, which turns the preview into the choice.
    previewedDocument = &document;
    return true;
}

void TrackChooser::switchToDocument (ManagedEditor* target, MainComponent& document, bool touch, bool byKey)
{
    if (touch)
        model.chooseDocument (document, now());

    // A target that is null or has no chooser hooks shows nothing; with touch set, the choice is
    // still recorded.
    if (auto* hooksOfTarget = dynamic_cast<TrackChooserEditor*> (target))
    {
        const juce::ScopedValueSetter<bool> ownSwitch (switching, true);
        hooksOfTarget->showChosenDocument (document);
        document.trackPanel.autoZoomIfToggled (byKey ? tc::autoZoomOnKeySwitch : tc::autoZoomOnMouseSwitch);
        // The document joined the editor's content above the open chooser.
        if (target == editor && isCurrentlyModal())
        {
            shadow.toFront (false);
            toFront (true);
        }
    }
}

//==============================================================================
bool TrackChooser::keyPressed (const juce::KeyPress& key)
{
    // Both keys keep the previewed document; Escape does not go back to the earlier one.
    if (key == juce::KeyPress::escapeKey || key == juce::KeyPress::returnKey)
    {
        close (editor);
        return true;
    }
    return false;
}

void TrackChooser::focusLost (FocusChangeType)
{
    // A switch of the chooser's own or a drag on the rows may take the focus without meaning that
    // the user left.
    if (switching || editor == nullptr || isMouseHeldOnRows())
        return;

    // The focus may only have moved into one of the chooser's own children.
    if (hasKeyboardFocus (true))
        return;
    close (editor);
}

void TrackChooser::inputAttemptWhenModal()
{
    // Input outside the chooser closes it, except while the switcher key is held down.
    if (auto* hooksOfEditor = editorHooks(); hooksOfEditor != nullptr && hooksOfEditor->isSwitcherKeyHeld())
        return;
    close (editor);
}

void TrackChooser::resized()
{
    sortingLabel.setBounds (8, 16, 52, 18);
    for (size_t i = 0; i < sortToggles.size(); ++i)
        sortToggles[i].setBounds (64 + 52 * (int) i, 16, 52, 18);

    const bool ara = isAraMode();
    int p = getWidth() - 143;
    // The same 6 pixels by which layoutInEditor narrows the rows beside a scroll bar.
    if (viewport.getVerticalScrollBar().isVisible())
        p -= 6;
    // The wider button starts 18 pixels further left, so both versions end at p + 127.
    const int d = ara ? 0 : 18;
    shortcutsButton.setBounds (p - d - 104, 16, 94, 20);
    referenceMenuButton.setBounds (p - d, 16, ara ? 127 : 145, 20);
}

void TrackChooser::paint (juce::Graphics& g)
{
    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };
    const auto bounds = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient (adjusted (tc::backgroundTopColour), 0.0f, 0.0f,
                                             adjusted (tc::backgroundBottomColour), 0.0f, bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, tc::backgroundCorner);
    g.setColour (adjusted (tc::backgroundOutlineColour));
    g.drawRoundedRectangle (bounds, tc::backgroundCorner, 1.0f);
    g.setColour (adjusted (tc::sortingBoxColour));
    // Frames the four toggles that resized places from x 64 to 272, with 3 pixels to spare on each
    // side.
    g.fillRoundedRectangle (61.0f, 13.0f, 214.0f, 24.0f, tc::sortingBoxCorner);

    if (! isShowingNote())
        return;

    // The note goes between the last toggle and the shortcuts button, so it relies on the bounds
    // set in resized and is left out when no room remains.
    const int left = sortToggles[3].getRight(), right = shortcutsButton.getX();
    const int gap = right - left;
    if (gap <= 0)
        return;

    const float a = (float) std::min (gap, tc::noteWidth);
    // Shrinks the fonts in step with the room: with a noteWidth of 400, say, a gap of 300 gives
    // 0.75.
    const float scale = a < (float) tc::noteWidth ? a / (float) tc::noteWidth : 1.0f;
    const auto colour = adjusted (tc::noteColour);
    juce::AttributedString note;
    note.setJustification (juce::Justification::centred);
    note.append ("Note:", LookFonts::arialWithoutKerning (tc::noteFontHeight * scale), colour);
    note.append (" The TrackSwitcher is mainly designed\nto use via ", LookFonts::arialWithoutKerning (tc::noteFontHeight * scale), colour);
    note.append ("T Key!", LookFonts::arialWithoutKerning (tc::noteFontHeight * scale), colour);
    note.append ("  (Message " + juce::String (shownViaButtonCount) + "/" + juce::String (tc::noteShowings) + ")",
                 LookFonts::arialWithoutKerning (tc::noteCountFontHeight * scale), colour);
    note.draw (g, juce::Rectangle<float> ((float) left + ((float) gap - a) / 2.0f, (float) tc::noteY, a, (float) tc::noteHeight));
}

//==============================================================================
float measureTextWidth (const juce::String& text, const juce::Font& font, float maximumWidth)
{
    juce::AttributedString attributed;
    attributed.append (text, font);
    // Without wrapping, a long text is measured on one line instead of being broken at
    // maximumWidth. The huge height keeps the layout from being limited vertically.
    attributed.setWordWrap (juce::AttributedString::none);
    juce::TextLayout layout;
    layout.createLayout (attributed, maximumWidth, 10000000.0f);
    return layout.getWidth();
}

} // namespace kaloret
