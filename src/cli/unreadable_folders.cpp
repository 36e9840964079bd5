/*
 * Collects the folders a walk could not read, with their error codes, under a mutex so walk
 * threads can add at once, then prints one sorted summary on stderr.
 */
#include "unreadable_folders.h"

#include "arguments.h"
#include "commands.h"

#include <algorithm>
#include <cstdio>

namespace spacelens::cli {

namespace {

// At most this many folders are named; the rest are only counted.
constexpr size_t NamedFolders = 5;

} // namespace

void UnreadableFolders::Add(std::string_view folderKey, int error)
{
    std::lock_guard lock(Mutex);
    Folders.emplace_back(folderKey, error);
}

bool UnreadableFolders::Report() const
{
    std::lock_guard lock(Mutex);
    if (Folders.empty())
        return false;
    // Report sorts a copy so it can stay const; the pairs order by key, then error. With 7
    // folders, 5 are named and 2 counted.
    auto sorted = Folders;
    std::sort(sorted.begin(), sorted.end());
    PrintError(std::to_string(sorted.size()) + " Ordner konnten nicht gelesen werden und fehlen im Ergebnis:");
    for (size_t i = 0; i < sorted.size() && i < NamedFolders; ++i)
        std::fprintf(stderr, "  %s (%s)\n", sorted[i].first.c_str(), ErrorText(sorted[i].second).c_str());
    if (sorted.size() > NamedFolders)
        std::fprintf(stderr, "  und %zu weitere\n", sorted.size() - NamedFolders);
    return true;
}

} // namespace spacelens::cli
