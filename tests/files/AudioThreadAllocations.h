#pragma once

// Counts the heap allocations one thread makes while it says so: the test program replaces
// the global allocation functions (and, outside the sanitizer builds, malloc itself).

namespace kaloret::test
{

/** Counts the calling thread's allocations from now on, until stopCountingAllocations. */
void startCountingAllocations();

/** Stops counting and returns the allocations the calling thread made since the start. */
long stopCountingAllocations();

/** Whether malloc itself is counted: not in the sanitizer builds, whose own allocator it is. */
bool countsMalloc();

} // namespace kaloret::test
