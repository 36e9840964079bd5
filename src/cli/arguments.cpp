#include "arguments.h"

#include "commands.h"

#include "core/ascii.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace spacelens::cli {

std::string ErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "nicht vorhanden";
    case EACCES:
    case EPERM:
        return "Zugriff verweigert";
    case ENOTDIR:
        return "ein Teil des Pfades ist kein Ordner";
    case ELOOP:
        return "zu viele Verknüpfungen";
    case ENAMETOOLONG:
        return "Pfad zu lang";
    case EIO:
        return "Ein-/Ausgabefehler";
    default:
        return std::strerror(error);
    }
}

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

std::optional<std::string> CheckFolder(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            PrintError("Ordner nicht gefunden: " + path);
        else
            PrintError("Ordner kann nicht gelesen werden: " + path + " (" + ErrorText(error) + ")");
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        PrintError("kein Ordner: " + path);
        return std::nullopt;
    }
    const std::string canonical = platform::CanonicalPath(path);
    const auto folder = platform::FolderHandle::OpenPath(canonical);
    if (canonical.empty() || !folder.Valid()) {
        PrintError("Ordner kann nicht gelesen werden: " + path + " (" + ErrorText(errno) + ")");
        return std::nullopt;
    }
    return canonical;
}

std::optional<HashMethod> ParseHashMethod(const std::string& text)
{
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
