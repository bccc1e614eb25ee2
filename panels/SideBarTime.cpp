/*
 * Turns the typed tempo, beat and reference pitch into grid and document state. Edits end in
 * applyTempoSettings or applyReferenceFrequency, which parse the field's text, write its
 * normalised form back silently and then push the values to the canvas and the edit model. The
 * menus only set a field's text with a synchronous notification, so a chosen entry takes the same
 * path as a typed one. loadProjectProperties feeds saved values through the same two methods with
 * storing switched off, so that loading does not write to the project.
 */
#include "panels/SideBar.h"

#include "files/ProjectProperties.h"
#include "model/TimeGrid.h"
#include "panels/SideBarConstants.h"
#include "panels/SideBarTextRules.h"
#include "view/MainComponent.h"
#include "view/TrackPanel.h"

namespace kaloret
{

namespace sb = sidebar;

namespace
{
    /** Limits what can be typed into a field while its editor is open. */
    void restrictTyping (juce::Label& field, const char* allowed)
    {
        // The lambda keeps a reference to the field and the bare pointer to the characters, so the
        // characters must live as long as the field; the callers pass string literals. A label
        // creates a new editor each time one opens, which is why the limit is set on every
        // showing.
        field.onEditorShow = [&field, allowed]
        {
            // A length of 0 means no limit on the number of characters; only the character set is
            // restricted.
            if (auto* editor = field.getCurrentTextEditor())
                editor->setInputRestrictions (0, allowed);
        };
    }
}

//==============================================================================
void SideBar::connectSectionHandlers()
{
    connectTimeHandlers();
    connectScaleHandlers();
    connectMainVoiceHandlers();
    connectMidiReferenceHandlers();
    connectBackgroundHandlers();
}

// These handlers answer user edits, so they notify the host and store to the project. They may
// write to their own fields only with dontSendNotification, or they would call themselves again.
void SideBar::connectTimeHandlers()
{
    beatsToggle.onClick = [this] { applyTempoSettings (true, true); };
    timeToggle.onClick = [this] { applyTempoSettings (true, true); };
    gridBox.onChange = [this] { applyTempoSettings (true, true); };
    beatField.onTextChange = [this] { applyTempoSettings (true, true); };
    tempoField.onTextChange = [this] { applyTempoSettings (true, true); };
    // Goes through updateTempoControls because the toggle also decides which controls are enabled;
    // that method applies the tempo settings itself.
    useHostTempoToggle.onClick = [this] { updateTempoControls (true, true); };
    referenceField.onTextChange = [this] { applyReferenceFrequency (true); };

    // The restrictions filter only what goes through an open editor. Menu entries and project
    // properties set the text directly, so the parsers still have to cope with arbitrary text.
    restrictTyping (beatField, "0123456789/");
    restrictTyping (tempoField, "0123456789.");
    restrictTyping (referenceField, "0123456789");

    beatMenuButton.onClick = [this] { showBeatMenu(); };
    referenceMenuButton.onClick = [this] { showReferenceMenu(); };
}

//==============================================================================
bool SideBar::isUsingHostTempo() const
{
    // The standalone program ignores the toggle's state and takes the typed values.
    return kind != Kind::standalone && useHostTempoToggle.getToggleState();
}

std::pair<int, int> SideBar::parseTimeSignature() const
{
    return SideBarTextRules::parseTimeSignature (beatField.getText());
}

double SideBar::getTempoFromText() const
{
    return SideBarTextRules::parseTempo (tempoField.getText());
}

// Takes beat and tempo either from the host or from the fields and hands the same values to the
// fields, the canvas and the edit model, so the three agree afterwards.
void SideBar::applyTempoSettings (bool notifyHost, bool storeToProject)
{
    const bool useHost = isUsingHostTempo();

    int numerator = 0, denominator = 0;
    double tempo = 0.0;
    if (useHost)
    {
        // A host may report nonsense; the grid must never see it.
        numerator = juce::jlimit (1, SideBarTextRules::largestCount, hostNumerator);
        // A host's 0/4 becomes 1/4. Unlike a typed beat, the host's denominator is not rounded to
        // a power of two here: 7/6 stays 7/6, while a typed 7/6 becomes 7/8.
        denominator = juce::jlimit (1, SideBarTextRules::largestCount, hostDenominator);
        tempo = TimeGrid::limitTempo (hostTempo);
    }
    else
    {
        std::tie (numerator, denominator) = parseTimeSignature();
        tempo = getTempoFromText();
    }

    // A typed "6/12" now reads "6/16", and a tempo of "90" reads "90.00". With the host's tempo in
    // use, this replaces the field texts with the host's values.
    beatField.setText (SideBarTextRules::formatTimeSignature (numerator, denominator), juce::dontSendNotification);
    tempoField.setText (SideBarTextRules::formatTempo (tempo), juce::dontSendNotification);

    if (kind == Kind::plugin)
    {
        snapCycleToggle.setEnabled (false);
        snapCycleToggle.setTooltip (sb::snapCycleTooltip);
        snapCycleToggle.setComponentID (sb::alwaysTooltipId);
    }
    else
    {
        snapCycleToggle.setEnabled (true);
        snapCycleToggle.setTooltip ({});
        snapCycleToggle.setComponentID ({});
    }

    canvas.showTempoGrid = beatsToggle.getToggleState();
    canvas.beatsPerBar = numerator;
    canvas.beatUnit = denominator;
    canvas.gridType = gridBox.getSelectedId();
    canvas.tempo = tempo;
    canvas.useHostTempo = useHost;
    document.editModel.tempo = tempo;

    // An open timing dialog shows the grid it will apply.
    if (auto& timingDialog = canvas.autoTimeCorrectPanel; timingDialog.isVisible())
    {
        timingDialog.gridBox.setSelectedId (canvas.gridType, juce::dontSendNotification);
        timingDialog.updatePreview();
    }

    canvas.repaint();
    canvas.viewChangedBroadcaster.sendChangeMessage();
    document.triggerAsyncRefresh();

    if (notifyHost)
        document.notifyHostOfChange (-1, false, false);

    if (storeToProject && kind != Kind::standalone)
    {
        if (auto* properties = ProjectProperties::findForComponent (this))
        {
            properties->setValue (sb::useHostTempoProperty, useHost);
            // Under the host's tempo the fields hold the host's values; storing those would
            // overwrite the tempo and beat the user typed for this project.
            if (! useHost)
            {
                properties->setValue (sb::tempoProperty, tempoField.getText());
                properties->setValue (sb::beatProperty, beatField.getText());
            }
        }
    }

    // The offset is given in bars and beats, so it is applied again once the canvas has the new
    // grid.
    if (midiReference.fileName.isNotEmpty())
        applyTimeOffsetText();
}

void SideBar::updateTempoControls (bool notifyHost, bool store)
{
    const bool enabled = ! isUsingHostTempo();
    for (auto* control : std::initializer_list<juce::Component*> { &beatLabel, &beatField, &beatMenuButton, &tempoField,
                                                                   &tempoLabel })
        control->setEnabled (enabled);

    applyTempoSettings (notifyHost, store);
    updateMidiReferenceControls();
}

// Acts like typing: the synchronous notification runs the field's handler, which notifies the host
// and stores. A label that already has this text sends nothing. While the host's tempo is in use,
// the handler puts the host's value back.
void SideBar::setTempoText (double beatsPerMinute)
{
    tempoField.setText (SideBarTextRules::formatTempo (beatsPerMinute), juce::sendNotificationSync);
}

//==============================================================================
void SideBar::showBeatMenu()
{
    beatMenu.setLookAndFeel (&popupMenuLookAndFeel);
    // The menu answers later, when the side bar may be gone; the safe pointer is then null and the
    // choice is dropped.
    beatMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&beatMenuButton),
                            [bar = juce::Component::SafePointer<SideBar> (this)] (int result)
                            {
                                if (bar != nullptr)
                                    bar->beatMenuChosen (result);
                            });
}

