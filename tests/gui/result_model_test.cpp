// The result lists' model: matches in batches, each one insertion, newest
// group on top and groups found again by the pass's number; the running
// counts after ticks, selection commands and removals; the temporary list's
// groups; and a delete stopped half-way.
#include "core/operation.h"
#include "core/platform/delete_file.h"
#include "gui_test_main.h"
#include "reported_rows_support.h"
#include "results/file_actions.h"
#include "results/result_model.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::matchRows;
using spacelens::gui::test::stampOfSize;

namespace {

// Every row in tree order, children indented.
QStringList texts(const ResultModel& model)
{
    // Flattens the model to one string per row: each top-level row, then its children prefixed
    // with two spaces.
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // In the duplicates list, a top-level row that is a file is indented like a child, so a
        // file row never reads as a group caption.
        const bool indented = model.listKind() == ListKind::Duplicates && model.isFile(index);
        texts << (indented ? "  " : "") + index.data().toString();
        for (int child = 0; child < model.rowCount(index); ++child)
            texts << "  " + model.index(child, 0, index).data().toString();
    }
    return texts;
}

// Looks up a file by a linear scan of filesInOrder and returns UINT32_MAX when no path matches.
FileId fileNamed(const ResultModel& model, std::string_view path)
{
    for (FileId file : model.filesInOrder())
        if (model.pathOf(file) == path)
            return file;
    return UINT32_MAX;
}

// Cancels the operation as soon as it has reported that many done.
class CancelAfter : public ProgressSink {
public:
    // Sets the shared flag once the reported done count reaches after; it never resets the flag,
    // and it ignores the total.
    CancelAfter(std::atomic<bool>& cancel, int64_t after) : cancel(cancel), after(after) {}
    void Position(int64_t done, int64_t) override
    {
        if (done >= after)
            cancel = true;
    }

private:
    // Held by reference, so the atomic must outlive the sink; both tests that use it declare the
    // atomic first.
    std::atomic<bool>& cancel;
    int64_t after;
};

} // namespace

class ResultModelTest : public QObject {
    Q_OBJECT

private slots:
    void matchesArriveAsOneInsertionEachNewestGroupOnTop()
    {
        // The "," separator matches the "2,00 KB" expected below.
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        // The tester checks the model's consistency rules after every signal, failing the test
        // through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy relaidOut(&model, &QAbstractItemModel::layoutChanged);

        // Two new groups arrive in one call and cause one rowsInserted; the later group, 1, sits
        // on top, and its 2048-byte size shows as 2,00 KB in column 1.
        model.addMatches({matchRows(0, true, {"/a/x", "/b/x"}), matchRows(1, true, {"/a/y", "/b/y"}, 2048)});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(texts(model), (QStringList{"digest1", "  /a/y", "  /b/y", "digest0", "  /a/x", "  /b/x"}));
        QCOMPARE(model.index(0, 1).data().toString(), QString("2,00 KB"));

        // A file for a group made by an earlier batch: one new layout.
        model.addMatches({matchRows(0, false, {"/c/x"}), matchRows(2, true, {"/a/z", "/b/z"})});
        // The insertion count stays at 1 because this batch adds a file to existing group 0, so
        // the whole batch, new group 2 included, arrives as a single layoutChanged.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(relaidOut.count(), 1);
        QCOMPARE(texts(model), (QStringList{"digest2", "  /a/z", "  /b/z", "digest1", "  /a/y", "  /b/y", "digest0",
                                            "  /a/x", "  /b/x", "  /c/x"}));
        // 7 files counts /a/x, /b/x, /c/x, /a/y, /b/y, /a/z and /b/z.
        QCOMPARE(model.fileCount(), 7);

        // A group whose rows were all deleted comes back on top with the files that follow.
        model.removeFiles({fileNamed(model, "/a/y"), fileNamed(model, "/b/y")});
        // Removing both of group 1's files removes its caption row too.
        QCOMPARE(texts(model), (QStringList{"digest2", "  /a/z", "  /b/z", "digest0", "  /a/x", "  /b/x", "  /c/x"}));
        model.addMatches({matchRows(1, false, {"/c/y"})});
        // With newGroup false, the file still finds group 1 by its number and re-creates the group
        // on top.
        QCOMPARE(texts(model).mid(0, 2), (QStringList{"digest1", "  /c/y"}));

        // clear empties both the rows and the file count.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.fileCount(), 0);
    }

