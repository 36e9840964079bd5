/*
 * Finds the user's and the system's temporary folders as canonical folder keys and sorts a file
 * path into User, System, Other or None. ResolvedPath canonicalises the longest existing prefix,
 * so folders taken from the platform compare with the keys the walk builds. TempKindOf first tests
 * whether the path lies in one of the two folders, then falls back to folder names and extensions.
 */
#include "core/oneclick/temp_files.h"

#include "core/analysis/keys.h"
#include "core/ascii.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"

#include <algorithm>

namespace spacelens {

namespace {

constexpr char Sep = platform::PathSeparator;

std::string_view TrimBlanksAndControls(std::string_view text)
{
    // Bytes up to 32, spaces and controls, are trimmed at both ends; bytes from 0x80 up are kept.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// The folder as a key when it exists (links followed), else empty.
std::string ExistingFolderKey(const std::string& path)
{
    // An empty path is rejected before the file system is asked.
    if (path.empty() || !platform::IsFolder(path))
        return {};
    return FolderKey(path);
}

} // namespace

std::string ResolvedPath(std::string_view path)
{
    std::string absolute = platform::AbsolutePath(std::string(path));
    // The longest existing prefix, as the file system names it.
    size_t end = absolute.size();
    // E.g. /home/u/new/x with only /home/u existing: the whole path and /home/u/new give no
    // canonical form, /home/u does, and the result is its canonical form plus /new/x.
    while (end > 0) {
        const std::string canonical = platform::CanonicalPath(absolute.substr(0, end));
        if (!canonical.empty()) {
            std::string rest = absolute.substr(end);
            // A canonical prefix ending in a separator, as a root may, would otherwise double it.
            if (!rest.empty() && canonical.back() == Sep && rest.front() == Sep)
                rest.erase(0, 1);
            return canonical + rest;
        }
        end = absolute.find_last_of(Sep, end - 1);
        // A prefix that would end at position 0 is not tried, so then the absolute path is
        // returned unchanged.
        if (end == 0 || end == std::string::npos)
            break;
    }
    return absolute;
}

std::string UserTempFolderKey()
{
    const std::string dir = platform::UserTempFolder();
    const std::string_view trimmed = TrimBlanksAndControls(dir);
    if (trimmed.empty())
        return {};
    // Both temporary folders go through the same trim, resolve and existence steps, so an unset or
    // missing folder gives an empty key.
    return ExistingFolderKey(ResolvedPath(trimmed));
}

std::string SystemTempFolderKey()
{
    const std::string dir = platform::SystemTempFolder();
    const std::string_view trimmed = TrimBlanksAndControls(dir);
    if (trimmed.empty())
        return {};
    return ExistingFolderKey(ResolvedPath(trimmed));
}

TempKind TempKindOf(std::string_view path, const TempLocations& locations)
{
    // The lowered copy serves only the name tests below; the folder prefix test uses the path as
    // given.
    const std::string lowered = LowerAsciiLetters(path);
    // With no separator, npos + 1 wraps to 0, so the whole path is the name and the folder is
    // empty.
    const size_t nameStart = lowered.find_last_of(Sep) + 1; // 0 without a separator
    const std::string_view folder = std::string_view(lowered).substr(0, nameStart);
    // A temporary folder holds what lies in it or below it: a prefix test, so
    // that /tmp/ does not claim /var/tmp/ or /home/u/tmp/. Folder names
    // differ by case where the file system tells case apart.
    const auto inside = [&](const std::string& tempFolder) {
        // The length check rejects a file whose folder is shorter than the temporary folder before
        // the key test.
        return !tempFolder.empty() && nameStart >= tempFolder.size() &&
               IsKeyAtOrBelow(path.substr(0, nameStart), tempFolder);
    };
    // User is tested before System, so a file lying in both counts as User.
    if (locations.User && inside(locations.UserFolder))
        return TempKind::User;
    if (locations.System && inside(locations.SystemFolder))
        return TempKind::System;
    if (!locations.Others)
        return TempKind::None;
    const std::string_view name = std::string_view(lowered).substr(nameStart);
    const size_t dot = name.find_last_of('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    // "/temp/" must be a whole folder name, while "/temporary" only has to start one, so
    // /home/u/temporary_stuff/a.txt is Other.
    static const std::string tempName = std::string(1, Sep) + "temp" + Sep;
    static const std::string temporaryName = std::string(1, Sep) + "temporary";
    const bool tempFolder = folder.find(tempName) != std::string_view::npos ||
                            folder.find(temporaryName) != std::string_view::npos;
    // ext includes its dot: "a.tmp" gives ".tmp", ".tmp" alone also counts, and a name without a
    // dot has no extension.
    return tempFolder || ext == ".tmp" || ext == ".temp" ? TempKind::Other : TempKind::None;
}

} // namespace spacelens
