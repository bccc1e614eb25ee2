#pragma once

/** Marks a function of plain float loops to be built for AVX-512, for AVX2 and for any
    x86-64, the build picked once when the program loads, so that every run on one machine
    takes the same one. Only for sources compiled without contraction into fused
    multiply-adds (-ffp-contract=off), which AVX-512 would otherwise bring: then every build
    does the same operations in the same order. Left out under AddressSanitizer and
    ThreadSanitizer, whose runtimes are not up yet when the loader makes the choice. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KALORET_DSP_SANITIZED_BUILD 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define KALORET_DSP_SANITIZED_BUILD 1
 #endif
#endif
#ifndef KALORET_DSP_SANITIZED_BUILD
 #define KALORET_DSP_SANITIZED_BUILD 0
#endif

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! KALORET_DSP_SANITIZED_BUILD
 #define KALORET_VECTOR_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define KALORET_VECTOR_CLONES
#endif
