/*
 * Builds throwaway directory trees on disk for tests. The constructor makes a new, uniquely named
 * root and stores its canonical path with a trailing separator. Every helper turns a
 * slash-separated relative path into a full path below that root, and the destructor loosens
 * permissions before it removes the whole tree. Helpers create folders, sized or filled files,
 * links, FIFOs and mode changes, and most of them throw std::runtime_error through Check when the
 * system refuses. On Linux, NoPermissionBypass clears the capabilities that let root ignore file
 * modes, and puts them back when it is destroyed.
 */
#include "temp_tree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace spacelens::testing {

namespace fs = std::filesystem;

namespace {

// Turns a failed setup step into an exception prefixed "fixture: ", so a test stops at the first
// step that did not take effect rather than asserting on a half-built tree.
void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("fixture: " + what);
}

} // namespace

#ifdef _WIN32
TempTree::TempTree()
{
    // Not below %TEMP%: its "\Temp\" would make every file temporary for
    // the one-click scan.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    // Falls back to the parent of the temp directory when LOCALAPPDATA is unset or empty; either
    // way, every run shares one "spacelens-tests" base folder.
    const fs::path base = (local && *local ? fs::path(local) : fs::temp_directory_path().parent_path()) /
                          "spacelens-tests";
    std::error_code error;
    // The error is ignored because an existing base is normal, and a base that could not be made
    // shows up as a CreateDirectoryW failure below.
    fs::create_directories(base, error);
    // A new folder of a name no other test run has taken.
    for (unsigned attempt = 0;; ++attempt) {
        // Process id, tick count and attempt number together make the name; two fixtures made in
        // the same process and the same tick differ only by the suffix, e.g. -0 then -1.
        const fs::path candidate = base /
                                   ("spacelens-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                    std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
        // CreateDirectoryW fails instead of reusing an existing folder, so success means this
        // fixture owns a new folder.
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            // canonical resolves links and casing, so Root() matches the keys the scanner builds;
            // the trailing backslash makes it a folder key.
            RootKey = fs::canonical(candidate).string() + "\\";
            return;
        }
        // Only a name clash is retried, and only up to attempt 100; any other error, or too many
        // clashes, throws.
        Check(::GetLastError() == ERROR_ALREADY_EXISTS && attempt < 100, "CreateDirectoryW");
    }
}

