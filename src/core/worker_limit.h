#pragma once
// How many workers of a walk or of the duplicate search's reads run at once.
// With a warm cache their work is system calls on the CPU, and more threads
// than cores only cost switching. With a cold cache they wait on the device,
// which answers many requests at once: then more workers keep more requests
// in flight. A watcher thread looks every few milliseconds whether the
// process had anything read from a device since its last look.
#include "core/platform/platform.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace spacelens {

// The most workers a limit ever lets run: enough requests in flight for a
// virtual or solid-state disk, few enough to stay cheap.
inline constexpr unsigned MostWorkers = 16;

// The next limit: it doubles (up to most) while the device is read and falls
// back towards one worker per core by a quarter of the gap per look when it
// is not, so that a short lull does not empty the device's queue.
unsigned NextWorkerLimit(unsigned current, bool deviceRead, unsigned cores, unsigned most);

// One per core, at least one.
unsigned CoreCount();

// How many workers a limit starts for a request (see WorkerLimit).
unsigned WorkerCount(unsigned requested);

class WorkerLimit {
public:
    // requested > 0: exactly that many workers, always. 0: one per core,
    // more while the device is read. changed() runs on the watcher's thread
    // after each change of the limit, so that waiting workers can look again.
    WorkerLimit(unsigned requested, std::function<void()> changed);
    ~WorkerLimit();
    WorkerLimit(const WorkerLimit&) = delete;
    WorkerLimit& operator=(const WorkerLimit&) = delete;

    // How many workers there may be at most; their indexes are 0 ...
    // Workers()-1. A pool starts them as the limit lets them run.
    unsigned Workers() const { return Most; }
    // Whether the worker with this index may take work now.
    bool MayWork(unsigned index) const { return index < Running(); }
    // How many workers may run now.
    unsigned Running() const { return Allowed.load(std::memory_order_relaxed); }
    // Ends the watching: changed() does not run any more once this returns.
    void StopWatching();

private:
    void Watch();

    const unsigned Cores;
    const unsigned Most;
    std::atomic<unsigned> Allowed;
    std::function<void()> Changed;
    platform::DeviceReadCounter DeviceReads;
    std::mutex Mutex;
    std::condition_variable Stop;
    bool Stopping = false;
    std::thread Watcher; // last: started when everything else is ready
};

} // namespace spacelens
