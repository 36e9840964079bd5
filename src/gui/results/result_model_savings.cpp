#include "results/result_model.h"

#include <algorithm>

// What a cleanup of the copies frees, kept per group as files come and go.

namespace spacelens::gui {

int64_t ResultModel::SpareOf(const Group& group)
{
    // A reference copy stays anyway; otherwise the copy that frees least is kept.
    if (group.References > 0 || group.LeastFreed == INT64_MAX)
        return group.Freed;
    return group.Freed - group.LeastFreed;
}

void ResultModel::AddToSavings(Group& group, FileId file)
{
    keepOneFreed -= SpareOf(group);
    if (IsReference(file)) {
        ++group.References;
    } else {
        group.Freed += FreedBy(file);
        group.LeastFreed = std::min(group.LeastFreed, FreedBy(file));
    }
    keepOneFreed += SpareOf(group);
}

void ResultModel::RecountSavings(Group& group)
{
    keepOneFreed -= SpareOf(group);
    group.Freed = 0;
    group.LeastFreed = INT64_MAX;
    group.References = 0;
    for (FileId f = group.First; f != None; f = files[f].Next)
        AddToSavings(group, f);
}

} // namespace spacelens::gui
