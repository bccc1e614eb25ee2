#pragma once

#include "model/TimeGrid.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

//==============================================================================
/** What a document inside a plain plug-in instance (no host track) uses of that instance:
    the host transport, loop and tempo that its blocks last reported, the facts about the
    host track it sits on, and the way to tell the host that the project changed.

    The plug-in's editing instance implements it and owns the document; the standalone's
    documents have none. The position, loop and tempo are written on the audio thread, one
    scalar at a time, and read here on the message thread without a lock.
*/
class PluginInstanceLink
{
public:
    virtual ~PluginInstanceLink() = default;

    /** The host's play position (seconds) that the last processed block reported. */
    virtual float getHostPlayPosition() const = 0;

    /** True once after each change of the host loop, which it then gives in seconds. */
    virtual bool takeHostLoopChanged (float& startSeconds, float& endSeconds, bool& looping) = 0;

    /** True once after each change of the host tempo or time signature. */
    virtual bool takeHostTempoChanged() = 0;

    /** The host tempo (bpm) and time signature that the last processed block reported. */
    virtual double getHostTempo() const = 0;
    virtual int getHostNumerator() const = 0;
    virtual int getHostDenominator() const = 0;

    /** The host track's name, colour (ARGB, 0 when the host gives none) and index (-1). */
    virtual juce::String getTrackName() const = 0;
    virtual juce::uint32 getTrackColour() const = 0;
    virtual int getTrackIndex() const = 0;

    /** Tells the host that the instance's state changed, so that it marks its project as
        needing a save. */
    virtual void notifyHostOfStateChange() = 0;

    /** The beats and bars of the host tempo this instance's project recorded, covering at
        least minimumLength seconds. */
    virtual TimeGrid getInstanceTimeGrid (float minimumLength) const = 0;

    /** The project's host tempo record took new samples: every instance of the project
        converts its host loop again. */
    virtual void hostTempoRecordChanged() {}
};

} // namespace kaloret
