#pragma once
// Folders a walk could not read: kept while the command runs and named on
// stderr when it ends, so that a result with parts missing says so.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spacelens::cli {

class UnreadableFolders {
public:
    // From any of the walk's threads.
    void Add(std::string_view folderKey, int error);
    // Names the first few (in path order) and counts the rest; gives whether
    // any folder was left out.
    bool Report() const;

private:
    mutable std::mutex Mutex;
    std::vector<std::pair<std::string, int>> Folders;
};

} // namespace spacelens::cli
