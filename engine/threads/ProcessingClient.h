#pragma once

#include <cstdint>

namespace kaloret
{

class ProcessingDocument;
class ProcessingThread;

/** One registered document as the processing scheduler sees it: when its next step is
    due and where it sits in the due-ordered list. Either it is on the list and no thread
    holds it, or it is off the list and held by exactly one thread.
*/
struct ProcessingClient
{
    /** Whose step is run; not owned. */
    ProcessingDocument* document = nullptr;

    /** How many clients were registered before this one; not used for scheduling. */
    int number = 0;

    /** When the next step is wanted, on the scheduler's millisecond clock; 0 means at once. */
    int64_t dueTime = 0;

    /** The wait the last step returned. */
    int64_t lastWait = 180;

    /** Links of the due-ordered list; both null while off the list. */
    ProcessingClient* previous = nullptr;
    ProcessingClient* next = nullptr;

    /** The thread that has taken the client, null while it is queued. */
    ProcessingThread* runningThread = nullptr;
};

} // namespace kaloret
