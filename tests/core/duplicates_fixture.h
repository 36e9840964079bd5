#pragma once
// A temporary folder with files written by the tests; removed at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace spacelens::testing {

class TTempFolder {
public:
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "spacelens-dupes-XXXXXX").string();
        Root = ::mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(Root.empty());
    }
    ~TTempFolder()
    {
        std::error_code error;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(Root, error);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder's path with a trailing separator.
    std::string Key() const { return Root + "/"; }
    std::string Path(const std::string& relative) const { return Root + "/" + relative; }

    // Writes the bytes, creating the folders above; gives the full path.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

private:
    std::string Root;
};

// Deterministic pseudo-random bytes.
inline std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace spacelens::testing
