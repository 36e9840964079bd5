#pragma once
// A walk over a folder tree on several threads: every folder below the
// start on the same file system, links never followed, each folder opened
// relative to its parent so that paths of any length are walked.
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
};

// Lists one folder and appends the names of the subfolders to enter, in
// listing order. Runs on any worker thread.
using WalkVisit = std::function<void(const WalkStep& step, std::vector<std::string>& subfolders)>;

// Visits the start folder and every folder below it. Stops handing out
// folders once the operation is cancelled. threads 0: one per core. The
// walk itself reports nothing: what is worth showing is the visit's to say.
void WalkFolderTree(const std::string& startKey, unsigned threads, const Operation& op, const WalkVisit& visit);

// One entry of a folder with what the listing knows of it.
struct ListedEntry {
    std::string Name;
    platform::EntryInfo Info;
};

// All entries of the folder in listing order; stops early once the operation is cancelled.
std::vector<ListedEntry> ListedEntries(const platform::FolderHandle& folder, const Operation& op);

// The worker count that WalkFolderTree uses for a request.
unsigned WalkThreads(unsigned requested);

// The same walk, with a result per folder, given back in the order of a
// sequential depth-first walk (a folder before its subfolders, subfolders in
// listing order). visit: std::optional<T>(const WalkStep&, subfolders&).
template <class T, class Visit>
std::vector<T> WalkFolderTreeInOrder(const std::string& startKey, unsigned threads, const Operation& op,
                                     Visit visit)
{
    std::vector<std::vector<std::pair<WalkOrder, T>>> perThread(WalkThreads(threads));
    WalkFolderTree(startKey, threads, op, [&](const WalkStep& step, std::vector<std::string>& subfolders) {
        if (std::optional<T> result = visit(step, subfolders))
            perThread[step.Thread].emplace_back(step.Order, std::move(*result));
    });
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
