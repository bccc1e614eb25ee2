#pragma once

// Counts the heap allocations one thread makes while it says so: the test program replaces
// the global allocation functions (and, outside the sanitizer builds, malloc itself).

namespace kaloret::test
{

/** Counts the calling thread's allocations from now on, until stopCountingAllocations. */
void startCountingAllocations();

/** Stops counting and returns the allocations the calling thread made since the start. */
long stopCountingAllocations();

} // namespace kaloret::test
