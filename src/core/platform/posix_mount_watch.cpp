// Linux: the mount table of /proc/self/mounts can be watched with poll().
#include "core/platform/platform.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>

namespace spacelens::platform {

MountTableWatch::MountTableWatch() : Fd(::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC)) {}

bool MountTableWatch::Changed(int timeoutMs) const
{
    if (Fd.Get() < 0)
        return false;
    // The kernel answers POLLERR | POLLPRI once per change of the table and
    // remembers that this descriptor has seen it.
    pollfd watched{Fd.Get(), POLLPRI, 0};
    int ready;
    do
        ready = ::poll(&watched, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
}

} // namespace spacelens::platform
