#pragma once
// The result of a duplicate search as the result tree shows it: group rows
// (digest text and size) with the paths of their files, newest group on top.
#include "core/platform/delete_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spacelens {

struct DuplicateGroup {
    std::string Digest; // the "Prüfsumme" column; empty for empty files
    int64_t Size = 0;
    std::vector<std::string> Files;
    // Of each file as the search listed it, beside Files: what a deletion
    // checks first.
    std::vector<platform::FileStamp> Stamps;
};

struct DuplicatesResult {
    std::vector<DuplicateGroup> Groups; // in tree order: the newest group first
    int64_t Found = 0;                   // file rows added
    bool Cancelled = false;
};

// The size texts of groups (FormatSize), made once for a run of groups of
// one size: groups come in size order.
class GroupSizeTexts {
public:
    explicit GroupSizeTexts(std::string decimalSeparator) : DecimalSeparator(std::move(decimalSeparator)) {}
    const std::string& Of(int64_t size);

private:
    std::string DecimalSeparator;
    int64_t Size = -1;
    std::string Text;
};

// The exported duplicate list: a line per row in tree order, a group line
// "digest TAB size TAB", a file line "TAB path TAB", each ending with CR LF.
// Names go out as the file system gives them (UTF-8 on Linux), without BOM.
std::string ExportDuplicateList(const DuplicatesResult& result, const std::string& decimalSeparator);
// The lines of one group of that list, appended to text.
void AppendExportedGroup(const DuplicateGroup& group, GroupSizeTexts& sizes, std::string& text);

// "3 Duplikate gefunden".
std::string FoundCounterText(int64_t found);

} // namespace spacelens
