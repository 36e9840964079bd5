#include "core/duplicates/duplicate_result.h"

namespace spacelens {

std::string ExportDuplicateList(const DuplicatesResult& result)
{
    std::string text;
    for (const DuplicateGroup& group : result.Groups)
        AppendExportedGroup(group, text);
    return text;
}

void AppendExportedGroup(const DuplicateGroup& group, std::string& text)
{
    text.append(group.Digest).append("\t").append(group.SizeText).append("\t\r\n");
    for (const std::string& path : group.Files)
        text.append("\t").append(path).append("\t\r\n");
}

std::string FoundCounterText(int64_t found)
{
    return std::to_string(found) + (found == 1 ? " Duplikat gefunden" : " Duplikate gefunden");
}

} // namespace spacelens
