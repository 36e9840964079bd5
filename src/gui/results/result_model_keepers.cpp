#include "results/result_model.h"

// Keeper rules: which copy of each group stays unticked.

namespace spacelens::gui {

namespace {

bool Earlier(const platform::FileTime& a, const platform::FileTime& b)
{
    return a.Seconds != b.Seconds ? a.Seconds < b.Seconds : a.Nanoseconds < b.Nanoseconds;
}

} // namespace

void ResultModel::TickAllButOne(Keeper keeper)
{
    if (!CopiesInGroups())
        return;
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        if (group.First == None)
            continue;
        FileId kept = group.First;
        platform::FileTime keptTime = StampOf(kept).Modified;
        for (FileId f = group.First; f != None; f = files[f].Next) {
            const platform::FileTime time = StampOf(f).Modified;
            if ((keeper == Keeper::Newest && Earlier(keptTime, time)) ||
                (keeper == Keeper::Oldest && Earlier(time, keptTime))) {
                kept = f;
                keptTime = time;
            }
        }
        for (FileId f = group.First; f != None; f = files[f].Next)
            SetFileTick(f, f != kept, false);
    }
    RecountGroups();
    NotifyAllTicks();
}

void ResultModel::TickInFolder(std::string_view folder)
{
    const auto directlyIn = [&](FileId f) {
        const std::string_view path = PathOf(f);
        return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
               path.find('/', folder.size()) == std::string_view::npos;
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        uint32_t unticked = group.Live - TickedIn(group);
        for (FileId f = group.First; f != None; f = files[f].Next) {
            if (IsTicked(f) || IsReference(f) || !directlyIn(f))
                continue;
            // A group of copies keeps one copy unticked; other lists have no copies.
            if (CopiesInGroups() && unticked == 1)
                break;
            SetFileTick(f, true, false);
            --unticked;
        }
    }
    RecountGroups();
    NotifyAllTicks();
}

} // namespace spacelens::gui
