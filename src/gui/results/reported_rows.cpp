#include "results/reported_rows.h"

#include "core/duplicates/duplicate_result.h"
#include "core/platform/platform.h"

#include <iterator>

namespace spacelens::gui {

MatchRows RowsOf(const DuplicateMatch& match)
{
    MatchRows rows;
    rows.GroupNumber = match.GroupNumber;
    rows.NewGroup = match.NewGroup;
    for (size_t i = 0; i < match.NewCount; ++i)
        rows.NewPositions.push_back(static_cast<uint32_t>(match.NewPositions[i]));
    if (const DuplicateGroup* group = match.Group) {
        const auto firstNew = static_cast<std::ptrdiff_t>(match.FirstNewFile);
        rows.Digest = group->Digest;
        rows.Size = group->Size;
        rows.NewFiles.assign(group->Files.begin() + firstNew, group->Files.end());
        if (group->Stamps.size() == group->Files.size())
            rows.NewStamps.assign(group->Stamps.begin() + firstNew, group->Stamps.end());
    }
    return rows;
}

SortedRow RowOf(const SortedFile& file)
{
    return {file.Temp, std::string(file.Path), platform::StampOf(file.Info)};
}

} // namespace spacelens::gui
