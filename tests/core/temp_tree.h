#pragma once
// Real folders and files in a temporary directory, removed at the end.
#include <cstdint>
#include <string>

namespace spacelens::testing {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root's folder key (canonical, trailing separator).
    const std::string& Root() const { return RootKey; }
    // Below the root; "/" in relative stands for the system's separator.
    std::string Path(const std::string& relative) const;
    // Key of a folder below the root ("a/b" gives ROOT/a/b/); without one, the root's.
    std::string Key(const std::string& relative) const { return Path(relative + "/"); }
    const std::string& Key() const { return RootKey; }

    void Folder(const std::string& relative) const;
    // A file of the given size (sparse on Linux); its folders are created as needed.
    void File(const std::string& relative, int64_t size) const;
    // A file with these bytes; gives its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    void Symlink(const std::string& relative, const std::string& target) const;
    // A further path (hard link) of the existing file; its folders are created as needed.
    void HardLink(const std::string& relative, const std::string& existing) const;
    void Fifo(const std::string& relative) const; // Linux only
    // On Windows only the write bits count: none of them makes the file read-only.
    void Chmod(const std::string& relative, unsigned mode) const;

private:
    std::string RootKey;
};

// While alive, the process cannot bypass file permissions even as root, so
// a folder with mode 000 really is unreadable.
class NoPermissionBypass {
public:
    NoPermissionBypass();
    ~NoPermissionBypass();
    NoPermissionBypass(const NoPermissionBypass&) = delete;
    NoPermissionBypass& operator=(const NoPermissionBypass&) = delete;

private:
    bool Dropped = false;
};

} // namespace spacelens::testing
