#include "core/hashing/file_hashing.h"

#include "duplicates_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace spacelens {
namespace {

struct RecordedProgress : ProgressSink {
    void Current(std::string_view fileName, int percent) override
    {
        Names.emplace_back(fileName);
        Percents.push_back(percent);
    }
    std::vector<std::string> Names;
    std::vector<int> Percents;
};

std::string Digest(HashMethod method, const std::string& bytes)
{
    HashContext context = HashInit(method);
    HashUpdate(context, bytes.data(), bytes.size());
    return HashFinal(context);
}

TEST(HashFile, DigestOfWholeFileWithProgressEveryTwentyBlocks)
{
    testing::TempTree folder;
    const std::string bytes = testing::RandomBytes(10485760, 3);
    const std::string path = folder.Write("big.bin", bytes);
    std::atomic<bool> cancel{false};
    RecordedProgress progress;
    const HashResult result = HashFile(HashMethod::Sha256, path, {cancel, progress});
    EXPECT_EQ(result.Status, HashDone);
    EXPECT_EQ(result.Digest, Digest(HashMethod::Sha256, bytes));
    EXPECT_EQ(progress.Percents, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88}));
    EXPECT_EQ(progress.Names.front(), "big.bin");
}

TEST(HashFile, OneBlockShowsOnlyZeroPercent)
{
    testing::TempTree folder;
    const std::string bytes = testing::RandomBytes(65536, 4);
    std::atomic<bool> cancel{false};
    RecordedProgress progress;
    const HashResult result = HashFile(HashMethod::Crc32, folder.Write("b", bytes), {cancel, progress});
    EXPECT_EQ(result.Status, HashDone);
    EXPECT_EQ(result.Digest, Digest(HashMethod::Crc32, bytes));
    EXPECT_EQ(progress.Percents, std::vector<int>{0});
}

TEST(HashFile, StatusesOfFilesThatCannotBeReadToTheirEnd)
{
    testing::TempTree folder;
    std::atomic<bool> cancel{false};
    // An empty file: the first read delivers nothing.
    EXPECT_EQ(HashFile(HashMethod::Crc32, folder.Write("empty", ""), {cancel}).Status, HashNotRead);
    EXPECT_EQ(HashFile(HashMethod::Crc32, folder.Path("missing"), {cancel}).Status, HashNoSize);
    const std::string path = folder.Write("data", testing::RandomBytes(200000, 5));
    ::chmod(path.c_str(), 0);
    if (::geteuid() != 0) { // root reads it anyway
        EXPECT_EQ(HashFile(HashMethod::Crc32, path, {cancel}).Status, HashNoSize);
    }
    ::chmod(path.c_str(), 0644);
    cancel = true;
    const HashResult cancelled = HashFile(HashMethod::Crc32, path, {cancel});
    EXPECT_EQ(cancelled.Status, HashNotRead);
    EXPECT_TRUE(cancelled.Digest.empty());
}

TEST(HashFile, FeedsOnlyTheMeasuredSize)
{
    testing::TempTree folder;
    const std::string bytes = testing::RandomBytes(150000, 6);
    const std::string path = folder.Write("f", bytes);
    std::atomic<bool> cancel{false};
    // The file grew after it was measured: only the measured bytes count.
    HashContext grown = HashInit(HashMethod::Sha1);
    ASSERT_TRUE(FeedFileToHash(grown, path, 0, 100000, {cancel}));
    EXPECT_EQ(HashFinal(grown), Digest(HashMethod::Sha1, bytes.substr(0, 100000)));
    // From a start offset.
    HashContext tail = HashInit(HashMethod::Sha1);
    ASSERT_TRUE(FeedFileToHash(tail, path, 70000, 150000, {cancel}));
    EXPECT_EQ(HashFinal(tail), Digest(HashMethod::Sha1, bytes.substr(70000)));
    // It shrank: the data ends before the expected size.
    HashContext shrunk = HashInit(HashMethod::Sha1);
    EXPECT_FALSE(FeedFileToHash(shrunk, path, 0, 150001, {cancel}));
}

TEST(HashFile, PercentRoundsHalfToEven)
{
    EXPECT_EQ(RoundedPercent(1, 8), 12);
    EXPECT_EQ(RoundedPercent(3, 8), 38);
    EXPECT_EQ(RoundedPercent(5, 8), 62);
    EXPECT_EQ(RoundedPercent(7, 8), 88);
    EXPECT_EQ(RoundedPercent(1310720, 1310721), 100);
}

} // namespace
} // namespace spacelens
