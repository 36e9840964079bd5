/*
 * Tests the saved-scan format. A tree that is scanned and exported to JSON text must read back to
 * the same records as a deep scan of it, and the reader must accept exports of ncdu and gdu and
 * refuse broken input with a located message. Export collects ExportScan output into a string, and
 * Read feeds that string through StringSource into ReadSavedScan. Describe flattens each record so
 * whole records compare as strings. SavedScanLimits decides which oversized inputs are refused,
 * and CompareScans turns a saved and a fresh scan into a list of changes.
 */
#include "core/analysis/deep_scan.h"
#include "core/saved_scan/scan_comparison.h"
#include "core/saved_scan/scan_export.h"
#include "core/saved_scan/scan_import.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace spacelens {
namespace {

using testing::TempTree;

// Hands a string to the reader in whatever chunk sizes it asks for.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string text) : Text(std::move(text)) {}
    int64_t Read(char* buffer, int64_t count) override
    {
        // At never passes Text.size(), so the subtraction cannot wrap. Once all text is handed
        // over, each call returns 0, which marks the end.
        const size_t n = std::min(static_cast<size_t>(count), Text.size() - At);
        Text.copy(buffer, n, At);
        At += n;
        return static_cast<int64_t>(n);
    }

private:
    std::string Text;
    size_t At = 0;
};

// Reads saved text with a cancel flag that stays false, passing the text's length as the total
// size.
SavedScanReading Read(const std::string& text, const SavedScanLimits& limits = {})
{
    std::atomic<bool> cancel{false};
    StringSource source(text);
    return ReadSavedScan(source, static_cast<int64_t>(text.size()), {cancel}, limits);
}

std::string Export(const std::string& key)
{
    std::atomic<bool> cancel{false};
    std::string text;
    // The sink takes each piece of output in turn; returning true lets the export go on.
    const ExportResult result = ExportScan(key, [&](std::string_view part) {
        text.append(part);
        return true;
    }, {cancel});
    EXPECT_EQ(result.End, ExportEnd::Done);
    return text;
}

FolderRecords DeepScan(const std::string& key)
{
    std::atomic<bool> cancel{false};
    FolderRecords table;
    // Totals are rolled up over the real mount points before the table is returned, so they
    // compare with the totals an export reads back.
    DeepScanFolder(key, table, {cancel}, 2);
    RollUpFolderTotals(table, platform::MountPoints::Read());
    return table;
}

// Everything the charts take from a record: figures, category totals, the
// largest files with their paths.
std::string Describe(const FolderRecords& table, const FolderData& record)
{
    std::ostringstream text;
    // Folder size, allocated size and file count come first, then size/count/allocated per
    // category, then the largest files as path=size/allocated. Two records match only if every one
    // of these figures does.
    text << record.FolderSize << " " << record.AllocatedSize << " " << record.FilesCount << " |";
    for (int i = 0; i < FileCategoryCount; ++i)
        text << " " << record.SizeOf(FileCategory(i)) << "/" << record.CountOf(FileCategory(i)) << "/"
             << record.AllocatedOf(FileCategory(i));
    text << " |";
    for (const FileData& file : LargestFilesBySize(table, record))
        text << " " << file.Path() << "=" << file.FileSize << "/" << file.Allocated;
    return text.str();
}

void ExpectSameRecords(const FolderRecords& expected, const FolderRecords& actual)
{
    EXPECT_EQ(expected.size(), actual.size());
    for (const auto& [key, record] : expected) {
        const FolderData* other = actual.Find(key);
        ASSERT_NE(other, nullptr) << key;
        EXPECT_EQ(Describe(expected, record), Describe(actual, *other)) << key;
        // Each record read back is expected to be marked as scanned.
        EXPECT_TRUE(other->Scanned);
    }
}

// A tree with what a scan meets: categories, a program without extension,
// hard links inside and across folders, a link, a FIFO, names that are not
// UTF-8 and names that need escapes.
void MakeMixedTree(const TempTree& tree)
{
    tree.Write("T/readme.txt", std::string(120, 'r'));
    tree.Write("T/photo.jpg", std::string(3000, 'p'));
    tree.Write("T/tool", std::string(700, 't'));
    tree.Chmod("T/tool", 0755);
    tree.Write("T/lib/libz.so.1", std::string(900, 'l'));
    tree.Write("T/lib/deep/x/y/movie.mkv", std::string(5000, 'm'));
    // again.mkv shares its data with movie.mkv two folders deeper, and linked.jpg shares with
    // photo.jpg, so the totals depend on how hard links are counted.
    tree.HardLink("T/lib/deep/again.mkv", "T/lib/deep/x/y/movie.mkv");
    tree.Write("T/sub/\xff\xfe-raw.bin", std::string(1500, 'b'));
    tree.Write("T/n\xe4me \"q\" \\ \x01.dat", std::string(40, 'q'));
    tree.Write("T/d\xff/inner.txt", std::string(60, 'i'));
    tree.Symlink("T/sub/link", "../readme.txt");
    // Neither the link nor the FIFO is a regular file with data of its own.
    tree.Fifo("T/sub/pipe");
    tree.Folder("T/empty");
    for (int i = 0; i < 14; ++i)
        tree.Write("T/many/f" + std::to_string(i) + ".txt", std::string(100 + i, 'x'));
    tree.HardLink("T/many/linked.jpg", "T/photo.jpg");
}

