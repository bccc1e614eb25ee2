#pragma once

#include "PanelTestSupport.h"

#include "gui/TemporarySettings.h"
#include "panels/SideBar.h"
#include "view/MainComponent.h"

#include <memory>

namespace kaloret::paneltest
{

/** A document with a settings file of its own, and its side bar. */
class SideBarSectionTest : public PanelTest
{
protected:
    std::unique_ptr<MainComponent> makeDocumentWithSettings (bool standalone = true)
    {
        MainComponent::Setup setup;
        setup.standalone = standalone;
        setup.showMenuButton = ! standalone;
        setup.settings = settings.properties.get();
        return std::make_unique<MainComponent> (setup);
    }

    void SetUp() override
    {
        PanelTest::SetUp();
        document = makeDocumentWithSettings();
    }

    void TearDown() override
    {
        document.reset();
        PanelTest::TearDown();
    }

    SideBar& bar() { return document->sideBar; }

    /** Types text into a field as the user does: the field's change handler runs. */
    static void type (juce::Label& field, const juce::String& text)
    {
        field.setText (text, juce::sendNotificationSync);
    }

    gui::TemporarySettings settings;
    std::unique_ptr<MainComponent> document;
};

} // namespace kaloret::paneltest
