#include "view/MainComponent.h"

namespace kaloret
{

void MainComponent::wireSideBar()
{
    sideBarViewport.setViewedComponent (&sideBar, false);
    sideBar.applyEditMode (trackPanel.editMode);
}

void MainComponent::rebuildCommandTableWhenBuilt()
{
    if (constructionFinished && commandTableRebuild)
        commandTableRebuild();
}

} // namespace kaloret
