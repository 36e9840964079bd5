// Deleting a listed file: only that entry, only while it is unchanged, never
// through a link, at any depth.
#include "core/platform/delete_file.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace spacelens::platform {
namespace {

// The stamp a listing of the folder gives for the name.
FileStamp Listed(const FolderHandle& folder, const std::string& name)
{
    struct Finder : FolderEntryVisitor {
        std::string Wanted;
        FileStamp Stamp;
        bool Entry(std::string_view entryName, const EntryInfo& info) override
        {
            if (entryName == Wanted)
                Stamp = StampOf(info);
            return true;
        }
    } finder;
    finder.Wanted = name;
    folder.ListEntries(finder);
    return finder.Stamp;
}

FileStamp Listed(const testing::TempTree& tree, const std::string& folder, const std::string& name)
{
    return Listed(FolderHandle::OpenPath(tree.Path(folder)), name);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(DeleteListedFile, DeletesTheUnchangedFile)
{
    testing::TempTree tree;
    const std::string path = tree.Write("d/a.txt", "same");
    EXPECT_EQ(DeleteListedFile(path, Listed(tree, "d", "a.txt")), DeleteOutcome::Deleted);
    EXPECT_FALSE(Exists(path));
    const FileStamp listed = Listed(tree, "d", "a.txt");
    ListedFileDeleter deleter;
    EXPECT_EQ(deleter.Delete(path, listed), DeleteOutcome::Gone);
    EXPECT_EQ(deleter.LastError(), ENOENT);
    // Its folder gone too: still nothing to delete, not a failure.
    ASSERT_EQ(::rmdir(tree.Path("d").c_str()), 0);
    EXPECT_EQ(deleter.Delete(tree.Path("d/b.txt"), listed), DeleteOutcome::Gone);
}

TEST(DeleteListedFile, HardLinksListedTogetherAreDeletedOneAfterTheOther)
{
    testing::TempTree tree;
    const std::string first = tree.Write("a.txt", "same");
    const std::string second = tree.Path("b.txt");
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    const FileStamp a = Listed(tree, "", "a.txt"), b = Listed(tree, "", "b.txt");
    EXPECT_EQ(a.Links, 2u);
    // The first delete leaves the second path with one link less: still the listed file.
    ListedFileDeleter deleter;
    EXPECT_EQ(deleter.Delete(first, a), DeleteOutcome::Deleted);
    EXPECT_EQ(deleter.Delete(second, b), DeleteOutcome::Deleted);
    EXPECT_FALSE(Exists(second));
}

TEST(DeleteListedFile, KeepsAFileThatChangedSinceTheListing)
{
    testing::TempTree tree;
    const std::string path = tree.Write("a.txt", "same");
    const FileStamp listed = Listed(tree, "", "a.txt");

    FileStamp otherSize = listed, otherTime = listed, otherFile = listed;
    otherSize.Size += 1;
    otherTime.Modified.Nanoseconds ^= 1;
    otherFile.Inode += 1;
    for (const FileStamp& stamp : {otherSize, otherTime, otherFile})
        EXPECT_EQ(DeleteListedFile(path, stamp), DeleteOutcome::Changed);
    EXPECT_TRUE(Exists(path));

    // Replaced by another file of the same name, size and content.
    ::unlink(path.c_str());
    tree.Write("a.txt", "same");
    struct timespec times[2] = {{0, UTIME_OMIT}, {listed.Modified.Seconds, listed.Modified.Nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(DeleteListedFile(path, listed), DeleteOutcome::Changed);
    EXPECT_TRUE(Exists(path));
}

TEST(DeleteListedFile, NeverActsThroughALink)
{
    testing::TempTree tree;
    const std::string target = tree.Write("real/a.txt", "content");
    const FileStamp listed = Listed(tree, "real", "a.txt");

    // A link where the file was: the link is not the listed file, its target stays.
    tree.Symlink("link.txt", target);
    EXPECT_EQ(DeleteListedFile(tree.Path("link.txt"), listed), DeleteOutcome::Changed);
    EXPECT_TRUE(Exists(tree.Path("link.txt")));

    // A folder on the way that is a link: not followed.
    tree.Symlink("via", tree.Path("real"));
    EXPECT_EQ(DeleteListedFile(tree.Path("via/a.txt"), listed), DeleteOutcome::Failed);
    EXPECT_TRUE(Exists(target));

    for (const std::string& bad : {std::string("a.txt"), tree.Path("real/"), std::string()})
        EXPECT_EQ(DeleteListedFile(bad, listed), DeleteOutcome::Failed) << bad;
    EXPECT_EQ(DeleteListedFile(target, listed), DeleteOutcome::Deleted);
}

TEST(DeleteListedFile, WorksBeyondThePathLengthLimit)
{
    testing::TempTree tree;
    const std::string part(200, 'x');
    std::string path = tree.Root().substr(0, tree.Root().size() - 1);
    FolderHandle folder = FolderHandle::OpenPath(tree.Root());
    std::vector<int> levels{::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY)};
    for (int level = 0; level < 25; ++level) {
        ASSERT_EQ(::mkdirat(levels.back(), part.c_str(), 0700), 0);
        levels.push_back(::openat(levels.back(), part.c_str(), O_RDONLY | O_DIRECTORY));
        folder = folder.OpenSubfolder(part);
        path += "/" + part;
    }
    const int file = ::openat(levels.back(), "deep.bin", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "abc", 3), 3);
    ::close(file);
    ASSERT_GT(path.size(), size_t(PATH_MAX));

    EXPECT_EQ(DeleteListedFile(path + "/deep.bin", Listed(folder, "deep.bin")), DeleteOutcome::Deleted);
    struct stat st {};
    EXPECT_NE(::fstatat(levels.back(), "deep.bin", &st, AT_SYMLINK_NOFOLLOW), 0);

    // The tree's own clean-up works by path, so the deep folders go here.
    for (size_t level = levels.size() - 1; level > 0; --level) {
        ::close(levels[level]);
        ::unlinkat(levels[level - 1], part.c_str(), AT_REMOVEDIR);
    }
    ::close(levels.front());
}

TEST(ListedFileDeleter, KeepsFoldersOpenWithoutEverFollowingALinkPutInTheirPlace)
{
    testing::TempTree tree;
    // More folders than it keeps open: the first ones are opened again.
    std::vector<std::pair<std::string, FileStamp>> files;
    for (int i = 0; i < 40; ++i) {
        const std::string folder = "f" + std::to_string(i);
        for (const char* name : {"a", "b"})
            files.emplace_back(tree.Write(folder + "/" + name, folder), FileStamp{});
    }
    for (auto& [path, stamp] : files) {
        const std::string folder = path.substr(tree.Root().size(), path.find_last_of('/') - tree.Root().size());
        stamp = Listed(tree, folder, path.substr(path.find_last_of('/') + 1));
    }
    ListedFileDeleter deleter;
    for (size_t i = 0; i < files.size(); i += 2)
        EXPECT_EQ(deleter.Delete(files[i].first, files[i].second), DeleteOutcome::Deleted) << files[i].first;

    // f39 is open; it moves away and a link to a look-alike takes its place.
    const std::string other = tree.Write("other/b", "f39");
    ASSERT_EQ(::rename(tree.Path("f39").c_str(), tree.Path("moved").c_str()), 0);
    tree.Symlink("f39", tree.Path("other"));
    EXPECT_EQ(deleter.Delete(tree.Path("f39/b"), files[79].second), DeleteOutcome::Deleted);
    EXPECT_TRUE(Exists(other));
    EXPECT_FALSE(Exists(tree.Path("moved/b")));
    // A folder not opened before is not reached through the link.
    const std::string inner = tree.Write("other/inner/c", "c");
    EXPECT_EQ(deleter.Delete(tree.Path("f39/inner/c"), Listed(tree, "other/inner", "c")), DeleteOutcome::Failed);
    EXPECT_EQ(deleter.LastError(), ELOOP); // there by its path, so not gone
    EXPECT_TRUE(Exists(inner));

    for (size_t i = 1; i + 2 < files.size(); i += 2)
        EXPECT_EQ(deleter.Delete(files[i].first, files[i].second), DeleteOutcome::Deleted) << files[i].first;
    EXPECT_EQ(deleter.Delete(files[1].first, files[1].second), DeleteOutcome::Gone);
}

} // namespace
} // namespace spacelens::platform
