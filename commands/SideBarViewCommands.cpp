/*
 * Maps a consecutive block of command ids onto the side bar's options: an id's offset from the
 * first one picks its name, and the hooks read or toggle the option behind it.
 */
#include "commands/SideBarViewCommands.h"

#include "commands/MenuCommandConstants.h"

namespace kaloret
{

using mc = MenuCommandConstants;

SideBarViewCommands::SideBarViewCommands (SideBarHooks& hooksToUse, std::function<bool()> covered)
    : hooks (hooksToUse), isCovered (std::move (covered))
{
}

bool SideBarViewCommands::isViewCommand (int command) noexcept
{
    // The upper end is exclusive: with ten names from 23 on, 32 passes and 33 fails, which keeps
    // the name index in getCommandInfo within range.
    return command >= mc::firstViewCommand && command < mc::firstViewCommand + (int) mc::viewCommandNames.size();
}

void SideBarViewCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (int i = 0; i < (int) mc::viewCommandNames.size(); ++i)
        commands.add (mc::firstViewCommand + i);
}

void SideBarViewCommands::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info)
{
    if (! isViewCommand (command))
        return;

    info.setInfo (mc::viewCommandNames[(size_t) (command - mc::firstViewCommand)], {}, mc::viewCategory, 0);
    // An empty isCovered counts as not covered, so the command stays active.
    info.setActive (! (isCovered != nullptr && isCovered()));
    info.setTicked (hooks.isViewOptionOn != nullptr && hooks.isViewOptionOn (command));
}

bool SideBarViewCommands::perform (const InvocationInfo& info)
{
    if (! isViewCommand (info.commandID))
        return false;

    if (hooks.toggleViewOption != nullptr)
        hooks.toggleViewOption (info.commandID);
    // The command counts as handled even when the toggle hook is empty.
    return true;
}

} // namespace kaloret
