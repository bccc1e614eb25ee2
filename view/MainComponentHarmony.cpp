/*
 * Hands a harmony voice record to the harmonizer panel, replayed forward when redo is set.
 */
#include "view/MainComponent.h"

namespace kaloret
{

void MainComponent::applyHarmonyVoiceRecord (const EditRecord& record, bool redo)
{
    if (redo)
        harmonizerPanel.redoHistoryRecord (record);
    else
        harmonizerPanel.applyHistoryRecord (record);
}

} // namespace kaloret
