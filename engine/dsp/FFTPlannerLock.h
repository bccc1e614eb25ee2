#pragma once

#include <mutex>

namespace kaloret
{

/** The one lock under which every FFTW plan of the process is made and destroyed: FFTW's
    planner is not thread-safe, and transforms are built on pool threads. Executing a plan
    on new arrays needs no lock. */
std::mutex& getFFTPlannerLock();

} // namespace kaloret