TEST(SavedScan, ExportReadBackEqualsTheDeepScan)
{
    TempTree tree;
    MakeMixedTree(tree);
    const std::string key = tree.Key("T");
    const FolderRecords scanned = DeepScan(key);
    // The export is read back from memory and never touches disk.
    const SavedScanReading reading = Read(Export(key));
    ASSERT_TRUE(reading.Scan) << reading.Error;
    EXPECT_EQ(reading.Scan->FolderKey, key);
    EXPECT_EQ(reading.Scan->Program, "spacelens");
    ExpectSameRecords(scanned, reading.Scan->Records);
    // The name that is not UTF-8 came back byte for byte, as a folder and a file.
    EXPECT_NE(reading.Scan->Records.Find(key + "d\xff/"), nullptr);
    // The raw bytes must appear as the file's name in the largest-files list, with its 1500 bytes.
    EXPECT_NE(Describe(reading.Scan->Records, reading.Scan->Records.at(key + "sub/")).find("\xff\xfe-raw.bin=1500"),
              std::string::npos);
}

TEST(SavedScan, ExportIsValidJsonWithEscapesForNamesThatAreNotUtf8)
{
    TempTree tree;
    tree.Write("T/a\xff.bin", std::string(10, 'a'));
    tree.Write("T/q\"\\\x01.txt", std::string(5, 'q'));
    const std::string text = Export(tree.Key("T"));
    EXPECT_NE(text.find("\"a\\udcff.bin\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"q\\\"\\\\\\u0001.txt\""), std::string::npos) << text;
    // No raw 0xff byte may remain anywhere in the output.
    EXPECT_EQ(text.find('\xff'), std::string::npos);
    // The text must begin with the format's array header, with the program name as the first field
    // of the header object.
    EXPECT_EQ(text.rfind("[1,2,{\"progname\":\"spacelens\"", 0), 0u) << text;
}

TEST(SavedScan, AFolderThatCannotBeReadIsMarkedAndNamed)
{
    TempTree tree;
    tree.Write("T/open/a.txt", std::string(10, 'a'));
    tree.Write("T/closed/b.txt", std::string(10, 'b'));
    // Mode 0 makes the folder unreadable even to its owner.
    tree.Chmod("T/closed", 0);
    testing::NoPermissionBypass noBypass;
    const SavedScanReading reading = Read(Export(tree.Key("T")));
    // Permissions are put back before any ASSERT can end the test early, so the tree can still be
    // removed.
    tree.Chmod("T/closed", 0755);
    ASSERT_TRUE(reading.Scan) << reading.Error;
    EXPECT_EQ(reading.Scan->ReadErrorCount, 1);
    ASSERT_EQ(reading.Scan->ReadErrors.size(), 1u);
    EXPECT_EQ(reading.Scan->ReadErrors[0], tree.Key("T/closed"));
    // The top total holds only the readable file's 10 bytes.
    EXPECT_EQ(reading.Scan->Records.at(tree.Key("T")).FolderSize, 10);
}

TEST(SavedScan, ACancelledOrFailedSaveLeavesNoFileAndKeepsTheOldOne)
{
    TempTree tree;
    tree.Write("T/a.txt", std::string(10, 'a'));
    const std::string target = tree.Write("out/scan.json", "old");
    std::atomic<bool> cancel{true};
    // A cancel flag set from the start must end the save as Cancelled.
    EXPECT_EQ(ExportScanToFile(tree.Key("T"), target, {cancel}).End, ExportEnd::Cancelled);
    cancel = false;
    // The folder "missing" does not exist, so the save fails with ENOENT.
    const ExportResult failed = ExportScanToFile(tree.Key("T"), tree.Path("missing/scan.json"), {cancel});
    EXPECT_EQ(failed.End, ExportEnd::WriteFailed);
    EXPECT_EQ(failed.Error, ENOENT);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path("out")))
        names.push_back(entry.path().filename().string());
    // Neither attempt may leave a partial or temporary file beside the target, and "old" must stay
    // unchanged.
    EXPECT_EQ(names, std::vector<std::string>{"scan.json"});
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

    // A save that completes replaces the old content and reads back with the 10-byte file.
    EXPECT_EQ(ExportScanToFile(tree.Key("T"), target, {cancel}).End, ExportEnd::Done);
    const SavedScanReading reading = ReadSavedScanFile(target, {cancel});
    ASSERT_TRUE(reading.Scan) << reading.Error;
    EXPECT_EQ(reading.Scan->Records.at(tree.Key("T")).FolderSize, 10);
}

