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

TEST(GetTempFileKind, FoldersFirstThenNamesAndExtensions)
{
    TempLocations all{"/tmp/", "/var/tmp/"};
    const struct {
        const char* Path;
        int Kind;
    } cases[] = {
        {"/tmp/a.txt", 1},
        {"/tmp/sub/deeper/a.txt", 1},
        {"/var/tmp/cache.bin", 2},
        {"/home/u/tmp/x.txt", 0},  // not inside /tmp/
        {"/tmp2/x.txt", 0},        // a sibling of /tmp
        {"/data/Projekte/Temp/bericht.docx", 3},
        {"/data/Projekte/Tempdaten/bericht.docx", 0},
        {"/data/Projekte/Temporary Files/a.dat", 3},
        {"/data/TEMPORARYSTUFF/a.dat", 3},
        {"/data/Daten/kopie.TMP", 3},
        {"/data/Daten/kopie.tmp.bak", 0},
        {"/data/Daten/kopie.temp", 3},
        {"/data/x.tmp/readme", 0},
        {"/data/.tmp", 3},
        {"/data/temp", 0},  // a file named temp, not a folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTempFileKind(c.Path, all), c.Kind) << c.Path;
}

TEST(GetTempFileKind, TheSwitchesDecideWhichTestsRun)
{
    const std::string inUserTemp = "/home/u/Temp/setup.log";
    TempLocations locations{"/home/u/Temp/", "/var/tmp/"};
    EXPECT_EQ(GetTempFileKind(inUserTemp, locations), 1);
    locations.TempUser = false;
    EXPECT_EQ(GetTempFileKind(inUserTemp, locations), 3); // its folder is called Temp
    EXPECT_EQ(GetTempFileKind("/var/tmp/a", locations), 2);
    locations.TempWindows = false;
    EXPECT_EQ(GetTempFileKind("/var/tmp/a", locations), 0);
    locations.TempOthers = false;
    EXPECT_EQ(GetTempFileKind(inUserTemp, locations), 0);
    EXPECT_EQ(GetTempFileKind("/data/a.tmp", locations), 0);

    TempLocations empty{"", ""};
    EXPECT_EQ(GetTempFileKind("/anything/a.txt", empty), 0);
    EXPECT_EQ(GetTempFileKind("/anything/a.tmp", empty), 3);
}

// Folder names that differ only by case are different folders here.
TEST(GetTempFileKind, TempFoldersCompareCaseSensitively)
{
    const TempLocations locations{"/x/ut/", "/var/TMP/", true, true, false};
    const struct {
        const char* Path;
        int Kind;
    } cases[] = {
        {"/x/ut/a.dat", 1},      {"/x/ut/sub/a.dat", 1}, {"/x/UT/a.dat", 0}, {"/x/Ut/sub/a.dat", 0},
        {"/var/TMP/a.dat", 2},   {"/var/tmp/a.dat", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTempFileKind(c.Path, locations), c.Kind) << c.Path;
    // Folder and extension names are still lowered (ASCII letters only).
    const TempLocations others{"/home/u/TÄMP/", ""};
    EXPECT_EQ(GetTempFileKind("/home/u/TÄMP/x", others), 1);
    EXPECT_EQ(GetTempFileKind("/home/u/tÄmp/x", others), 0);
    EXPECT_EQ(GetTempFileKind("/data/TEMP/x", others), 3);
}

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

TEST(GetUserTempDir, CanonicalWithTrailingSeparatorOrEmpty)
{
    testing::TempTree tree;
    tree.Folder("real temp");
    tree.Symlink("link", "real temp");
    {
        Tmpdir tmpdir((" " + tree.Path("link") + "\t").c_str());
        EXPECT_EQ(GetUserTempDir(), tree.Path("real temp/"));
    }
    {
        Tmpdir tmpdir(tree.Path("missing").c_str());
        EXPECT_EQ(GetUserTempDir(), "");
    }
    {
        Tmpdir tmpdir(nullptr);
        EXPECT_EQ(GetUserTempDir(), ExpandLongPathName("/tmp") + "/");
    }
}

TEST(ExpandLongPathName, ResolvesWhatExistsAndKeepsTheRest)
{
    testing::TempTree tree;
    tree.Folder("a/b");
    tree.Symlink("l", "a");
    EXPECT_EQ(ExpandLongPathName(tree.Path("l/b")), tree.Path("a/b"));
    EXPECT_EQ(ExpandLongPathName(tree.Path("l/missing/x/")), tree.Path("a/missing/x/"));
    EXPECT_EQ(ExpandLongPathName(tree.Path("a/./b/../b")), tree.Path("a/b"));
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(tree.Path("a").c_str()), 0);
    EXPECT_EQ(ExpandLongPathName("b"), tree.Path("a/b"));
    EXPECT_EQ(::chdir(cwd), 0);
    ::free(cwd);
}

#endif

} // namespace
} // namespace spacelens
