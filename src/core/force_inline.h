// Inlining the hot paths depend on: the CPU loop's helpers are lambdas over
// registers held in locals, and must be inlined or those registers would
// live in memory.
#pragma once

#if defined(__GNUC__)
#define KORVANTA_INLINE __attribute__((always_inline))
#define KORVANTA_UNREACHABLE() __builtin_unreachable()
#else
#define KORVANTA_INLINE
#define KORVANTA_UNREACHABLE() break
#endif
