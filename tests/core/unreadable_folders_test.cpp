// Folders that cannot be read are reported by every walk, with the reason,
// while the rest of the result stands.
#include "core/analysis/deep_scan.h"
#include "core/duplicates/candidates.h"
#include "core/oneclick/oneclick_scan.h"

#include "recorded_run.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace spacelens {
namespace {

using Reports = std::vector<std::pair<std::string, int>>;

TEST(UnreadableFolders, EveryWalkReportsThemAndKeepsTheRest)
{
    testing::TempTree tree;
    tree.File("open/a.bin", 10);
    tree.File("locked/secret.bin", 20);
    tree.File("listable/hidden.bin", 30); // its entries cannot be looked at
    tree.Chmod("locked", 0);
    tree.Chmod("listable", 0444);
    const struct {
        const char* Walk;
        std::function<size_t(const Operation&)> Run; // gives how many files it took
    } walks[] = {
        {"deep scan",
         [&](const Operation& op) {
             FolderRecords table;
             DeepScanFolder(tree.Root(), table, op, 2);
             RollUpFolderTotals(table, platform::MountPoints::Read());
             return static_cast<size_t>(table.at(tree.Root()).FilesCount);
         }},
        {"duplicate search",
         [&](const Operation& op) {
             CollectOptions options;
             options.MinSizeChecked = false;
             options.Threads = 2;
             CandidateCollector collector(options, op);
             collector.CollectSelection({tree.Key() + "*"});
             return collector.TakeList().size();
         }},
        {"one-click scan",
         [&](const Operation& op) {
             OneclickList list;
             CollectOneclickFiles(tree.Root(), true, list, {}, op, 2);
             return list.size();
         }},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.Walk);
        testing::RecordedRun run;
        std::atomic<bool> cancel{false};
        size_t files = 0;
        {
            testing::NoPermissionBypass noBypass;
            files = walk.Run({cancel, run});
        }
        Reports reports = run.Unreadables;
        std::sort(reports.begin(), reports.end());
        EXPECT_EQ(reports, (Reports{{tree.Key("listable"), EACCES}, {tree.Key("locked"), EACCES}}));
        EXPECT_EQ(files, 1u); // open/a.bin
    }
}

} // namespace
} // namespace spacelens
