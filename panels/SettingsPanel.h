#pragma once

#include "look/buttons/LabelButton.h"
#include "panels/OverlayPanel.h"
#include "panels/SettingsPanelComponent.h"

namespace kaloret
{

//==============================================================================
/** The document's settings overlay: a title band "Settings", the scrolling content and
    "Cancel" and "OK". Return (with any modifiers) or "OK" applies the interval and the
    audio engine and closes; Escape or "Cancel" closes without them. Showing the panel
    reloads every control. 350 x 425 in the standalone program, 350 x 420 in the plug-ins.
*/
class SettingsPanel  : public OverlayPanel
{
public:
    /** The panel of a document, with the sound card host (null in the plug-ins) and the
        settings file. */
    SettingsPanel (MainComponent& document, AudioEngineHost* host, juce::PropertiesFile* settings);
    ~SettingsPanel() override;

    /** The content and the buttons. */
    SettingsPanelComponent& getContent() noexcept   { return content; }
    LabelButton& getCancelButton() noexcept          { return cancelButton; }
    LabelButton& getOkButton() noexcept              { return okButton; }
    juce::Viewport& getViewport() noexcept           { return viewport; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

protected:
    bool returnPressed() override;
    void clickedOutside() override;

private:
    juce::DropShadower dropShadow;
    juce::Viewport viewport;
    SettingsPanelComponent content;
    LabelButton cancelButton { 0 }, okButton { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};

} // namespace kaloret
