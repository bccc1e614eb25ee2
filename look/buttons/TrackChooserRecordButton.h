#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The record toggle of a track chooser row: the control bar's record circle in the row's
    smaller size.
*/
class TrackChooserRecordButton : public DefaultToggleButton
{
public:
    /** A record toggle that never takes the keyboard focus. */
    TrackChooserRecordButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackChooserRecordButton)
};

} // namespace kaloret
