// The compact table of folder records: keys and paths put together from
// parts must come back byte for byte and in key order, whatever the names.
#include "core/analysis/folder_data.h"
#include "core/analysis/name_store.h"
#include "core/platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace spacelens {
namespace {

// The separator is held as a one-character string so that keys can be joined with +.
const std::string S(1, platform::PathSeparator);

// "/a/b/" with the system's separator.
std::string KeyOf(const std::vector<std::string>& names)
{
    // Each name is followed by a separator, so {"usr", "lib"} gives "/usr/lib/" where the
    // separator is '/'.
    std::string key = S;
    for (const std::string& name : names)
        key += name + S;
    return key;
}

std::vector<std::string> OddKeys()
{
    // 30 names of 200 letters each, cycling from 'a', give a key of 1 + 30 × 201 = 6031
    // characters.
    std::string deep = S;
    for (int i = 0; i < 30; ++i) // far beyond PATH_MAX
        deep += std::string(200, char('a' + i % 26)) + S;
    std::vector<std::string> keys = {
        S,                                          // the root
        KeyOf({"usr"}),
        KeyOf({"usr", "lib"}),
        KeyOf({"caf\xe9 latin1"}),                  // not UTF-8
        KeyOf({"\xff\xfe bad bytes", "M\xfc" "ller"}),
        KeyOf({"a"}),
        KeyOf({"a b"}),                             // sorts before "a/"
        KeyOf({"a-b"}),
        KeyOf({"a", "b"}),
        KeyOf({"ab"}),
        KeyOf({"Data"}),
        KeyOf({"..."}),
        KeyOf({" ", "\t"}),
        KeyOf({"\xe5\x86\x99\xe7\x9c\x9f", "\xf0\x9f\x93\xb7"}),
        deep,
    };
    // When keys fold case, "data" would be the same key as "Data", and the size check that follows
    // would fail. So "data" is only added where case counts.
    if (!FolderKeysIgnoreCase)
        keys.push_back(KeyOf({"data"})); // another folder than "Data"
    return keys;
}

TEST(FolderTable, KeysComeBackAsGivenAndInKeyOrder)
{
    const std::vector<std::string> keys = OddKeys();
    FolderRecords table;
    // Each key gets its own FolderSize, so a lookup that returns another key's record shows up.
    for (size_t i = 0; i < keys.size(); ++i)
        table[keys[i]].FolderSize = int64_t(i);
    ASSERT_EQ(table.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].substr(0, 40));
        ASSERT_TRUE(table.contains(keys[i]));
        EXPECT_EQ(table.at(keys[i]).FolderSize, int64_t(i));
        // A key must survive the trip to a folder handle and back, byte for byte.
        EXPECT_EQ(table.KeyOf(table.FolderOf(keys[i])), keys[i]);
    }
    std::vector<std::string> sorted = keys;
    // The table must iterate in the same order as FolderKeyLess sorts the keys.
    std::sort(sorted.begin(), sorted.end(), FolderKeyLess());
    std::vector<std::string> iterated;
    for (const auto& [key, record] : table) {
        iterated.push_back(key);
        EXPECT_EQ(record.FolderSize, table.at(key).FolderSize);
    }
    EXPECT_EQ(iterated, sorted);
}