TempTree::~TempTree()
{
    // A destructor must not throw, so every filesystem error from here on is collected and
    // dropped.
    std::error_code ignored;
    // Read-only files would stop the removal.
    for (auto it = fs::recursive_directory_iterator(RootKey, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL | (it->is_directory(ignored) ? FILE_ATTRIBUTE_DIRECTORY : 0));
    fs::remove_all(RootKey, ignored);
}

std::string TempTree::Path(const std::string& relative) const
{
    std::string path = RootKey + relative;
    // Callers write '/' everywhere, and the root already ends in a backslash, so "a/b.txt" becomes
    // ROOT\a\b.txt.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
#else
TempTree::TempTree()
{
    // mkdtemp replaces the six X's in place with random characters and creates the folder with
    // mode 0700; it fails rather than reuse an existing name.
    std::string pattern = (fs::temp_directory_path() / "spacelens-test-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    // canonical resolves a symlinked temp directory, so Root() equals the path the scanner
    // reports.
    RootKey = fs::canonical(pattern).string() + "/";
}

TempTree::~TempTree()
{
    std::error_code ignored;
    // Unreadable folders would stop the removal.
    for (auto it = fs::recursive_directory_iterator(RootKey, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            ::chmod(it->path().c_str(), 0755);
    fs::remove_all(RootKey, ignored);
}

std::string TempTree::Path(const std::string& relative) const
{
    // No translation is needed, since '/' is already the separator here.
    return RootKey + relative;
}
#endif

void TempTree::Folder(const std::string& relative) const
{
    // Missing parents are created too; a failure throws std::filesystem::filesystem_error rather
    // than going through Check.
    fs::create_directories(Path(relative));
}

void TempTree::File(const std::string& relative, int64_t size) const
{
    const fs::path path = Path(relative);
    // Parents are created first, so a file can be placed at any depth in one call.
    fs::create_directories(path.parent_path());
#ifdef _WIN32
    // Creates or empties the file; resize_file then extends it to size bytes without writing any
    // data.
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::error_code error;
    fs::resize_file(path, static_cast<uintmax_t>(size), error);
    Check(!error, "size " + relative);
#else
    // O_TRUNC empties an existing file, so after ftruncate the file is exactly size bytes;
    // extending with ftruncate leaves a hole, which gives the sparse file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "create " + relative);
    // The descriptor is closed before the check, so a failed resize does not leave it open.
    const bool sized = ::ftruncate(fd, size) == 0;
    ::close(fd);
    Check(sized, "size " + relative);
#endif
}

std::string TempTree::Write(const std::string& relative, const std::string& bytes) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    // Binary mode avoids newline translation on Windows, so the file holds exactly the given
    // bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state covers both a failed open and a failed write.
    Check(static_cast<bool>(out), "write " + relative);
    return path.string();
}

#ifdef _WIN32
void TempTree::Symlink(const std::string& relative, const std::string& target) const
{
    std::error_code error;
    // Unlike HardLink, this does not create the link's parent folders, and target is used as
    // given, not resolved below the root.
    fs::create_symlink(target, Path(relative), error);
    Check(!error, "symlink " + relative);
}

void TempTree::HardLink(const std::string& relative, const std::string& existing) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::error_code error;
    // Both names go through Path, so existing is also relative to the root and must already exist.
    fs::create_hard_link(Path(existing), path, error);
    Check(!error, "link " + relative);
}

void TempTree::Fifo(const std::string& relative) const
{
    // Always throws, so a test that needs a FIFO must not run on Windows.
    throw std::runtime_error("fixture: Windows has no FIFOs: " + relative);
}

void TempTree::Chmod(const std::string& relative, unsigned mode) const
{
    // The write bits are all Windows keeps: none of them is the read-only attribute.
    const std::wstring path = fs::path(Path(relative)).wstring();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    Check(attributes != INVALID_FILE_ATTRIBUTES, "chmod " + relative);
    // Any write bit in mode, as in 0644, clears read-only; a mode with no write bit, such as 0444
    // or 0, sets it; read and execute bits change nothing.
    const DWORD readOnly = (mode & 0222) ? 0 : FILE_ATTRIBUTE_READONLY;
    // Every other attribute is kept; only the read-only bit is replaced.
    Check(::SetFileAttributesW(path.c_str(), (attributes & ~FILE_ATTRIBUTE_READONLY) | readOnly) != 0,
          "chmod " + relative);
}

// There are no capabilities to drop here, so the guard does nothing.
NoPermissionBypass::NoPermissionBypass() {}

NoPermissionBypass::~NoPermissionBypass() {}
#else
void TempTree::Symlink(const std::string& relative, const std::string& target) const
{
    Check(::symlink(target.c_str(), Path(relative).c_str()) == 0, "symlink " + relative);
}

void TempTree::HardLink(const std::string& relative, const std::string& existing) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    // link fails if the new path already exists or lies on another file system than the existing
    // file.
    Check(::link(Path(existing).c_str(), path.c_str()) == 0, "link " + relative);
}

void TempTree::Fifo(const std::string& relative) const
{
    Check(::mkfifo(Path(relative).c_str(), 0644) == 0, "mkfifo " + relative);
}

void TempTree::Chmod(const std::string& relative, unsigned mode) const
{
    // The mode is passed through unchanged; a folder at 000 stops a non-root listing, and stops
    // root only while a NoPermissionBypass is alive.
    Check(::chmod(Path(relative).c_str(), mode) == 0, "chmod " + relative);
}

namespace {

bool SetEffectiveDacCaps(bool on)
{
    // Version 3 of the header uses two data words, hence data[2]; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Both capability numbers are below 32, so only the first data word is touched.
    const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Raising can only restore bits that are in the permitted set, while lowering clears them from
    // the effective set alone; the permitted bits therefore survive, which lets the destructor
    // raise them again.
    data[0].effective = on ? (data[0].effective | (data[0].permitted & bits)) : (data[0].effective & ~bits);
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

// Capabilities are per thread; threads started later inherit the reduced set.
NoPermissionBypass::NoPermissionBypass() : Dropped(::geteuid() == 0 && SetEffectiveDacCaps(false)) {}

NoPermissionBypass::~NoPermissionBypass()
{
    // Capabilities are restored only if this object lowered them, so for a non-root process, or
    // after a failed capset, nothing is changed.
    if (Dropped)
        SetEffectiveDacCaps(true);
}
#endif

} // namespace spacelens::testing
