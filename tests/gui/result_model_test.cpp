// The result lists' model: matches in batches, each one insertion, newest
// group on top and groups found again by the pass's number; the running
// counts after ticks, selection commands and removals; the temporary list's
// groups; and a delete stopped half-way.
#include "core/operation.h"
#include "core/platform/delete_file.h"
#include "gui_test_main.h"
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

namespace {

platform::FileStamp StampOfSize(int64_t size)
{
    platform::FileStamp stamp;
    stamp.Size = size;
    return stamp;
}

MatchRows Match(size_t group, bool isNew, std::vector<std::string> files, int64_t size = 10)
{
    MatchRows rows;
    rows.GroupNumber = group;
    rows.NewGroup = isNew;
    rows.Digest = "digest" + std::to_string(group);
    rows.Size = size;
    rows.NewStamps.assign(files.size(), StampOfSize(size));
    rows.NewFiles = std::move(files);
    return rows;
}

// Every row in tree order, children indented.
QStringList Texts(const ResultModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const bool indented = model.Kind() == ListKind::Duplicates && model.IsFile(index);
        texts << (indented ? "  " : "") + index.data().toString();
        for (int child = 0; child < model.rowCount(index); ++child)
            texts << "  " + model.index(child, 0, index).data().toString();
    }
    return texts;
}

FileId FileNamed(const ResultModel& model, std::string_view path)
{
    for (FileId file : model.Files())
        if (model.PathOf(file) == path)
            return file;
    return UINT32_MAX;
}

// Cancels the operation as soon as it has reported that many done.
class CancelAfter : public ProgressSink {
public:
    CancelAfter(std::atomic<bool>& cancel, int64_t after) : cancel(cancel), after(after) {}
    void Position(int64_t done, int64_t) override
    {
        if (done >= after)
            cancel = true;
    }

private:
    std::atomic<bool>& cancel;
    int64_t after;
};

} // namespace

