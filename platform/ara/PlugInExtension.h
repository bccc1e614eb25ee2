#pragma once

#include <cstdint>

namespace kaloret::ara
{

class DocumentController;
class PlaybackRenderer;
class EditorRenderer;
class EditorView;

/** The ARA side of one plug-in instance: the document controller the host bound it to and
    the roles it serves. A role is made when the host assigns it, or when the host does not
    know the role at all (then the instance serves it as a plug-in without roles would).
    The instance goes before its document controller. */
class PlugInExtension
{
public:
    PlugInExtension() = default;
    virtual ~PlugInExtension();

    /** Binds the instance once; a second binding, or one to no controller, is refused. */
    bool bindToDocumentController (DocumentController* controller, int32_t knownRoles, int32_t assignedRoles);

    DocumentController* getDocumentController() const noexcept { return documentController; }
    PlaybackRenderer* getPlaybackRenderer() const noexcept     { return playbackRenderer; }
    EditorRenderer* getEditorRenderer() const noexcept         { return editorRenderer; }
    EditorView* getEditorView() const noexcept                 { return editorView; }

    /** Runs once the roles are made. */
    virtual void didBindToARA() {}

    PlugInExtension (const PlugInExtension&) = delete;
    PlugInExtension& operator= (const PlugInExtension&) = delete;

private:
    DocumentController* documentController = nullptr;
    PlaybackRenderer* playbackRenderer = nullptr;
    EditorRenderer* editorRenderer = nullptr;
    EditorView* editorView = nullptr;
};

} // namespace kaloret::ara
