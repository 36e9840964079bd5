// The engine tests' entry on Windows. Test files whose fixtures only Linux
// makes are not built, and single tests whose fixtures Windows (or Wine)
// cannot make are filtered out; each stands in the run as a skipped test
// that says why. The Windows fixtures are in windows_platform_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A test or test file kept out of the Windows run, and the reason it shows as a skip.
struct LinuxOnly {
    const char* Test;   // suite.name, or a file for a whole file not built
    const char* Reason;
};

// The files listed here only get a placeholder; they are not built, so nothing needs filtering
// out.
const LinuxOnly Files[] = {
    {"mount_points_test.cpp", "mounts tmpfs and bind mounts (mount(2)); Windows walks never enter a junction or "
                              "mount point (WindowsJunction)"},
    {"mount_watch_test.cpp", "watches /proc/self/mounts; Windows has no mount table to watch"},
    {"trash_test.cpp", "the XDG trash folders of Linux desktops"},
    {"long_paths_test.cpp", "builds folders beyond PATH_MAX with openat and mkdirat; the Windows fixture beyond 260 "
                            "characters is WindowsLongPaths"},
    {"changed_files_test.cpp", "sets time stamps back to the nanosecond with futimens"},
    {"delete_file_test.cpp", "swaps folders for symbolic links and sets times with utimensat; the Windows delete cases "
                             "are WindowsDelete, WindowsReadOnlyFile and WindowsFileInUse"},
    {"deep_scan_test.cpp", "compares lstat's block counts and builds deep trees with openat; the CLI test compares the "
                           "Windows scan with the Linux one"},
    {"folder_records_test.cpp", "folder keys, parents, removal and shortened paths in tables of Linux paths"},
    {"forget_gone_file_test.cpp", "tables of Linux paths below mount points"},
    {"saved_scan_test.cpp", "FIFOs, permission bits, the exports of ncdu and gdu, and tables of Linux paths"},
    {"exclusions_test.cpp", "tables of Linux paths and patterns with \"/\" as the separator"},
};

// Shared reasons for the single tests below.
constexpr const char* SymbolicLink =
    "the fixture makes a symbolic link: Wine cannot (\"Function not implemented\"), Windows only with the privilege "
    "to; junctions are WindowsJunction's";
constexpr const char* NoModeBits = "the fixture takes a folder's permissions away with chmod; Windows has no mode bits";
constexpr const char* LinuxNames = "Linux's names and execute bits of programs and libraries";

// Each of these gets a placeholder and is also added to the negative filter, so the real test
// never runs.
const LinuxOnly Tests[] = {
    {"CollectCandidates.SelectionForms", SymbolicLink},
    {"CollectOneclickFiles.KeepsLargeBigOrTemporaryRegularFilesBySize", SymbolicLink},
    {"ListFolderFiles.ListsEveryNonFolderEntryInSizeKeyOrderWithTotals", SymbolicLink},
    {"ListSubfolders.GivesFullPathsOfFoldersOnly", SymbolicLink},
    {"ListFolderFiles.UnreadableOrMissingFolderAddsNothing", NoModeBits},
    {"UnreadableFolders.EveryWalkReportsThemAndKeepsTheRest", NoModeBits},
    {"FileCategoryOf.LinuxLibrariesAndProgramsByNameAndExecuteBits", LinuxNames},
    {"ListFolder.ProgramsAndLibrariesByTheirLinuxNamesAndTheClickFindsThemAgain", LinuxNames},
    {"ListFolder.OrdersByTheMeasureAndKeepsTheBlocksOfEachType", "compares lstat's block counts of a sparse file"},
};

// A test whose body only skips, carrying the reason into the output.
class Skipped : public testing::Test {
public:
    explicit Skipped(std::string reason) : Reason(std::move(reason)) {}
    void TestBody() override { GTEST_SKIP() << "Linux only: " << Reason; }

private:
    std::string Reason;
};

// Dots become underscores. "CollectCandidates.SelectionForms" runs as
// LinuxOnly.CollectCandidates_SelectionForms, a name the exclusion filter does not match.
void RegisterSkipped(const std::string& name, const char* reason)
{
    std::string safe = name;
    for (char& c : safe)
        if (c == '.')
            c = '_';
    // The factory captures the reason pointer, which points at static text and stays valid for the
    // whole run.
    testing::RegisterTest("LinuxOnly", safe.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [reason]() -> testing::Test* { return new Skipped(reason); });
}

} // namespace

int main(int argc, char** argv)
{
    // Runs first, so the command line's filter is in place before it is extended.
    testing::InitGoogleTest(&argc, argv);
    std::string excluded;
    for (const LinuxOnly& file : Files)
        RegisterSkipped(file.Test, file.Reason);
    for (const LinuxOnly& test : Tests) {
        RegisterSkipped(test.Test, test.Reason);
        // Joins the names with ':', as the filter syntax expects.
        excluded += (excluded.empty() ? "" : ":") + std::string(test.Test);
    }
    std::string filter = GTEST_FLAG_GET(filter);
    // Patterns after '-' exclude tests. A filter with no '-' gains one, so "*" becomes
    // "*-CollectCandidates.SelectionForms:…". A filter that already has '-' gains ':' and these
    // names join its exclusions.
    filter += (filter.find('-') == std::string::npos ? "-" : ":") + excluded;
    // Set before RUN_ALL_TESTS, which reads the filter.
    GTEST_FLAG_SET(filter, filter);
    return RUN_ALL_TESTS();
}
