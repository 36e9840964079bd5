#include "core/duplicates/duplicate_result.h"

namespace spacelens {

std::string ExportDuplicateList(const DuplicatesResult& result)
{
    std::string text;
    for (const DuplicateGroup& group : result.Groups) {
        text += group.Digest + "\t" + group.SizeText + "\t\r\n";
        for (const std::string& path : group.Files)
            text += "\t" + path + "\t\r\n";
    }
    return text;
}

std::string FoundCounterText(int64_t found)
{
    return std::to_string(found) + (found == 1 ? " Duplikat gefunden" : " Duplikate gefunden");
}

} // namespace spacelens
