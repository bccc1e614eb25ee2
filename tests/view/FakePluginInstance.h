#pragma once

#include "engine/document/PluginInstanceLink.h"
#include "view/TempoGridQueries.h"

namespace kaloret::viewtest
{

//==============================================================================
/** A plain plug-in instance as its blocks leave it: the test sets what the host last
    reported, and counts how often the document told the host of a change. */
struct FakePluginInstance : PluginInstanceLink
{
    float getHostPlayPosition() const override   { return hostPosition; }

    bool takeHostLoopChanged (float& startSeconds, float& endSeconds, bool& isLooping) override
    {
        if (! loopChanged)
            return false;
        loopChanged = false;
        startSeconds = loopStart;
        endSeconds = loopEnd;
        isLooping = looping;
        return true;
    }

    bool takeHostTempoChanged() override
    {
        const bool was = tempoChanged;
        tempoChanged = false;
        return was;
    }

    double getHostTempo() const override       { return tempo; }
    int getHostNumerator() const override      { return numerator; }
    int getHostDenominator() const override    { return denominator; }

    juce::String getTrackName() const override { return trackName; }
    juce::uint32 getTrackColour() const override { return 0; }
    int getTrackIndex() const override         { return trackIndex; }
    // The project's recorded tempo is the one the host last reported.
    TimeGrid getInstanceTimeGrid (float minimumLength) const override
    {
        return buildConstantTempoGrid (tempo, numerator, (float) denominator, minimumLength);
    }

    void notifyHostOfStateChange() override    { ++stateChanges; }

    /** The host changes its loop or its tempo, as a block reports it. */
    void setLoop (float start, float end, bool on)
    {
        loopStart = start;
        loopEnd = end;
        looping = on;
        loopChanged = true;
    }

    void setTempo (double bpm, int beats, int unit)
    {
        tempo = bpm;
        numerator = beats;
        denominator = unit;
        tempoChanged = true;
    }

    float hostPosition = 0.0f;
    float loopStart = 0.0f, loopEnd = 0.0f;
    bool looping = false, loopChanged = false;
    double tempo = 120.0;
    int numerator = 4, denominator = 4;
    bool tempoChanged = false;
    juce::String trackName;
    int trackIndex = -1;
    int stateChanges = 0;
};

} // namespace kaloret::viewtest