class ResultModelTest : public QObject {
    Q_OBJECT

private slots:
    void matchesArriveAsOneInsertionEachNewestGroupOnTop()
    {
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy relaidOut(&model, &QAbstractItemModel::layoutChanged);

        model.AddMatches({Match(0, true, {"/a/x", "/b/x"}), Match(1, true, {"/a/y", "/b/y"}, 2048)});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(Texts(model), (QStringList{"digest1", "  /a/y", "  /b/y", "digest0", "  /a/x", "  /b/x"}));
        QCOMPARE(model.index(0, 1).data().toString(), QString("2,00 KB"));

        // A file for a group made by an earlier batch: one new layout.
        model.AddMatches({Match(0, false, {"/c/x"}), Match(2, true, {"/a/z", "/b/z"})});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(relaidOut.count(), 1);
        QCOMPARE(Texts(model), (QStringList{"digest2", "  /a/z", "  /b/z", "digest1", "  /a/y", "  /b/y", "digest0",
                                            "  /a/x", "  /b/x", "  /c/x"}));
        QCOMPARE(model.FileCount(), 7);

        // A group whose rows were all deleted comes back on top with the files that follow.
        model.RemoveFiles({FileNamed(model, "/a/y"), FileNamed(model, "/b/y")});
        QCOMPARE(Texts(model), (QStringList{"digest2", "  /a/z", "  /b/z", "digest0", "  /a/x", "  /b/x", "  /c/x"}));
        model.AddMatches({Match(1, false, {"/c/y"})});
        QCOMPARE(Texts(model).mid(0, 2), (QStringList{"digest1", "  /c/y"}));

        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.FileCount(), 0);
    }

    void aFloodOfBatchesKeepsTheOrderOfOneMatchAtATime()
    {
        // The same matches, once one by one and once in uneven batches.
        std::vector<MatchRows> matches;
        for (size_t group = 0; group < 300; ++group) {
            matches.push_back(Match(group, true, {"/a/" + std::to_string(group), "/b/" + std::to_string(group)}));
            if (group % 7 == 3) // more copies found for a group made before
                matches.push_back(Match(group - 2, false, {"/c/" + std::to_string(group - 2)}));
        }
        ResultModel single(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        for (const MatchRows& match : matches)
            single.AddMatches({match});
        ResultModel batched(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&batched, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (size_t begin = 0, size = 1; begin < matches.size(); begin += size, size = size * 2 + 1)
            batched.AddMatches({matches.begin() + static_cast<std::ptrdiff_t>(begin),
                                matches.begin() + static_cast<std::ptrdiff_t>(std::min(begin + size, matches.size()))});
        QCOMPARE(Texts(batched), Texts(single));
        QCOMPARE(batched.FileCount(), 600 + 300 / 7 + 1);
    }

    void countsFollowTicksCommandsAndRemovals()
    {
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        model.AddMatches({Match(0, true, {"/a/x", "/b/x", "/c/x"}, 100), Match(1, true, {"/a/y", "/b/y"}, 7)});
        QSignalSpy userTicks(&model, &ResultModel::TicksChanged);
        const FileId ax = FileNamed(model, "/a/x"), bx = FileNamed(model, "/b/x"), ay = FileNamed(model, "/a/y");

        // The user ticks: a signal; the program: none.
        QVERIFY(model.setData(model.IndexOf(ay), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(userTicks.count(), 1);
        model.SetTicked(FileNamed(model, "/b/y"), true);
        QCOMPARE(userTicks.count(), 1);
        QCOMPARE(model.TickedCount(), 2);
        QCOMPARE(model.TickedBytes(), 14);
        QCOMPARE(model.GroupsWithEveryFileTicked(), 1);
        // A group row cannot be ticked.
        QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

        struct Step {
            const char* name;
            void (ResultModel::*command)();
            int64_t ticked, bytes, everyCopy;
        };
        const Step steps[] = {
            {"invert", &ResultModel::InvertTicks, 3, 300, 1},
            {"all", &ResultModel::TickAll, 5, 314, 2},
            {"clear", &ResultModel::ClearTicks, 0, 0, 0},
            {"invert again", &ResultModel::InvertTicks, 5, 314, 2},
        };
        for (const Step& step : steps) {
            (model.*step.command)();
            QVERIFY2(model.TickedCount() == step.ticked, step.name);
            QVERIFY2(model.TickedBytes() == step.bytes, step.name);
            QVERIFY2(model.GroupsWithEveryFileTicked() == step.everyCopy, step.name);
        }
        QCOMPARE(model.TickedFiles().size(), size_t(5));

        // Removed rows leave the counts; a group left whole counts again.
        model.SetTicked(ax, false);
        QCOMPARE(model.GroupsWithEveryFileTicked(), 1);
        model.RemoveFiles({ax, ay});
        QCOMPARE(model.FileCount(), 3);
        QCOMPARE(model.TickedCount(), 3);
        QCOMPARE(model.TickedBytes(), 207);
        QCOMPARE(model.GroupsWithEveryFileTicked(), 2);
        model.InvertTicks();
        QCOMPARE(model.TickedCount(), 0);
        QVERIFY(!model.IsTicked(bx));
    }

    void temporaryGroupsPassTheirTickToTheirFiles()
    {
        ResultModel model(ListKind::TempFiles, {"Dateiname", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.AddSorted({{TempKind::Other, "/x/a.tmp", StampOfSize(10)}, {TempKind::None, "/big.iso", StampOfSize(1 << 30)}});
        model.AddSorted({{TempKind::User, "/tmp/b", StampOfSize(20)}, {TempKind::Other, "/x/c.tmp", StampOfSize(30)}});
        QCOMPARE(Texts(model), (QStringList{"Andere Speicherorte, 2 Dateien", "  /x/c.tmp", "  /x/a.tmp",
                                            "Temp-Ordner (Benutzer), 1 Datei", "  /tmp/b"}));
        QCOMPARE(model.index(0, 1).data().toString(), QString("40 Byte"));

        const QModelIndex others = model.index(0, 0);
        QVERIFY(model.setData(others, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.IsTicked(others));
        QCOMPARE(model.TickedCount(), 2);
        QCOMPARE(model.GroupsWithEveryFileTicked(), 0); // temporary files are no copies of each other
        // The caption and size follow a deletion.
        model.RemoveFiles({FileNamed(model, "/x/a.tmp")});
        QCOMPARE(Texts(model).first(), QString("Andere Speicherorte, 1 Datei"));
        QCOMPARE(model.index(0, 1).data().toString(), QString("30 Byte"));
        QCOMPARE(model.FileCount(), 2);
        model.RemoveFiles({FileNamed(model, "/x/c.tmp")});
        QCOMPARE(Texts(model), (QStringList{"Temp-Ordner (Benutzer), 1 Datei", "  /tmp/b"}));

        ResultModel bigs(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, ",");
        bigs.AddSorted({{TempKind::None, "/1", StampOfSize(1)}, {TempKind::System, "/tmp/t", StampOfSize(5)}, {TempKind::None, "/2", StampOfSize(2)}});
        QCOMPARE(Texts(bigs), (QStringList{"/2", "/1"}));
    }

    void keeperRulesLeaveOneCopyOfEachGroup_data()
    {
        QTest::addColumn<std::function<void(ResultModel&)>>("rule");
        QTest::addColumn<QStringList>("ticked"); // in tree order
        using Rule = std::function<void(ResultModel&)>;
        // Group 0 (listed last): /a/x (time 20), /b/x (30), /c/x (10).
        // Group 1 (on top): /a/y (5), /b/y (5), /a/sub/y (1).
        QTest::newRow("all but the newest")
            << Rule([](ResultModel& m) { m.TickAllButOne(ResultModel::Keeper::Newest); })
            << QStringList{"/b/y", "/a/sub/y", "/a/x", "/c/x"}; // a tie keeps the first
        QTest::newRow("all but the oldest")
            << Rule([](ResultModel& m) { m.TickAllButOne(ResultModel::Keeper::Oldest); })
            << QStringList{"/a/y", "/b/y", "/a/x", "/b/x"};
        QTest::newRow("all but the first")
            << Rule([](ResultModel& m) { m.TickAllButOne(ResultModel::Keeper::First); })
            << QStringList{"/b/y", "/a/sub/y", "/b/x", "/c/x"};
        QTest::newRow("in a folder, not below it") << Rule([](ResultModel& m) { m.TickInFolder("/a/"); })
                                                   << QStringList{"/a/y", "/a/x"};
        QTest::newRow("in a folder, never the last unticked copy")
            << Rule([](ResultModel& m) {
                   m.TickInFolder("/b/");
                   m.TickInFolder("/c/");
                   m.TickInFolder("/a/");
               })
            << QStringList{"/b/y", "/a/y", "/b/x", "/c/x"};
    }

    void keeperRulesLeaveOneCopyOfEachGroup()
    {
        QFETCH(std::function<void(ResultModel&)>, rule);
        QFETCH(QStringList, ticked);
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        const auto at = [](MatchRows rows, std::vector<int64_t> seconds) {
            for (size_t i = 0; i < seconds.size(); ++i)
                rows.NewStamps[i].Modified.Seconds = seconds[i];
            return rows;
        };
        model.AddMatches({at(Match(0, true, {"/a/x", "/b/x", "/c/x"}), {20, 30, 10}),
                          at(Match(1, true, {"/a/y", "/b/y", "/a/sub/y"}), {5, 5, 1})});
        model.SetTicked(FileNamed(model, "/a/y"), true); // a tick from before is overruled or kept
        rule(model);
        QStringList shown;
        for (FileId file : model.TickedFiles())
            shown << QString::fromStdString(std::string(model.PathOf(file)));
        std::sort(shown.begin(), shown.end());
        std::sort(ticked.begin(), ticked.end());
        QCOMPARE(shown, ticked);
        QCOMPARE(model.TickedCount(), ticked.size());
        QCOMPARE(model.TickedBytes(), 10 * ticked.size());
        QCOMPARE(model.GroupsWithEveryFileTicked(), 0);
    }

    void referenceFilesAreShownButNeverTicked_data()
    {
        QTest::addColumn<std::function<void(ResultModel&)>>("command");
        using Command = std::function<void(ResultModel&)>;
        QTest::newRow("all") << Command([](ResultModel& m) { m.TickAll(); });
        QTest::newRow("invert") << Command([](ResultModel& m) { m.InvertTicks(); });
        QTest::newRow("all but the newest") << Command([](ResultModel& m) { m.TickAllButOne(ResultModel::Keeper::Newest); });
        QTest::newRow("all but the first") << Command([](ResultModel& m) { m.TickAllButOne(ResultModel::Keeper::First); });
        QTest::newRow("every row") << Command([](ResultModel& m) {
            QModelIndexList rows;
            for (int row = 0; row < m.rowCount(); ++row)
                rows << m.index(row, 0);
            m.TickRows(rows);
        });
        QTest::newRow("the reference folder itself") << Command([](ResultModel& m) {
            m.TickInFolder("/r/");
            m.TickInFolder("/a/");
            m.TickInFolder("/b/");
        });
    }

    void referenceFilesAreShownButNeverTicked()
    {
        QFETCH(std::function<void(ResultModel&)>, command);
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetReferenceFolders({"/r/"});
        // Group 1 lies in the reference folder alone until /b/y joins; group 2 always does.
        model.AddMatches({Match(0, true, {"/r/x", "/a/x"}), Match(1, true, {"/r/y", "/r/sub/y"}),
                          Match(2, true, {"/r/z", "/r/z2"})});
        QCOMPARE(Texts(model), (QStringList{"digest0", "  /r/x", "  /a/x"}));
        model.AddMatches({Match(1, false, {"/b/y"})});
        QCOMPARE(Texts(model), (QStringList{"digest1", "  /r/y", "  /r/sub/y", "  /b/y", "digest0", "  /r/x", "  /a/x"}));

        const QModelIndex reference = model.IndexOf(FileNamed(model, "/r/x"));
        QVERIFY(!(model.flags(reference) & Qt::ItemIsUserCheckable));
        QVERIFY(!model.setData(reference, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.flags(model.IndexOf(FileNamed(model, "/a/x"))) & Qt::ItemIsUserCheckable);

        command(model);
        QStringList ticked;
        for (FileId file : model.TickedFiles())
            ticked << QString::fromStdString(std::string(model.PathOf(file)));
        QCOMPARE(ticked, (QStringList{"/b/y", "/a/x"}));
        QCOMPARE(model.TickedCount(), 2);
        QCOMPARE(model.TickedBytes(), 20);
        QCOMPARE(model.GroupsWithEveryFileTicked(), 0);
        // Clearing and inverting again come back to the same ticks.
        model.InvertTicks();
        QCOMPARE(model.TickedCount(), 0);
        model.InvertTicks();
        QCOMPARE(model.TickedCount(), 2);
    }

    void cleanupSavingsCountNothingForHardLinkedFilesAndKeepReferenceCopies()
    {
        ResultModel model(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, ",");
        model.SetReferenceFolders({"/r/"});
        MatchRows small = Match(0, true, {"/a/x", "/b/x", "/c/x"}, 10);
        small.NewStamps[1].Links = 2; // another path names it: deleting this one frees nothing
        model.AddMatches({small, Match(1, true, {"/r/y", "/d/y", "/e/y"}, 100)});
        // Keeping one: the copy that frees least stays; beside a reference copy, all others go.
        QCOMPARE(model.KeepOneFreedBytes(), 20 + 200);
        QCOMPARE(model.TickedFreedBytes(), 0);

        model.SetTicked(FileNamed(model, "/a/x"), true);
        model.SetTicked(FileNamed(model, "/b/x"), true);
        QCOMPARE(model.TickedFreedBytes(), 10);
        model.TickAll();
        QCOMPARE(model.TickedFreedBytes(), 220);
        model.RemoveFiles({FileNamed(model, "/d/y")});
        QCOMPARE(model.TickedFreedBytes(), 120);
        QCOMPARE(model.KeepOneFreedBytes(), 120);
        model.ClearTicks();
        QCOMPARE(model.TickedFreedBytes(), 0);
        model.InvertTicks();
        QCOMPARE(model.TickedFreedBytes(), 120);
        model.Clear();
        QCOMPARE(model.KeepOneFreedBytes(), 0);
        QCOMPARE(model.TickedFreedBytes(), 0);
    }

    void deleteQuestionNamesWhatGoes_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("question");
        const QString base = "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?";
        QTest::newRow("one file") << 1 << qint64(1536) << 0 << base + "\r\nEs wird 1 Datei (1,50 KB) endgültig gelöscht.";
        QTest::newRow("every copy of one group")
            << 2 << qint64(2048) << 1
            << base + "\r\nEs werden 2 Dateien (2,00 KB) endgültig gelöscht."
                      "\r\nVon 1 Duplikatgruppe werden damit alle Kopien gelöscht.";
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
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(DeleteQuestion(files, bytes, groups), question);
    }

    void deletedFilesAreReportedByteForByte()
    {
        // A name that is not UTF-8 must reach other views of the disk as it is.
        QTemporaryDir dir;
        const std::string path = QDir(dir.path()).canonicalPath().toStdString() + "/caf\xe9.txt";
        { std::ofstream(path) << "x"; }
        const std::optional<platform::EntryInfo> info = platform::InfoOfPath(path);
        QVERIFY(info);
        ResultModel model(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, ",");
        model.AddSorted({{TempKind::None, path, platform::StampOf(*info)}});
        model.TickAll();
        std::atomic<bool> cancel{false};
        CancelAfter sink(cancel, 10);
        const DeleteReport report = DeleteFiles(model.TickedSnapshot(), Removal::Delete, Operation{cancel, sink});
        QCOMPARE(report.Forgotten.size(), 1);
        QCOMPARE(report.Forgotten[0].Path, path);
        QCOMPARE(report.Forgotten[0].Size, 1);
    }

    void aStoppedDeleteKeepsWhatWasDeletedAndTheRowsOfTheRest()
    {
        QTemporaryDir dir;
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
        model.AddSorted(rows);
        model.TickAll();

        std::atomic<bool> cancel{false};
        CancelAfter sink(cancel, 256);
        const DeleteReport report = DeleteFiles(model.TickedSnapshot(), Removal::Delete, Operation{cancel, sink});
        QCOMPARE(report.Deleted.size(), size_t(256));
        QCOMPARE(report.Forgotten.size(), 256);
        QVERIFY(report.Gone.empty() && report.Kept.empty());
        model.RemoveFiles(report.Deleted);

        // Deleted from the last row up; the rest keeps rows and ticks.
        QCOMPARE(model.FileCount(), Files - 256);
        QCOMPARE(model.TickedCount(), Files - 256);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), Files - 256);
        for (FileId file : model.Files())
            QVERIFY(QFile::exists(QString::fromStdString(std::string(model.PathOf(file)))));
        QVERIFY(QFile::exists(dir.filePath(QString("f%1").arg(Files - 1))));
        QVERIFY(!QFile::exists(dir.filePath("f0")));
    }
};

SPACELENS_GUI_TEST_MAIN(ResultModelTest)
#include "result_model_test.moc"
