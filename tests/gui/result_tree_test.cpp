// The shared result tree: matches in batches with groups found again by the
// pass's number, row kinds of grouped and flat trees, ticks by the program.
#include "gui_test_main.h"
#include "results/file_actions.h"
#include "results/result_rows.h"
#include "results/result_tree.h"

#include <QSignalSpy>
#include <QTest>

using namespace spacelens;
using namespace spacelens::gui;

namespace {

// Match builds one batch for a duplicate group. GroupNumber is the pass's number the tree finds
// the group by, and NewGroup says whether the batch opens that group. Digest and SizeText derive
// from the number, so group 1 gives "digest1" and "1 KB". NewStamps is resized to the file count
// before files is moved from, so it lines up one entry per file with NewFiles.
MatchRows Match(size_t group, bool isNew, std::vector<std::string> files, int64_t found)
{
    MatchRows rows;
    rows.GroupNumber = group;
    rows.NewGroup = isNew;
    rows.Digest = "digest" + std::to_string(group);
    rows.SizeText = std::to_string(group) + " KB";
    rows.NewStamps.resize(files.size());
    rows.NewFiles = std::move(files);
    rows.Found = found;
    return rows;
}

// Flattens the tree two levels deep into first-column texts, indenting children by two spaces, so
// one comparison checks both order and nesting.
QStringList Texts(const ResultTree& tree)
{
    QStringList texts;
    for (int top = 0; top < tree.topLevelItemCount(); ++top) {
        texts << tree.topLevelItem(top)->text(0);
        for (int child = 0; child < tree.topLevelItem(top)->childCount(); ++child)
            texts << "  " + tree.topLevelItem(top)->child(child)->text(0);
    }
    return texts;
}

} // namespace

class ResultTreeTest : public QObject {
    Q_OBJECT

private slots:
    void matchesArriveInBatchesNewestGroupOnTop()
    {
        ResultTree tree(RowLayout::Groups, {"Prüfsumme", "Dateigröße"}, {323, 100}, QAbstractItemView::SingleSelection);
        QSignalSpy shown(&tree, &ResultTree::MatchesShown);
        // Three batches are queued: group 0 opens, then group 1 opens, then group 0 gets a third
        // file; their Found totals are 2, 4 and 5.
        tree.QueueDuplicateMatch(Match(0, true, {"/a/x", "/b/x"}, 2));
        tree.QueueDuplicateMatch(Match(1, true, {"/a/y", "/b/y"}, 4));
        tree.QueueDuplicateMatch(Match(0, false, {"/c/x"}, 5));
        QCOMPARE(tree.topLevelItemCount(), 0); // not yet
        // The queue flushes on its own; waiting for exactly one MatchesShown shows that all three
        // batches went out together, carrying the last Found total, 5.
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toLongLong(), 5);
        // Group 1, opened later, sits on top, while the third batch lands under the existing
        // digest0 row instead of making a second one.
        QCOMPARE(Texts(tree), (QStringList{"digest1", "  /a/y", "  /b/y", "digest0", "  /a/x", "  /b/x", "  /c/x"}));
        QVERIFY(tree.topLevelItem(0)->isExpanded());

        // A group whose rows were all deleted comes back on top with the files that follow.
        tree.RemoveFileRow(tree.topLevelItem(0)->child(1));
        // Taking the second child first keeps the index of the remaining one at 0; once both are
        // gone the group row itself leaves the tree.
        tree.RemoveFileRow(tree.topLevelItem(0)->child(0));
        QCOMPARE(tree.topLevelItemCount(), 1);
        tree.QueueDuplicateMatch(Match(1, false, {"/c/y"}, 6));
        // FlushMatches shows the queue at once, without waiting for the automatic flush.
        tree.FlushMatches();
        QCOMPARE(Texts(tree), (QStringList{"digest1", "  /c/y", "digest0", "  /a/x", "  /b/x", "  /c/x"}));

        tree.QueueDuplicateMatch(Match(2, true, {"/a/z", "/b/z"}, 8));
        tree.Clear(); // a new search drops what was queued
        tree.FlushMatches();
        // Nothing of group 2 appears even after an explicit flush, since Clear emptied the queue
        // as well as the rows.
        QCOMPARE(tree.topLevelItemCount(), 0);
    }

    void rowKindsAndTicks()
    {
        ResultTree grouped(RowLayout::Groups, {"Dateiname", "Dateigröße"}, {300, 100}, QAbstractItemView::ExtendedSelection);
        QTreeWidgetItem* group = NewGroupRow("Temp-Ordner (Benutzer), 2 Dateien", "3 KB", true);
        grouped.addTopLevelItem(group);
        group->addChild(NewFileRow("/t/a", {}, "1 KB"));
        group->addChild(NewFileRow("/t/b", {}, "2 KB"));
        QSignalSpy ticks(&grouped, &ResultTree::TicksChanged);

        // A tick set through the item, as a user would, raises TicksChanged, but group rows never
        // count in TickedCount.
        group->setCheckState(0, Qt::Checked); // the user ticks a group row: it is no file
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(grouped.TickedCount(), 0);
        grouped.SetTicked(group->child(0), true); // by the program: no signal
        grouped.SetTicked(group->child(1), true);
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(grouped.TickedCount(), 2);
        // The group row was made with true as its last argument, and its files do not count as a
        // group losing every copy.
        QCOMPARE(grouped.GroupsWithEveryFileTicked(), 0); // temporary files are no copies of each other
        QTreeWidgetItem* copies = NewGroupRow("digest", "1 KB", false);
        grouped.addTopLevelItem(copies);
        copies->addChild(NewFileRow("/d/a", {}, {}));
        grouped.SetTicked(copies->child(0), true);
        // A copies group with its single file ticked counts as one group losing every copy.
        QCOMPARE(grouped.GroupsWithEveryFileTicked(), 1);

        ResultTree flat(RowLayout::Flat, {"Dateiname", "Dateigröße"}, {300, 100}, QAbstractItemView::ExtendedSelection);
        // In the flat layout every row is a top-level file row, so FileRows and TickedCount read
        // the top level directly.
        flat.addTopLevelItem(NewFileRow("/big/1", {}, "9 MB", Qt::white));
        flat.addTopLevelItem(NewFileRow("/big/2", {}, "8 MB"));
        flat.topLevelItem(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(flat.FileRows().size(), 2);
        QCOMPARE(flat.TickedCount(), 1);
        QCOMPARE(flat.GroupsWithEveryFileTicked(), 0);
        flat.RemoveFileRow(flat.topLevelItem(0));
        // Removing the first row moves the second one up to index 0.
        QCOMPARE(PathOf(flat.topLevelItem(0)), std::string("/big/2"));
    }

    void deleteQuestionCountsGroupsLosingEveryCopy_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("question");
        const QString base = "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?";
        // Zero groups yields only the base question; one and three show the singular and plural
        // endings being chosen.
        QTest::newRow("none") << 0 << base;
        QTest::newRow("one") << 1 << base + "\r\nVon 1 Duplikatgruppe werden damit alle Kopien gelöscht.";
        QTest::newRow("three") << 3 << base + "\r\nVon 3 Duplikatgruppen werden damit alle Kopien gelöscht.";
    }

    void deleteQuestionCountsGroupsLosingEveryCopy()
    {
        QFETCH(int, groups);
        QFETCH(QString, question);
        QCOMPARE(DeleteQuestion(groups), question);
    }
};

SPACELENS_GUI_TEST_MAIN(ResultTreeTest)
#include "result_tree_test.moc"