// Peers' exports of the same tree: the same totals as our scan.
TEST(SavedScan, ExportsOfOtherToolsReadBackWithTheTotalsOfOurScan)
{
    TempTree tree;
    MakeMixedTree(tree);
    const std::string key = tree.Key("T");
    const FolderData expected = DeepScan(key).at(key);
    // The tools are given the folder without its trailing separator.
    const std::string root = key.substr(0, key.size() - 1);
    const std::string file = tree.Path("export.json");
    const struct {
        const char* Tool;
        std::string Command;
    } tools[] = {
        {"ncdu", "ncdu -0 -x -o '" + file + "' '" + root + "'"},
        {"gdu", "gdu -n -p -o '" + file + "' '" + root + "'"},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.Tool);
        // A missing tool counts as a failure rather than a skip, and the loop moves on to the next
        // tool.
        if (std::system((std::string("command -v ") + tool.Tool + " >/dev/null").c_str()) != 0) {
            ADD_FAILURE() << tool.Tool << " is not installed (scripts/install-deps.sh)";
            continue;
        }
        // Both tools write the same export.json, each run overwriting the last.
        ASSERT_EQ(std::system(tool.Command.c_str()), 0);
        std::atomic<bool> cancel{false};
        const SavedScanReading reading = ReadSavedScanFile(file, {cancel});
        ASSERT_TRUE(reading.Scan) << reading.Error;
        EXPECT_EQ(reading.Scan->Program, tool.Tool);
        const FolderData& top = reading.Scan->Records.at(key);
        EXPECT_EQ(top.FolderSize, expected.FolderSize);
        EXPECT_EQ(top.AllocatedSize, expected.AllocatedSize);
        // Their files carry no mode: the program without extension is no
        // program there, so only the sum of the types compares.
        EXPECT_EQ(std::accumulate(top.Allocated.begin(), top.Allocated.end(), int64_t(0)), expected.AllocatedSize);
        // Both tools write allocated sizes, so the reading must report block figures.
        EXPECT_TRUE(reading.Scan->HasBlocks);
        EXPECT_EQ(top.FilesCount, expected.FilesCount);
        // The deepest folder must come through as a record of its own.
        EXPECT_NE(reading.Scan->Records.Find(key + "lib/deep/x/y/"), nullptr);
    }
}

// Builds a minimal export: top folder "/top" and one file of asize 1, whose name is the given JSON
// text inserted as is.
std::string OneFile(const std::string& nameJson)
{
    return "[1,2,{},[{\"name\":\"/top\"},{\"name\":" + nameJson + ",\"asize\":1}]]";
}

TEST(SavedScan, NamesAreReadBackAsTheirBytes)
{
    const struct {
        std::string Json, Bytes;
    } cases[] = {
        {"\"a\\udcff\\udc80\"", "a\xff\x80"},                 // our escapes of bytes that are not UTF-8
        {"\"raw\xff\"", "raw\xff"},                            // written as they are
        {"\"\\u00e9\\u20ac\"", "\xc3\xa9\xe2\x82\xac"},        // escaped characters
        {"\"\\ud83d\\ude00\"", "\xf0\x9f\x98\x80"},            // a surrogate pair
        {"\"x\\ud800y\"", "x\xef\xbf\xbdy"},                   // a lone high surrogate
        {"\"x\\udc41\"", "x\xef\xbf\xbd"},                     // a low one that stands for no byte
        {"\"q\\\"\\\\\\t\"", "q\"\\\t"},
    };
    for (const auto& c : cases) {
        const SavedScanReading reading = Read(OneFile(c.Json));
        ASSERT_TRUE(reading.Scan) << c.Json << ": " << reading.Error;
        EXPECT_FALSE(reading.Scan->HasBlocks); // no "dsize"
        const auto files = LargestFilesBySize(reading.Scan->Records, reading.Scan->Records.at("/top/"));
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].Path(), "/top/" + c.Bytes) << c.Json;
    }
}

