/*
 * Tests how the number of parallel workers is tuned and how read buffers are split among them.
 * NextWorkerLimit is a pure step from the current limit, whether the device was read, the core
 * count and a ceiling. WorkerLimit keeps a requested or default count. ShareOfReadBudget divides
 * one budget per core among the comparisons running.
 */
#include "core/duplicates/content_classes.h"
#include "core/worker_limit.h"

#include <gtest/gtest.h>

namespace spacelens {
namespace {

TEST(WorkerLimit, RisesWhileTheDeviceIsReadAndFallsBackToOnePerCore)
{
    // Idle steps drop by a quarter of the gap to one per core. From 16 the gap is 14 and 14/4
    // gives 3, so the result is 13. From 4 the quarter is 0, raised to 1, so the result is 3.
    struct Case {
        unsigned Current;
        bool DeviceRead;
        unsigned Expected;
    };
    // Two cores, at most 16 workers.
    const Case cases[] = {
        {2, true, 4},   {4, true, 8},    {8, true, 16},  {16, true, 16}, // doubles up to the most
        {2, false, 2},  {16, false, 13}, {13, false, 11}, {4, false, 3},  // a quarter of the gap, at least one
        {3, false, 2},  {1, false, 2},   {1, true, 2},                    // never below one per core
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextWorkerLimit(c.Current, c.DeviceRead, 2, 16), c.Expected)
            << c.Current << (c.DeviceRead ? " read" : " idle");
}

TEST(WorkerLimit, ARequestedCountIsKeptExactly)
{
    int changes = 0;
    WorkerLimit limit(3, [&] { ++changes; });
    EXPECT_EQ(limit.Workers(), 3u);
    EXPECT_EQ(limit.Running(), 3u);
    // Only worker indices below Running() may work; none of these calls fires the change callback.
    EXPECT_TRUE(limit.MayWork(2));
    EXPECT_FALSE(limit.MayWork(3));
    EXPECT_EQ(changes, 0);
}

TEST(WorkerLimit, TheDefaultStartsAtOnePerCoreWithRoomForMore)
{
    WorkerLimit limit(0, [] {});
    EXPECT_EQ(limit.Workers(), std::max(MostWorkers, CoreCount()));
    EXPECT_GE(limit.Running(), CoreCount());
}

TEST(ReadBudget, MoreComparisonsThanCoresShareTheBuffersOfOnePerCore)
{
    const ReadBudget whole;
    for (unsigned running : {1u, 2u, 3u, 8u, 16u}) {
        const ReadBudget share = ShareOfReadBudget(running, 2);
        const unsigned counted = std::max(running, 2u);
        EXPECT_LE(share.Bytes * counted, whole.Bytes * 2) << running;
        EXPECT_LE(share.LargestBlock * counted, std::max<int64_t>(whole.LargestBlock * 2, 65536 * counted))
            << running;
        // For 8 running on 2 cores, each share gets a quarter of the whole budget.
        EXPECT_EQ(share.Bytes, running <= 2 ? whole.Bytes : whole.Bytes * 2 / running) << running;
    }
}

} // namespace
} // namespace spacelens