void SideBar::beatMenuChosen (int itemId)
{
    // Item ids start at 1, so id 3 picks beatTexts[2]. Id 0, the result of a dismissed menu,
    // changes nothing.
    if (itemId >= 1 && itemId <= beatTexts.size())
        beatField.setText (beatTexts[itemId - 1], juce::sendNotificationSync);
}

// Built anew for each showing, because the first two entries contain the field's current text and
// the current default.
juce::PopupMenu SideBar::buildReferenceMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupMenuLookAndFeel);
    menu.addItem (sb::storeDefaultReferenceItem, "Set " + referenceField.getText() + " as default");
    menu.addItem (sb::useDefaultReferenceItem, "Default: " + juce::String (getDefaultReferenceFrequency()));
    menu.addSeparator();
    // The frequency itself serves as the item id, so choosing 442 returns 442. The ids of the two
    // entries above must therefore stay outside this range.
    for (int hz = sb::firstReferenceMenuHz; hz <= sb::lastReferenceMenuHz; ++hz)
        menu.addItem (hz, juce::String (hz));
    return menu;
}

void SideBar::showReferenceMenu()
{
    buildReferenceMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&referenceMenuButton),
                                        [bar = juce::Component::SafePointer<SideBar> (this)] (int result)
                                        {
                                            if (bar != nullptr)
                                                bar->referenceMenuChosen (result);
                                        });
}

