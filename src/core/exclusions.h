#pragma once
// The folders and files the walks leave out (deep scan, duplicate search,
// one-click scan), from the user's patterns:
//   "/data/backup"   a path: that folder or file (and all below it, as an
//                    excluded folder is not entered)
//   "*.iso", "tmp?"  a name mask, matched against each entry's name
//   ".cache/thumb*"  a mask with "/" inside, matched against the end of the
//                    full path ("/home/*/.cache" from its start)
// "*" stands for any run of characters ("/" included), "?" for one character,
// "[abc]", "[a-z]" for one of them, "[!abc]" or "[^abc]" for any other. A
// pattern ending with "/" applies to folders only. Letter case counts as
// folder keys count it. The start folder of a walk is always walked.
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

class Exclusions {
public:
    // Why the pattern cannot be used, as the user is told it; empty when it
    // can.
    static std::string ProblemOf(std::string_view pattern);

    // The pattern that excludes exactly this path: its wildcard characters
    // stand for themselves ("[*]").
    static std::string PatternOfPath(std::string_view path);

    // Takes a usable pattern; gives ProblemOf otherwise and takes nothing.
    std::string Add(std::string_view pattern);

    bool empty() const { return Patterns.empty(); }
    size_t size() const { return Patterns.size(); }

    // Whether the entry `name` of the folder (key with trailing separator)
    // is left out.
    bool Excludes(std::string_view folderKey, std::string_view name, bool isFolder) const;

private:
    enum class Kind { Path, PathMask, NameMask };
    struct Pattern {
        Kind How;
        std::string Text; // Path: without trailing separator; masks: as matched
        bool FoldersOnly;
    };
    std::vector<Pattern> Patterns;
};

} // namespace spacelens
