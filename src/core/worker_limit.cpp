/*
 * A watcher thread samples the device-read counter every LookInterval and moves the shared Allowed
 * count with NextWorkerLimit, calling Changed after each move. Workers read Allowed without the
 * mutex; the mutex only guards Stopping.
 */
#include "core/worker_limit.h"

#include <algorithm>
#include <chrono>

namespace spacelens {

namespace {

// Often enough to fill the device's queue within a few tens of milliseconds
// of a cold start, seldom enough to cost nothing on a warm walk.
constexpr auto LookInterval = std::chrono::milliseconds(10);

} // namespace

unsigned NextWorkerLimit(unsigned current, bool deviceRead, unsigned cores, unsigned most)
{
    // With 4 cores and most 16, successive looks give 4, 8, 16, and then it stays at 16.
    if (deviceRead)
        return std::clamp(current * 2, cores, most);
    if (current <= cores)
        return cores;
    // The step is a quarter of the gap, at least one: with 4 cores, 16 falls to 13, 11, 10, 9 and
    // on down to 4.
    return current - std::max(1u, (current - cores) / 4);
}

unsigned CoreCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned WorkerCount(unsigned requested)
{
    // Without a request the most is MostWorkers even on fewer cores.
    return requested ? requested : std::max(MostWorkers, CoreCount());
}

WorkerLimit::WorkerLimit(unsigned requested, std::function<void()> changed)
    : Cores(requested ? requested : CoreCount()), Most(WorkerCount(requested)), Allowed(Cores),
      Changed(std::move(changed))
{
    // No watcher runs when the limit cannot grow or the counter gives a negative count; Allowed
    // then stays at Cores.
    if (Most > Cores && DeviceReads.Bytes() >= 0)
        Watcher = std::thread([this] { Watch(); });
}

WorkerLimit::~WorkerLimit()
{
    StopWatching();
}

void WorkerLimit::StopWatching()
{
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Stop.notify_all();
    if (Watcher.joinable())
        Watcher.join();
}

void WorkerLimit::Watch()
{
    int64_t last = DeviceReads.Bytes();
    std::unique_lock lock(Mutex);
    // Waiting on Stop lets StopWatching wake it at once, not after a full interval.
    while (!Stop.wait_for(lock, LookInterval, [this] { return Stopping; })) {
        const int64_t now = DeviceReads.Bytes();
        const unsigned current = Allowed.load(std::memory_order_relaxed);
        const unsigned next = NextWorkerLimit(current, now > last, Cores, Most);
        last = now;
        if (next != current) {
            Allowed.store(next, std::memory_order_relaxed);
            Changed();
        }
    }
}

} // namespace spacelens
