/*
 * Frames the settings content with a title band above and a row of two buttons below, and turns
 * the panel's events into calls on that content. Showing the panel reloads the content's controls;
 * OK and Return apply the choices and then close, while Cancel just closes. The lines drawn around
 * the viewport are taken from its bounds, so drawing follows the layout.
 */
#include "panels/SettingsPanel.h"

#include "look/BrightnessManager.h"
#include "panels/PanelConstants.h"

namespace kaloret
{

namespace pc = panelconstants;

SettingsPanel::SettingsPanel (MainComponent& doc, AudioEngineHost* host, juce::PropertiesFile* settings)
    : OverlayPanel (doc),
      dropShadow (juce::DropShadow (juce::Colour (pc::dropShadowColour), pc::dropShadowRadius, {})),
      content (&doc, host, settings)
{
    dropShadow.setOwner (this);

    // The content is a member of this panel, so the viewport is told not to delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (10);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (pc::settingsScrollThumbColour));
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    cancelButton.setButtonText ("Cancel");
    cancelButton.onClick = [this] { close(); };
    okButton.setButtonText ("OK");
    okButton.onClick = [this] { content.applySettings(); close(); };
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (okButton);

    setWantsKeyboardFocus (true);
    // Setting the size calls resized() at once, so it comes after the children are set up.
    setSize (pc::settingsPanelWidth, host != nullptr ? pc::settingsPanelHeightWithAudio : pc::settingsPanelHeight);
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::visibilityChanged()
{
    // This runs on hiding too, so the new state is passed on and the content ignores a hide.
    content.loadSettings (isVisible());
}

bool SettingsPanel::returnPressed()
{
    content.applySettings();
    close();
    return true;
}

void SettingsPanel::clickedOutside()
{
    // The framework's own answer: the panel comes to the front with the alert sound.
    juce::Component::inputAttemptWhenModal();
}

void SettingsPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The viewport takes what the two bands leave. At a width of 350 Cancel spans 208 to 268 and
    // OK 278 to 338, which leaves 12 pixels at the right.
    viewport.setBounds (0, pc::settingsTitleBandHeight, w, h - pc::settingsTitleBandHeight - pc::settingsButtonsBand);
    cancelButton.setBounds (w - 142, h - 30, 60, 20);
    okButton.setBounds (w - 72, h - 30, 60, 20);
}

void SettingsPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // The title text below does not go through this helper and keeps its constant colour.
    const auto adjusted = [] (juce::uint32 c) { return BrightnessManager::adjust (juce::Colour (c)); };

    g.fillAll (adjusted (pc::settingsBackgroundColour));
    g.setColour (adjusted (pc::settingsTitleBandColour));
    g.fillRect (0, 0, w, pc::settingsTitleBandHeight);

    g.setColour (juce::Colour (pc::settingsTextColour));
    g.setFont (juce::Font());
    g.drawText ("Settings", 0, 0, w, pc::settingsTitleBandHeight, juce::Justification::centred, false);

    g.setColour (adjusted (pc::settingsLineColour));
    g.drawRect (0, 0, w, h, 1);
    // Half a pixel outside the viewport's top and bottom edges.
    g.fillRect (0, viewport.getY() - 1, w, 1);
    // getBottom() is the first row below the viewport, so the child, painted later, does not cover
    // the line.
    g.fillRect (0, viewport.getBottom(), w, 1);
}

} // namespace kaloret
