#include "common/ThreadStartRecorder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "platform/WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

// Brings JUCE up for the whole test program, so tests that post messages or use
// timers have a message manager; the others pay only for its construction. Windows may
// open on the test display, which runs no window manager.
// JUCE ignores X errors only in a standalone program; a test program would otherwise die of
// Xlib's default handler when a window another test process just closed answers a query.
// With KALORET_THREADED_TESTS_FILE set, the tests that start threads are noted there.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (const char* path = std::getenv ("KALORET_THREADED_TESTS_FILE"); path != nullptr && *path != 0)
        if (kaloret::test::ThreadStartRecorder::canCount())
            ::testing::UnitTest::GetInstance()->listeners().Append (new kaloret::test::ThreadStartRecorder (path));

    kaloret::ensureWindowManagerAtoms();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