TEST(SavedScan, BrokenAndHostileFilesAreRefusedWithWhereAndWhat)
{
    // Limits small enough that a few bytes of input can cross each one.
    SavedScanLimits small;
    small.MaxDepth = 3;
    small.MaxEntries = 4;
    small.MaxNameBytes = 8;
    small.MaxSize = 1000;
    small.MaxFileBytes = 200;
    const std::string head = "[1,2,{},[{\"name\":\"/t\"}";
    const struct {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"", "Zeile 1, Spalte 1 (Byte 1): erwartet: \"[\" am Anfang eines gespeicherten Scans; gefunden: das Dateiende"},
        {"\x1f\x8b\x08", "gefunden: das Byte 0x1f"},
        {"{\"a\":1}", "gefunden: \"{\""},
        {"[2,0,{},[{\"name\":\"/t\"}]]", "Formatversion 2 wird nicht unterstützt"},
        {"[1,0,{},\n[{\"name\":\"/t\"},\n{\"name\":\"a\",\"asize\":x}]]", "Zeile 3, Spalte 21 (Byte 46): erwartet: die Größe (asize) (eine ganze Zahl); gefunden: \"x\""},
        {head + ",{\"name\":\"a\",\"asize\":-1}]]", "eine ganze Zahl ab 0"},
        {head + ",{\"name\":\"a\",\"asize\":1.5}]]", "eine ganze Zahl"},
        {head + ",{\"name\":\"a\",\"asize\":1001}]]", "die Größe (asize) ist größer als 1000"},
        {head + ",{\"name\":\"a\",\"asize\":600},{\"name\":\"b\",\"dsize\":600}]]", "die Größen übersteigen 1000 Byte"},
        {head + ",{\"asize\":1}]]", "ein Eintrag hat keinen \"name\""},
        {head + ",{\"name\":\"..\"}]]", "ungültiger Name \"..\""},
        {head + ",{\"name\":\"a/b\"}]]", "ungültiger Name \"a/b\""},
        {head + ",{\"name\":\"\"}]]", "ungültiger Name"},
        {head + ",{\"name\":\"a\\u0000\"}]]", "ungültiger Name"},
        {"[1,2,{},[{\"name\":\"/t/../e\"}]]", "ungültiger Pfad des obersten Ordners"},
        {head + ",{\"name\":\"longer-than-8\"}]]", "der Name ist länger als 8 Byte"},
        {head + ",[{\"name\":\"a\"}],[{\"name\":\"a\"}]]]", "der Ordner \"a\" steht zweimal im selben Ordner"},
        {head + ",[{\"name\":\"a\"},[{\"name\":\"b\"},[{\"name\":\"c\"}]]]]]", "Ordner mehr als 3 Ebenen tief"},
        {head + ",{\"name\":\"a\"},{\"name\":\"b\"},{\"name\":\"c\"},{\"name\":\"d\"}]]", "mehr als 4 Einträge"},
        {head + ",{\"name\":\"a\tb\"}]]", "Steuerzeichen nur als \\u-Folge"},
        {head + ",{\"name\":\"a\\x\"}]]", "erwartet: eine Escape-Folge"},
        {head + ",{\"name\":\"a\\u12\"}]]", "erwartet: eine Hexadezimalziffer"},
        {head + ",{\"name\":\"a\"}", "erwartet: \",\" oder \"]\"; gefunden: das Dateiende"},
        {head + ",3]]", "erwartet: ein Ordner in \"[\" oder eine Datei in \"{\""},
        {head + "]] x", "erwartet: das Dateiende; gefunden: \"x\""},
        {head + "],[]]", "erwartet: \"]\" am Ende der Datei"},
        {"[1,2,{\"x\":" + std::string(70, '[') + "1" + std::string(70, ']') + "}", "Werte mehr als 64 Ebenen tief verschachtelt"},
        {head + ",{\"name\":\"a\",\"x\":\"" + std::string(300, 'y') + "\"}]]", "die Datei ist größer als 200 Byte"},
    };
    for (const auto& c : cases) {
        // The 13-byte name passes 8, the 300 padding bytes pass MaxFileBytes 200, and 70 nested
        // arrays pass the fixed depth of 64, which SavedScanLimits does not set here.
        const SavedScanReading reading = Read(c.Text, small);
        // A failed read returns no partial scan.
        EXPECT_FALSE(reading.Scan) << c.Text;
        EXPECT_NE(reading.Error.find(c.Message), std::string::npos) << c.Text << "\n  gave: " << reading.Error;
        // Whatever the fault, every message starts with the same prefix followed by the line
        // number.
        EXPECT_EQ(reading.Error.rfind("Der gespeicherte Scan kann nicht gelesen werden: Zeile ", 0), 0u) << reading.Error;
    }
}

