// Windows: what the process may use and how it gives way. Handles have no
// per-process limit worth raising, the heap needs no tuning, and the system
// tells no count of bytes read from devices apart from the cache.
#include "core/platform/platform.h"
#include "core/platform/windows_system.h"

namespace spacelens::platform {

void AllowManyOpenFolders() {}

int64_t OpenFileLimit()
{
    // Handles are limited only by memory; a search holds at most half of
    // this many files open at once.
    return 8192;
}

void ReleaseFreedMemory()
{
    ::HeapCompact(::GetProcessHeap(), 0);
}

void GiveLargeBuffersBack() {} // the heap gives large blocks back by itself

void KeepFreesBrief() {}

void YieldToOtherThreads()
{
    // Windows keeps a priority per thread; threads started later begin at
    // normal priority.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

DeviceReadCounter::DeviceReadCounter() = default;

int64_t DeviceReadCounter::Bytes() const
{
    return -1; // GetProcessIoCounters counts reads from the cache too
}

} // namespace spacelens::platform
