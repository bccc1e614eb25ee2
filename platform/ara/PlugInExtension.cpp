/*
 * Binds a plug-in instance to one document controller, which creates the role objects and also
 * destroys them when the instance goes.
 */
#include "platform/ara/PlugInExtension.h"

#include "platform/ara/ContentRecords.h"
#include "platform/ara/DocumentController.h"

namespace kaloret::ara
{

PlugInExtension::~PlugInExtension()
{
    if (documentController == nullptr)
        return;

    // The roles go in the reverse order of their creation; a role that was not made is null and is
    // skipped.
    if (editorView != nullptr)
        documentController->destroyEditorView (editorView);

    if (editorRenderer != nullptr)
        documentController->destroyEditorRenderer (editorRenderer);

    if (playbackRenderer != nullptr)
        documentController->destroyPlaybackRenderer (playbackRenderer);
}

bool PlugInExtension::bindToDocumentController (DocumentController* controller, int32_t knownRoles, int32_t assignedRoles)
{
    if (controller == nullptr || documentController != nullptr)
        return false;

    documentController = controller;

    // With known roles 0b011 and assigned roles 0b001, the first bit is served, the second is not,
    // and 0b100 is served because the host does not know it.
    const auto serves = [&] (int32_t role) { return (knownRoles & role) == 0 || (assignedRoles & role) != 0; };

    if (serves (PlugInInstanceRole::playbackRenderer))
        playbackRenderer = controller->createPlaybackRenderer();

    if (serves (PlugInInstanceRole::editorRenderer))
        editorRenderer = controller->createEditorRenderer();

    if (serves (PlugInInstanceRole::editorView))
        editorView = controller->createEditorView();

    didBindToARA();
    return true;
}

} // namespace kaloret::ara
