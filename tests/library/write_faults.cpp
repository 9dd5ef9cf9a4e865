/*
 * Swaps the library's write-over-target hook for a pwrite that spends a byte budget and fails with
 * EIO once it runs out. A non-persistent fault fails one write and passes later ones through.
 * ChronelTest_stopFailing restores plain pwrite.
 */
#include "write_faults.h"

#include "file_ops.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

int64_t budget = 0;
bool persistentFault = false;
bool failed = false;

ssize_t failingWrite(int fd, const void* data, std::size_t size, off_t offset)
{
    if (failed && !persistentFault)
        return ::pwrite(fd, data, size, offset);
    if (failed || budget == 0) {
        failed = true;
        errno = EIO;
        return -1;
    }
    // A write larger than the budget is cut to it: with a budget of 10, a 25-byte write stores 10
    // and the next write fails.
    const auto allowed =
        static_cast<std::size_t>(std::min<int64_t>(budget, static_cast<int64_t>(size)));
    const ssize_t written = ::pwrite(fd, data, allowed, offset);
    if (written > 0)
        budget -= written;
    return written;
}

} // namespace

void ChronelTest_failWritesOverTarget(int64_t afterBytes, int32_t persistent)
{
    budget = afterBytes;
    persistentFault = persistent != 0;
    failed = false;
    chronel::writeOverTarget = &failingWrite;
}

void ChronelTest_stopFailing(void)
{
    chronel::writeOverTarget = &::pwrite;
}
