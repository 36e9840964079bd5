#include "temp_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace spacelens::testing {

namespace fs = std::filesystem;

namespace {

void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("fixture: " + what);
}

} // namespace

TempTree::TempTree()
{
    std::string pattern = (fs::temp_directory_path() / "spacelens-test-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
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

void TempTree::Folder(const std::string& relative) const
{
    fs::create_directories(Path(relative));
}

void TempTree::File(const std::string& relative, int64_t size) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "create " + relative);
    const bool sized = ::ftruncate(fd, size) == 0;
    ::close(fd);
    Check(sized, "size " + relative);
}

std::string TempTree::Write(const std::string& relative, const std::string& bytes) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out), "write " + relative);
    return path.string();
}

void TempTree::Symlink(const std::string& relative, const std::string& target) const
{
    Check(::symlink(target.c_str(), Path(relative).c_str()) == 0, "symlink " + relative);
}

void TempTree::HardLink(const std::string& relative, const std::string& existing) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    Check(::link(Path(existing).c_str(), path.c_str()) == 0, "link " + relative);
}

void TempTree::Fifo(const std::string& relative) const
{
    Check(::mkfifo(Path(relative).c_str(), 0644) == 0, "mkfifo " + relative);
}

void TempTree::Chmod(const std::string& relative, unsigned mode) const
{
    Check(::chmod(Path(relative).c_str(), mode) == 0, "chmod " + relative);
}

namespace {

bool SetEffectiveDacCaps(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective = on ? (data[0].effective | (data[0].permitted & bits)) : (data[0].effective & ~bits);
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

// Capabilities are per thread; threads started later inherit the reduced set.
NoPermissionBypass::NoPermissionBypass() : Dropped(::geteuid() == 0 && SetEffectiveDacCaps(false)) {}

NoPermissionBypass::~NoPermissionBypass()
{
    if (Dropped)
        SetEffectiveDacCaps(true);
}

} // namespace spacelens::testing
