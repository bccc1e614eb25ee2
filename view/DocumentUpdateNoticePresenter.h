#pragma once

#include "commands/UpdateNoticePresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret
{

class UpdateNoticeBox;

//==============================================================================
/** Shows the update notice as a box centred over its document, one at a time: a later
    notice replaces a box still open. The box is taken away after the message loop has
    finished the click that closed it.
*/
class DocumentUpdateNoticePresenter  : public UpdateNoticePresenter,
                                       private juce::AsyncUpdater
{
public:
    DocumentUpdateNoticePresenter();
    ~DocumentUpdateNoticePresenter() override;

    void showUpdateNotice (juce::Component& document, const UpdateNotice& notice) override;

    /** The box shown now, or null. */
    UpdateNoticeBox* getShownBox() const noexcept   { return box.get(); }

private:
    void handleAsyncUpdate() override;

    std::unique_ptr<UpdateNoticeBox> box;

    JUCE_DECLARE_NON_COPYABLE (DocumentUpdateNoticePresenter)
};

} // namespace kaloret
