/*
 * Copies each match or sorted file into a row it owns on the worker, and queues the rows under the
 * mutex in report order. hand takes the oldest count rows off the queue, then emits matches first
 * and sorted files second. The vectors it emitted go back into spent, and the next take swaps them
 * out, so their memory is freed on the reporting thread after the lock is released.
 */
#include "results/reported_rows.h"

#include "core/duplicates/duplicate_result.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <iterator>

namespace spacelens::gui {

MatchRows rowsOf(const DuplicateMatch& match)
{
    MatchRows rows;
    rows.groupNumber = match.GroupNumber;
    rows.newGroup = match.NewGroup;
    for (size_t i = 0; i < match.NewCount; ++i)
        rows.newPositions.push_back(static_cast<uint32_t>(match.NewPositions[i]));
    // Files from FirstNewFile on are the new ones. Stamps are copied only when the group has
    // exactly one stamp per file; otherwise newStamps stays empty.
    if (const DuplicateGroup* group = match.Group) {
        const auto firstNew = static_cast<std::ptrdiff_t>(match.FirstNewFile);
        rows.digest = group->Digest;
        rows.size = group->Size;
        rows.newFiles.assign(group->Files.begin() + firstNew, group->Files.end());
        if (group->Stamps.size() == group->Files.size())
            rows.newStamps.assign(group->Stamps.begin() + firstNew, group->Stamps.end());
    }
    return rows;
}

SortedRow rowOf(const SortedFile& file)
{
    return {file.Temp, std::string(file.Path), platform::StampOf(file.Info)};
}

size_t ReportedRows::take(const DuplicateMatch& match)
{
    MatchRows rows = rowsOf(match);
    // A search that keeps its candidates reports positions instead of paths.
    const size_t count = std::max(rows.newFiles.size(), rows.newPositions.size());
    Spent done; // freed after the lock
    std::lock_guard lock(mutex);
    // done was declared before the lock, so it is destroyed after the lock is released. Swapping
    // also leaves spent empty with reports back at zero.
    std::swap(done, spent);
    taken.push_back(std::move(rows));
    return count;
}

size_t ReportedRows::take(const SortedFile& file)
{
    SortedRow row = rowOf(file);
    Spent done; // freed after the lock
    std::lock_guard lock(mutex);
    std::swap(done, spent);
    taken.push_back(std::move(row));
    return 1;
}

void ReportedRows::hand(size_t count)
{
    std::vector<MatchRows> matches;
    std::vector<SortedRow> sorted;
    {
        std::lock_guard lock(mutex);
        // A count larger than the queue hands over only what is queued.
        count = std::min(count, taken.size());
        for (size_t i = 0; i < count; ++i) {
            if (auto* match = std::get_if<MatchRows>(&taken.front()))
                matches.push_back(std::move(*match));
            else
                sorted.push_back(std::move(std::get<SortedRow>(taken.front())));
            taken.pop_front();
        }
    }
    if (!matches.empty())
        emit matchesArrived(matches);
    if (!sorted.empty())
        emit sortedFilesArrived(sorted);
    // Once the worker reports no more, what it left is freed here, a batch
    // at a time.
    constexpr size_t MostSpentReports = 32768;
    std::lock_guard lock(mutex);
    // Past the cap, these vectors are freed on this thread when the function returns, so spent
    // stops growing while no take swaps it out.
    if (spent.reports > MostSpentReports)
        return;
    spent.reports += count;
    if (!matches.empty())
        spent.matches.push_back(std::move(matches));
    if (!sorted.empty())
        spent.sorted.push_back(std::move(sorted));
}

} // namespace spacelens::gui
