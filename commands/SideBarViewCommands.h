#pragma once

#include "view/SideBarHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret
{

/** The command target behind a document that carries the side bar's view commands (23 to
    32, category "View"): each is ticked while its side-bar option is on and toggles it.
    Disabled while an overlay covers the document. */
class SideBarViewCommands : public juce::ApplicationCommandTarget
{
public:
    /** Reads the options through the hooks; isCovered tells whether an overlay covers the
        document. */
    SideBarViewCommands (SideBarHooks& hooks, std::function<bool()> isCovered);

    juce::ApplicationCommandTarget* getNextCommandTarget() override     { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    /** True for the ids this target carries. */
    static bool isViewCommand (int command) noexcept;

private:
    SideBarHooks& hooks;
    std::function<bool()> isCovered;

    JUCE_DECLARE_NON_COPYABLE (SideBarViewCommands)
};

} // namespace kaloret
