#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class OvertonePanel;

//==============================================================================
/** The ruler left of the overtone view, one line and "%i kHz" label per whole kHz of the
    view's frequency span. Follows the overtone view's y and height. Message thread only.
*/
class FrequencyBar : public juce::Component,
                     public juce::ComponentListener,
                     public juce::ChangeListener
{
public:
    /** A ruler for the overtone view; the document registers the component listener. */
    explicit FrequencyBar (OvertonePanel* overtonePanel);
    ~FrequencyBar() override;

    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    OvertonePanel* overtonePanel = nullptr;
    juce::Font labelFont;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyBar)
};

} // namespace kaloret
