#pragma once
// Checks of the values that several commands take. Each option's expected
// text completes the parser's message "OPTION erwartet EXPECTED, nicht ...".
#include "core/duplicates/matching.h"
#include "core/error_text.h"
#include "core/exclusions.h"
#include "core/hashing/hash_method.h"
#include "core/size_lists.h"

#include <cstddef>
#include <optional>
#include <string>

namespace spacelens::cli {

// A thread count of 1 to 256 (--threads).
inline constexpr const char* ThreadsExpected = "eine Zahl von 1 bis 256";
std::optional<unsigned> ParseThreads(const std::string& text);

// crc32, sha1, sha256, sha512 in any letter case (-m, --method).
inline constexpr const char* MethodExpected = "crc32, sha1, sha256 oder sha512";
std::optional<HashMethod> ParseHashMethod(const std::string& text);

// modified, created or accessed (--same-date).
inline constexpr const char* DateKindExpected = "modified, created oder accessed";
std::optional<FileDateKind> DateKindOf(const std::string& text);

// The position of the text among list items written as numbers ("1", "2", "5" ...).
template <size_t N>
std::optional<int> ItemOf(const int (&items)[N], const std::string& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == std::to_string(items[i]))
            return static_cast<int>(i);
    return std::nullopt;
}

// The stored size threshold of the item written as the text (see size_lists.h).
template <size_t N>
std::optional<int64_t> ThresholdOf(const int (&items)[N], const std::string& text)
{
    const std::optional<int> item = ItemOf(items, text);
    return item ? std::optional<int64_t>(SizeThresholdOfItem(items, *item)) : std::nullopt;
}

// "1, 2, 5 oder 10" for such a list.
template <size_t N>
std::string ItemsExpected(const int (&items)[N])
{
    std::string text;
    for (size_t i = 0; i < N; ++i)
        text += (i == 0 ? "" : i + 1 == N ? " oder " : ", ") + std::to_string(items[i]);
    return text;
}

// The option --exclude of scan, dupes and oneclick, and its rules (also in
// the general help).
inline constexpr const char* ExcludeOptionHelp =
    "  --exclude MUSTER                        Ordner oder Dateien auslassen (mehrfach möglich)\n";
inline constexpr const char* ExclusionRules =
    "Ausschlüsse (--exclude MUSTER, mehrfach möglich): ein ausgeschlossener Ordner wird\n"
    "nicht betreten, eine ausgeschlossene Datei nicht gezählt; der angegebene Ordner\n"
    "selbst wird immer durchsucht.\n"
    "  /pfad/zum/ordner   ein Pfad (beginnt mit /): dieser Ordner oder diese Datei\n"
    "                     mit allem darunter\n"
    "  *.iso  cache?      eine Namensmaske: passt auf den Namen jedes Eintrags\n"
    "  .cache/thumbnails  eine Maske mit / darin: passt auf das Ende des Pfades\n"
    "                     (mit / am Anfang auf den ganzen Pfad: /home/*/.cache)\n"
    "  *  beliebig viele Zeichen (auch /), ?  ein Zeichen, [abc] [a-z]  eines davon,\n"
    "  [!abc] [^abc]  keines davon; ein / am Ende: nur Ordner (node_modules/).\n"
    "  Groß- und Kleinschreibung zählen (unter Windows nicht).\n";

// Adds --exclude to the parser: each pattern into `into`; one that cannot be
// used is refused with its reason.
class ArgumentParser;
void AddExcludeOption(ArgumentParser& parser, Exclusions& into);

// Stores a checked value; false when the check failed.
template <class T, class U>
bool Store(const std::optional<T>& value, U& into)
{
    if (value)
        into = *value;
    return value.has_value();
}

// The folder's canonical path, or (after a message on stderr) nothing when it
// is missing, not a folder or cannot be read.
std::optional<std::string> CheckFolder(const std::string& path);

} // namespace spacelens::cli
