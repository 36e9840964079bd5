/*
 * Checks HashWholeFile against a reference digest that HashInit, HashUpdate and HashFinal compute
 * from the same bytes held in memory. It also checks the progress percentages reported through a
 * ProgressSink, the half-to-even rounding of RoundedPercent, and the status returned for
 * unreadable, non-regular, missing and cancelled inputs. Each test writes its files into a
 * TempTree and passes a cancel flag, and sometimes a sink, as the operation.
 */
#include "core/hashing/file_hashing.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace spacelens {
namespace {

// Keeps every Current call in call order; Names[i] and Percents[i] always come from the same call.
struct RecordedProgress : ProgressSink {
    void Current(std::string_view fileName, int percent) override
    {
        Names.emplace_back(fileName);
        Percents.push_back(percent);
    }
    std::vector<std::string> Names;
    std::vector<int> Percents;
};

// Hashes the bytes in a single HashUpdate call, so a match with HashWholeFile shows that reading
// the file in blocks does not change the digest.
std::string Digest(HashMethod method, const std::string& bytes)
{
    HashContext context = HashInit(method);
    HashUpdate(context, bytes.data(), bytes.size());
    return HashFinal(context);
}

TEST(HashWholeFile, DigestOfWholeFileWithProgressEveryTwentyBlocks)
{
    testing::TempTree folder;
    // 10485760 bytes are 160 blocks of 65536 (the one-block size of the next test); a report every
    // 20 blocks gives eight steps of 12.5%.
    const std::string bytes = testing::RandomBytes(10485760, 3);
    const std::string path = folder.Write("big.bin", bytes);
    std::atomic<bool> cancel{false};
    RecordedProgress progress;
    const HashResult result = HashWholeFile(HashMethod::Sha256, path, {cancel, progress});
    EXPECT_EQ(result.Status, HashStatus::Done);
    EXPECT_EQ(result.Digest, Digest(HashMethod::Sha256, bytes));
    // The half steps round to even: 12.5 to 12, 37.5 to 38, 62.5 to 62, 87.5 to 88; the first
    // report is 0 and the last is 100.
    EXPECT_EQ(progress.Percents, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(progress.Names.front(), "big.bin");
}

TEST(HashWholeFile, OneBlockShowsOnlyZeroPercent)
{
    testing::TempTree folder;
    const std::string bytes = testing::RandomBytes(65536, 4);
    std::atomic<bool> cancel{false};
    RecordedProgress progress;
    const HashResult result = HashWholeFile(HashMethod::Crc32, folder.Write("b", bytes), {cancel, progress});
    EXPECT_EQ(result.Status, HashStatus::Done);
    EXPECT_EQ(result.Digest, Digest(HashMethod::Crc32, bytes));
    // A file of exactly one block gets only the opening 0; no 100 follows.
    EXPECT_EQ(progress.Percents, std::vector<int>{0});
}

TEST(HashWholeFile, AFileWithoutReadPermissionCannotBeOpened)
{
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: the fixture takes the read permission away (chmod 0)";
#else
    // Root is not stopped by permission bits, so chmod 0 would not make the open fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads it anyway";
    testing::TempTree folder;
    std::atomic<bool> cancel{false};
    const std::string path = folder.Write("data", testing::RandomBytes(200000, 5));
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(HashWholeFile(HashMethod::Crc32, path, {cancel}).Status, HashStatus::NotOpened);
    ::chmod(path.c_str(), 0644);
#endif
}

// 1/8 is 12.5 and 5/8 is 62.5, which fall to the even 12 and 62; 3/8 and 7/8 rise to 38 and 88.
TEST(RoundedPercent, HalvesRoundToEven)
{
    EXPECT_EQ(RoundedPercent(1, 8), 12);
    EXPECT_EQ(RoundedPercent(3, 8), 38);
    EXPECT_EQ(RoundedPercent(5, 8), 62);
    EXPECT_EQ(RoundedPercent(7, 8), 88);
    // 1310720/1310721 is about 99.99992%, which rounds to 100 and is not cut down to 99.
    EXPECT_EQ(RoundedPercent(1310720, 1310721), 100);
}

// What the hash command digests: everything a regular file gives, also
// where the length it reports says nothing; nothing of other kinds of files.
TEST(HashWholeFile, ReadsToTheEndOfWhatTheFileGives)
{
    testing::TempTree folder;
    std::atomic<bool> cancel{false};
    const std::string bytes = testing::RandomBytes(300000, 12);
    const HashResult regular = HashWholeFile(HashMethod::Sha256, folder.Write("data", bytes), {cancel});
    EXPECT_EQ(regular.Status, HashStatus::Done);
    EXPECT_EQ(regular.Digest, Digest(HashMethod::Sha256, bytes));
    // An empty file still ends Done, with the digest of no bytes at all.
    const HashResult empty = HashWholeFile(HashMethod::Crc32, folder.Write("empty", ""), {cancel});
    EXPECT_EQ(empty.Status, HashStatus::Done);
    EXPECT_EQ(empty.Digest, Digest(HashMethod::Crc32, ""));

#ifndef _WIN32
    // The kernel's files report no length but have contents.
    std::ifstream in("/proc/version", std::ios::binary);
    // Where /proc/version cannot be opened, this part is left out.
    if (in) {
        const std::string version((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(version.empty());
        // The reference comes from reading the stream to its end, so HashWholeFile has to read
        // until end of file and not stop at the reported size of zero.
        const HashResult proc = HashWholeFile(HashMethod::Sha1, "/proc/version", {cancel});
        EXPECT_EQ(proc.Status, HashStatus::Done);
        EXPECT_EQ(proc.Digest, Digest(HashMethod::Sha1, version));
    }

    // A FIFO and the character device /dev/null both give NotRegular.
    folder.Fifo("pipe");
    EXPECT_EQ(HashWholeFile(HashMethod::Crc32, folder.Path("pipe"), {cancel}).Status, HashStatus::NotRegular);
    EXPECT_EQ(HashWholeFile(HashMethod::Crc32, "/dev/null", {cancel}).Status, HashStatus::NotRegular);
#endif
    // A folder is NotRegular, while a path that does not exist is NotOpened.
    EXPECT_EQ(HashWholeFile(HashMethod::Crc32, folder.Root(), {cancel}).Status, HashStatus::NotRegular);
    EXPECT_EQ(HashWholeFile(HashMethod::Crc32, folder.Path("missing"), {cancel}).Status, HashStatus::NotOpened);
    // The flag is set before the call, so even a readable regular file ends as NotRead rather than
    // Done.
    cancel = true;
    EXPECT_EQ(HashWholeFile(HashMethod::Crc32, folder.Path("data"), {cancel}).Status, HashStatus::NotRead);
}

} // namespace
} // namespace spacelens
