#pragma once

#include "panels/InfoWindow.h"

#include <vector>

namespace kaloret::gui
{

/** The title and text of a message box a component shows. */
struct ShownMessageBox
{
    juce::String title, message;
};

/** The message boxes among the component's children, in their order. */
inline std::vector<ShownMessageBox> shownMessageBoxes (juce::Component& owner)
{
    std::vector<ShownMessageBox> boxes;
    for (auto* child : owner.getChildren())
        if (auto* box = dynamic_cast<InfoWindow*> (child))
            boxes.push_back ({ box->getTitleLabel().getText(), box->getMessageField().getText() });
    return boxes;
}

} // namespace kaloret::gui