// table[key] inserts default records. The keys below are near misses of those records: a folder
// present only inside a longer key, a child, a name without its separator, a shorter name, and the
// empty key.
TEST(FolderTable, KeysNotInTheTable)
{
    FolderRecords table;
    for (const std::string& key : OddKeys())
        table[key];
    const struct {
        const char* What;
        std::string Key;
    } cases[] = {
        {"a folder only above a record", KeyOf({"\xff\xfe bad bytes"})},
        {"below a record", KeyOf({"usr", "lib", "x"})},
        {"without its separator", S + "usr"},
        {"a prefix of a name", KeyOf({"us"})},
        {"the empty key", ""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(table.contains(c.Key)) << c.What;
        EXPECT_EQ(table.Find(c.Key), nullptr) << c.What;
    }
    // at() on a missing key throws std::out_of_range, and does not insert a record.
    EXPECT_THROW(table.at(KeyOf({"usr", "lib", "x"})), std::out_of_range);
}

TEST(FolderTable, FilePathsAreTheirFoldersKeyAndName)
{
    FolderRecords table;
    for (const std::string& key : OddKeys())
        for (const std::string& name : std::vector<std::string>{"f.txt", "caf\xe9.jpg", "", std::string(255, 'n')}) {
            // Every folder gets four files, including an empty name and a 255-byte name. Each path
            // must still be the folder's key followed by the name.
            const FileRef file = table.AddFile(table.AddFolder(key), name, 42, 4096);
            EXPECT_EQ(table.PathOf(file), key + name);
            EXPECT_EQ(table.File(file).Path(), key + name);
            EXPECT_EQ(table.FileSize(file), 42);
        }
}

// What a file takes on the drive is kept beside its name in a few bytes:
// whole sectors, odd figures of a saved scan and the largest come back, also
// across the store's blocks of names.
TEST(FolderTable, FilesKeepWhatTheyTakeOnTheDrive)
{
    // The values cover zero, values just below and at sector sizes, values that are not whole
    // sectors, and the largest int64_t values.
    const int64_t cases[] = {0, 1, 511, 512, 4096, 20000, 20480, int64_t(1) << 40, INT64_MAX - 1, INT64_MAX};
    FolderRecords table;
    const FolderRecords::Folder folder = table.AddFolder("/d/");
    std::vector<std::pair<FileRef, int64_t>> files;
    // 1000 rounds of ten values give 10000 files with 40-byte names, enough to fill several of the
    // store's blocks.
    for (int round = 0; round < 1000; ++round)
        for (const int64_t allocated : cases)
            files.emplace_back(table.AddFile(folder, std::string(40, 'n'), 7, allocated), allocated);
    for (const auto& [file, allocated] : files) {
        ASSERT_EQ(table.FileAllocated(file), allocated);
        ASSERT_EQ(table.FileNameOf(file), std::string(40, 'n'));
    }
    // A negative allocated size reads back as 0.
    EXPECT_EQ(table.FileAllocated(table.AddFile(folder, "unknown", 7, -1)), 0);
    // files[5] is the sixth value of the first round, 20000, read here through File() instead of
    // FileAllocated.
    EXPECT_EQ(table.File(files[5].first).Allocated, 20000);
}

// Copies and merges rebuild the folders and file store of another table:
// the copied records must name the same files.
TEST(FolderTable, CopiesAndMergesKeepRecordsAndTheirFiles)
{
    // The top name is not UTF-8, so copies and merges must carry raw bytes.
    const std::string top = KeyOf({"t\xe9st"});
    FolderRecords scanned;
    // The loop makes 40 records under seven folders d0 to d6. Those seven folders get no records
    // of their own. With top and "/other/" the table holds 42 records.
    for (int i = 0; i < 40; ++i) {
        const std::string key = KeyOf({"t\xe9st", "d" + std::to_string(i % 7), "e" + std::to_string(i)});
        FolderData& record = scanned[key];
        record.FolderSize = i;
        for (int f = 0; f < 3; ++f)
            record.LargestFiles[f] = scanned.AddFile(scanned.FolderOf(key), "f" + std::to_string(f), i * 10 + f, 0);
        // Offering each record's first file to top fills top's list with files from other folders.
        // After a copy, those references must still name the right paths.
        OfferLargestFile(scanned, scanned[top], record.LargestFiles[0]);
    }
    scanned[KeyOf({"other"})].FolderSize = 99;

    // Each line joins a record's key with one of its largest files' path and size. Two tables give
    // equal lists only if their file references resolve to the same files.
    const auto paths = [](const FolderRecords& table) {
        std::vector<std::string> all;
        for (const auto& [key, record] : table)
            for (const FileData& file : LargestFilesBySize(table, record))
                all.push_back(key + " " + std::string(file.Path()) + " " + std::to_string(file.FileSize));
        return all;
    };
    // The copy keeps top and the 40 records below it, leaving out only "/other/".
    const FolderRecords below = scanned.CopyAtOrBelow(top);
    EXPECT_EQ(below.size(), scanned.size() - 1);
    EXPECT_FALSE(below.contains(KeyOf({"other"})));
    std::vector<std::string> expected = paths(scanned);
    EXPECT_EQ(paths(below), expected);

    // Into a smaller table and into a larger one: the same union.
    for (const bool intoLarger : {false, true}) {
        SCOPED_TRACE(intoLarger ? "into the larger table" : "into the smaller table");
        FolderRecords small;
        small[KeyOf({"other"})].FolderSize = 99;
        // large is a copy of the 41 records from below. small holds only "/other/", so each
        // direction of the merge must give all 42 records.
        FolderRecords large = below;
        if (intoLarger) {
            large.Merge(std::move(small));
            EXPECT_EQ(paths(large), expected);
            EXPECT_EQ(large.size(), scanned.size());
        } else {
            small.Merge(std::move(large));
            EXPECT_EQ(paths(small), expected);
            EXPECT_EQ(small.size(), scanned.size());
        }
    }
}

// Where both tables hold a key, the receiving table's record stays.
TEST(FolderTable, AMergeKeepsTheRecordsOfTheReceivingTable)
{
    // Which table holds the two extra keys alternates, so that both the larger and the smaller
    // table are tried as the receiver. In each run "both" keeps the receiver's FolderSize 1, and
    // the merge gives three keys.
    for (const bool receiverLarger : {false, true}) {
        FolderRecords receiver, other;
        receiver[KeyOf({"both"})].FolderSize = 1;
        other[KeyOf({"both"})].FolderSize = 2;
        (receiverLarger ? receiver : other)[KeyOf({"more"})];
        (receiverLarger ? receiver : other)[KeyOf({"more", "still"})];
        receiver.Merge(std::move(other));
        EXPECT_EQ(receiver.at(KeyOf({"both"})).FolderSize, 1) << receiverLarger;
        EXPECT_EQ(receiver.size(), 3u) << receiverLarger;
    }
}

// Removing most of a large table gives its memory back by rebuilding it;
// what stays must be untouched.
TEST(FolderTable, WhatStaysAfterARemovalKeepsItsKeysAndFiles)
{
    FolderRecords table;
    // 11000 of the 12000 keys lie under "gone", so the removal takes away most of the table.
    for (int i = 0; i < 12000; ++i) {
        const std::string key = KeyOf({i < 11000 ? "gone" : "kept", std::to_string(i)});
        table[key].FolderSize = i;
        table[key].LargestFiles[0] = table.AddFile(table.FolderOf(key), "file" + std::to_string(i), i, 0);
    }
    RemoveFolderEntries(table, KeyOf({"gone"}));
    ASSERT_EQ(table.size(), 1000u);
    int i = 11000;
    std::vector<std::string> keys;
    for (const auto& [key, record] : table)
        keys.push_back(key);
    // The table iterates in key order, where "11000" sorts after "10999" only by chance of its
    // digits. Sorting by the number in the last name lets i count up from 11000. rfind starts
    // before the trailing separator, so "/kept/11000/" yields "11000".
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(a.rfind(platform::PathSeparator, a.size() - 2) + 1)) <
               std::stoi(b.substr(b.rfind(platform::PathSeparator, b.size() - 2) + 1));
    });
    for (const std::string& key : keys) {
        ASSERT_EQ(key, KeyOf({"kept", std::to_string(i)}));
        const FolderData& record = table.at(key);
        EXPECT_EQ(record.FolderSize, i);
        // Each file reference kept in a record must still resolve to its path after the table is
        // rebuilt.
        EXPECT_EQ(table.PathOf(record.LargestFiles[0]), key + "file" + std::to_string(i));
        ++i;
    }
}

