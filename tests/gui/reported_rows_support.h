#pragma once
// Rows as the searches report them, for the result lists' tests.
#include "results/reported_rows.h"

#include <string>
#include <utility>
#include <vector>

namespace spacelens::gui::test {

inline platform::FileStamp stampOfSize(int64_t size)
{
    platform::FileStamp stamp;
    stamp.Size = size;
    return stamp;
}

// A match of files of `size` bytes; its group's digest is "digest" and its number.
inline MatchRows matchRows(size_t group, bool isNew, std::vector<std::string> files, int64_t size = 10)
{
    MatchRows rows;
    rows.groupNumber = group;
    rows.newGroup = isNew;
    rows.digest = "digest" + std::to_string(group);
    rows.size = size;
    rows.newStamps.assign(files.size(), stampOfSize(size));
    rows.newFiles = std::move(files);
    return rows;
}

} // namespace spacelens::gui::test
