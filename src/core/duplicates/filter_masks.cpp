#include "core/duplicates/filter_masks.h"

#include <algorithm>
#include <cstdint>

namespace spacelens {

namespace {

// The directory search turns the user's wildcards into these.
constexpr char32_t DosStar = U'<'; // any run up to the last dot of the name
constexpr char32_t DosQm = U'>';   // one character, or nothing at a dot or the end
constexpr char32_t DosDot = U'"';  // a dot, or nothing at the end

// Stands for a byte outside valid UTF-8 (never a real character).
constexpr char32_t RawByteBase = 0x110000;

bool EndsMask(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

char32_t DecodeNext(std::string_view text, size_t& at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        length = 1, code = lead;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    bool valid = length > 0 && at + length <= text.size();
    for (size_t i = 1; valid && i < length; ++i) {
        valid = (byte(at + i) & 0xC0) == 0x80;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) &&
            !(code >= 0xD800 && code <= 0xDFFF);
    if (!valid) {
        ++at;
        return RawByteBase + lead;
    }
    at += length;
    return code;
}

// Upper case for the scripts of European names; everything else as it is.
char32_t FoldCase(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper ? (c % 2 == 0) : (c % 2 == 1))
            return c - 1;
    }
    return c;
}

std::u32string Decode(std::string_view text)
{
    std::u32string out;
    for (size_t at = 0; at < text.size();)
        out += FoldCase(DecodeNext(text, at));
    return out;
}

// "*.*" is every name; "?" always, "." before "?" or "*", and "*." at the end
// become the DOS wildcards.
std::u32string TranslateMask(const std::u32string& mask)
{
    if (mask == U"*.*" || mask == U"*")
        return U"*";
    std::u32string out;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char32_t c = mask[i];
        if (c == U'.') {
            if (i >= 1 && i == mask.size() - 1 && mask[i - 1] == U'*')
                out.back() = DosStar;
            else if (i + 1 < mask.size() && (mask[i + 1] == U'?' || mask[i + 1] == U'*'))
                out += DosDot;
            else
                out += U'.';
        } else if (c == U'?') {
            out += DosQm;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::vector<std::string> SplitFilterMasks(std::string_view filter)
{
    // A NUL ends the text, as it ends the edit field's text.
    filter = filter.substr(0, filter.find('\0'));
    const char delimiter = filter.find(',') != std::string_view::npos ? ',' : ';';
    std::vector<std::string> masks;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < filter.size() && EndsMask(filter[at]))
            ++at;
    };
    skipBlanks();
    while (at < filter.size()) {
        std::string mask;
        if (filter[at] == '"') {
            for (++at; at < filter.size(); ++at) {
                if (filter[at] == '"') {
                    if (at + 1 < filter.size() && filter[at + 1] == '"') {
                        mask += '"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                mask += filter[at];
            }
        } else {
            while (at < filter.size() && !EndsMask(filter[at]) && filter[at] != delimiter)
                mask += filter[at++];
        }
        masks.push_back(std::move(mask));
        skipBlanks();
        if (at < filter.size() && filter[at] == delimiter) {
            if (at + 1 == filter.size())
                masks.emplace_back();
            ++at;
            skipBlanks();
        }
    }
    return masks;
}

bool FilterMatchesNothing(std::string_view filter)
{
    const std::vector<std::string> masks = SplitFilterMasks(filter);
    return std::all_of(masks.begin(), masks.end(), [](const std::string& mask) { return mask.empty(); });
}

NameMask::NameMask(std::string_view mask) : Expression(TranslateMask(Decode(mask))), Empty(mask.empty())
{
}

bool NameMask::Matches(std::string_view nameText) const
{
    if (Empty)
        return false;
    const std::u32string name = Decode(nameText);
    const std::u32string& expr = Expression;
    const size_t lastDot = name.rfind(U'.');
    // The positions e of the expression whose first e characters match the
    // name so far, ascending: only these are looked at, so a long mask costs
    // little where it stops matching early.
    std::vector<uint32_t> reach, next;
    // Adds the positions reachable from `from` without consuming a character.
    const auto close = [&](const std::vector<uint32_t>& from, size_t n, std::vector<uint32_t>& closed) {
        closed.clear();
        const bool atEnd = n == name.size();
        for (uint32_t e : from) {
            for (;;) {
                if (!closed.empty() && closed.back() >= e)
                    break; // reached before, with all that follows from it
                closed.push_back(e);
                if (e == expr.size())
                    break;
                const char32_t x = expr[e];
                if (!(x == U'*' || x == DosStar || (x == DosQm && (atEnd || name[n] == U'.')) ||
                      (x == DosDot && atEnd)))
                    break;
                ++e;
            }
        }
    };
    const auto add = [&](uint32_t e) {
        if (next.empty() || next.back() != e)
            next.push_back(e);
    };
    close({0}, 0, reach);
    for (size_t n = 0; n < name.size() && !reach.empty(); ++n) {
        next.clear();
        const char32_t c = name[n];
        for (uint32_t e : reach) {
            if (e == expr.size())
                continue;
            const char32_t x = expr[e];
            if (x == U'*')
                add(e);
            else if (x == DosStar) {
                if (c != U'.' || n != lastDot)
                    add(e);
            } else if (x == DosQm) {
                if (c != U'.')
                    add(e + 1);
            } else if (x == DosDot) {
                if (c == U'.')
                    add(e + 1);
            } else if (x == c) {
                add(e + 1);
            }
        }
        close(next, n + 1, reach);
    }
    return !reach.empty() && reach.back() == expr.size();
}

} // namespace spacelens
