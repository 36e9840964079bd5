#pragma once
// A file written anew that takes its name only once it is whole: it is
// written beside its place under a name of its own and renamed over the
// path by Commit(). One never committed is removed, so a write that stops
// halfway (cancelled, disk full) leaves no half file and keeps the old one.
#ifdef _WIN32
#include "core/platform/windows_handle.h"
#else
#include "core/platform/posix_descriptor.h"
#endif

#include <string>
#include <string_view>

namespace spacelens::platform {

class NewFile {
public:
    explicit NewFile(const std::string& path);
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // The first failure so far (the system's error number), 0 while none.
    int Error() const { return Failure; }
    // Appends the data; false once anything has failed.
    bool Write(std::string_view data);
    // Closes the file and puts it in the place of the path; gives Error().
    int Commit();

private:
    void Remove();

    std::string Path;
    std::string TempPath;
    Descriptor File;
    int Failure = 0;
};

} // namespace spacelens::platform
