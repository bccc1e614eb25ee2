#include "view/MainComponent.h"

#include "commands/ShortcutsPanel.h"

namespace kaloret
{

void MainComponent::wireSideBar()
{
    sideBarViewport.setViewedComponent (&sideBar, false);
    sideBar.applyEditMode (trackPanel.editMode);
    // The note-name style is known now; the key box takes it.
    sideBar.fillScaleComboBox();

    sideBar.onShowShortcutsPanel = [this] { showShortcutsPanel(); };
    commandTableRebuild = [this] {
        if (shortcutsPanel != nullptr)
            shortcutsPanel->buildCommandTable();
    };
}

void MainComponent::rebuildCommandTableWhenBuilt()
{
    if (constructionFinished && commandTableRebuild)
        commandTableRebuild();
}

} // namespace kaloret
