/*
 * Keeps the list of harmony voices that one thread edits while another copies it. Each method
 * takes the lock for its whole body, index check included, so an index cannot go stale between the
 * check and the access. Values are clamped only in setParameter; whole records are stored as they
 * come.
 */
#include "engine/document/VoiceSettings.h"

#include <algorithm>

namespace kaloret
{

int VoiceSettings::addVoice (const VoiceSettingsRecord& voice)
{
    const juce::ScopedLock locked (lock);
    voices.push_back (voice);
    return (int) voices.size() - 1;
}

// Later voices move up by one index; an index past the end appends, a negative one inserts at the
// front.
void VoiceSettings::insertVoice (int index, const VoiceSettingsRecord& voice)
{
    const juce::ScopedLock locked (lock);
    const auto at = (size_t) std::clamp (index, 0, (int) voices.size());
    voices.insert (voices.begin() + (std::ptrdiff_t) at, voice);
}

// Later voices move down by one, so indices held by callers must be adjusted.
void VoiceSettings::removeVoice (int index)
{
    const juce::ScopedLock locked (lock);
    if (index >= 0 && (size_t) index < voices.size())
        voices.erase (voices.begin() + index);
}

void VoiceSettings::setVoices (const std::vector<VoiceSettingsRecord>& newVoices)
{
    const juce::ScopedLock locked (lock);
    voices = newVoices;
}

void VoiceSettings::setVoice (int index, const VoiceSettingsRecord& voice)
{
    const juce::ScopedLock locked (lock);
    if (index >= 0 && (size_t) index < voices.size())
        voices[(size_t) index] = voice;
}

void VoiceSettings::setParameter (int index, VoiceParameter parameter, float value)
{
    const juce::ScopedLock locked (lock);
    if (index < 0 || (size_t) index >= voices.size())
        return;

    // Only the named value changes, limited to its range: a pan of 150 is stored as 100.
    auto& voice = voices[(size_t) index];
    switch (parameter)
    {
        case VoiceParameter::volume:   voice.volume = std::clamp (value, 0.0f, 100.0f); break;
        case VoiceParameter::pan:      voice.pan = std::clamp (value, -100.0f, 100.0f); break;
        case VoiceParameter::pitch:    voice.pitch = std::clamp (value, -12.0f, 12.0f); break;
        case VoiceParameter::formants: voice.formants = std::clamp (value, -12.0f, 12.0f); break;
        case VoiceParameter::phase:    voice.phase = std::clamp (value, 0.0f, juce::MathConstants<float>::pi); break;
    }
}

void VoiceSettings::setSolo (int index, bool solo)
{
    const juce::ScopedLock locked (lock);
    if (index >= 0 && (size_t) index < voices.size())
        voices[(size_t) index].solo = solo;
}

void VoiceSettings::setMute (int index, bool mute)
{
    const juce::ScopedLock locked (lock);
    if (index >= 0 && (size_t) index < voices.size())
        voices[(size_t) index].mute = mute;
}

// Returns a copy, so later changes to the list don't reach it.
VoiceSettingsRecord VoiceSettings::getVoice (int index) const
{
    const juce::ScopedLock locked (lock);
    return index >= 0 && (size_t) index < voices.size() ? voices[(size_t) index] : VoiceSettingsRecord {};
}

// The count can be out of date once the lock is released; the index checks in the other methods
// cover that.
int VoiceSettings::getNumVoices() const
{
    const juce::ScopedLock locked (lock);
    return (int) voices.size();
}

void VoiceSettings::getVoiceSettings (std::vector<VoiceSettingsRecord>& out) const
{
    const juce::ScopedLock locked (lock);
    out.assign (voices.begin(), voices.end());
}

} // namespace kaloret
