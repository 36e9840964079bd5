/*
 * Shared value checks for the commands. ParseThreads, ParseHashMethod and DateKindOf turn option
 * text into a value or nothing. CheckFolder turns a path operand into a canonical folder path,
 * printing the reason when it cannot. It relies on LookAtFolder's three answers (folder, not a
 * folder, errno) on either platform.
 */
#include "arguments.h"

#include "argument_parser.h"
#include "commands.h"

#include "core/ascii.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "core/platform/paths.h"
#else
#include <sys/stat.h>
#endif

namespace spacelens::cli {

std::optional<unsigned> ParseThreads(const std::string& text)
{
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > 256)
        return std::nullopt;
    return static_cast<unsigned>(n);
}

namespace {

// Looks at what the path names, links followed: 0 for a folder, -1 for
// anything else, else the errno value of why it cannot be looked at.
int LookAtFolder(const std::string& path)
{
#ifdef _WIN32
    if (platform::IsFolder(path))
        return 0;
    // A path that can be looked at but is no folder gives -1; otherwise the errno of the failed
    // lookup.
    return platform::InfoOfPath(path) ? -1 : errno;
#else
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : -1;
#endif
}

} // namespace

std::optional<std::string> CheckFolder(const std::string& path)
{
    const int look = LookAtFolder(path);
    if (look == -1) {
        PrintError("kein Ordner: " + path);
        return std::nullopt;
    }
    // ENOTDIR also covers a path through a file, such as "notes.txt/x".
    if (look == ENOENT || look == ENOTDIR) {
        PrintError("Ordner nicht gefunden: " + path);
        return std::nullopt;
    }
    if (look != 0) {
        PrintError("Ordner kann nicht gelesen werden: " + path + " (" + ErrorText(look) + ")");
        return std::nullopt;
    }
    // Canonicalising and opening can still fail after stat succeeds; errno at that point gives the
    // reason.
    const std::string canonical = platform::CanonicalPath(path);
    const auto folder = platform::FolderHandle::OpenPath(canonical);
    if (canonical.empty() || !folder.Valid()) {
        PrintError("Ordner kann nicht gelesen werden: " + path + " (" + ErrorText(errno) + ")");
        return std::nullopt;
    }
    return canonical;
}

void AddExcludeOption(ArgumentParser& parser, Exclusions& into)
{
    // into is captured by reference, so it must outlive parser.Parse; Add returns the reason a
    // pattern is refused, empty when it is taken.
    parser.Checked({"--exclude"}, [&into](const std::string& pattern) { return into.Add(pattern); });
}

std::optional<HashMethod> ParseHashMethod(const std::string& text)
{
    // Lowercased first, so "SHA256" is accepted; DateKindOf and FormatOf, by contrast, take only
    // exact lowercase.
    const std::string lower = LowerAsciiLetters(text);
    if (lower == "crc32")
        return HashMethod::Crc32;
    if (lower == "sha1")
        return HashMethod::Sha1;
    if (lower == "sha256")
        return HashMethod::Sha256;
    if (lower == "sha512")
        return HashMethod::Sha512;
    return std::nullopt;
}

std::optional<FileDateKind> DateKindOf(const std::string& text)
{
    if (text == "modified")
        return FileDateKind::Modified;
    if (text == "created")
        return FileDateKind::Created;
    if (text == "accessed")
        return FileDateKind::Accessed;
    return std::nullopt;
}

} // namespace spacelens::cli
