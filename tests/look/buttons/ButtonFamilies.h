#pragma once

#include "look/buttons/ButtonTestSupport.h"

namespace kaloret::buttontest
{

/** Play, stop, rewind, forward, cycle, record, linked playback and the chooser's record. */
std::vector<ButtonMaker> transportFamily();

/** The edit modes and tools of the control bar and the pitch drawing bar, with the bypass and
    line-mode toggles. */
std::vector<ButtonMaker> modesAndToolsFamily();

/** The harmony voice and harmony timeline buttons. */
std::vector<ButtonMaker> voiceAndHarmonyFamily();

/** The text buttons and the document tab with its close button. */
std::vector<ButtonMaker> textAndTabsFamily();

/** The buttons over the editor canvas, with its vertical zoom button. */
std::vector<ButtonMaker> canvasFamily();

/** Every button class of the program, the bases included. */
std::vector<ButtonMaker> everyButton();

} // namespace kaloret::buttontest