    void aFloodOfBatchesKeepsTheOrderOfOneMatchAtATime()
    {
        // The same matches, once one by one and once in uneven batches.
        std::vector<MatchRows> matches;
        // Builds 300 new groups of two files each.
        for (size_t group = 0; group < 300; ++group) {
            matches.push_back(matchRows(group, true, {"/a/" + std::to_string(group), "/b/" + std::to_string(group)}));
            // Runs for groups 3, 10, …, 297, which is 43 groups, each adding a file to group-2;
            // since group is at least 3, group-2 never wraps.
            if (group % 7 == 3) // more copies found for a group made before
                matches.push_back(matchRows(group - 2, false, {"/c/" + std::to_string(group - 2)}));
        }
        // This reference model receives one match per call.
        ResultModel single(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        for (const MatchRows& match : matches)
            single.addMatches({match});
        ResultModel batched(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&batched, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Batch sizes grow as 1, 3, 7, 15, 31, 63, 127, 255, and the last batch is cut by std::min
        // to the 53 matches that remain after 247.
        for (size_t begin = 0, size = 1; begin < matches.size(); begin += size, size = size * 2 + 1)
            batched.addMatches({matches.begin() + static_cast<std::ptrdiff_t>(begin),
                                matches.begin() + static_cast<std::ptrdiff_t>(std::min(begin + size, matches.size()))});
        // Any batch split must give the same tree as adding the matches one at a time.
        QCOMPARE(texts(batched), texts(single));
        // 600 paired files plus 300/7+1 = 43 extra files.
        QCOMPARE(batched.fileCount(), 600 + 300 / 7 + 1);
    }

    void heldRowsComeLaterInOneInsertionAndNoneIsLostOrShownTwice()
    {
        // Each sorted row's size equals its index, so the rows differ in size.
        const auto sorted = [](TempKind kind, int i) {
            return SortedRow{kind, "/t/" + std::to_string(i), stampOfSize(i)};
        };
        // Every list kind is checked, because duplicates go through addMatches and the other two
        // through addSorted.
        for (const ListKind kind : {ListKind::Duplicates, ListKind::TempFiles, ListKind::BigFiles}) {
            // The same batches, shown at once in one list and held in the other.
            const auto fill = [&](ResultModel& model, int from, int to) {
                if (kind == ListKind::Duplicates) {
                    std::vector<MatchRows> batch;
                    for (int g = from; g < to; ++g) {
                        batch.push_back(matchRows(size_t(g), true, {"/a/" + std::to_string(g), "/b/" + std::to_string(g)}));
                        // For g = 3 and 7, this adds a file to groups 0 and 4, which are already
                        // shown, so the batch goes in as a new layout.
                        if (g % 4 == 3) // a file for a group shown before: a new layout
                            batch.push_back(matchRows(size_t(g - 3), false, {"/c/" + std::to_string(g - 3)}));
                    }
                    model.addMatches(batch);
                } else {
                    std::vector<SortedRow> batch;
                    for (int i = from; i < to; ++i)
                        batch.push_back(sorted(i % 2 ? TempKind::User : TempKind::None, i));
                    model.addSorted(batch);
                }
            };
            ResultModel shown(kind, {"Name", "Dateigröße"}, ",");
            ResultModel held(kind, {"Name", "Dateigröße"}, ",");
            QAbstractItemModelTester tester(&held, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QSignalSpy inserted(&held, &QAbstractItemModel::rowsInserted);
            // Holds rows with a long delay, so nothing but holdNewRows(false) can show the rows
            // held after the first batch.
            held.holdNewRows(true, 60'000);
            fill(shown, 0, 2);
            fill(held, 0, 2);
            // An empty model shows its first batch even while holding.
            QCOMPARE(texts(held), texts(shown)); // the first rows at once
            // Later checks count only insertions made after the first batch.
            const int insertions = inserted.count();

            fill(shown, 2, 5);
            fill(held, 2, 5);
            fill(shown, 5, 9);
            fill(held, 5, 9);
            // While rows are held, no further rowsInserted is emitted.
            QCOMPARE(inserted.count(), insertions);
            // Held rows are already counted in fileCount even though they are not yet rows.
            QCOMPARE(held.fileCount(), shown.fileCount()); // the counts know them already
            held.holdNewRows(false); // the run's end shows what waits
            // Releasing the hold shows every held row, with none lost or shown twice.
            QCOMPARE(texts(held), texts(shown));

            // Held for a moment, then shown by the timer.
            held.holdNewRows(true, 20);
            fill(shown, 9, 12);
            fill(held, 9, 12);
            // With a short delay, only the timer can show the rows, so QTRY waits for it.
            QTRY_COMPARE(texts(held), texts(shown));
        }
    }

    void countsFollowTicksCommandsAndRemovals()
    {
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        // Group 0 has three files of 100 bytes and group 1 has two files of 7 bytes.
        model.addMatches({matchRows(0, true, {"/a/x", "/b/x", "/c/x"}, 100), matchRows(1, true, {"/a/y", "/b/y"}, 7)});
        QSignalSpy userTicks(&model, &ResultModel::ticksChanged);
        const FileId ax = fileNamed(model, "/a/x"), bx = fileNamed(model, "/b/x"), ay = fileNamed(model, "/a/y");

        // The user ticks: a signal; the program: none.
        QVERIFY(model.setData(model.indexOf(ay), Qt::Checked, Qt::CheckStateRole));
        // A tick made through setData counts as the user's and emits ticksChanged.
        QCOMPARE(userTicks.count(), 1);
        model.setTicked(fileNamed(model, "/b/y"), true);
        // setTicked changes the tick without emitting ticksChanged.
        QCOMPARE(userTicks.count(), 1);
        // Ticking /a/y and /b/y gives 2 files and 2×7 = 14 bytes, and leaves group 1 fully ticked.
        QCOMPARE(model.tickedFileCount(), 2);
        QCOMPARE(model.tickedByteCount(), 14);
        QCOMPARE(model.groupsWithEveryFileTicked(), 1);
        // A group row cannot be ticked.
        QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

        struct Step {
            const char* name;
            void (ResultModel::*command)();
            int64_t ticked, bytes, everyCopy;
        };
        // Starting from /a/y and /b/y ticked, invert leaves group 0's 3×100 = 300 bytes ticked;
        // all gives 5 files and 314 bytes with both groups whole; clear gives zero; a second
        // invert from nothing ticks all five again.
        const Step steps[] = {
            {"invert", &ResultModel::invertTicks, 3, 300, 1},
            {"all", &ResultModel::tickAll, 5, 314, 2},
            {"clear", &ResultModel::clearTicks, 0, 0, 0},
            {"invert again", &ResultModel::invertTicks, 5, 314, 2},
        };
        for (const Step& step : steps) {
            (model.*step.command)();
            QVERIFY2(model.tickedFileCount() == step.ticked, step.name);
            QVERIFY2(model.tickedByteCount() == step.bytes, step.name);
            QVERIFY2(model.groupsWithEveryFileTicked() == step.everyCopy, step.name);
        }
        // After the final invert, all five files are ticked.
        QCOMPARE(model.tickedFiles().size(), size_t(5));

        // Removed rows leave the counts; a group left whole counts again.
        model.setTicked(ax, false);
        // Unticking /a/x breaks group 0, so only group 1 stays whole.
        QCOMPARE(model.groupsWithEveryFileTicked(), 1);
        // This leaves /b/x, /c/x and /b/y, all ticked: 100+100+7 = 207 bytes, and both groups are
        // whole again.
        model.removeFiles({ax, ay});
        QCOMPARE(model.fileCount(), 3);
        QCOMPARE(model.tickedFileCount(), 3);
        QCOMPARE(model.tickedByteCount(), 207);
        QCOMPARE(model.groupsWithEveryFileTicked(), 2);
        // Inverting with every remaining file ticked unticks them all.
        model.invertTicks();
        QCOMPARE(model.tickedFileCount(), 0);
        QVERIFY(!model.isTicked(bx));
    }

    void temporaryGroupsPassTheirTickToTheirFiles()
    {
        ResultModel model(ListKind::TempFiles, {"Dateiname", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // /big.iso has TempKind None and gets no row in the temporary list.
        model.addSorted({{TempKind::Other, "/x/a.tmp", stampOfSize(10)}, {TempKind::None, "/big.iso", stampOfSize(1 << 30)}});
        model.addSorted({{TempKind::User, "/tmp/b", stampOfSize(20)}, {TempKind::Other, "/x/c.tmp", stampOfSize(30)}});
        QCOMPARE(texts(model), (QStringList{"Andere Speicherorte, 2 Dateien", "  /x/c.tmp", "  /x/a.tmp",
                                            "Temp-Ordner (Benutzer), 1 Datei", "  /tmp/b"}));
        // A group's size column sums its files: 10 + 30 = 40 bytes.
        QCOMPARE(model.index(0, 1).data().toString(), QString("40 Byte"));

        const QModelIndex others = model.index(0, 0);
        // Ticking a group row ticks both of its files.
        QVERIFY(model.setData(others, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.isTicked(others));
        QCOMPARE(model.tickedFileCount(), 2);
        QCOMPARE(model.groupsWithEveryFileTicked(), 0); // temporary files are no copies of each other
        // The caption and size follow a deletion.
        model.removeFiles({fileNamed(model, "/x/a.tmp")});
        QCOMPARE(texts(model).first(), QString("Andere Speicherorte, 1 Datei"));
        QCOMPARE(model.index(0, 1).data().toString(), QString("30 Byte"));
        QCOMPARE(model.fileCount(), 2);
        // Removing a group's last file removes its caption row.
        model.removeFiles({fileNamed(model, "/x/c.tmp")});
        QCOMPARE(texts(model), (QStringList{"Temp-Ordner (Benutzer), 1 Datei", "  /tmp/b"}));

        ResultModel bigs(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, ",");
        // Here the System-kind row is left out, and /2 (2 bytes) is listed above /1 (1 byte).
        bigs.addSorted({{TempKind::None, "/1", stampOfSize(1)}, {TempKind::System, "/tmp/t", stampOfSize(5)}, {TempKind::None, "/2", stampOfSize(2)}});
        QCOMPARE(texts(bigs), (QStringList{"/2", "/1"}));
    }

    void keeperRulesLeaveOneCopyOfEachGroup_data()
    {
        QTest::addColumn<std::function<void(ResultModel&)>>("rule");
        QTest::addColumn<QStringList>("ticked"); // in tree order
        using Rule = std::function<void(ResultModel&)>;
        // Group 0 (listed last): /a/x (time 20), /b/x (30), /c/x (10).
        // Group 1 (on top): /a/y (5), /b/y (5), /a/sub/y (1).
        QTest::newRow("all but the newest")
            << Rule([](ResultModel& m) { m.tickAllButOne(ResultModel::Keeper::Newest); })
            << QStringList{"/b/y", "/a/sub/y", "/a/x", "/c/x"}; // a tie keeps the first
        // Keeping the oldest keeps /a/sub/y (1) and /c/x (10).
        QTest::newRow("all but the oldest")
            << Rule([](ResultModel& m) { m.tickAllButOne(ResultModel::Keeper::Oldest); })
            << QStringList{"/a/y", "/b/y", "/a/x", "/b/x"};
        // First means first in the order the files were added, so /a/y and /a/x stay.
        QTest::newRow("all but the first")
            << Rule([](ResultModel& m) { m.tickAllButOne(ResultModel::Keeper::First); })
            << QStringList{"/b/y", "/a/sub/y", "/b/x", "/c/x"};
        // /a/sub/y lies below /a/ and is not ticked; the earlier tick on /a/y stays.
        QTest::newRow("in a folder, not below it") << Rule([](ResultModel& m) { m.tickInFolder("/a/"); })
                                                   << QStringList{"/a/y", "/a/x"};
        // After /b/ and /c/, only /a/x is unticked in group 0, so ticking /a/ leaves it, while
        // /a/y was already ticked.
        QTest::newRow("in a folder, never the last unticked copy")
            << Rule([](ResultModel& m) {
                   m.tickInFolder("/b/");
                   m.tickInFolder("/c/");
                   m.tickInFolder("/a/");
               })
            << QStringList{"/b/y", "/a/y", "/b/x", "/c/x"};
    }

    void keeperRulesLeaveOneCopyOfEachGroup()
    {
        QFETCH(std::function<void(ResultModel&)>, rule);
        QFETCH(QStringList, ticked);
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        // Gives the i-th file of a match the i-th modification time in seconds; the rows are taken
        // by value, so each call edits its own copy.
        const auto at = [](MatchRows rows, std::vector<int64_t> seconds) {
            for (size_t i = 0; i < seconds.size(); ++i)
                rows.newStamps[i].Modified.Seconds = seconds[i];
            return rows;
        };
        model.addMatches({at(matchRows(0, true, {"/a/x", "/b/x", "/c/x"}), {20, 30, 10}),
                          at(matchRows(1, true, {"/a/y", "/b/y", "/a/sub/y"}), {5, 5, 1})});
        // The earlier tick on /a/y is overruled by the Newest and First rules and kept by the
        // other rules.
        model.setTicked(fileNamed(model, "/a/y"), true); // a tick from before is overruled or kept
        rule(model);
        QStringList shown;
        for (FileId file : model.tickedFiles())
            shown << QString::fromStdString(std::string(model.pathOf(file)));
        // Both lists are sorted so that only the set of ticked files is compared.
        std::sort(shown.begin(), shown.end());
        std::sort(ticked.begin(), ticked.end());
        QCOMPARE(shown, ticked);
        QCOMPARE(model.tickedFileCount(), ticked.size());
        // Every file has the default size of 10 bytes.
        QCOMPARE(model.tickedByteCount(), 10 * ticked.size());
        // No rule may tick every copy of a group.
        QCOMPARE(model.groupsWithEveryFileTicked(), 0);
    }

    void referenceFilesAreShownButNeverTicked_data()
    {
        QTest::addColumn<std::function<void(ResultModel&)>>("command");
        using Command = std::function<void(ResultModel&)>;
        QTest::newRow("all") << Command([](ResultModel& m) { m.tickAll(); });
        QTest::newRow("invert") << Command([](ResultModel& m) { m.invertTicks(); });
        QTest::newRow("all but the newest") << Command([](ResultModel& m) { m.tickAllButOne(ResultModel::Keeper::Newest); });
        QTest::newRow("all but the first") << Command([](ResultModel& m) { m.tickAllButOne(ResultModel::Keeper::First); });
        // Passes only top-level rows, so ticking goes through the group rows.
        QTest::newRow("every row") << Command([](ResultModel& m) {
            QModelIndexList rows;
            for (int row = 0; row < m.rowCount(); ++row)
                rows << m.index(row, 0);
            m.tickRows(rows);
        });
        // /r/ ticks nothing, /a/ ticks /a/x beside the unticked /r/x, and /b/ ticks /b/y.
        QTest::newRow("the reference folder itself") << Command([](ResultModel& m) {
            m.tickInFolder("/r/");
            m.tickInFolder("/a/");
            m.tickInFolder("/b/");
        });
    }

    void referenceFilesAreShownButNeverTicked()
    {
        QFETCH(std::function<void(ResultModel&)>, command);
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The reference folders are set before the matches, so the first batch is already
        // filtered.
        model.setReferenceFolders({"/r/"});
        // Group 1 lies in the reference folder alone until /b/y joins; group 2 always does.
        model.addMatches({matchRows(0, true, {"/r/x", "/a/x"}), matchRows(1, true, {"/r/y", "/r/sub/y"}),
                          matchRows(2, true, {"/r/z", "/r/z2"})});
        // Groups 1 and 2 lie wholly in /r/, so only group 0 is listed.
        QCOMPARE(texts(model), (QStringList{"digest0", "  /r/x", "  /a/x"}));
        model.addMatches({matchRows(1, false, {"/b/y"})});
        // Once /b/y joins, group 1 is listed on top together with its reference files.
        QCOMPARE(texts(model), (QStringList{"digest1", "  /r/y", "  /r/sub/y", "  /b/y", "digest0", "  /r/x", "  /a/x"}));

        const QModelIndex reference = model.indexOf(fileNamed(model, "/r/x"));
        QVERIFY(!(model.flags(reference) & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(reference, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.flags(model.indexOf(fileNamed(model, "/a/x"))) & Qt::ItemIsUserCheckable);

        command(model);
        QStringList ticked;
        for (FileId file : model.tickedFiles())
            ticked << QString::fromStdString(std::string(model.pathOf(file)));
        // Only the two non-reference files can be ticked, in tree order; group 2 is never listed
        // and never ticked.
        QCOMPARE(ticked, (QStringList{"/b/y", "/a/x"}));
        QCOMPARE(model.tickedFileCount(), 2);
        QCOMPARE(model.tickedByteCount(), 20);
        QCOMPARE(model.groupsWithEveryFileTicked(), 0);
        // Clearing and inverting again come back to the same ticks.
        model.invertTicks();
        QCOMPARE(model.tickedFileCount(), 0);
        model.invertTicks();
        QCOMPARE(model.tickedFileCount(), 2);
    }

    void cleanupSavingsCountNothingForHardLinkedFilesAndKeepReferenceCopies()
    {
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        model.setReferenceFolders({"/r/"});
        MatchRows small = matchRows(0, true, {"/a/x", "/b/x", "/c/x"}, 10);
        // Links is set to 2 on /b/x.
        small.newStamps[1].Links = 2; // another path names it: deleting this one frees nothing
        model.addMatches({small, matchRows(1, true, {"/r/y", "/d/y", "/e/y"}, 100)});
        // Keeping one: the copy that frees least stays; beside a reference copy, all others go.
        QCOMPARE(model.keepOneFreedBytes(), 20 + 200);
        QCOMPARE(model.tickedFreedBytes(), 0);

        model.setTicked(fileNamed(model, "/a/x"), true);
        model.setTicked(fileNamed(model, "/b/x"), true);
        // /a/x frees 10 bytes and /b/x frees none.
        QCOMPARE(model.tickedFreedBytes(), 10);
        model.tickAll();
        // tickAll skips /r/y, so 20 + 200 = 220 bytes.
        QCOMPARE(model.tickedFreedBytes(), 220);
        model.removeFiles({fileNamed(model, "/d/y")});
        // Removing /d/y leaves 20 + 100 = 120 bytes, both ticked and for keep-one.
        QCOMPARE(model.tickedFreedBytes(), 120);
        QCOMPARE(model.keepOneFreedBytes(), 120);
        model.clearTicks();
        QCOMPARE(model.tickedFreedBytes(), 0);
        model.invertTicks();
        // Inverting from no ticks ticks every file that is not a reference, which again frees 120
        // bytes.
        QCOMPARE(model.tickedFreedBytes(), 120);
        model.clear();
        QCOMPARE(model.keepOneFreedBytes(), 0);
        QCOMPARE(model.tickedFreedBytes(), 0);
    }

    void deleteQuestionNamesWhatGoes_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("question");
        const QString base = "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?";
        // 1536 bytes shows as 1,50 KB with the singular noun, and zero groups adds no group
        // sentence.
        QTest::newRow("one file") << 1 << qint64(1536) << 0 << base + "\r\nEs wird 1 Datei (1,50 KB) endgültig gelöscht.";
        QTest::newRow("every copy of one group")
            << 2 << qint64(2048) << 1
            << base + "\r\nEs werden 2 Dateien (2,00 KB) endgültig gelöscht."
                      "\r\nVon 1 Duplikatgruppe werden damit alle Kopien gelöscht.";
        // Zero bytes shows as 0 Byte, and three groups take the plural.
        QTest::newRow("of three groups")
            << 7 << qint64(0) << 3
            << base + "\r\nEs werden 7 Dateien (0 Byte) endgültig gelöscht."
                      "\r\nVon 3 Duplikatgruppen werden damit alle Kopien gelöscht.";
    }

    void deleteQuestionNamesWhatGoes()
    {
        QFETCH(int, files);
        QFETCH(qint64, bytes);
        QFETCH(int, groups);
        QFETCH(QString, question);
        // Sets the German locale as the default that deleteQuestion's number text is checked
        // against; the default stays set for the rest of the process.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(deleteQuestion(files, bytes, groups), question);
    }

    void deletedFilesAreReportedByteForByte()
    {
        // A name that is not UTF-8 must reach other views of the disk as it is.
        QTemporaryDir dir;
        // canonicalPath resolves links in the temporary directory, so the stored path can equal
        // the reported one byte for byte.
        const std::string path = QDir(dir.path()).canonicalPath().toStdString() + "/caf\xe9.txt";
        { std::ofstream(path) << "x"; }
        const std::optional<platform::EntryInfo> info = platform::InfoOfPath(path);
        QVERIFY(info);
        ResultModel model(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, ",");
        model.addSorted({{TempKind::None, path, platform::StampOf(*info)}});
        model.tickAll();
        std::atomic<bool> cancel{false};
        CancelAfter sink(cancel, 10);
        const DeleteReport report = deleteFiles(model.tickedSnapshot(), Removal::Delete, Operation{cancel, sink});
        // The one deleted file is reported in forgotten with the exact path it was given and its
        // 1-byte size.
        QCOMPARE(report.forgotten.size(), 1);
        QCOMPARE(report.forgotten[0].path, path);
        QCOMPARE(report.forgotten[0].size, 1);
    }

    void aStoppedDeleteKeepsWhatWasDeletedAndTheRowsOfTheRest()
    {
        QTemporaryDir dir;
        // 600 empty files.
        constexpr int Files = 600;
        ResultModel model(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, ",");
        std::vector<SortedRow> rows;
        for (int i = 0; i < Files; ++i) {
            const std::string path = dir.filePath(QString("f%1").arg(i)).toStdString();
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const std::optional<platform::EntryInfo> info = platform::InfoOfPath(path);
            QVERIFY(info);
            rows.push_back({TempKind::None, path, platform::StampOf(*info)});
        }
        model.addSorted(rows);
        model.tickAll();

        std::atomic<bool> cancel{false};
        // Raises cancel once 256 are reported done.
        CancelAfter sink(cancel, 256);
        const DeleteReport report = deleteFiles(model.tickedSnapshot(), Removal::Delete, Operation{cancel, sink});
        // The delete stops exactly at the cancel: 256 files deleted, none gone or kept.
        QCOMPARE(report.deleted.size(), size_t(256));
        QCOMPARE(report.forgotten.size(), 256);
        QVERIFY(report.gone.empty() && report.kept.empty());
        // Only the rows of deleted files are removed from the model.
        model.removeFiles(report.deleted);

        // Deleted from the last row up; the rest keeps rows and ticks.
        QCOMPARE(model.fileCount(), Files - 256);
        // The rows left behind keep the ticks that tickAll gave them.
        QCOMPARE(model.tickedFileCount(), Files - 256);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), Files - 256);
        // Each row left in the model still names a file that exists on disk.
        for (FileId file : model.filesInOrder())
            QVERIFY(QFile::exists(QString::fromStdString(std::string(model.pathOf(file)))));
        QVERIFY(QFile::exists(dir.filePath(QString("f%1").arg(Files - 1))));
        QVERIFY(!QFile::exists(dir.filePath("f0")));
    }
};

SPACELENS_GUI_TEST_MAIN(ResultModelTest)
#include "result_model_test.moc"
