/*
 * Checks, sorts and matches the user's exclusion patterns. Add runs ProblemOf, normalises the
 * separators and takes off a trailing one as a folders-only flag. It then files the text as an
 * exact path, a path mask or a name mask; an unanchored mask with a separator inside gets a
 * leading "*" and separator. Excludes tries each stored pattern against one entry: byte comparison
 * for exact paths, GlobMatches for masks, with the full path built once. The matcher steps over
 * whole UTF-8 characters for "?" and classes and compares other pattern bytes one by one, folding
 * ASCII case only when folder keys ignore it.
 */
#include "core/exclusions.h"

#include "core/analysis/keys.h"
#include "core/ascii.h"
#include "core/platform/platform.h"

#include <algorithm>

namespace spacelens {

namespace {

constexpr char Separator = platform::PathSeparator;

// The length in bytes of the UTF-8 character at `at`; 1 for a byte that
// starts no valid sequence.
size_t CharLength(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx give lengths 1 to 4; a continuation
    // byte or any other byte counts as one.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text, or one whose following bytes are not 10xxxxxx, is
    // taken as a single byte, so callers always advance by at least one.
    if (at + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

char32_t CodePoint(std::string_view text, size_t at, size_t length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (length == 1)
        return FolderKeysIgnoreCase ? char32_t(static_cast<unsigned char>(LowerAsciiLetter(text[at]))) : byte(0);
    // The lead byte keeps 5, 4 or 3 payload bits for lengths 2, 3 and 4, and each following byte
    // adds 6. For C3 A9: (0xC3 & 0x1F) << 6 | 0x29 gives 0xE9.
    char32_t code = byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

bool SameByte(char a, char b)
{
    // Literal pattern bytes match one text byte at a time, so a multi-byte character matches when
    // all of its bytes do.
    return FolderKeysIgnoreCase ? LowerAsciiLetter(a) == LowerAsciiLetter(b) : a == b;
}

// The position after the "]" that closes the class opening at `at`; npos
// when none does. A "]" right after "[", "[!" or "[^" is a member.
size_t ClassEnd(std::string_view pattern, size_t at)
{
    size_t i = at + 1;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^'))
        ++i;
    // For example, "[]a]" and "[!]]" both end after their second "]".
    if (i < pattern.size() && pattern[i] == ']')
        ++i;
    const size_t close = pattern.find(']', i);
    return close == std::string_view::npos ? close : close + 1;
}

// Whether the character is one of the class "[...]".
bool InClass(std::string_view cls, char32_t c)
{
    // cls is a whole class cut out with ClassEnd, so it starts with "[" and ends with "]", and the
    // loop reads only what lies between them.
    size_t i = 1;
    const bool negated = cls[i] == '!' || cls[i] == '^';
    if (negated)
        ++i;
    bool found = false;
    const size_t end = cls.size() - 1; // the closing "]"
    while (i < end) {
        const size_t length = CharLength(cls, i);
        const char32_t low = CodePoint(cls, i, length);
        i += length;
        char32_t high = low;
        // A "-" forms a range only when a character follows it before the "]": in "[a-z]" low is
        // 'a' and high is 'z', but in "[a-]" the "-" is a member itself.
        if (i + 1 < end && cls[i] == '-') {
            const size_t highLength = CharLength(cls, i + 1);
            high = CodePoint(cls, i + 1, highLength);
            i += 1 + highLength;
        }
        found = found || (c >= low && c <= high);
    }
    // A negated class flips the result: "[!a-c]" accepts 'x' and rejects 'b'.
    return found != negated;
}

// The pattern's wildcards against the whole text; "*" backtracks to the last
// one seen, which is enough as a later "*" covers what an earlier would.
bool GlobMatches(std::string_view pattern, std::string_view text)
{
    // p and t walk the pattern and the text; star is the pattern position after the last "*", and
    // starText is the text position where what it covers ends.
    size_t p = 0, t = 0;
    size_t star = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            starText = t;
            continue;
        }
        if (p < pattern.size()) {
            const size_t length = CharLength(text, t);
            if (pattern[p] == '?') {
                ++p;
                t += length;
                continue;
            }
            if (pattern[p] == '[') {
                const size_t end = ClassEnd(pattern, p);
                // The class is closed here, because Add stores only patterns in which ProblemOf
                // found every "[" closed.
                if (InClass(pattern.substr(p, end - p), CodePoint(text, t, length))) {
                    p = end;
                    t += length;
                    continue;
                }
            } else if (SameByte(pattern[p], text[t])) {
                ++p;
                ++t;
                continue;
            }
        }
        // On a mismatch, the last "*" takes one more character of text and matching resumes after
        // it; with no "*" seen, the match fails. "*.iso" on "a.b.iso" lets "*" cover "", "a", "a."
        // and then "a.b", which succeeds.
        if (star == std::string_view::npos)
            return false;
        p = star;
        starText += CharLength(text, starText);
        t = starText;
    }
    // The text is used up, so only trailing stars may be left, as they match the empty rest.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool HasWildcards(std::string_view text)
{
    return text.find_first_of("*?[") != std::string_view::npos;
}

bool IsPathPattern(std::string_view text)
{
    // A pattern is anchored when it starts with a separator or, where the separator is a
    // backslash, with a drive letter and a colon such as "C:".
    if (!text.empty() && text[0] == Separator)
        return true;
    if constexpr (Separator == '\\')
        return text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    return false;
}

// The pattern as matched: "/" is a separator on Windows too, and a trailing
// separator (folders only) is taken off.
std::string Normalised(std::string_view pattern, bool& foldersOnly)
{
    std::string text(pattern);
    if constexpr (Separator != '/')
        std::replace(text.begin(), text.end(), '/', Separator);
    foldersOnly = false;
    // All trailing separators go: "tmp//" becomes "tmp" for folders only, and "/" becomes empty.
    while (!text.empty() && text.back() == Separator) {
        text.pop_back();
        foldersOnly = true;
    }
    return text;
}

bool HasDotOrEmptyPart(std::string_view path)
{
    // Parts are read after each separator, so a drive prefix before the first one is not checked;
    // "/a//b" has an empty part and "/a/../b" a ".." part.
    size_t start = path.find(Separator);
    while (start != std::string_view::npos) {
        const size_t end = path.find(Separator, start + 1);
        const std::string_view part = path.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        if (part.empty() || part == "." || part == "..")
            return true;
        start = end;
    }
    return false;
}

bool PathEquals(std::string_view folderKey, std::string_view name, std::string_view path)
{
    // folderKey ends with a separator, so the entry's path is folderKey plus name: "/data/" and
    // "backup" need the 12-byte pattern "/data/backup".
    if (folderKey.size() + name.size() != path.size())
        return false;
    const auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), SameByte);
    };
    return same(folderKey, path.substr(0, folderKey.size())) && same(name, path.substr(folderKey.size()));
}

} // namespace

