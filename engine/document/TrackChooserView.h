#pragma once

namespace kaloret
{

class DocumentCore;
class ManagedEditor;

//==============================================================================
/** What a plug-in editor asks of its project's track chooser on screen: keys that switch
    tracks, and showing, closing and laying it out over the editor. The project's
    TrackChooserModel holds it. Keys are our key codes and modifier bits (platform/KeyCodes).
    Message thread only.
*/
class TrackChooserView
{
public:
    virtual ~TrackChooserView() = default;

    /** Offers a key press: true when it is one of the shortcut scheme's keys (then used, even
        when it switches nothing); with apply, it switches the editor to that key's track. */
    virtual bool handleShortcutKey (ManagedEditor& editor, int keyCode, int modifiers, bool apply) = 0;

    /** Shows the chooser over the editor; viaButton marks it as opened with the "Track
        Switcher" button rather than the key. Nothing while it is shown or has no rows. */
    virtual void show (ManagedEditor& editor, bool viaButton) = 0;

    /** Closes the chooser: with an editor only when it is shown in that one; null closes it
        wherever it is shown. */
    virtual void close (ManagedEditor* editor) = 0;

    /** Lays the chooser out again over the editor it is shown in (the editor was resized). */
    virtual void layoutInEditor() = 0;

    /** The editor the chooser is shown in; null while it is hidden. */
    virtual ManagedEditor* getEditor() const = 0;

    /** True while it is shown after a click on the "Track Switcher" button. */
    virtual bool isShownViaButton() const = 0;

    /** The model gave the document a row. */
    virtual void documentAdded (DocumentCore& document)   { (void) document; }

    /** The model is about to take the document's row out: the view lets go of it and never
        switches to it. */
    virtual void documentRemoved (DocumentCore& document)   { (void) document; }

    /** The editor is going: when the chooser is shown in it, it closes without switching. */
    virtual void editorClosing (ManagedEditor& editor)   { (void) editor; }

    /** A track's name, colour or take changed: the rows take them again while shown. */
    virtual void refreshTracks() {}
};

} // namespace kaloret
