#include "view/MainComponent.h"

namespace kaloret
{

MidiReferenceLookup MainComponent::getMidiReference() const
{
    // The model and the canvas aim at the reference only while the user sees it.
    if (! sideBar.isMidiReferenceLoaded() || ! sideBar.showMidiReferenceToggle.getToggleState())
        return {};
    return sideBar.getMidiReferenceLookup();
}

void MainComponent::mainVoiceValueRestored (int type, float value)
{
    sideBar.mainVoiceValueRestored (type, value);
}

} // namespace kaloret
