/*
 * Checks the filter-field helpers. SplitFilterMasks turns the filter text into masks, NameMask
 * matches one mask against a file name regardless of case, and FilterMatchesNothing tells whether
 * a filter holds no usable mask. Each test walks a table of inputs and expected results.
 */
#include "core/duplicates/filter_masks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace spacelens {
namespace {

using Masks = std::vector<std::string>;

TEST(FilterMasks, SplitsLikeTheFilterField)
{
    // A comma anywhere makes commas the only separator; otherwise semicolons, spaces and tabs
    // separate. Quotes keep spaces inside a mask, a doubled quote stands for one, and empty masks
    // between separators are kept.
    const std::pair<const char*, Masks> cases[] = {
        {"*.txt;*.log", {"*.txt", "*.log"}},
        {"*.txt,*.log", {"*.txt", "*.log"}},
        {"*.txt; *.log", {"*.txt", "*.log"}},
        {"*.txt *.log", {"*.txt", "*.log"}},
        {"  *.txt ;  *.log  ", {"*.txt", "*.log"}},
        {"*.txt;*.log,*.doc", {"*.txt;*.log", "*.doc"}}, // a comma makes commas the separator
        {"\"my file.txt\";*.log", {"my file.txt", "*.log"}},
        {"\"say \"\"hi\"\".txt\"", {"say \"hi\".txt"}},
        {"*.txt;;*.log", {"*.txt", "", "*.log"}},
        {"*.txt;", {"*.txt", ""}},
        {"*.txt\t*.log", {"*.txt", "*.log"}},
        {"", {}},
        {"*.*", {"*.*"}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(SplitFilterMasks(filter), expected) << "filter: " << filter;
    // Nothing after a NUL character counts.
    EXPECT_EQ(SplitFilterMasks(std::string_view("*.txt;\0*.log", 12)), (Masks{"*.txt", ""}));
    // A NUL right at the start leaves no mask at all, unlike the empty mask kept after the
    // semicolon above.
    EXPECT_EQ(SplitFilterMasks(std::string_view("\0*.log", 6)), Masks{});
}

struct MaskCase {
    const char* Mask;
    const char* Name;
    bool Matches;
};

TEST(FilterMasks, MatchesLikeTheDirectorySearch)
{
    // *.* also matches names with no dot, and ? matches exactly one character, or none before a
    // dot or at the end. m?ller against Müller shows it counts characters, not UTF-8 bytes.
    const MaskCase cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", ".hidden", true},
        {"*.txt", "notes.TXT", true},
        {"*.TXT", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "a.b.txt", true},
        {"*.txt", "txt", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"file?.txt", "file1.txt", true},
        {"file?.txt", "file.txt", true},   // "?" before a dot may match nothing
        {"abc?", "abc", true},             // and at the end
        {"*.", "README", true},            // "*." : names without a dot
        {"*.", "a.txt", false},
        {"a.*", "a", true},
        {"a.*", "a.b", true},
        {"a.*", "ab", false},
        {"*ü*", "Müller.txt", true},
        {"*Ü*", "müller.txt", true},       // case ignored beyond ASCII
        {"m?ller", "Müller", true},        // "?" is one character, not one byte
        {"", "anything", false},
        {"exact.doc", "EXACT.DOC", true},
        {"exact.doc", "exact.docx", false},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(NameMask(c.Mask).Matches(c.Name), c.Matches) << c.Mask << " vs " << c.Name;
}

TEST(FilterMasks, AFilterWithoutAMaskMatchesNothing)
{
    // Only filters whose masks are all empty count as nothing. A quoted space is a mask, and
    // *.txt; still has one despite its empty second mask.
    for (const char* nothing : {"", " ", ";", ";;", ",", " ; ", "\"\"", "\t"})
        EXPECT_TRUE(FilterMatchesNothing(nothing)) << "[" << nothing << "]";
    for (const char* something : {"*.*", "*.txt;", ";*.log", "a", "\" \""})
        EXPECT_FALSE(FilterMatchesNothing(something)) << "[" << something << "]";
}

} // namespace
} // namespace spacelens
