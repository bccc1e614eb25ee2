/*
 * Owns at most one notice box, which its document holds only as a child component. The box's
 * callback merely triggers an async update; handleAsyncUpdate then detaches and deletes the box on
 * a later message, so the box is not destroyed while its own callback is still running.
 */
#include "view/DocumentUpdateNoticePresenter.h"

#include "panels/UpdateNoticeBox.h"

namespace kaloret
{

DocumentUpdateNoticePresenter::DocumentUpdateNoticePresenter() = default;

DocumentUpdateNoticePresenter::~DocumentUpdateNoticePresenter()
{
    cancelPendingUpdate();
    if (box != nullptr)
        if (auto* parent = box->getParentComponent())
            parent->removeChildComponent (box.get());
}

void DocumentUpdateNoticePresenter::showUpdateNotice (juce::Component& document, const UpdateNotice& notice)
{
    // A close still pending belongs to the box that goes now, never to the new one.
    cancelPendingUpdate();
    // Called directly so that an open box goes at once; without one it does nothing.
    handleAsyncUpdate();

    box = std::make_unique<UpdateNoticeBox> (notice, [this] { triggerAsyncUpdate(); });
    box->setCentrePosition (document.getWidth() / 2, document.getHeight() / 2);
    document.addAndMakeVisible (*box);
    box->toFront (true);
}

void DocumentUpdateNoticePresenter::handleAsyncUpdate()
{
    if (box == nullptr)
        return;

    if (auto* parent = box->getParentComponent())
        parent->removeChildComponent (box.get());
    box.reset();
}

} // namespace kaloret
