/*
 * Tests how paths are sorted into temporary-file kinds. TempKindOf checks the user and system temp
 * folders first, then folder names and extensions, and TempLocations switches each check on or
 * off. The file also checks how the user temp folder is found from TMPDIR, and how ResolvedPath
 * resolves links in the part of a path that exists.
 */
#include "core/oneclick/temp_files.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace spacelens {
namespace {

#ifdef _WIN32
TEST(TempFiles, LinuxTablesSkipped)
{
    GTEST_SKIP() << "Linux only: these tables hold Linux paths and $TMPDIR; windows_platform_test.cpp has the "
                    "Windows ones";
}
#else

TEST(TempKindOf, FoldersFirstThenNamesAndExtensions)
{
    // Both folders carry trailing separators, and the switches are left as constructed, which the
    // first checks of the next test show to be on.
    TempLocations all{"/tmp/", "/var/tmp/"};
    const struct {
        const char* Path;
        TempKind Kind;
    } cases[] = {
        {"/tmp/a.txt", TempKind::User},
        {"/tmp/sub/deeper/a.txt", TempKind::User},
        {"/var/tmp/cache.bin", TempKind::System},
        {"/home/u/tmp/x.txt", TempKind::None},  // not inside /tmp/
        {"/tmp2/x.txt", TempKind::None},        // a sibling of /tmp
        {"/data/Projekte/Temp/bericht.docx", TempKind::Other},
        {"/data/Projekte/Tempdaten/bericht.docx", TempKind::None},
        {"/data/Projekte/Temporary Files/a.dat", TempKind::Other},
        {"/data/TEMPORARYSTUFF/a.dat", TempKind::Other},
        {"/data/Daten/kopie.TMP", TempKind::Other},
        {"/data/Daten/kopie.tmp.bak", TempKind::None},
        {"/data/Daten/kopie.temp", TempKind::Other},
        {"/data/x.tmp/readme", TempKind::None},
        {"/data/.tmp", TempKind::Other},
        {"/data/temp", TempKind::None},  // a file named temp, not a folder
    };
    // Folder names match regardless of case: Temp and Temporary Files count but Tempdaten does
    // not. An extension counts only as the last one of a file, never of a folder, and a file named
    // temp is no temp folder.
    for (const auto& c : cases)
        EXPECT_EQ(TempKindOf(c.Path, all), c.Kind) << c.Path;
}

TEST(TempKindOf, TheSwitchesDecideWhichTestsRun)
{
    const std::string inUserTemp = "/home/u/Temp/setup.log";
    TempLocations locations{"/home/u/Temp/", "/var/tmp/"};
    EXPECT_EQ(TempKindOf(inUserTemp, locations), TempKind::User);
    locations.User = false;
    EXPECT_EQ(TempKindOf(inUserTemp, locations), TempKind::Other); // its folder is called Temp
    EXPECT_EQ(TempKindOf("/var/tmp/a", locations), TempKind::System);
    locations.System = false;
    EXPECT_EQ(TempKindOf("/var/tmp/a", locations), TempKind::None);
    // With Others off, folder names and extensions no longer count either.
    locations.Others = false;
    EXPECT_EQ(TempKindOf(inUserTemp, locations), TempKind::None);
    EXPECT_EQ(TempKindOf("/data/a.tmp", locations), TempKind::None);

    // Empty folder strings match no path, while the name and extension checks still apply.
    TempLocations empty{"", ""};
    EXPECT_EQ(TempKindOf("/anything/a.txt", empty), TempKind::None);
    EXPECT_EQ(TempKindOf("/anything/a.tmp", empty), TempKind::Other);
}

// Folder names that differ only by case are different folders here.
TEST(TempKindOf, TempFoldersCompareCaseSensitively)
{
    // These flags turn the user and system folders on and the name and extension checks off, so
    // only the folder prefixes decide.
    const TempLocations locations{"/x/ut/", "/var/TMP/", true, true, false};
    const struct {
        const char* Path;
        TempKind Kind;
    } cases[] = {
        {"/x/ut/a.dat", TempKind::User},      {"/x/ut/sub/a.dat", TempKind::User}, {"/x/UT/a.dat", TempKind::None}, {"/x/Ut/sub/a.dat", TempKind::None},
        {"/var/TMP/a.dat", TempKind::System},   {"/var/tmp/a.dat", TempKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TempKindOf(c.Path, locations), c.Kind) << c.Path;
    // Folder and extension names are still lowered (ASCII letters only).
    const TempLocations others{"/home/u/TÄMP/", ""};
    EXPECT_EQ(TempKindOf("/home/u/TÄMP/x", others), TempKind::User);
    // The user folder prefix is compared exactly, so tÄmp never equals TÄMP.
    EXPECT_EQ(TempKindOf("/home/u/tÄmp/x", others), TempKind::None);
    // TEMP lowered is a temp folder name, so the name check applies.
    EXPECT_EQ(TempKindOf("/data/TEMP/x", others), TempKind::Other);
}

// The same save-and-restore as Environment, for TMPDIR only.
class Tmpdir {
public:
    explicit Tmpdir(const char* value)
    {
        if (const char* old = std::getenv("TMPDIR"))
            Old = old, HadOld = true;
        value ? ::setenv("TMPDIR", value, 1) : ::unsetenv("TMPDIR");
    }
    ~Tmpdir() { HadOld ? ::setenv("TMPDIR", Old.c_str(), 1) : ::unsetenv("TMPDIR"); }

private:
    std::string Old;
    bool HadOld = false;
};

TEST(UserTempFolderKey, CanonicalWithTrailingSeparatorOrEmpty)
{
    testing::TempTree tree;
    tree.Folder("real temp");
    tree.Symlink("link", "real temp");
    {
        // Spaces and tabs around the value must be trimmed and the link resolved to its target.
        Tmpdir tmpdir((" " + tree.Path("link") + "\t").c_str());
        EXPECT_EQ(UserTempFolderKey(), tree.Path("real temp/"));
    }
    {
        Tmpdir tmpdir(tree.Path("missing").c_str());
        // A TMPDIR naming a folder that does not exist yields an empty key.
        EXPECT_EQ(UserTempFolderKey(), "");
    }
    {
        Tmpdir tmpdir(nullptr);
        // Without TMPDIR, /tmp is used, resolved in the same way.
        EXPECT_EQ(UserTempFolderKey(), ResolvedPath("/tmp") + "/");
    }
}

TEST(ResolvedPath, ResolvesWhatExistsAndKeepsTheRest)
{
    testing::TempTree tree;
    tree.Folder("a/b");
    tree.Symlink("l", "a");
    EXPECT_EQ(ResolvedPath(tree.Path("l/b")), tree.Path("a/b"));
    // The missing part is kept as written, trailing separator included.
    EXPECT_EQ(ResolvedPath(tree.Path("l/missing/x/")), tree.Path("a/missing/x/"));
    EXPECT_EQ(ResolvedPath(tree.Path("a/./b/../b")), tree.Path("a/b"));
    // getcwd with a null buffer allocates the text, freed below. The test returns to that folder
    // so later tests run where they started.
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(tree.Path("a").c_str()), 0);
    // A relative path resolves against the current folder.
    EXPECT_EQ(ResolvedPath("b"), tree.Path("a/b"));
    EXPECT_EQ(::chdir(cwd), 0);
    ::free(cwd);
}

#endif

} // namespace
} // namespace spacelens
