// Writes over a file that a save copies its new contents over, failing on request: after a
// number of bytes, once (later writes succeed) or from then on. Built into the library tests
// and into a copy of the library that the editor's tests load.
#pragma once

#include <stdint.h>

#define CHRONEL_TEST_EXPORT __attribute__((visibility("default")))

extern "C" {
// From now on, writes over a file saved in place fail with EIO once `afterBytes` bytes have been
// written over it: that write alone, or every later one too when `persistent` is not 0.
CHRONEL_TEST_EXPORT void ChronelTest_failWritesOverTarget(int64_t afterBytes, int32_t persistent);
// Writes succeed again.
CHRONEL_TEST_EXPORT void ChronelTest_stopFailing(void);
}
