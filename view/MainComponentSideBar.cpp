#include "view/MainComponent.h"

namespace kaloret
{

void MainComponent::wireSideBar()
{
    sideBarViewport.setViewedComponent (&sideBar, false);
    sideBar.applyEditMode (trackPanel.editMode);
    // The note-name style is known now; the key box takes it.
    sideBar.fillScaleComboBox();
}

void MainComponent::rebuildCommandTableWhenBuilt()
{
    if (constructionFinished && commandTableRebuild)
        commandTableRebuild();
}

} // namespace kaloret
