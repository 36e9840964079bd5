#pragma once
// How a long engine operation talks to its front end: a cancel flag that the
// engine polls, and progress reports that the front end shows.
#include <atomic>
#include <string_view>

namespace spacelens {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // The folder or file being worked on. May be called from worker threads
    // and often; a front end may drop texts it cannot show in time.
    virtual void Current(std::string_view /*path*/) {}
};

struct Operation {
    std::atomic<bool>& CancelAction;
    ProgressSink* Progress = nullptr;

    bool Cancelled() const { return CancelAction.load(std::memory_order_relaxed); }
    void Report(std::string_view path) const
    {
        if (Progress)
            Progress->Current(path);
    }
};

} // namespace spacelens
