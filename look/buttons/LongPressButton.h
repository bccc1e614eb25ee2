#pragma once

#include "look/LookConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace kaloret
{

//==============================================================================
/** A button with options besides its click: a right click, or a left press held for 800 ms,
    asks for them through onOptionsRequested, which the owner sets to open its popup.

    A right press never reaches the framework's button handling, so it neither shows as
    pressed nor clicks; its release asks for the options. A left press shorter than 800 ms
    clicks as usual. A left press that is still held after 800 ms asks for the options while
    held, and its release then ends the press without a click, so that one gesture does not
    both open the options and switch the button.
*/
template <typename ButtonBase>
class LongPressButton : public ButtonBase, public juce::Timer
{
public:
    /** Builds the framework button with the given arguments. */
    template <typename... Arguments>
    explicit LongPressButton (Arguments&&... arguments)
        : ButtonBase (std::forward<Arguments> (arguments)...)
    {
    }

    ~LongPressButton() override   { stopTimer(); }

    /** Called when the user asks for the options: on the release of a right click, or while
        a left press is held long enough. */
    std::function<void()> onOptionsRequested;

    /** True between the press and the release of a right click. */
    bool isRightClickPending() const noexcept   { return rightClick; }

    void mouseDown (const juce::MouseEvent& event) override
    {
        rightClick = event.mods.isRightButtonDown();

        if (rightClick)
            return;

        longPressFired = false;
        ButtonBase::mouseDown (event);
        startTimer (lookconstants::longPressMilliseconds);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        // Cleared before anything is called: what the options or the click do may delete us.
        const auto wasRightClick = std::exchange (rightClick, false);
        const auto pressOpenedOptions = std::exchange (longPressFired, false);
        stopTimer();

        if (wasRightClick)
        {
            requestOptions();
            return;
        }

        // The framework clicks a button released while down and over; a press that has
        // already opened the options is first let go, so that its release only ends it.
        if (pressOpenedOptions)
            this->setState (juce::Button::buttonNormal);

        ButtonBase::mouseUp (event);
    }

    /** The left press has been held long enough: asks for the options, once per press. */
    void timerCallback() override
    {
        stopTimer();
        longPressFired = true;
        requestOptions();
    }

private:
    void requestOptions()
    {
        if (onOptionsRequested != nullptr)
            onOptionsRequested();
    }

    bool rightClick = false;
    bool longPressFired = false;
};

} // namespace kaloret
