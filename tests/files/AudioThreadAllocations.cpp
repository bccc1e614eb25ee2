/*
 * Counts the heap allocations of single threads by replacing the global operator new and delete
 * and, outside the sanitizer builds, malloc, calloc and realloc. The allocating replacements call
 * note, which adds to a thread-local counter while counting is switched on. The start and stop
 * functions have to be called on the thread being measured, since another thread has its own
 * switch and counter.
 */
#include "AudioThreadAllocations.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
// Both are constant-initialised, so note can use them from inside malloc without running any
// set-up code.
thread_local bool counting = false;
thread_local long counted = 0;

void note() noexcept
{
    if (counting)
        ++counted;
}

void* allocate (std::size_t size)
{
    note();
    // malloc may return null for size 0, but operator new must return a valid pointer, so one byte
    // is asked for.
    if (void* p = std::malloc (size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    note();
    // posix_memalign refuses alignments below the size of a pointer; with 8-byte pointers, 4 is
    // raised to 8.
    const auto a = std::max<std::size_t> ((std::size_t) alignment, sizeof (void*));
    void* p = nullptr;
    if (posix_memalign (&p, a, size != 0 ? size : 1) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace kaloret::test
{
void startCountingAllocations()
{
    counted = 0;
    counting = true;
}

long stopCountingAllocations()
{
    counting = false;
    return counted;
}

bool countsMalloc()
{
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}
} // namespace kaloret::test

void* operator new (std::size_t size)                       { return allocate (size); }
void* operator new[] (std::size_t size)                     { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // These forms report failure with null instead of throwing, so they cannot go through
    // allocate.
    note();
    return std::malloc (size != 0 ? size : 1);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return std::malloc (size != 0 ? size : 1);
}
void* operator new (std::size_t size, std::align_val_t a)   { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// Memory from malloc and from posix_memalign may both be given to free, so the delete forms share
// one body.
void operator delete (void* p) noexcept                                  { std::free (p); }
void operator delete[] (void* p) noexcept                                { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept           { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept         { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// The sanitizers bring their own malloc; elsewhere the C allocator is counted too, as the
// framework's buffers use it.
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
extern "C"
{
// The C library's own entry points: calling malloc from the replacement below would recurse
// without end.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    note();
    return __libc_realloc (p, size);
}
}
#endif
