#pragma once
// A walk over a folder tree on several threads: every folder below the
// start, links never followed, each folder opened relative to its parent so
// that paths of any length are walked. Mount points below the start (other
// file systems, bind mounts) are entered only when the walk is told to.
#include "core/operation.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace spacelens {

// A folder's place in a sequential depth-first walk: the positions of the
// subfolders leading to it, each in its parent's listing order.
using WalkOrder = std::vector<uint32_t>;

struct WalkStep {
    const platform::FolderHandle& Folder; // invalid when the folder cannot be opened
    const std::string& Key;                // the folder's key, trailing separator
    const WalkOrder& Order;
    unsigned Thread; // 0 ... threads-1: the worker running this step
    // What the visit of the folder above set as its Tag (0 for the start):
    // lets a visit find its parent's data without looking up its key.
    uint64_t ParentTag;
    uint64_t& Tag;
};

// Lists one folder and appends the names of the subfolders to enter, in
// listing order. Runs on any worker thread.
using WalkVisit = std::function<void(const WalkStep& step, std::vector<std::string>& subfolders)>;

// The mount points below the start that a walk enters (folder keys,
// sorted); every other one is left out with all it holds.
using EnteredMounts = std::vector<std::string>;

// Visits the start folder and every folder below it. Stops handing out
// folders once the operation is cancelled. threads 0: one per core, more
// while they wait on the device (see WorkerLimit). The walk reports folders
// it cannot open as Unreadable; what else is worth showing is the visit's to
// say.
void WalkFolderTree(const std::string& startKey, unsigned threads, const Operation& op, const WalkVisit& visit,
                    const EnteredMounts& entered = {});

// Whether a subfolder that cannot be opened changed since its parent was
// listed (gone, or no longer a folder): no loss.
bool ChangedSinceListed(int error);

// Whether the folder, opened below the parent, is the root of another mount
// (another file system, or a bind mount); the table answers where the system
// cannot tell.
bool IsMountBelow(const platform::FolderHandle& parent, const platform::FolderHandle& folder, const std::string& key,
                  const platform::MountPoints& table);

// Reports a listing of the step's folder that failed (error from List or
// ListEntries) as Unreadable.
void ReportListing(const WalkStep& step, int error, const Operation& op);

// One entry of a folder with what the listing knows of it.
struct ListedEntry {
    std::string Name;
    platform::EntryInfo Info;
};

// All entries of the step's folder in listing order; stops early once the
// operation is cancelled. A listing that fails is reported.
std::vector<ListedEntry> ListedEntries(const WalkStep& step, const Operation& op);

// The worker count that WalkFolderTree uses for a request.
unsigned WalkThreads(unsigned requested);

// The same walk, with a result per folder, given back in the order of a
// sequential depth-first walk (a folder before its subfolders, subfolders in
// listing order). visit: std::optional<T>(const WalkStep&, subfolders&).
template <class T, class Visit>
std::vector<T> WalkFolderTreeInOrder(const std::string& startKey, unsigned threads, const Operation& op,
                                     Visit visit, const EnteredMounts& entered = {})
{
    std::vector<std::vector<std::pair<WalkOrder, T>>> perThread(WalkThreads(threads));
    WalkFolderTree(startKey, threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
        if (std::optional<T> result = visit(step, subfolders))
            perThread[step.Thread].emplace_back(step.Order, std::move(*result));
    }, entered);
    std::vector<std::pair<WalkOrder, T>> all;
    for (auto& part : perThread)
        std::move(part.begin(), part.end(), std::back_inserter(all));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> ordered;
    ordered.reserve(all.size());
    for (auto& entry : all)
        ordered.push_back(std::move(entry.second));
    return ordered;
}

} // namespace spacelens