std::string Exclusions::ProblemOf(std::string_view pattern)
{
    bool foldersOnly = false;
    const std::string text = Normalised(pattern, foldersOnly);
    const std::string quoted = "„" + std::string(pattern) + "“";
    if (pattern.empty())
        return "Das Muster ist leer.";
    // Each "[" needs a closing "]". The search resumes after the class just found, so a "[" inside
    // a class is a member, not a new opening.
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', ClassEnd(text, at)))
        if (ClassEnd(text, at) == std::string::npos)
            return "Im Muster " + quoted + " wird „[“ nicht mit „]“ geschlossen.";
    const bool path = IsPathPattern(text);
    // True for text made only of stars and separators, and for empty text too; "/" is normalised
    // to empty text, so it lands here.
    const bool anyName = std::all_of(text.begin(), text.end(), [](char c) { return c == '*' || c == Separator; });
    // "/", "*", "/*", "*/*" and a drive ("C:\\") match every entry.
    if (anyName || (path && text.find(Separator) == std::string::npos))
        return "Das Muster " + quoted + " würde alles ausschließen.";
    // A path pattern still has a separator here, since one without was refused above. The check
    // starts at that separator, leaving a drive prefix out.
    if (path && HasDotOrEmptyPart(text.substr(text.find(Separator))))
        return "Der Pfad " + quoted + " enthält „.“, „..“ oder doppelte Trennzeichen; bitte den Pfad ohne sie angeben.";
    return {};
}

std::string Exclusions::PatternOfPath(std::string_view path)
{
    std::string pattern;
    for (const char c : path) {
        // Each wildcard becomes a one-member class: "a*b" gives "a[*]b" and "[" gives "[[]". A
        // lone "]" outside a class already matches itself.
        if (c == '*' || c == '?' || c == '[')
            pattern.append(1, '[').append(1, c).append(1, ']');
        else
            pattern += c;
    }
    return pattern;
}

std::string Exclusions::Add(std::string_view pattern)
{
    std::string problem = ProblemOf(pattern);
    if (!problem.empty())
        return problem;
    bool foldersOnly = false;
    std::string text = Normalised(pattern, foldersOnly);
    Kind how = Kind::NameMask;
    if (IsPathPattern(text)) {
        how = HasWildcards(text) ? Kind::PathMask : Kind::Path;
    } else if (text.find(Separator) != std::string::npos) {
        // Not anchored: it matches the end of the path, from a separator on.
        how = Kind::PathMask;
        if (text[0] != '*')
            text.insert(0, std::string("*") + Separator);
    }
    Patterns.push_back({how, std::move(text), foldersOnly});
    return {};
}

bool Exclusions::Excludes(std::string_view folderKey, std::string_view name, bool isFolder) const
{
    std::string full; // made once, for the first mask that needs it
    for (const Pattern& pattern : Patterns) {
        // A folders-only pattern never excludes a file.
        if (pattern.FoldersOnly && !isFolder)
            continue;
        switch (pattern.How) {
        case Kind::NameMask:
            if (GlobMatches(pattern.Text, name))
                return true;
            break;
        case Kind::Path:
            if (PathEquals(folderKey, name, pattern.Text))
                return true;
            break;
        case Kind::PathMask:
            if (full.empty())
                full.append(folderKey).append(name);
            if (GlobMatches(pattern.Text, full))
                return true;
            break;
        }
    }
    // No pattern matched; with no patterns at all, every entry is kept.
    return false;
}

} // namespace spacelens
