#pragma once

#include "engine/document/InfoWindowPresenter.h"

namespace kaloret
{

class MainComponent;

//==============================================================================
/** Shows the document core's messages ("Error" and the like) in the editor's message box,
    without a modal loop, so that the code reporting them goes on at once. A message from
    another thread is shown on the message thread while the document still exists.
*/
class DocumentInfoWindowPresenter  : public InfoWindowPresenter
{
public:
    /** A presenter for the document's own message boxes. */
    explicit DocumentInfoWindowPresenter (MainComponent& document);

    void showInfoWindow (const juce::String& title, const juce::String& message, int buttonLayout) override;

private:
    MainComponent& document;

    JUCE_DECLARE_NON_COPYABLE (DocumentInfoWindowPresenter)
};

} // namespace kaloret
