#pragma once

namespace kaloret
{

/** Makes sure the X server knows the window-manager atoms JUCE sets on its windows.

    JUCE looks some of them up without creating them (WM_PROTOCOLS among them) and then uses
    the missing atom, which a server with no window manager answers with a fatal BadAtom
    error. Interning them first, on a connection kept open for the life of the process (a
    server may forget its atoms when its last client leaves), lets windows open on such a
    server: a bare Xvfb for tests and screenshots. Harmless where a window manager runs.
    Call it before the first window is created; later calls do nothing. */
void ensureWindowManagerAtoms();

} // namespace kaloret
