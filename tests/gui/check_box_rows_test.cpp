// Rows ticked without the mouse: Space and Select on the current row, and a
// screen reader's "Toggle" on a cell, tick and clear the check boxes of the
// folder tree and the result lists as a click does, with the same counts and
// the folder tree's rules for the folders above and below; a cell without a
// box the user may change keeps Qt's action, which selects the row.
#include "duplicates/folder_check_tree.h"
#include "gui_test_main.h"
#include "reported_rows_support.h"
#include "results/result_view.h"

#include <QAccessible>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::matchRows;
using spacelens::gui::test::stampOfSize;

namespace {

// One list of a kind with a few rows, in a view of two rows' height: some
// rows lie below the ones on show.
//   folders:    root [a [deep], b], nothing checked
//   duplicates: digest1 [/a/y, /b/y ticked], digest0 [/a/x, /b/x]; 20 and 10 bytes a file
//   bigFiles:   /big/2 (200 bytes), /big/1 (100 bytes)
//   tempFiles:  one group [/tmp/b (7 bytes), /tmp/a (5 bytes)]
struct List {
    explicit List(const QString& kind)
    {
        if (kind == "folders") {
            const std::string root = QDir(dir.path()).canonicalPath().toStdString() + "/";
            for (const char* folder : {"a/deep", "b"})
                QDir().mkpath(QString::fromStdString(root + folder));
            auto* tree = new FolderCheckTree({root});
            tree->topLevelItem(0)->setExpanded(true);
            tree->topLevelItem(0)->child(0)->setExpanded(true);
            view.reset(tree);
        } else if (kind == "duplicates") {
            auto* table = new ResultTable(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, {200, 80},
                                          QAbstractItemView::SingleSelection);
            results = table->resultModel();
            results->addMatches({matchRows(0, true, {"/a/x", "/b/x"}, 10), matchRows(1, true, {"/a/y", "/b/y"}, 20)});
            results->setTicked(results->fileAt(results->index(2, 0)), true);
            view.reset(table);
        } else if (kind == "bigFiles") {
            auto* table = new ResultTable(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, {200, 80},
                                          QAbstractItemView::ExtendedSelection);
            results = table->resultModel();
            results->addSorted(
                {{TempKind::None, "/big/1", stampOfSize(100)}, {TempKind::None, "/big/2", stampOfSize(200)}});
            view.reset(table);
        } else {
            auto* tree = new ResultTree({"Dateiname", "Dateigröße"}, {200, 80}, QAbstractItemView::ExtendedSelection);
            results = tree->resultModel();
            results->addSorted(
                {{TempKind::User, "/tmp/a", stampOfSize(5)}, {TempKind::User, "/tmp/b", stampOfSize(7)}});
            tree->expandAll();
            view.reset(tree);
        }
        view->resize(300, 2 * view->sizeHintForRow(0) + 30);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    // A row by its path from the top: "1" or "0/1" below the first.
    QModelIndex at(const QString& path, int column) const
    {
        QModelIndex index;
        for (const QString& row : path.split('/'))
            index = view->model()->index(row.toInt(), 0, index);
        return index.siblingAtColumn(column);
    }

    // Every row's box in tree order (x ticked, - in part, o clear, children
    // in brackets), and for a result list its ticked files, bytes and groups
    // of copies with every file ticked.
    QString ticks() const
    {
        QString ticks = ticksBelow({});
        if (results)
            ticks += QString(" %1/%2/%3")
                         .arg(results->tickedFileCount())
                         .arg(results->tickedByteCount())
                         .arg(results->groupsWithEveryFileTicked());
        return ticks;
    }

    // What a screen reader finds for the cell: Qt's tree cells count rows as
    // shown, one after the other.
    QAccessibleInterface* cell(const QModelIndex& index) const
    {
        int row = index.row();
        if (const auto* tree = qobject_cast<const QTreeView*>(view.get())) {
            row = 0;
            for (QModelIndex above = tree->indexAbove(index); above.isValid(); above = tree->indexAbove(above))
                ++row;
        }
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view.get());
        return table && table->tableInterface() ? table->tableInterface()->cellAt(row, index.column()) : nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<QAbstractItemView> view;
    ResultModel* results = nullptr;

private:
    QString ticksBelow(const QModelIndex& parent) const
    {
        QString ticks;
        for (int row = 0; row < view->model()->rowCount(parent); ++row) {
            const QModelIndex index = view->model()->index(row, 0, parent);
            const int state = index.data(Qt::CheckStateRole).toInt();
            ticks += state == Qt::Checked ? 'x' : state == Qt::PartiallyChecked ? '-' : 'o';
            if (view->model()->rowCount(index) > 0)
                ticks += '[' + ticksBelow(index) + ']';
        }
        return ticks;
    }
};

void act(List& list, const QString& way, const QModelIndex& index)
{
    if (way == "Toggle") {
        QAccessibleInterface* cell = list.cell(index);
        QVERIFY(cell && cell->actionInterface());
        QCOMPARE(cell->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        return;
    }
    list.view->setCurrentIndex(index);
    QTest::keyClick(list.view.get(), way == "Space" ? Qt::Key_Space : Qt::Key_Select);
}

} // namespace

class CheckBoxRowsTest : public QObject {
    Q_OBJECT

private slots:
    void aRowIsTickedAndClearedWithoutTheMouse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("column"); // of the current cell for a key; "Toggle" goes to the box's cell
        QTest::addColumn<QString>("ticked");