void SideBar::referenceMenuChosen (int itemId)
{
    if (itemId == sb::storeDefaultReferenceItem)
    {
        // Stores the default only; the pitch in use does not change. Without settings the choice
        // has no effect.
        if (settings != nullptr)
            settings->setValue (sb::defaultReferenceKey, referenceField.getText());
    }
    else if (itemId == sb::useDefaultReferenceItem)
    {
        referenceField.setText (juce::String (getDefaultReferenceFrequency()), juce::sendNotificationSync);
    }
    else if (itemId >= sb::firstReferenceMenuHz && itemId <= sb::lastReferenceMenuHz)
    {
        referenceField.setText (juce::String (itemId), juce::sendNotificationSync);
    }
}

//==============================================================================
int SideBar::getDefaultReferenceFrequency() const
{
    if (settings == nullptr || ! settings->containsKey (sb::defaultReferenceKey))
        return sb::defaultReferenceHz;
    // The stored text is parsed like a typed one, so the default stays within 400..500 whatever
    // the settings contain.
    return SideBarTextRules::parseReferenceFrequency (settings->getValue (sb::defaultReferenceKey));
}

// Limits the typed pitch and shows the result, so "350" turns into "400", then retunes the model
// before anything that draws from it is refreshed.
void SideBar::applyReferenceFrequency (bool storeToProject)
{
    const int hz = SideBarTextRules::parseReferenceFrequency (referenceField.getText());
    referenceField.setText (juce::String (hz), juce::dontSendNotification);

    {
        // The processing step reads the pitches under these locks.
        const juce::ScopedLock clips (document.clipLock);
        // Taken after clipLock; code that needs both locks must keep this order, or two threads
        // could block each other. Both are released before the slower rebuilding and painting
        // below.
        const juce::ScopedLock slots (document.slotLock);
        document.editModel.setReferenceFrequency ((float) hz);
    }

    canvas.rebuildNoteBoxes();
    if (canvas.autoPitchCorrectPanel.isVisible())
        canvas.autoPitchCorrectPanel.updatePreview();
    canvas.repaint();

    if (storeToProject && kind != Kind::standalone)
        if (auto* properties = ProjectProperties::findForComponent (this))
            properties->setValue (sb::referenceProperty, referenceField.getText());
}

//==============================================================================
void SideBar::loadProjectProperties (bool notifyHost)
{
    auto* properties = ProjectProperties::findForComponent (this);
    if (properties == nullptr)
        return;

    // The toggle comes first because applyTempoSettings consults it: with the host's tempo in use,
    // the texts loaded below give way to the host's values. A missing key leaves its control as it
    // is.
    if (properties->containsKey (sb::useHostTempoProperty))
    {
        const bool useHost = properties->getBoolValue (sb::useHostTempoProperty, true);
        if (useHost != useHostTempoToggle.getToggleState())
        {
            useHostTempoToggle.setToggleState (useHost, juce::dontSendNotification);
            updateTempoControls (notifyHost, false);
        }
    }

    const std::pair<const char*, juce::Label*> texts[] = { { sb::tempoProperty, &tempoField },
                                                           { sb::beatProperty, &beatField } };
    for (const auto& [key, field] : texts)
    {
        if (! properties->containsKey (key))
            continue;
        const auto text = properties->getValue (key);
        // Only a differing text is applied, so loading unchanged properties neither notifies the
        // host nor repaints.
        if (text != field->getText())
        {
            // Set silently, as the field's own handler would store the value to the project again.
            field->setText (text, juce::dontSendNotification);
            applyTempoSettings (notifyHost, false);
        }
    }

    if (properties->containsKey (sb::referenceProperty))
    {
        const auto text = properties->getValue (sb::referenceProperty);
        if (text != referenceField.getText())
        {
            referenceField.setText (text, juce::dontSendNotification);
            applyReferenceFrequency (false);
        }
    }

    const std::pair<const char*, juce::ComboBox*> boxes[] = { { sb::scaleNoteProperty, &keyBox },
                                                              { sb::scaleProperty, &scaleBox } };
    for (const auto& [key, box] : boxes)
    {
        if (! properties->containsKey (key))
            continue;
        const int id = properties->getIntValue (key);
        // The same rule for key and scale: each differing id is selected silently and applied at
        // once without storing.
        if (id != box->getSelectedId())
        {
            box->setSelectedId (id, juce::dontSendNotification);
            applyScale (notifyHost, false);
        }
    }
}

} // namespace kaloret
