#include "results/result_model.h"

#include <algorithm>

// What a cleanup of the copies frees, kept per group as files come and go.

namespace spacelens::gui {

int64_t ResultModel::spareOf(const Group& group)
{
    // A reference copy stays anyway; otherwise the copy that frees least is kept.
    if (group.references > 0 || group.leastFreed == INT64_MAX)
        return group.freed;
    return group.freed - group.leastFreed;
}

void ResultModel::addToSavings(Group& group, FileId file)
{
    keepOneFreed -= spareOf(group);
    if (isReference(file)) {
        ++group.references;
    } else {
        group.freed += freedBy(file);
        group.leastFreed = std::min(group.leastFreed, freedBy(file));
    }
    keepOneFreed += spareOf(group);
}

void ResultModel::recountSavings(Group& group)
{
    keepOneFreed -= spareOf(group);
    group.freed = 0;
    group.leastFreed = INT64_MAX;
    group.references = 0;
    for (FileId f = group.first; f != None; f = files[f].next)
        addToSavings(group, f);
}

} // namespace spacelens::gui
