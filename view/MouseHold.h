#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

/** True while any of the framework's mouse sources has a button down with the pointer over
    the component or one of its children: a gesture runs there, and automatic scrolling and
    zooming keep still meanwhile. */
bool isMouseButtonHeldOver (const juce::Component& component);

} // namespace kaloret
