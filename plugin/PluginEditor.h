#pragma once

#include "engine/document/ManagedEditor.h"
#include "engine/document/ProjectIdentifier.h"
#include "look/ToolTipLookAndFeel.h"
#include "look/WindowLookAndFeel.h"
#include "panels/ToolTip.h"
#include "panels/TrackChooserEditor.h"
#include "plugin/BaseScalePluginComponent.h"
#include "view/TrackChooserOpener.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kaloret
{

class MainComponent;
class PluginProcessor;
class TrackChooserView;

//==============================================================================
/** The window content the host shows for an instance. It borrows one document at a time,
    never owns it, and shows it inside its scalable container; a document shows in one
    editor at a time, so an editor that takes it leaves the other one with the message that
    the track moved. It keeps its size in the settings ("PluginWindowWidth" and
    "PluginWindowHeight"), hands keys to the document, shows its project's track switcher
    (on the switcher key while it is held, or from the "Track Switcher" buttons until it
    closes), takes dropped MIDI files as the document's reference notes and, bound to its
    instance's ARA editor view, follows the host's selection. Message thread only.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::FileDragAndDropTarget,
                     public ManagedEditor,
                     public TrackChooserOpener,
                     public TrackChooserEditor
{
public:
    PluginEditor (PluginProcessor& processor, MainComponent* document);
    /** Closes a track switcher shown over it, without switching, before anything goes. */
    ~PluginEditor() override;

    /** Makes every project's track chooser get its view on screen from now on, with the
        host's colours of the tracks. */
    static void installTrackChooserViews();

    /** Shows another document (nothing for null or the current one), taking it from any
        other editor; the old one, when it was on screen, hands its view over. A switch the
        host asks for (without force) happens only where the host shows one editor for its
        tracks: an embedded view, AAX, LUNA and Digital Performer. With force the editor
        takes the keyboard focus. */
    void setCurrentDocument (MainComponent* document, bool force);

    /** False while the document shows a floating message box, or a resizable or
        minimisable window lies over it; true without a document. */
    bool canShowTrackSwitcher() const;

    /** Shows the project's track switcher over this editor, when it may show. */
    void showTrackSwitcher (bool viaButton);

    /** The "Track Switcher" button of the canvas or of the scale container. */
    void openTrackChooserFromButton() override   { showTrackSwitcher (true); }

    /** The track chooser lies over the scaled content, shows its choice by force and
        stays open while the switcher key is held. */
    juce::Component& getChooserParent() override;
    MainComponent* getShownDocument() const override   { return currentDocument; }
    void showChosenDocument (MainComponent& document) override   { setCurrentDocument (&document, true); }
    bool isSwitcherKeyHeld() const override   { return isTrackSwitcherKeyHeld(); }

    /** Moves the current document out of any other editor that shows it. */
    void takeDocument();

    /** The document shown, or null. */
    MainComponent* getCurrentDocument() const noexcept   { return currentDocument; }

    /** The nearest plug-in editor among the component's parents, or null. */
    static PluginEditor* findPluginEditor (juce::Component& component)
    {
        return component.findParentComponentOfClass<PluginEditor>();
    }

    /** The project of the instance's editing instance, or null. */
    const ProjectIdentifier* getProjectIdentifier() const;

    /** The scalable container and its content. */
    BaseScalePluginComponent& getContent() noexcept   { return content; }

    /** The registry's tick: under AAX the tips follow whether the mouse is over the editor. */
    void registryTimerTick() override;

    /** A document left the registry: the editor lets go of it and goes back to the one it
        was opened with when that is still registered. */
    void documentUnregistered (DocumentCore& document) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    /** The document's keys first, then the track switcher's: its shortcut keys, Escape
        (hides it) and the switcher key (shows it). */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The document's released keys; the switcher opened by its key hides once that key
        or its modifiers are let go, and shows while they are held. */
    bool keyStateChanged (bool isKeyDown) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** True while a dragged MIDI file hovers over the editor. */
    bool isShowingMidiDrag() const noexcept   { return dragX != -1 && midiDrag; }

    static constexpr int minimumWidth = 860, minimumHeight = 360, maximumSize = 20000;

private:
    void showDocument (MainComponent* document);
    /** The project's track switcher on screen, or null. */
    TrackChooserView* findTrackSwitcher() const;
    bool followsHostSwitches() const;
    /** Whether the document is the one shown before the host named a track for an editor
        view: the default track's, or the editor renderer's pending track's. */
    bool isPlaceholderDocument (const MainComponent& document) const;
    bool isTrackSwitcherKeyHeld() const;

    PluginProcessor& owner;
    juce::PropertiesFile* settings = nullptr;
    WindowLookAndFeel windowLookAndFeel;
    ToolTipLookAndFeel toolTipLookAndFeel;
    BaseScalePluginComponent content { *this };
    MainComponent* currentDocument = nullptr;
    /** The document the editor was opened with. */
    MainComponent* const openedDocument;
    std::unique_ptr<ToolTip> toolTip;
    int dragX = -1, dragY = 0;
    bool midiDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace kaloret