        struct Case {
            const char* name;
            const char* kind;
            const char* row;
            int column;
            const char* ticked;
        };
        const Case cases[] = {
            {"folder: the folders below go with it, the one above is in part", "folders", "0/0", 0, "-[x[x]o]"},
            {"folder below the rows on show", "folders", "0/1", 0, "-[o[o]x]"},
            {"deepest folder: both above in part", "folders", "0/0/0", 0, "-[-[x]o]"},
            {"root folder: all below", "folders", "0", 0, "x[x[x]x]"},
            {"copy: its group all ticked", "duplicates", "1", 1, "oxxooo 2/40/1"},
            {"copy below the rows on show", "duplicates", "5", 1, "ooxoox 2/30/0"},
            {"group of copies: no box to tick", "duplicates", "0", 1, "ooxooo 1/20/0"},
            {"big file", "bigFiles", "0", 1, "xo 1/200/0"},
            {"temporary group: its files go with it", "tempFiles", "0", 1, "x[xx] 2/12/0"},
            {"temporary file", "tempFiles", "0/1", 1, "o[ox] 1/5/0"},
        };
        for (const char* way : {"Space", "Select", "Toggle"})
            for (const Case& c : cases)
                QTest::addRow("%s, %s", way, c.name)
                    << c.kind << way << c.row << (QString(way) == "Toggle" ? 0 : c.column) << c.ticked;
    }

    void aRowIsTickedAndClearedWithoutTheMouse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(QString, row);
        QFETCH(int, column);
        QFETCH(QString, ticked);

        List list(kind);
        const QString before = list.ticks();
        std::unique_ptr<QSignalSpy> changed;
        if (list.results)
            changed = std::make_unique<QSignalSpy>(list.results, &ResultModel::ticksChanged);
        const QModelIndex index = list.at(row, column);

        act(list, way, index);
        QCOMPARE(list.ticks(), ticked);
        if (changed)
            QCOMPARE(changed->count(), ticked == before ? 0 : 1);
        // A screen reader reads the box's new state.
        const QModelIndex box = index.siblingAtColumn(0);
        const QAccessible::State state = list.cell(box)->state();
        QCOMPARE(bool(state.checkable), bool(box.flags() & Qt::ItemIsUserCheckable));
        if (state.checkable) {
            QCOMPARE(bool(state.checked), box.data(Qt::CheckStateRole).toInt() == Qt::Checked);
            QVERIFY(!state.checkStateMixed);
        }

        // Again: as it was, the folders above too.
        act(list, way, index);
        QCOMPARE(list.ticks(), before);
    }

    void aFolderCheckedInPartReadsSo()
    {
        List list("folders");
        act(list, "Toggle", list.at("0/1", 0));
        const QAccessible::State root = list.cell(list.at("0", 0))->state();
        QVERIFY(root.checkable && root.checkStateMixed && !root.checked);
    }

    void aCellTicksTheRowNowInItsPlace()
    {
        List list("duplicates");
        // What the view tells a running screen reader after rows went or
        // came anew (the offscreen platform runs none).
        const auto relaidOut = [&list] {
            QAccessibleTableModelChangeEvent reset(list.view.get(), QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::queryAccessibleInterface(list.view.get())->tableInterface()->modelChange(&reset);
        };
        const auto toggle = [&list](const char* row, const QString& name) {
            QAccessibleInterface* cell = list.cell(list.at(row, 0));
            QCOMPARE(cell->text(QAccessible::Name), name);
            cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        toggle("1", "/a/y");
        toggle("4", "/a/x");
        QCOMPARE(list.ticks(), QString("oxxoxo 3/50/1"));
        // The first group goes: /a/x moves up to row 1.
        list.results->removeFiles({list.results->fileAt(list.at("1", 0)), list.results->fileAt(list.at("2", 0))});
        relaidOut();
        toggle("1", "/a/x");
        QCOMPARE(list.ticks(), QString("ooo 0/0/0"));
        // A new search.
        list.results->clear();
        list.results->addMatches({matchRows(2, true, {"/c/z", "/d/z"}, 30)});
        relaidOut();
        toggle("1", "/c/z");
        QCOMPARE(list.ticks(), QString("oxo 1/30/0"));
    }

    void aCellWithoutABoxKeepsQtsToggle()
    {
        // The digest of a group of copies, and the size cell of a file: the
        // action selects the row; no tick changes.
        for (const char* row : {"3", "4"}) {
            List list("duplicates");
            const QModelIndex index = list.at(row, QString(row) == "3" ? 0 : 1);
            const QString before = list.ticks();
            act(list, "Toggle", index);
            QCOMPARE(list.ticks(), before);
            QVERIFY(list.view->selectionModel()->isRowSelected(index.row(), {}));
            QVERIFY(list.cell(index)->state().selected);
        }
    }
};

SPACELENS_GUI_TEST_MAIN(CheckBoxRowsTest)
#include "check_box_rows_test.moc"
