// Marking memory that must not be touched (a free slot or chunk), for
// AddressSanitizer; nothing in other builds.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOM_ASAN 1
#endif
#endif

#ifdef QUOM_ASAN
#include <sanitizer/asan_interface.h>
#define QUOM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUOM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUOM_POISON(p, n) ((void)(p), (void)(n))
#define QUOM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
