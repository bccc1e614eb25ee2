#pragma once

#include "look/WindowLookAndFeel.h"
#include "standalone/FileManagementPanel.h"
#include "standalone/WindowsStandaloneScaleComponent.h"
#include "view/BaseScaleComponent.h"

namespace kaloret
{

class StandaloneProcessor;

//==============================================================================
/** The main window's content: the title strip and the tab panel, scaled as one piece by
    the smaller of the user's interface scale and the largest scale at which 960 x 440
    scaled units still fit the window.
*/
class BaseScaleStandaloneComponent : public BaseScaleComponent
{
public:
    BaseScaleStandaloneComponent (StandaloneProcessor& processor, juce::ApplicationCommandManager* commandManager,
                                  juce::PropertiesFile* settings, juce::DocumentWindow* window);
    ~BaseScaleStandaloneComponent() override;

    /** min(height / 440, width / 960). */
    float getMaximumFitScale() const override;

    void resized() override;

    FileManagementPanel& getFileManagementPanel() noexcept          { return tabPanel; }
    juce::MenuBarComponent& getMenuBar() noexcept                    { return menuBar; }
    WindowsStandaloneScaleComponent& getTitleStrip() noexcept        { return titleStrip; }

    /** The least size of the content in scaled units. */
    static constexpr int minimumWidth = 960;
    static constexpr int minimumHeight = 440;

private:
    WindowLookAndFeel lookAndFeel;
    juce::MenuBarComponent menuBar;
    FileManagementPanel tabPanel;
    WindowsStandaloneScaleComponent titleStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseScaleStandaloneComponent)
};

} // namespace kaloret
