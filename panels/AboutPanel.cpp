/*
 * Builds and paints the about panel and opens the web site from its link. The constructor sets up
 * the child controls and ends with setSize(), which leads to resized() for the layout; paint()
 * draws the pictures behind them. A click on the link runs through openWebAddress(), which checks
 * the address before the launcher gets it.
 */
#include "panels/AboutPanel.h"

#include "commands/UpdateCheckConstants.h"
#include "commands/UpdateCheckRules.h"
#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/ProgramLogo.h"
#include "look/ProgramWordMark.h"
#include "panels/PanelConstants.h"
#include "platform/SystemBrowserLauncher.h"

#ifndef KALORET_WEB_ADDRESS
 #error "KALORET_WEB_ADDRESS names our web site (cmake/KaloretCore.cmake sets it)"
#endif

namespace kaloret
{

namespace pc = panelconstants;

// The base class gets the address only as its visible text. Its own URL stays empty, because
// clicked() is overridden and asks the panel to open the page.
AboutPanel::WebLink::WebLink (AboutPanel& owner)
    : juce::HyperlinkButton (AboutPanel::getWebAddress(), {}), panel (owner)
{
}

void AboutPanel::WebLink::clicked()
{
    panel.openWebAddress();
}

//==============================================================================
AboutPanel::AboutPanel (MainComponent& doc)
    : OverlayPanel (doc),
      dropShadow (juce::DropShadow (juce::Colour (pc::dropShadowColour), pc::dropShadowRadius, {})),
      logo (ProgramLogo::createDrawable()),
      wordMark (ProgramWordMark::createDrawable()),
      launcher (std::make_unique<SystemBrowserLauncher>())
{
    dropShadow.setOwner (this);

    versionLabel.setText (juce::String ("Version ") + UpdateCheckConstants::programVersion, juce::dontSendNotification);
    versionLabel.setFont (LookFonts::arial (pc::aboutVersionFontHeight).withExtraKerningFactor (pc::aboutKerning));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (pc::aboutVersionColour));
    versionLabel.setJustificationType (juce::Justification::centredTop);
    addAndMakeVisible (versionLabel);

    webLink.setFont (LookFonts::arial (pc::aboutLinkFontHeight).withExtraKerningFactor (pc::aboutKerning), false,
                     juce::Justification::centredRight);
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (pc::aboutLinkColour));
    webLink.setWantsKeyboardFocus (false);
    addAndMakeVisible (webLink);

    closeButton.setButtonText ("Close");
    closeButton.setWantsKeyboardFocus (false);
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    // The link and the button refuse the keyboard focus while the panel accepts it, so a click on
    // either does not draw key presses away from the panel.
    setWantsKeyboardFocus (true);
    setSize (pc::aboutWidth, pc::aboutHeight);
}

AboutPanel::~AboutPanel() = default;

juce::String AboutPanel::getWebAddress()
{
    return KALORET_WEB_ADDRESS;
}

bool AboutPanel::openWebAddress()
{
    const auto address = getWebAddress();
    // The launcher can be null after setBrowserLauncher(). The address is passed as both
    // arguments, so it is checked against itself.
    if (launcher == nullptr || ! isAcceptedDownloadLink (address, address))
        return false;
    return launcher->openAddress (address);
}

//==============================================================================
void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (pc::aboutBackgroundColour)));

    if (logo != nullptr)
        logo->drawWithin (g, { 30.0f, 30.0f, 120.0f, 130.0f }, juce::RectanglePlacement::centred, 1.0f);

    if (wordMark != nullptr)
    {
        const auto bounds = wordMark->getDrawableBounds();
        // The height follows from the drawing's proportions at a fixed width of 250: a drawing of
        // 500 by 100 gets 50. A drawing without width gets height 0 instead of a division by zero.
        const auto height = bounds.getWidth() > 0.0f ? 250.0f * bounds.getHeight() / bounds.getWidth() : 0.0f;
        wordMark->drawWithin (g, { 170.0f, 55.0f, 250.0f, height }, juce::RectanglePlacement::centred, 1.0f);
    }

    // The outline comes last so that neither the fill nor the pictures cover it.
    g.setColour (BrightnessManager::adjust (juce::Colour (pc::aboutOutlineColour)));
    g.drawRect (getLocalBounds(), 1);
}

void AboutPanel::resized()
{
    // The controls hang from the bottom edge. The version text shares its left edge, 170, with the
    // word mark in paint(), so the two move together. The link ends 12 pixels from the right edge,
    // and the button is centred by half its width of 64.
    const auto w = getWidth(), h = getHeight();
    versionLabel.setBounds (170, h - 90, 260, 30);
    webLink.setBounds (w - 132, h - 28, 120, 22);
    closeButton.setBounds (w / 2 - 32, h - 34, 64, 24);
}

} // namespace kaloret
