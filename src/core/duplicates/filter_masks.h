#pragma once
// The file-name filter of a duplicate search: masks split from one text and
// matched the way the Windows directory search matches wildcards.
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

// Splits the filter text into masks. With a comma in the text commas separate
// masks, otherwise semicolons do; blanks and control characters also end a
// mask and are skipped around separators; a mask that starts with a double
// quote runs to the closing one ("" inside stands for one). Two separators in
// a row, or one at the very end, give an empty mask.
std::vector<std::string> SplitFilterMasks(std::string_view filter);

// Whether the filter holds no mask that can match a name (it is empty, or
// only blanks and separators): a search with it can find nothing.
bool FilterMatchesNothing(std::string_view filter);

// One mask: "*" any run of characters, "?" one character, letter case
// ignored, "*.*" every name (also names without a dot), "*." names without a
// dot, "?" before a dot or at the end also matching nothing. An empty mask
// matches nothing. Names are UTF-8; a byte that is not part of a valid
// sequence counts as one character.
class NameMask {
public:
    explicit NameMask(std::string_view mask);
    bool Matches(std::string_view name) const;

private:
    std::u32string Expression; // with the DOS wildcards of the directory search
    bool Empty;
};

} // namespace spacelens
