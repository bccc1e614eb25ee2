#pragma once

#include "look/buttons/LabelButton.h"
#include "panels/OverlayPanel.h"
#include "platform/BrowserLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret
{

//==============================================================================
/** The about panel: the logo, the word mark, the version and a link to our web site, over
    the document as one of its overlay panels (Return, Escape, "Close" or a click outside
    close it). The link opens through the browser launcher, only as a plain https address.
*/
class AboutPanel  : public OverlayPanel
{
public:
    explicit AboutPanel (MainComponent& document);
    ~AboutPanel() override;

    /** The address the link shows and opens: a setting of the build. */
    static juce::String getWebAddress();

    /** Opens our web site; false when the address is no plain https address or the browser
        could not be started. */
    bool openWebAddress();

    /** The launcher the link uses; the system's unless replaced. */
    void setBrowserLauncher (std::unique_ptr<BrowserLauncher> newLauncher)   { launcher = std::move (newLauncher); }

    juce::Label& getVersionLabel() noexcept           { return versionLabel; }
    juce::HyperlinkButton& getWebLink() noexcept      { return webLink; }
    LabelButton& getCloseButton() noexcept            { return closeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /** The framework's link would hand its address to a shell: ours goes to the launcher. */
    class WebLink  : public juce::HyperlinkButton
    {
    public:
        explicit WebLink (AboutPanel& owner);
        void clicked() override;

    private:
        AboutPanel& panel;
    };

    juce::DropShadower dropShadow;
    juce::Label versionLabel;
    WebLink webLink { *this };
    LabelButton closeButton { 0 };
    std::unique_ptr<juce::Drawable> logo, wordMark;
    std::unique_ptr<BrowserLauncher> launcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

} // namespace kaloret
