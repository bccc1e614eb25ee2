#include "common/ThreadStartRecorder.h"

#include <atomic>
#include <cstdio>

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #include <dlfcn.h>
 #include <pthread.h>
 #define KALORET_COUNTS_THREAD_STARTS 1
#endif

namespace
{
    std::atomic<long> threadStarts { 0 };
}

#if KALORET_COUNTS_THREAD_STARTS
// Every thread of the test program, std::thread's and JUCE's alike, starts here: the
// program's own definition comes before the C library's in the dynamic lookup.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*),
                               void* argument)
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto next = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "pthread_create"));

    const int result = next (thread, attributes, start, argument);
    if (result == 0)
        ++threadStarts;
    return result;
}
#endif

namespace kaloret::test
{

ThreadStartRecorder::ThreadStartRecorder (std::string file)
    : path (std::move (file))
{
}

bool ThreadStartRecorder::canCount() noexcept
{
#if KALORET_COUNTS_THREAD_STARTS
    return true;
#else
    return false;
#endif
}

void ThreadStartRecorder::OnTestStart (const ::testing::TestInfo&)
{
    startsBefore = threadStarts.load();
}

void ThreadStartRecorder::OnTestEnd (const ::testing::TestInfo& test)
{
    if (threadStarts.load() == startsBefore)
        return;

    // Test programs run side by side; one short appended line is one write.
    const std::string line = std::string (test.test_suite_name()) + "." + test.name() + "\n";

    if (auto* file = std::fopen (path.c_str(), "a"))
    {
        std::fwrite (line.data(), 1, line.size(), file);
        std::fclose (file);
    }
}

} // namespace kaloret::test
