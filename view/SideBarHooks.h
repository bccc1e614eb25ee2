#pragma once

#include <functional>

namespace kaloret
{

/** What the document's keys and menus ask of its side bar: the side bar fills these in when it is built; an empty hook does nothing and
    reads as off. */
struct SideBarHooks
{
    /** Flips the side-bar control a command-table row names ("Follow Cursor on/off", the
        time/beats and chromatic/scale radio pairs, the brightness slider's steps, ...), with
        notification. */
    std::function<void (int tableCommand)> runTableCommand;

    /** "Editing Sound on/off": flips, stores and shows the editing-sound state. */
    std::function<void()> togglePreviewEditingSound;

    /** "Keyboard Focus On Mouse Enter": a plug-in's document takes the keyboard focus when
        the mouse enters it. */
    std::function<bool()> keyboardFocusOnMouseEnter;
};

} // namespace kaloret
