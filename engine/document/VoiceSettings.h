#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

/** The settings of one harmony voice as a hop renders it. */
struct VoiceSettingsRecord
{
    float volume = 50.0f;   ///< Percent, 0 .. 100.
    float pan = 0.0f;       ///< Percent, -100 .. 100.
    float pitch = 0.0f;     ///< Semitones, -12 .. 12.
    float formants = 0.0f;  ///< Semitones, -12 .. 12.
    float phase = 0.0f;     ///< Radians, 0 .. pi.
    bool solo = false;      ///< "Solo Voice".
    bool mute = false;      ///< "Mute Voice".
};

/** The parameters of a voice that its sliders set, numbered as the voice rows report them. */
enum class VoiceParameter
{
    volume = 0,
    pan = 1,
    pitch = 2,
    formants = 3,
    phase = 4
};

//==============================================================================
/** The document's harmony voices in the order of the harmonizer panel's voice list (a
    voice's position is its voice index). The panel writes them on the message thread; a
    render thread copies them once per hop with getVoiceSettings, so it never reads a control
    and never sees a half-changed list. Every access takes the list's own lock, held only for
    the copy. Non-copyable.
*/
class VoiceSettings
{
public:
    VoiceSettings() = default;

    /** Appends a voice; returns its index. */
    int addVoice (const VoiceSettingsRecord& voice = {});

    /** Inserts a voice at index (clamped to the list). */
    void insertVoice (int index, const VoiceSettingsRecord& voice);

    /** Removes the voice at index; nothing for an index outside the list. */
    void removeVoice (int index);

    /** Replaces every voice. */
    void setVoices (const std::vector<VoiceSettingsRecord>& voices);

    /** Replaces one voice at once, so that no hop sees it half set; nothing for an index
        outside the list. */
    void setVoice (int index, const VoiceSettingsRecord& voice);

    /** Sets one slider value of a voice, clamped to the slider's range. */
    void setParameter (int index, VoiceParameter parameter, float value);

    /** Sets the "Solo Voice" or "Mute Voice" toggle of a voice. */
    void setSolo (int index, bool solo);
    void setMute (int index, bool mute);

    /** One voice, or the defaults for an index outside the list. */
    VoiceSettingsRecord getVoice (int index) const;

    /** The number of voices. */
    int getNumVoices() const;

    /** Copies the list into out, replacing what it held. A render thread keeps out between
        hops: with enough capacity reserved the copy allocates nothing. */
    void getVoiceSettings (std::vector<VoiceSettingsRecord>& out) const;

    /** The most voices a render copy reserves room for. */
    static constexpr int reservedVoices = 32;

private:
    juce::CriticalSection lock;
    std::vector<VoiceSettingsRecord> voices;

    JUCE_DECLARE_NON_COPYABLE (VoiceSettings)
};

} // namespace kaloret
