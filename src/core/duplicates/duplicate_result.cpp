/*
 * Turns a search's groups into the exported text, each group line followed by its file lines, and
 * builds the found-counter text. GroupSizeTexts keeps the text of the last size, so a run of
 * equal-size groups formats it once.
 */
#include "core/duplicates/duplicate_result.h"

#include "core/analysis/format_size.h"

namespace spacelens {

const std::string& GroupSizeTexts::Of(int64_t size)
{
    // Only a new size is formatted again. The starting Size of -1 makes the first call format.
    if (size != Size) {
        Text = FormatSize(size, DecimalSeparator);
        Size = size;
    }
    return Text;
}

std::string ExportDuplicateList(const DuplicatesResult& result, const std::string& decimalSeparator)
{
    GroupSizeTexts sizes(decimalSeparator);
    std::string text;
    for (const DuplicateGroup& group : result.Groups)
        AppendExportedGroup(group, sizes, text);
    return text;
}

void AppendExportedGroup(const DuplicateGroup& group, GroupSizeTexts& sizes, std::string& text)
{
    text.append(group.Digest).append("\t").append(sizes.Of(group.Size)).append("\t\r\n");
    for (const std::string& path : group.Files)
        text.append("\t").append(path).append("\t\r\n");
}

std::string FoundCounterText(int64_t found)
{
    // Only exactly one takes the singular, so 0 gives "0 Duplikate gefunden".
    return std::to_string(found) + (found == 1 ? " Duplikat gefunden" : " Duplikate gefunden");
}

} // namespace spacelens
