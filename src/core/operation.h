#pragma once
// The run contract of every long engine operation (deep scan, candidate
// collection, matching, file hashing, one-click scan):
//
// - It runs on the caller's thread and may start worker threads of its own;
//   they have ended when it returns.
// - It polls Cancelled() at its cancel points and stops soon after the flag
//   is set, keeping what it found until then. It never clears the flag: the
//   front end clears it when it starts an operation.
// - It reports through Progress, which is never null (NoProgress() ignores
//   everything). Current() and Unreadable() may come from any of the
//   operation's threads, at the same time and often: a front end may drop texts it cannot show in
//   time. Phase(), Position(), Matched() and Sorted() come from the thread that
//   runs the operation, in order, and a front end never drops them.
// - What a report points to (a path text, a match) is valid during the call
//   only.
#include <atomic>
#include <cstdint>
#include <string_view>

namespace spacelens {

struct DuplicateMatch;
struct SortedFile;

// The stages of a search: the walk that collects candidates, the matching of
// their contents, the sorting of the rest into big and temporary files. The
// candidate walks report Walking, the matching pass Matching; the one-click
// scan adds Sorting and Done.
enum class RunPhase { Walking, Matching, Sorting, Done };

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // What is being worked on: the key of a folder being walked, or the name
    // of a file being read with how far it has been read in percent (-1 when
    // no percentage belongs to it).
    virtual void Current(std::string_view /*path*/, int /*percent*/) {}
    virtual void Phase(RunPhase /*phase*/) {}
    // Items done of count (the candidates of the matching pass, then those of
    // the one-click scan's sorting).
    virtual void Position(int64_t /*done*/, int64_t /*count*/) {}
    // A match as it happens.
    virtual void Matched(const DuplicateMatch& /*match*/) {}
    // A file the one-click scan put on its big-file or temporary-file list,
    // as it happens.
    virtual void Sorted(const SortedFile& /*file*/) {}
    // A folder (the key) that could not be read, or only in part: what it
    // held is missing from the result. error is the system's error number.
    // May come from any of the operation's threads, like Current().
    virtual void Unreadable(std::string_view /*folderKey*/, int /*error*/) {}
};

// A sink that ignores every report.
ProgressSink& NoProgress();

struct Operation {
    const std::atomic<bool>& CancelAction;
    ProgressSink& Progress = NoProgress();

    bool Cancelled() const { return CancelAction.load(std::memory_order_relaxed); }
};

} // namespace spacelens
