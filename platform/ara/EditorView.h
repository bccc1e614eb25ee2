#pragma once

#include "platform/ara/ViewSelection.h"

#include <vector>

namespace kaloret::ara
{

class DocumentController;
class RegionSequence;

/** The editor-view role of a plug-in instance: what the host shows as selected and which
    region sequences it hides. */
class EditorView
{
public:
    explicit EditorView (DocumentController& controllerToUse) : controller (controllerToUse) {}
    virtual ~EditorView() = default;

    DocumentController& getDocumentController() const noexcept { return controller; }
    const ViewSelection& getViewSelection() const noexcept { return selection; }
    const std::vector<RegionSequence*>& getHiddenRegionSequences() const noexcept { return hiddenRegionSequences; }

    /** Host entry points: the selection and the hidden sequences replace the previous ones,
        then the hooks run. Objects the document does not hold are left out. */
    void notifySelection (const ViewSelection& newSelection);
    void notifyHideRegionSequences (const std::vector<RegionSequence*>& sequences);

    virtual void doNotifySelection (const ViewSelection&) {}
    virtual void doNotifyHideRegionSequences (const std::vector<RegionSequence*>&) {}

    EditorView (const EditorView&) = delete;
    EditorView& operator= (const EditorView&) = delete;

private:
    friend class DocumentController;

    DocumentController& controller;
    ViewSelection selection;
    std::vector<RegionSequence*> hiddenRegionSequences;
};

} // namespace kaloret::ara