TEST(NameStore, EachNameOnceUnderOneNumber)
{
    // The list holds the empty name, two spellings of "a", bytes that are not UTF-8, a 255-byte
    // name, and "a" a second time at index 7.
    const std::vector<std::string> names = {"", "a", "A", "caf\xe9", "\xff\xfe", std::string(255, 'x'), "a b", "a"};
    for (const bool ignoreCase : {false, true}) {
        NameStore store(ignoreCase);
        std::vector<NameStore::Id> ids;
        for (const std::string& name : names)
            ids.push_back(store.Intern(name));
        // Interning a name twice returns the first id.
        EXPECT_EQ(ids[1], ids[7]);
        // "a" and "A" share an id only when the store ignores case.
        EXPECT_EQ(ids[1] == ids[2], ignoreCase);
        for (size_t i = 0; i < names.size(); ++i) {
            // With ignoreCase, "A" is "a" as it came first.
            EXPECT_EQ(store.Name(ids[i]), ignoreCase && i == 2 ? "a" : names[i]);
            // Find returns the same id as Intern, including the shared id for "A".
            EXPECT_EQ(store.Find(names[i]), ids[i]);
        }
        // A name never stored gives an empty optional, not an id.
        EXPECT_FALSE(store.Find("b").has_value());
    }
}

// Across many blocks of the store and growths of its index.
TEST(NameStore, ManyNamesComeBackAsGiven)
{
    NameStore store;
    std::vector<NameStore::Id> ids;
    // A decimal prefix keeps the names distinct. The padding of 0 to 249 high bytes varies the
    // lengths: i = 300 gives "300" followed by 50 bytes.
    const auto nameOf = [](int i) { return std::to_string(i) + std::string(size_t(i % 250), char(0x80 + i % 64)); };
    for (int i = 0; i < 20000; ++i)
        ids.push_back(i % 2 ? store.Intern(nameOf(i)) : store.Append(nameOf(i)));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(store.Name(ids[size_t(i)]), nameOf(i)) << i;
        // Find is checked only for the interned odd names.
        if (i % 2) {
            ASSERT_EQ(store.Find(nameOf(i)), ids[size_t(i)]) << i;
        }
    }
}

} // namespace
} // namespace spacelens
