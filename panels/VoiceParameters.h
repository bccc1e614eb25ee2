#pragma once

#include "engine/document/VoiceSettings.h"

namespace kaloret
{

/** The parameters of one harmony voice as its row shows them and the list hands them on:
    volume (0 to 100, default 50), pan (-100 to 100), pitch and formants (semitones, -12 to
    12), phase (radians, 0 to pi), solo and mute. The same record the render threads copy,
    so that a row's values reach the voice settings unchanged. */
using VoiceParameters = VoiceSettingsRecord;

} // namespace kaloret
