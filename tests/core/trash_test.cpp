// Moving listed files into the freedesktop.org trash.
#include "core/platform/delete_file.h"
#include "core/platform/platform.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace spacelens::platform {
namespace {

// The stamp a listing would have recorded for the file; a missing file gives a default FileStamp.
FileStamp ListedStamp(const std::string& path)
{
    const std::optional<EntryInfo> info = InfoOfPath(path);
    return info ? StampOf(*info) : FileStamp{};
}

// Reads the whole file as text; a file that cannot be opened reads as an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses lstat, so a symlink counts as existing even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The home trash inside the test's tree, on the tree's file system.
class HomeTrash : public ::testing::Test {
protected:
    // Points XDG_DATA_HOME into the tree, so the home trash lands in ROOT/data/Trash on the tree's
    // own file system.
    void SetUp() override
    {
        const char* before = std::getenv("XDG_DATA_HOME");
        // Keeps an unset variable apart from an empty one, so TearDown can restore exactly what
        // was there.
        saved = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("XDG_DATA_HOME", tree.Path("data").c_str(), 1);
    }
    // Restores the environment so that later tests see the original data home.
    void TearDown() override
    {
        if (saved)
            ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    // Where the trash keeps a moved file: files/ under the trash, with the name it was given
    // there.
    std::string Trashed(const std::string& name) const { return tree.Path("data/Trash/files/" + name); }
    // The matching record of origin and time: info/ with ".trashinfo" appended to the trashed
    // name.
    std::string Info(const std::string& name) const { return tree.Path("data/Trash/info/" + name + ".trashinfo"); }

    // A member, so it is constructed before SetUp runs and tree.Path already has a root.
    testing::TempTree tree;
    std::optional<std::string> saved;
};

TEST_F(HomeTrash, MovesTheFileAndRecordsWhereItCameFromAndWhen)
{
    // The name holds a space, a percent sign and a non-ASCII letter, to check that Path= is
    // percent-encoded.
    const std::string path = tree.Write("docs/a b%ä.txt", "content");
    ListedFileDeleter deleter;
    EXPECT_EQ(deleter.Trash(path, ListedStamp(path)), DeleteOutcome::Deleted);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(Read(Trashed("a b%ä.txt")), "content");

    std::string encoded = tree.Path("docs/");
    // Space gives %20, '%' gives %25, and ä gives its two UTF-8 bytes %C3%A4.
    encoded += "a%20b%25%C3%A4.txt";
    const std::string info = Read(Info("a b%ä.txt"));
    // Exactly three lines: the header, Path, and DeletionDate written as YYYY-MM-DDThh:mm:ss with
    // no zone.
    EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate="
                                                  "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << info;
    EXPECT_NE(info.find("Path=" + encoded + "\n"), std::string::npos) << info;
}

TEST_F(HomeTrash, ANameTakenGetsANumber)
{
    ListedFileDeleter deleter;
    for (const char* folder : {"one", "two", "three"}) {
        // Three files with the same name but in different folders, each holding its folder's name.
        const std::string path = tree.Write(std::string(folder) + "/same.txt", folder);
        EXPECT_EQ(deleter.Trash(path, ListedStamp(path)), DeleteOutcome::Deleted);
    }
    EXPECT_EQ(Read(Trashed("same.txt")), "one");
    // The second and third get .2 and .3 appended after the whole name, extension included.
    EXPECT_EQ(Read(Trashed("same.txt.2")), "two");
    EXPECT_EQ(Read(Trashed("same.txt.3")), "three");
    EXPECT_NE(Read(Info("same.txt.3")).find("/three/same.txt\n"), std::string::npos);
}

TEST_F(HomeTrash, RefusesWhatTheDeleteRefuses)
{
    ListedFileDeleter deleter;
    // Changed since it was listed.
    const std::string changed = tree.Write("a/changed.txt", "old");
    FileStamp stamp = ListedStamp(changed);
    // One extra byte makes the stamp differ from the file on disk.
    stamp.Size += 1;
    EXPECT_EQ(deleter.Trash(changed, stamp), DeleteOutcome::Changed);
    EXPECT_TRUE(Exists(changed));

    // Reached through a folder that became a link.
    const std::string real = tree.Write("real/b.txt", "b");
    // via is a link to real, so b.txt is reached through it even though the stamp matches the real
    // file.
    tree.Symlink("via", tree.Path("real"));
    EXPECT_EQ(deleter.Trash(tree.Path("via/b.txt"), ListedStamp(real)), DeleteOutcome::Failed);
    EXPECT_TRUE(Exists(real));

    // Gone.
    EXPECT_EQ(deleter.Trash(tree.Path("a/none.txt"), stamp), DeleteOutcome::Gone);
    // A refused move leaves no info record behind.
    EXPECT_FALSE(Exists(tree.Path("data/Trash/info/changed.txt.trashinfo")));
    EXPECT_FALSE(Exists(Info("b.txt")));
}

// A second file system: /dev/shm, where the system has one apart from the tree's.
TEST_F(HomeTrash, OnAnotherFileSystemItsOwnTrashOrNone)
{
    const std::string shm = "/dev/shm/";
    struct stat shared {}, home {};
    // The test is skipped if /dev/shm is missing or not writable, or if it is on the same device
    // as the tree.
    if (::stat(shm.c_str(), &shared) != 0 || ::stat(tree.Root().c_str(), &home) != 0 || shared.st_dev == home.st_dev ||
        ::access(shm.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no writable second file system at " << shm;
    const std::string own = shm + ".Trash-" + std::to_string(::getuid());
    // The test is skipped where that file system already has a trash, so an existing trash is
    // never altered.
    if (Exists(own) || Exists(shm + ".Trash"))
        GTEST_SKIP() << shm << " has a trash already; not touched";
    const std::string path = shm + "spacelens-trash-test-" + std::to_string(::getpid());
    {
        std::ofstream(path) << "shm";
    }
    ListedFileDeleter deleter;

    // Where no trash can be made, the file stays where it is.
    { std::ofstream(own) << "not a folder"; }
    // The result is NoTrash; the deleter does not fall back to the home trash.
    EXPECT_EQ(deleter.Trash(path, ListedStamp(path)), DeleteOutcome::NoTrash);
    EXPECT_EQ(Read(path), "shm");
    ::unlink(own.c_str());

    // Otherwise the trash at the top of that file system, never the home's.
    EXPECT_EQ(deleter.Trash(path, ListedStamp(path)), DeleteOutcome::Deleted);
    // The file keeps its own name in files/ and in info/.
    const std::string name = path.substr(shm.size());
    EXPECT_EQ(Read(own + "/files/" + name), "shm");
    EXPECT_NE(Read(own + "/info/" + name + ".trashinfo").find("Path=" + path + "\n"), std::string::npos);
    EXPECT_FALSE(Exists(Trashed(name)));
    // Removes the trash this test created, along with the moved file inside it.
    std::filesystem::remove_all(own);
}

} // namespace
} // namespace spacelens::platform
