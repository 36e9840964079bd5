// Linux: what the process may use and how it gives way: open files, the
// allocator's keeping of freed memory, thread priority, device reads.
#include "core/platform/platform.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace spacelens::platform {

void AllowManyOpenFolders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

int64_t OpenFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return limit.rlim_cur == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(limit.rlim_cur);
}

void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

void GiveLargeBuffersBack()
{
#ifdef __GLIBC__
    // Fixed thresholds: glibc would raise both after the first large buffer
    // is freed, and keep every later one.
    constexpr int Threshold = 128 * 1024; // glibc's own starting value
    ::mallopt(M_MMAP_THRESHOLD, Threshold);
    ::mallopt(M_TRIM_THRESHOLD, Threshold);
#endif
}

void KeepFreesBrief()
{
#ifdef __GLIBC__
    ::mallopt(M_MXFAST, 0);
#endif
}

void YieldToOtherThreads()
{
    // Linux keeps a nice value per thread; new threads take their creator's.
    constexpr int BelowNormal = 10;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), BelowNormal);
}

DeviceReadCounter::DeviceReadCounter() : Handle(::open("/proc/self/io", O_RDONLY | O_CLOEXEC)) {}

int64_t DeviceReadCounter::Bytes() const
{
    if (Handle.Get() < 0)
        return -1;
    char text[512];
    const ssize_t got = ::pread(Handle.Get(), text, sizeof text - 1, 0);
    if (got <= 0)
        return -1;
    text[got] = 0;
    // "read_bytes:" counts what went to the block layer; "rchar:" counts cache hits too.
    const char* field = std::strstr(text, "\nread_bytes: ");
    return field ? std::strtoll(field + 13, nullptr, 10) : -1;
}

} // namespace spacelens::platform
