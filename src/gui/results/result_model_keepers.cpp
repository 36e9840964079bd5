/*
 * Ticks whole groups at once by a keeper rule or by folder. Both commands tick without per-file
 * accounting, then recount the group counts once and announce every check state in one pass.
 */
#include "results/result_model.h"

// Keeper rules: which copy of each group stays unticked.

namespace spacelens::gui {

namespace {

// Strictly earlier by seconds, then by nanoseconds; equal times give false, so a tie never
// replaces the kept file.
bool earlier(const platform::FileTime& a, const platform::FileTime& b)
{
    return a.Seconds != b.Seconds ? a.Seconds < b.Seconds : a.Nanoseconds < b.Nanoseconds;
}

} // namespace

void ResultModel::tickAllButOne(Keeper keeper)
{
    if (!copiesInGroups())
        return;
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        if (group.first == None)
            continue;
        // First keeps the head of the chain; Newest and Oldest replace it only with a strictly
        // later or strictly earlier time.
        FileId kept = group.first;
        platform::FileTime keptTime = stampOf(kept).Modified;
        for (FileId f = group.first; f != None; f = files[f].next) {
            const platform::FileTime time = stampOf(f).Modified;
            if ((keeper == Keeper::Newest && earlier(keptTime, time)) ||
                (keeper == Keeper::Oldest && earlier(time, keptTime))) {
                kept = f;
                keptTime = time;
            }
        }
        for (FileId f = group.first; f != None; f = files[f].next)
            setFileTick(f, f != kept, false);
    }
    recountGroups();
    notifyAllTicks();
}

void ResultModel::tickInFolder(std::string_view folder)
{
    const auto directlyIn = [&](FileId f) {
        const std::string_view path = pathOf(f);
        return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
               path.find('/', folder.size()) == std::string_view::npos;
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        // Reference copies count here too, since they stay unticked. With three live files and one
        // ticked, two remain: the first candidate is ticked, and the loop stops at the next one.
        uint32_t unticked = group.live - tickedIn(group);
        for (FileId f = group.first; f != None; f = files[f].next) {
            if (isTicked(f) || isReference(f) || !directlyIn(f))
                continue;
            // A group of copies keeps one copy unticked; other lists have no copies.
            if (copiesInGroups() && unticked == 1)
                break;
            setFileTick(f, true, false);
            --unticked;
        }
    }
    recountGroups();
    notifyAllTicks();
}

} // namespace spacelens::gui