TEST(SavedScan, ExcludedEntriesAndUnknownFieldsAreLeftOut)
{
    // Version 1,1, unknown fields, a nested object, null, booleans and exponent numbers in the
    // header must all be read past.
    const SavedScanReading reading = Read(
        "[1,1,{\"progname\":\"x\",\"timestamp\":17,\"extra\":{\"a\":[1,-2.5e3,null,true]}},"
        "[{\"name\":\"/t/\",\"asize\":4096,\"dsize\":4096,\"uid\":0},"
        "{\"name\":\"proc\",\"excluded\":\"kernfs\"},"
        "{\"name\":\"a.txt\",\"asize\":10,\"dsize\":4096,\"mtime\":5,\"mode\":33188},"
        "[{\"name\":\"s\",\"asize\":4096,\"read_error\":true},{\"name\":\"b.mp3\",\"asize\":20}]]]");
    ASSERT_TRUE(reading.Scan) << reading.Error;
    EXPECT_EQ(reading.Scan->Timestamp, 17);
    // The excluded entry is only counted and gets no record. The read_error folder is counted and
    // still kept with its contents.
    EXPECT_EQ(reading.Scan->Excluded, 1);
    EXPECT_EQ(reading.Scan->ReadErrorCount, 1);
    // The top totals take in the files of s/ too: a.txt's 10 bytes plus b.mp3's 20 give 30.
    const FolderData& top = reading.Scan->Records.at("/t/");
    // Folders' own sizes do not count, as in our scan.
    EXPECT_EQ(top.FolderSize, 30);
    // Allocated comes only from a.txt's dsize of 4096. b.mp3 has no dsize, so its category
    // allocates nothing.
    EXPECT_EQ(top.AllocatedSize, 4096);
    EXPECT_EQ(top.FilesCount, 2);
    EXPECT_EQ(top.SizeOf(FileCategory::Audio), 20);
    EXPECT_EQ(top.AllocatedOf(FileCategory::Text), 4096);
    EXPECT_EQ(top.AllocatedOf(FileCategory::Audio), 0);
    EXPECT_EQ(reading.Scan->Records.at("/t/s/").FolderSize, 20);
}

// A saved state of a tree, changed, scanned again and compared.
TEST(SavedScan, ComparisonListsWhatGrewShrankAppearedAndWentByTheSizeOfTheChange)
{
    TempTree tree;
    tree.Write("T/grows/a.bin", std::string(100, 'a'));
    tree.Write("T/shrinks/b.bin", std::string(5000, 'b'));
    tree.Write("T/goes/c.bin", std::string(300, 'c'));
    tree.Write("T/same/d.bin", std::string(50, 'd'));
    // The saved text is taken before the changes below.
    const std::string savedText = Export(tree.Key("T"));
    tree.Write("T/grows/a2.bin", std::string(900, 'a'));
    tree.Write("T/shrinks/b.bin", std::string(1000, 'b'));
    std::filesystem::remove_all(tree.Path("T/goes"));
    tree.Write("T/new/deep/e.bin", std::string(2000, 'e'));
    // The saved scan may come from another place (a copy, another machine).
    std::filesystem::rename(tree.Path("T"), tree.Path("Now"));
    const SavedScanReading saved = Read(savedText);
    ASSERT_TRUE(saved.Scan) << saved.Error;
    // Records are paired by path relative to each root, so the renamed folder still matches the
    // saved one.
    const std::vector<FolderChange> changes =
        CompareScans(saved.Scan->Records, tree.Key("T"), DeepScan(tree.Key("Now")), tree.Key("Now"));
    std::vector<std::string> rows;
    for (const FolderChange& change : changes)
        rows.push_back(change.Path + " " + std::to_string(change.OldSize) + " " + std::to_string(change.NewSize) +
                       " " + std::to_string(int(change.Kind)));
    // Rows are ordered by the size of the change: -4000, +2000, +2000, -1400, +900, -300. The root
    // row has an empty path, with old total 100 + 5000 + 300 + 50 and new total 100 + 900 + 1000 +
    // 50 + 2000. same/ did not change and is absent.
    EXPECT_EQ(rows, (std::vector<std::string>{"shrinks/ 5000 1000 1", "new/ 0 2000 2", "new/deep/ 0 2000 2",
                                              " 5450 4050 1", "grows/ 100 1000 0", "goes/ 300 0 3"}));
}

} // namespace
} // namespace spacelens
