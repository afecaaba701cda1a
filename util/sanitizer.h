// Whether this build runs under AddressSanitizer (GCC says it with
// __SANITIZE_ADDRESS__, Clang with __has_feature): the pools then hand out
// one allocation per object, so that misuse is still caught, and a limit on
// the address space means nothing, the sanitizer reserving far more.
#ifndef TRELLEX_UTIL_SANITIZER_H
#define TRELLEX_UTIL_SANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define TRELLEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELLEX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TRELLEX_ADDRESS_SANITIZER
#define TRELLEX_ADDRESS_SANITIZER 0
#endif

#endif
