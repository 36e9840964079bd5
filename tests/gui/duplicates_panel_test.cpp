// The duplicates panel driven as a user would: folders checked, options
// set, a search run on a fixture with known duplicates, then the list's
// ticks, file actions and export.
#include "app/ribbon.h"
#include "app/status_line.h"
#include "common/option_section.h"
#include "common/side_panel_splitter.h"
#include "core/analysis/format_size.h"
#include "duplicates/duplicate_options_panel.h"
#include "duplicates/duplicate_run_panel.h"
#include "duplicates/duplicates_panel.h"
#include "duplicates/folder_check_tree.h"
#include "gui_test_main.h"
#include "results/cleanup_savings.h"
#include "results/result_menu.h"
#include "results/skipped_folders_line.h"
#include "results/result_rows.h"
#include "results/result_view.h"

#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QScrollArea>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// Every size in the fixture and in the expected texts derives from this binary megabyte. For
// example, ticking a 3 MB movie and a 2 MB report gives 5 × 1048576 bytes, which the status line
// shows as "5,00 MB".
constexpr qint64 MB = 1024 * 1024;

// Files with known duplicates:
//   one/movie.bin, two/movie.bin, two/copy.bin  3 MB, identical
//   docs/report.txt, docs/report-copy.txt       2 MB, identical
//   docs/other.txt                              2 MB, different
//   small/s1.dat, small/s2.dat                  4 bytes, identical
//   small/e1.dat, small/e2.dat                  empty
class Fixture {
public:
    // The QTemporaryDir member is built before this body runs, so its path is ready here. The
    // files give a default search exactly two groups: three 3 MB movies and two 2 MB reports, 3 +
    // 2 = 5 duplicates. docs/other.txt has the reports' size but other content, and the small
    // files fall below the 1 MB default minimum.
    Fixture()
    {
        // canonicalPath resolves links, so these paths compare equal to the ones the search
        // reports. The trailing '/' lets path() just append a relative name, and it matches the
        // folder keys that FolderCheckTree expects.
        root = QDir(dir.path()).canonicalPath().toStdString() + "/";
        write("one/movie.bin", QByteArray(3 * MB, 'a'));
        write("two/movie.bin", QByteArray(3 * MB, 'a'));
        write("two/copy.bin", QByteArray(3 * MB, 'a'));
        write("docs/report.txt", QByteArray(2 * MB, 'b'));
        write("docs/report-copy.txt", QByteArray(2 * MB, 'b'));
        write("docs/other.txt", QByteArray(2 * MB, 'c'));
        // "tiny" is 4 bytes, which is where the sizeText(4) group in the data rows comes from.
        write("small/s1.dat", "tiny");
        write("small/s2.dat", "tiny");
        // Empty files form a group only when ignoreZerofiles is turned off, as in the "empty files
        // too" row.
        write("small/e1.dat", "");
        write("small/e2.dat", "");
    }

    std::string path(const std::string& relative) const { return root + relative; }

    // A failing QVERIFY or QCOMPARE here records the failure and returns from write only, so the
    // calling test goes on. The helper is also used after a search to rewrite a file with other
    // content.
    void write(const std::string& relative, const QByteArray& content) const
    {
        const std::string target = path(relative);
        // The parent folder is cut at the last '/': "<root>one/movie.bin" becomes "<root>one".
        // mkpath creates any missing levels and succeeds when the folder is already there.
        QDir().mkpath(QString::fromStdString(target.substr(0, target.find_last_of('/'))));
        QFile file(QString::fromStdString(target));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }

    // The files of equal size in the order the sequential walk meets them:
    // a folder's files in listing order, then its subfolders in listing order.
    std::vector<std::string> walkOrder(const std::vector<std::string>& wanted) const
    {
        std::vector<std::string> order;
        // walk fills order in place, so files deeper in the tree always come after those of their
        // parent folder.
        walk(root, wanted, order);
        return order;
    }

    std::string root;

private:
    // Files are kept only if their full path is in wanted, so callers build wanted with path().
    // The sort order of readdir is the file system's own, so expected orders are computed here
    // rather than written out.
    void walk(const std::string& folder, const std::vector<std::string>& wanted, std::vector<std::string>& order) const
    {
        std::vector<std::string> subfolders;
        DIR* listing = ::opendir(folder.c_str());
        // readdir returns null at the end of the listing, which ends the loop.
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + name;
            // Only entries reported as folders are descended into; every other type is matched
            // against wanted as a file. A subfolder path gets a trailing '/', so folder + name
            // forms the child path on the next level.
            if (entry->d_type == DT_DIR)
                subfolders.push_back(path + "/");
            else if (std::find(wanted.begin(), wanted.end(), path) != wanted.end())
                order.push_back(path);
        }
        ::closedir(listing);
        // The listing is closed before recursing, so only one directory handle is open at any
        // depth.
        for (const std::string& subfolder : subfolders)
            walk(subfolder, wanted, order);
    }

    // Declared last, this member is destroyed first, and QTemporaryDir then removes the folder
    // with every file the test made in it.
    QTemporaryDir dir;
};

// window is declared first because members are built in declaration order. The initializer list
// reads panel, run, view and model out of it, and would touch an unbuilt window if the order
// changed.
struct Panel {
    TestWindow window;
    DuplicatesPanel* panel;
    DuplicateRunPanel* run;
    ResultTable* view;
    ResultModel* model;

    // The view and model pointers are taken once. Tests read rows through model after every
    // search, so they rely on the model object staying the same across runs.
    Panel()
        : panel(window.find<DuplicatesPanel>()), run(panel->runPanel), view(panel->runPanel->resultView),
          model(view->resultModel())
    {
        // The duplicates page must be the visible panel so that its keys, focus and layout widths
        // behave as they would for a user.
        window->showPanel(MainPanel::Duplicates);
    }

    // Returns while the search still runs, for checks made during a run. checkFolder fails for a
    // folder outside the tree's roots.
    void start(const std::string& folder)
    {
        QVERIFY(panel->folderTree->checkFolder(folder));
        QTest::mouseClick(panel->optionsPanel->startButton, Qt::LeftButton);
        QVERIFY(panel->isSearching());
    }

    // The 30 s limit covers hashing the fixture. The cancel test extends a run with a 3000 MB
    // pair, but cancels it early.
    void search(const std::string& folder)
    {
        start(folder);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isSearching(), 30000);
    }

    // Waits for a file action on the worker.
    void waitUntilDone() const { QTRY_VERIFY_WITH_TIMEOUT(!window->workerRunner().isBusy(), 30000); }

    // The list as group size texts with their file paths: a group row,
    // then its file rows.
    std::vector<std::pair<QString, std::vector<std::string>>> groups() const
    {
        // The rows are flat. A row that is not a file opens a new group, keyed by the text in
        // column 1 (the size). Each file row is added to the most recent group, and file rows
        // before any group are dropped.
        std::vector<std::pair<QString, std::vector<std::string>>> groups;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!model->isFile(index))
                groups.emplace_back(model->index(row, 1).data().toString(), std::vector<std::string>{});
            else if (!groups.empty())
                groups.back().second.emplace_back(model->pathOf(model->fileAt(index)));
        }
        return groups;
    }

    // A linear search over the files in list order. It returns an invalid index when the path is
    // no longer listed, and tests use that to check that a row has gone.
    QModelIndex rowOf(const std::string& path) const
    {
        for (FileId file : model->filesInOrder())
            if (model->pathOf(file) == path)
                return model->indexOf(file);
        return {};
    }

    // Ticks or clears as the view does when the user clicks a check box.
    void tick(const std::string& path, bool ticked = true) const
    {
        // QVERIFY stops here if the path is not listed.
        const QModelIndex row = rowOf(path);
        QVERIFY(row.isValid());
        // setData returns false for a row the model refuses to tick, and that fails the check.
        QVERIFY(model->setData(row, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
};

// Takes its argument by value, so the caller's vector is left as it is. The tests expect a group's
// files in the reverse of the walk order.
std::vector<std::string> reversed(std::vector<std::string> paths)
{
    std::reverse(paths.begin(), paths.end());
    return paths;
}

QString sizeText(int64_t size)
{
    // The decimal comma matches the German locale that init sets, giving texts such as "5,00 MB".
    return QString::fromStdString(FormatSize(size, ","));
}

// Answers the next modal box of the given kind as soon as it shows, after
// handing it to check; also a box that shows when a run on the worker ends.
template <class Box>
void answerNextBox(const std::function<void(Box*)>& answer)
{
    // The timer has no parent and is deleted only after it fires. It must be armed before the call
    // that opens the box: a modal box runs its own event loop, and this timer is polled from
    // inside it every 10 ms.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // poll and answer are captured by value, so the caller's lambda may go out of scope while the
    // timer still waits.
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            // The timer is stopped and released before answer runs, so a second box opened by that
            // answer is not handled by this poll. deleteLater defers the deletion until the timer
            // has finished delivering its timeout.
            poll->stop();
            poll->deleteLater();
            answer(box);
        }
    });
    poll->start();
}

} // namespace

class DuplicatesPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function. Each test therefore starts from cleared settings and a
    // German locale, unless it stores something itself within its own run.
    void init()
    {
        // Size texts follow the user's locale; the expected ones are German.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        test::clearSettings();
    }

    void optionsStartWithTheirDefaults()
    {
        Panel p;
        const DuplicateOptionsPanel* options = p.panel->optionsPanel;
        // All three sameness boxes start cleared, so a default search compares content only.
        QVERIFY(!options->sameNameBox->isChecked());
        QVERIFY(!options->sameDateBox->isChecked());
        QVERIFY(!options->sameAttributesBox->isChecked());
        QVERIFY(options->minSizeBox->isChecked());
        QCOMPARE(options->dateKindList->currentText(), QString("Änderungsdatum"));
        // The number of minimum-size choices is fixed at seven. The data rows pick "5 MB" by its
        // text.
        QCOMPARE(options->minSizeList->count(), 7);
        QCOMPARE(options->minSizeList->currentText(), QString("1 MB"));
        QCOMPARE(options->methodList->currentText(), QString("CRC32 (32 Bit)"));
        QCOMPARE(options->filterEdit->text(), QString("*.*"));
        QVERIFY(!p.window.find<QAction>("exportAction")->isEnabled()); // nothing to export before a search
    }

    // The sections' height must equal the needed heights of the three sections plus 18, and their
    // width must equal the viewport width minus 36. This is checked again after folding a section
    // and after widening the window.
    void optionSectionsFoldAndFitTheirContainer()
    {
        Panel p;
        DuplicateOptionsPanel* options = p.panel->optionsPanel;
        const auto neededHeight = [options] {
            return options->optionsSection->neededHeight() + options->methodSection->neededHeight() +
                   options->filterSection->neededHeight() + 18;
        };
        // The expanded height is kept so that unfolding can be checked to restore it exactly.
        const int expanded = options->sections->height();
        QCOMPARE(expanded, neededHeight());
        QCOMPARE(options->sections->width(), options->scrollArea->viewport()->width() - 36);

        QTest::mouseClick(options->optionsSection->captionButton, Qt::LeftButton);
        QVERIFY(options->optionsSection->isCollapsed());
        QVERIFY(!options->sameNameBox->isVisible());
        QCOMPARE(options->sections->height(), neededHeight());
        QVERIFY(options->sections->height() < expanded);
        QTest::mouseClick(options->optionsSection->captionButton, Qt::LeftButton);
        QCOMPARE(options->sections->height(), expanded);

        // Widening the window by 120 pixels changes the viewport. QTRY waits for the deferred
        // relayout to resize the sections.
        p.window->resize(p.window->width() + 120, p.window->height());
        QTRY_COMPARE(options->sections->width(), options->scrollArea->viewport()->width() - 36);
    }

    void folderTreeGivesTheCheckedFolders()
    {
        QTemporaryDir dir;
        const std::string root = QDir(dir.path()).canonicalPath().toStdString() + "/";
        for (const char* folder : {"a/deep", "b", ".hidden"})
            QVERIFY(QDir().mkpath(QString::fromStdString(root + folder)));
        // A link to "b" is made to check that links are left out of the listing.
        QVERIFY(QFile::link(QString::fromStdString(root + "b"), QString::fromStdString(root + "link")));

        using Folders = std::vector<SelectedFolder>;
        // The tree starts with nothing ticked, so its selection is empty.
        FolderCheckTree tree({root});
        QVERIFY(tree.selection().empty());
        QVERIFY(tree.checkFolder(root));
        // The bool in SelectedFolder is true when the folder comes with all its subfolders, and
        // false when only its own files are wanted, as the partial cases below show.
        QCOMPARE(tree.selection(), (Folders{{root, true}}));

        // Listed on expanding: hidden folders shown, links not; they take the folder's tick.
        QTreeWidgetItem* top = tree.topLevelItem(0);
        top->setExpanded(true);
        QStringList names;
        for (int child = 0; child < top->childCount(); ++child)
            names << top->child(child)->text(0);
        // Children are listed sorted, ".hidden" first, and "link" is absent although it points to
        // a real folder.
        QCOMPARE(names, (QStringList{".hidden", "a", "b"}));
        QCOMPARE(tree.selection(), (Folders{{root, true}}));

        // The user clears "a": the folder's own files stay in the search.
        top->child(1)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(top->checkState(0), Qt::PartiallyChecked);
        // With "a" cleared, the root appears as own-files-only (false) and each subfolder still
        // ticked is listed on its own.
        QCOMPARE(tree.selection(), (Folders{{root, false}, {root + ".hidden/", true}, {root + "b/", true}}));

        QVERIFY(tree.checkFolder(root + "a/deep/"));
        // Ticking the deep folder adds it on its own, while "a" itself stays cleared. Entries come
        // out in path order.
        QCOMPARE(tree.selection(),
                 (Folders{{root, false}, {root + ".hidden/", true}, {root + "a/deep/", true}, {root + "b/", true}}));

        // Clearing every subfolder still leaves the own files; clearing the folder drops them.
        for (int child = 0; child < top->childCount(); ++child)
            top->child(child)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(top->checkState(0), Qt::PartiallyChecked);
        QCOMPARE(tree.selection(), (Folders{{root, false}}));
        // Ticking the root and then clearing it clears every child too, so nothing is left to
        // search.
        top->setCheckState(0, Qt::Checked);
        top->setCheckState(0, Qt::Unchecked);
        QVERIFY(tree.selection().empty());

        // A subfolder checked alone leaves the folder's own files out.
        top->child(2)->setCheckState(0, Qt::Checked);
        QCOMPARE(top->checkState(0), Qt::PartiallyChecked);
        // Only b/ is selected; the partially checked root adds no own-files entry.
        QCOMPARE(tree.selection(), (Folders{{root + "b/", true}}));
        // A folder outside every root cannot be ticked.
        QVERIFY(!tree.checkFolder("/elsewhere/"));
    }

    void folderTreeFollowsTheDrives()
    {
        QTemporaryDir dir;
        const std::string root = QDir(dir.path()).canonicalPath().toStdString() + "/";
        for (const char* folder : {"a", "b", "c"})
            QVERIFY(QDir().mkpath(QString::fromStdString(root + folder)));
        // Two roots, a/ and b/, with a/ ticked before the roots change.
        FolderCheckTree tree({root + "a/", root + "b/"});
        QVERIFY(tree.checkFolder(root + "a/"));
        // A drive went, another came: the one still there keeps its tick.
        tree.setRoots({root + "c/", root + "a/"});
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(tree.topLevelItem(0)->text(0), QString::fromStdString(root + "c"));
        QCOMPARE(tree.topLevelItem(1)->text(0), QString::fromStdString(root + "a"));
        QCOMPARE(tree.selection(), (std::vector<SelectedFolder>{{root + "a/", true}}));
    }

    // Checks the whole result page after a default search on the fixture.
    void defaultSearchShowsGroupsLargestFirstWithTheCounter()
    {
        Fixture files;
        Panel p;
        p.start(files.root);
        // Storage and settings stay disabled while the search runs and come back when it ends.
        QVERIFY(!p.window.find<QAction>("storageAction")->isEnabled() && !p.window.find<QAction>("settingsAction")->isEnabled());
        QVERIFY(!p.window.find<QAction>("exportAction")->isEnabled()); // a run of its own, after the search
        QTRY_VERIFY_WITH_TIMEOUT(!p.panel->isSearching(), 30000);
        QVERIFY(p.window.find<QAction>("exportAction")->isEnabled());
        QVERIFY(p.window.find<QAction>("storageAction")->isEnabled() && p.window.find<QAction>("settingsAction")->isEnabled());

        const auto groups = p.groups();
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].first, sizeText(3 * MB));
        // Groups come largest size first, and the walk order gives each group's expected file
        // order.
        QCOMPARE(groups[0].second, reversed(files.walkOrder({files.path("one/movie.bin"), files.path("two/movie.bin"),
                                                             files.path("two/copy.bin")})));
        QCOMPARE(groups[1].first, sizeText(2 * MB));
        QCOMPARE(groups[1].second,
                 reversed(files.walkOrder({files.path("docs/report.txt"), files.path("docs/report-copy.txt")})));

        const QModelIndex group = p.model->index(0, 0);
        const QModelIndex file = p.model->index(1, 0);
        QVERIFY(!p.model->isFile(group) && p.model->isFile(file));
        QCOMPARE(group.data().toString().size(), 8); // a CRC-32 text
        // A group row reports Unchecked but is not user-checkable; only file rows can be ticked.
        QCOMPARE(group.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!(group.flags() & Qt::ItemIsUserCheckable));
        // Group rows and file rows are told apart by their foreground and background brushes.
        QCOMPARE(qvariant_cast<QBrush>(group.data(Qt::ForegroundRole)).color(), QColor(0, 64, 128));
        QCOMPARE(qvariant_cast<QBrush>(group.data(Qt::BackgroundRole)).color(), QColor(Qt::white));
        QCOMPARE(qvariant_cast<QBrush>(file.data(Qt::BackgroundRole)).color(), QColor(244, 249, 253));
        // The size shows only on the group row; a file row's size column is empty.
        QCOMPARE(file.siblingAtColumn(1).data().toString(), QString());
        QVERIFY(file.flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(p.model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Prüfsumme"));
        QCOMPARE(p.model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Dateigröße"));
        // The size column is fixed at 100 pixels, and the path column takes the rest of the
        // viewport.
        QCOMPARE(p.view->columnWidth(1), 100);
        // The paths take the free width; a path too long for it shows whole as a tooltip.
        QCOMPARE(p.view->columnWidth(0) + p.view->columnWidth(1), p.view->viewport()->width());
        QVERIFY(p.view->columnWidth(0) > 323);
        QCOMPARE(file.data(Qt::ToolTipRole).toString(), file.data().toString());

        // The counter counts every file in a group: 3 movies + 2 reports = 5.
        QCOMPARE(p.run->foundCounter->text(), QString("5 Duplikate gefunden"));
        QCOMPARE(test::child(p.run, "runHeadline")->text(), QString("Suchvorgang beendet"));
        QCOMPARE(test::child<QPushButton>(p.run, "runButton")->text(), QString("Neue Duplikatsuche"));
        QCOMPARE(test::child(p.run, "runCurrentCaption")->text(), QString("Ausgewählt:"));
        // Nothing is ticked after a search, so the current text reads zero files.
        QCOMPARE(test::child(p.run, "runCurrentText")->text(), QString("0 Dateien"));
        QCOMPARE(test::child(p.run, "runHint")->text(),
                 QString("Zur Anzeige des Popup-Menüs klicken Sie die Dateiliste bitte mit der rechten Maustaste an."));
        // The progress bar shows only while a run is going.
        QVERIFY(test::child<QProgressBar>(p.run, "runProgress")->isHidden());
        QCOMPARE(p.panel->resultMenu->headingAction->text(), QString("Ausgewählte Dateien (0):"));
        // A screen reader reads what the status lines show.
        for (QLabel* label : {test::child(p.run, "runHeadline"), p.run->foundCounter,
                              test::child(p.run, "runCurrentCaption"), test::child(p.run, "runCurrentText")})
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());

        // "Neue Duplikatsuche" leads back to the options; the rows stay until the next search.
        QTest::mouseClick(test::child<QPushButton>(p.run, "runButton"), Qt::LeftButton);
        // The button switches the panel's pages back to the options, while the model keeps its
        // rows.
        QCOMPARE(p.panel->pages->currentWidget(), static_cast<QWidget*>(p.panel->optionsPanel));
        QCOMPARE(p.groups().size(), size_t(2));
    }

    void criteriaAndFilterChangeWhatIsFound_data()
    {
        // Each row gets a setter that changes the options panel, and AppState for options the
        // panel does not show (ignoreZerofiles).
        QTest::addColumn<std::function<void(DuplicateOptionsPanel*, AppState&)>>("set");
        QTest::addColumn<QStringList>("expected"); // group size texts, top first
        QTest::addColumn<QString>("counter");
        using Set = std::function<void(DuplicateOptionsPanel*, AppState&)>;
        // Only the movies in one/ and two/ share a name, so one 3 MB group of 2 files remains.
        QTest::newRow("same name") << Set([](DuplicateOptionsPanel* o, AppState&) { o->sameNameBox->setChecked(true); })
                                   << QStringList{sizeText(3 * MB)} << "2 Duplikate gefunden";
        // *.txt keeps the reports (a group of 2). other.txt has no twin.
        QTest::newRow("text files only")
            << Set([](DuplicateOptionsPanel* o, AppState&) { o->filterEdit->setText("*.txt"); })
            << QStringList{sizeText(2 * MB)} << "2 Duplikate gefunden";
        // Bins (3 files) and the 4-byte pair (2) make 5. The empty files stay out because
        // ignoreZerofiles is left on.
        QTest::newRow("two masks, no minimum")
            << Set([](DuplicateOptionsPanel* o, AppState&) {
                   o->filterEdit->setText("*.bin; *.dat");
                   o->minSizeBox->setChecked(false);
               })
            << QStringList{sizeText(3 * MB), sizeText(4)} << "5 Duplikate gefunden";
        // *.dat with empty files allowed: s1/s2 (4 bytes) and e1/e2 (0 bytes) make 2 + 2 = 4.
        QTest::newRow("empty files too")
            << Set([](DuplicateOptionsPanel* o, AppState& state) {
                   o->filterEdit->setText("*.dat");
                   o->minSizeBox->setChecked(false);
                   state.ignoreZerofiles = false;
               })
            << QStringList{sizeText(4), sizeText(0)} << "4 Duplikate gefunden";
        // No fixture file reaches 5 MB; the largest is 3 MB, so the list stays empty.
        QTest::newRow("minimum above every file")
            << Set([](DuplicateOptionsPanel* o, AppState&) { o->minSizeList->setCurrentText("5 MB"); })
            << QStringList{} << "0 Duplikate gefunden";
    }

    void aSearchThatCannotFindAnythingIsRefused_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("folderTicked");
        QTest::addColumn<QString>("message");
        // An empty mask, a lone separator and a lone blank all count as no file mask at all.
        QTest::newRow("empty filter") << "" << true << "keine Dateimaske";
        QTest::newRow("only a separator") << ";" << true << "keine Dateimaske";
        QTest::newRow("only a blank") << " " << true << "keine Dateimaske";
        // A valid mask but no ticked folder is refused with its own message.
        QTest::newRow("no folder ticked") << "*.*" << false << "kein Ordner ausgewählt";
    }

    void aSearchThatCannotFindAnythingIsRefused()
    {
        QFETCH(QString, filter);
        QFETCH(bool, folderTicked);
        QFETCH(QString, message);
        Fixture files;
        Panel p;
        p.panel->optionsPanel->filterEdit->setText(filter);
        if (folderTicked)
            QVERIFY(p.panel->folderTree->checkFolder(files.root));
        QString shown;
        // Armed before the click: the refusal box opens inside mouseClick, and the timer answers
        // it there.
        answerNextBox<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        QTest::mouseClick(p.panel->optionsPanel->startButton, Qt::LeftButton);
        QVERIFY2(shown.contains(message), qPrintable(shown));
        // A refused search starts nothing on the worker and keeps the options page shown.
        QVERIFY(!p.panel->isSearching() && !p.window->workerRunner().isBusy());
        QCOMPARE(p.panel->pages->currentWidget(), static_cast<QWidget*>(p.panel->optionsPanel));
    }

    // Each row builds a new fixture and window, so one row's options do not affect the next.
    void criteriaAndFilterChangeWhatIsFound()
    {
        QFETCH(std::function<void(DuplicateOptionsPanel*, AppState&)>, set);
        QFETCH(QStringList, expected);
        QFETCH(QString, counter);
        Fixture files;
        Panel p;
        set(p.panel->optionsPanel, p.window->appState());
        p.search(files.root);
        QStringList sizes;
        for (const auto& group : p.groups())
            sizes << group.first;
        QCOMPARE(sizes, expected);
        QCOMPARE(p.run->foundCounter->text(), counter);
    }

    void sameNameKeepsTheCopiesOfThatName()
    {
        Fixture files;
        Panel p;
        p.panel->optionsPanel->sameNameBox->setChecked(true);
        // Index 2 of the method list picks SHA-256, so the checksum text is 64 characters long.
        p.panel->optionsPanel->methodList->setCurrentIndex(2); // SHA-256
        p.search(files.root);
        const auto groups = p.groups();
        QCOMPARE(groups.size(), size_t(1));
        std::vector<std::string> named = groups[0].second;
        // The order within a group follows the walk, so both sides are sorted before comparing.
        std::sort(named.begin(), named.end());
        QCOMPARE(named, (std::vector<std::string>{files.path("one/movie.bin"), files.path("two/movie.bin")}));
        QCOMPARE(p.model->index(0, 0).data().toString().size(), 64);
    }

    void cancelDuringHashingKeepsTheGroupsFoundBefore_data()
    {
        QTest::addColumn<bool>("escape"); // or the cancel button
        QTest::newRow("Esc") << true;
        QTest::newRow("button") << false;
    }

    void cancelDuringHashingKeepsTheGroupsFoundBefore()
    {
        QFETCH(bool, escape);
        Fixture files;
        // A big identical pair, read last (the largest size); sparse, so cheap to make.
        for (const char* name : {"big/a.img", "big/b.img"}) {
            // mkpath runs on each pass but succeeds when the folder already exists.
            QDir().mkpath(QString::fromStdString(files.path("big")));
            QFile big(QString::fromStdString(files.path(name)));
            QVERIFY(big.open(QIODevice::WriteOnly));
            // Resizing an empty file leaves a sparse 3000 MB file with no data written.
            QVERIFY(big.resize(3000 * MB));
        }
        Panel p;
        // Cancel as soon as the first group shows, while the big pair is read.
        QString cancelledDuring, statusDuring;
        // The first group's rows arrive while the big pair is still being hashed. The guard makes
        // the cancel happen only once. The connection ends when the model is destroyed with p at
        // the end of the test.
        connect(p.model, &QAbstractItemModel::rowsInserted, this, [&] {
            if (!cancelledDuring.isEmpty())
                return;
            cancelledDuring = test::child(p.run, "runHeadline")->text();
            statusDuring = p.window.find<StatusLine>()->text();
            QCOMPARE(test::child<QPushButton>(p.run, "runButton")->text(), QString("Duplikatsuche abbrechen"));
            QWidget* focused = p.window->focusWidget();
            // Esc goes to the focused widget when there is one, otherwise to the window itself.
            if (escape)
                QTest::keyClick(focused ? focused : &*p.window, Qt::Key_Escape);
            else
                QTest::mouseClick(test::child<QPushButton>(p.run, "runButton"), Qt::LeftButton);
        });
        p.search(files.root);
        // The headline captured at the moment of the cancel proves it came during hashing.
        QCOMPARE(cancelledDuring, QString("Duplikate werden identifiziert..."));
        // The status bar names the operation and the time it has taken.
        QVERIFY2(QRegularExpression("^Duplikatsuche läuft · \\d+:\\d\\d$").match(statusDuring).hasMatch(),
                 qPrintable(statusDuring));
        QStringList sizes;
        for (const auto& group : p.groups())
            sizes << group.first;
        // Groups found before the cancel stay, and the 3000 MB group never appears.
        QVERIFY(!sizes.isEmpty());
        QVERIFY(!sizes.contains(sizeText(3000 * MB)));
        // The partial list says so.
        QCOMPARE(test::child(p.run, "runHeadline")->text(), QString("Suchvorgang abgebrochen"));
        QVERIFY(test::child(p.run, "runHint")
                    ->text()
                    .startsWith("Die Suche wurde abgebrochen, die Liste ist unvollständig."));
        QCOMPARE(test::child<QPushButton>(p.run, "runButton")->text(), QString("Neue Duplikatsuche"));
    }

    void tickedRowsAreCounted()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        p.tick(files.path("two/copy.bin"));
        p.tick(files.path("docs/report.txt"));
        // Two ticked files make 3 MB + 2 MB = 5 MB in the status line.
        QCOMPARE(test::child(p.run, "runCurrentText")->text(), QString("2 Dateien"));
        QCOMPARE(p.panel->resultMenu->headingAction->text(), QString("Ausgewählte Dateien (2):"));
        QCOMPARE(p.window.find<StatusLine>()->text(), QString("Ausgewählt: 2 Dateien, 5,00 MB"));
        // Keeping one copy each: two movies and one report could go.
        QCOMPARE(p.run->savings->text(),
                 QString("Freizugebender Speicher: 5,00 MB · Eine Kopie je Gruppe behalten gibt 8,00 MB frei"));
        p.tick(files.path("two/copy.bin"), false);
        // With one file left ticked, the text switches to the singular form.
        QCOMPARE(test::child(p.run, "runCurrentText")->text(), QString("1 Datei"));
        QCOMPARE(p.panel->resultMenu->headingAction->text(), QString("Ausgewählte Dateien (1):"));
    }

    void aReferenceFolderIsSearchedKeptAndNeverTicked()
    {
        Fixture files;
        const std::string reference = files.path("one/");
        {
            Panel p;
            FolderCheckTree* tree = p.panel->folderTree;
            QVERIFY(tree->checkFolder(reference));
            const QList<QTreeWidgetItem*> rows = tree->findItems("one", Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(rows.size(), 1);
            tree->setFocus();
            tree->setCurrentItem(rows.first());
            // Shift+F10 opens the tree's context menu from the keyboard for the current item.
            QTest::keySequence(tree, QKeySequence(Qt::SHIFT | Qt::Key_F10));
            QTRY_VERIFY(tree->menu->isVisible());
            QVERIFY(!tree->referenceAction->isChecked());
            tree->referenceAction->trigger();
            tree->menu->hide();
            QCOMPARE(tree->referenceFolderKeys(), std::vector<std::string>{reference});
            // The row's accessible text carries the reference note, so screen readers hear the
            // mark.
            QVERIFY(rows.first()->data(0, Qt::AccessibleTextRole).toString().contains(ReferenceRowNote));

            p.search(files.root);
            const QModelIndex kept = p.rowOf(files.path("one/movie.bin"));
            QVERIFY(kept.isValid());
            // Files under a reference folder cannot be ticked by the user.
            QVERIFY(!(p.model->flags(kept) & Qt::ItemIsUserCheckable));
            // tickAll ticks every file except those under the reference folder.
            p.model->tickAll();
            QVERIFY(!p.model->isTicked(p.model->fileAt(kept)));
            QVERIFY(p.model->isTicked(p.model->fileAt(p.rowOf(files.path("two/movie.bin")))));
            // The reports group is fully ticked. In the movies group one/movie.bin stays unticked,
            // so the count is 1.
            QCOMPARE(p.model->groupsWithEveryFileTicked(), 1); // the reports; the movies keep their reference copy
        }
        // The mark outlives the window.
        Panel again;
        QCOMPARE(again.panel->folderTree->referenceFolderKeys(), std::vector<std::string>{reference});
    }

    void skippedFoldersAreCountedUnderTheResultAndListedWithTheirReason()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        auto* line = test::child<SkippedFoldersLine>(p.run, "skippedFolders");
        QVERIFY(line && line->isHidden());
        // Skipped folders are fed in directly with an errno; one entry gives the singular text.
        p.run->addSkipped({{"/z/", EACCES}});
        QCOMPARE(line->accessibleName(), QString("1 Ordner konnte nicht gelesen werden und fehlt im Ergebnis"));
        // A name byte that is not valid UTF-8 shows as U+FFFD. The list is sorted by path, so
        // "/a/" comes before "/z/".
        p.run->addSkipped({{"/a/\xff/", ENOENT}});
        QVERIFY(!line->isHidden());
        QVERIFY(line->text().startsWith("2 Ordner konnten nicht gelesen werden und fehlen im Ergebnis"));
        QCOMPARE(line->listText(), QString("/a/\uFFFD/ (nicht vorhanden)\n/z/ (Zugriff verweigert)"));
        // A new search starts without them.
        p.search(files.root);
        QVERIFY(line->isHidden());
    }

    void keyboardOpensTheMenuAndItsCommandsFollowTheTicks()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        QMenu& menu = p.panel->resultMenu->menu;
        // Nothing ticked, no row highlighted: nothing that could act.
        QVERIFY(!p.panel->resultMenu->deleteAction->isEnabled());
        QVERIFY(!p.panel->resultMenu->copyAction->isEnabled());
        QVERIFY(!p.panel->resultMenu->runAction->isEnabled());
        QVERIFY(!p.panel->resultMenu->openFolderAction->isEnabled());

        p.view->setFocus();
        // A current row and a tick, so both the file actions and the open-folder action can act.
        p.view->setCurrentIndex(p.rowOf(files.path("two/copy.bin")));
        p.tick(files.path("two/copy.bin"));
        // Both keyboard ways of opening the menu are tried, each followed by a hide before the
        // next.
        for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
            QTest::keySequence(p.view, keys);
            QTRY_VERIFY(menu.isVisible());
            QVERIFY(p.panel->resultMenu->deleteAction->isEnabled());
            QVERIFY(p.panel->resultMenu->openFolderAction->isEnabled());
            menu.hide();
        }
        // Ticks set by the program count as well.
        p.model->clearTicks();
        QVERIFY(!p.panel->resultMenu->deleteAction->isEnabled());
        p.model->setTicked(p.model->fileAt(p.rowOf(files.path("docs/report.txt"))), true);
        QVERIFY(p.panel->resultMenu->deleteAction->isEnabled());
    }

    void deleteRemovesFilesAndTheirRows()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        // Four files are ticked: 3 × 3 MB + 2 MB = 11 MB, as the question says. All three movies
        // are ticked, so one group loses every copy.
        for (const char* name : {"one/movie.bin", "two/movie.bin", "two/copy.bin", "docs/report.txt"})
            p.tick(files.path(name));
        // Gone before the delete: nothing left to delete, so its row goes too.
        QVERIFY(QFile::remove(QString::fromStdString(files.path("docs/report.txt"))));
        // The signal carries every deleted path. Its four entries include the file already gone.
        QSignalSpy forgotten(p.panel, &DuplicatesPanel::filesDeleted);

        QString question;
        QString byDefault;
        // The question box is armed before the trigger. The summary box is armed only after the
        // trigger returns, because it appears when the run on the worker ends.
        answerNextBox<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QCOMPARE(box->windowTitle(), QString("Spacelens"));
            box->button(QMessageBox::Yes)->click();
        });
        p.panel->resultMenu->deleteAction->trigger();
        QString summary;
        answerNextBox<QMessageBox>([&](QMessageBox* box) {
            summary = box->text();
            box->accept();
        });
        p.waitUntilDone();
        QCOMPARE(question, QString("Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?\r\n"
                                   "Es werden 4 Dateien (11,00 MB) endgültig gelöscht.\r\n"
                                   "Von 1 Duplikatgruppe werden damit alle Kopien gelöscht."));
        // The confirmation's default button is No, so Enter alone does not delete.
        QVERIFY2(byDefault.contains("Nein") || byDefault.contains("No"), qPrintable(byDefault));

        for (const char* name : {"one/movie.bin", "two/movie.bin", "two/copy.bin"})
            QVERIFY(!QFile::exists(QString::fromStdString(files.path(name))));
        const auto groups = p.groups();
        // The movies group lost all its rows. The reports group keeps report-copy.txt, and the
        // counter drops to 1.
        QCOMPARE(groups.size(), size_t(1)); // the emptied group is gone
        QCOMPARE(groups[0].second, std::vector<std::string>{files.path("docs/report-copy.txt")});
        QCOMPARE(p.run->foundCounter->text(), QString("1 Duplikat gefunden"));
        QCOMPARE(test::child(p.run, "runCurrentCaption")->text(), QString("Ausgewählt:"));
        QCOMPARE(test::child(p.run, "runCurrentText")->text(), QString("0 Dateien"));
        QTRY_VERIFY(summary.contains("1 Datei war bereits nicht mehr vorhanden"));
        QCOMPARE(forgotten.size(), 1);
        QCOMPARE(forgotten[0][0].value<DeletedFiles>().size(), 4);
    }

    void deleteSaysWhatItKeptAndWhy()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        p.tick(files.path("two/copy.bin"));
        p.tick(files.path("docs/report.txt"));
        // A folder on the way that became a link is not followed: the file stays.
        const QString folder = QString::fromStdString(files.path("two"));
        // two/ is moved and replaced by a link to its new place. two/copy.bin still resolves
        // through the link, but the delete does not follow it.
        QVERIFY(QDir().rename(folder, folder + "-moved"));
        QVERIFY(QFile::link(folder + "-moved", folder));

        answerNextBox<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        p.panel->resultMenu->deleteAction->trigger();
        QString summary;
        answerNextBox<QMessageBox>([&](QMessageBox* box) {
            summary = box->text();
            box->accept();
        });
        p.waitUntilDone();
        QTRY_VERIFY(!summary.isEmpty());
        QVERIFY(QFile::exists(folder + "-moved/copy.bin"));
        QCOMPARE(summary, "1 Datei wurde nicht gelöscht und bleibt in der Liste:\n" +
                              QString::fromStdString(files.path("two/copy.bin")) +
                              " (ein Ordner auf dem Weg ist eine Verknüpfung oder keiner mehr)");
        // The kept file stays listed and ticked. The report in the same run is deleted and its row
        // removed.
        QVERIFY(p.model->isTicked(p.rowOf(files.path("two/copy.bin"))));
        QVERIFY(!p.rowOf(files.path("docs/report.txt")).isValid());
    }

    void deleteKeyMovesIntoTheTrashAndShiftDeleteDeletes()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        p.tick(files.path("two/copy.bin"));
        p.view->setFocus();
        QString question, byDefault;
        const auto answerYes = [&](QMessageBox* box) {
            question = box->text();
            byDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->button(QMessageBox::Yes)->click();
        };
        answerNextBox<QMessageBox>(answerYes);
        // Delete without Shift moves to the trash after a question whose default is Yes.
        QTest::keyClick(p.view, Qt::Key_Delete);
        p.waitUntilDone();
        QCOMPARE(question, QString("Soll 1 Datei (3,00 MB) in den Papierkorb verschoben werden?"));
        QVERIFY2(byDefault.contains("Ja") || byDefault.contains("Yes"), qPrintable(byDefault));
        // The trash follows the freedesktop layout under XDG_DATA_HOME: the file goes in files/
        // and its record in info/.
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/";
        QVERIFY(!QFile::exists(QString::fromStdString(files.path("two/copy.bin"))));
        QCOMPARE(QFile(trash + "files/copy.bin").size(), 3 * MB);
        QVERIFY(QFile(trash + "info/copy.bin.trashinfo").exists());
        QVERIFY(!p.rowOf(files.path("two/copy.bin")).isValid());

        p.tick(files.path("docs/report.txt"));
        answerNextBox<QMessageBox>(answerYes);
        // The modal question took the focus; the offscreen window does not get it back by itself.
        p.view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.view->window()));
        p.view->setFocus();
        // Shift+Delete asks the permanent-delete question and removes the file without a trash
        // copy.
        QTest::keyClick(p.view, Qt::Key_Delete, Qt::ShiftModifier);
        p.waitUntilDone();
        QVERIFY2(question.startsWith("Sind Sie sicher"), qPrintable(question));
        QVERIFY(!QFile::exists(QString::fromStdString(files.path("docs/report.txt"))));
        QVERIFY(!QFile::exists(trash + "files/report.txt"));
    }

    void deleteKeepsAFileThatChangedSinceTheSearch()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        p.tick(files.path("docs/report.txt"));
        p.tick(files.path("docs/report-copy.txt"));
        // Rewritten with other content of the same size: no longer a proven copy.
        files.write("docs/report.txt", QByteArray(2 * MB, 'x'));
        // The access time is left alone and the modification time is set 100 s ahead. The change
        // then shows even when the rewrite falls within the same timestamp as the search.
        struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 100, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, files.path("docs/report.txt").c_str(), later, 0), 0);

        answerNextBox<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        p.panel->resultMenu->deleteAction->trigger();
        QString summary;
        answerNextBox<QMessageBox>([&](QMessageBox* box) {
            summary = box->text();
            box->accept();
        });
        p.waitUntilDone();
        // The changed report stays and keeps its row, while its unchanged twin is deleted.
        QTRY_VERIFY(summary.contains("(seit der Suche verändert)"));
        QVERIFY(QFile::exists(QString::fromStdString(files.path("docs/report.txt"))));
        QVERIFY(!QFile::exists(QString::fromStdString(files.path("docs/report-copy.txt"))));
        QVERIFY(p.rowOf(files.path("docs/report.txt")).isValid());
        QVERIFY(!p.rowOf(files.path("docs/report-copy.txt")).isValid());
    }

    void deleteAnsweredNoTouchesNothing()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        p.tick(files.path("two/copy.bin"));
        answerNextBox<QMessageBox>([](QMessageBox* box) {
            // One file in a group that keeps another copy: singular wording and no line about
            // whole groups.
            QCOMPARE(box->text(), QString("Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?\r\n"
                                          "Es wird 1 Datei (3,00 MB) endgültig gelöscht."));
            box->button(QMessageBox::No)->click();
        });
        p.panel->resultMenu->deleteAction->trigger();
        QVERIFY(QFile::exists(QString::fromStdString(files.path("two/copy.bin"))));
        // Answering No leaves all 5 listed files, and the tick remains.
        QCOMPARE(p.model->fileCount(), 5);
        QCOMPARE(test::child(p.run, "runCurrentText")->text(), QString("1 Datei"));
    }

    void copyPutsTheTickedPathsOnTheClipboardInTreeOrder()
    {
        Fixture files;
        // A name that is not UTF-8 keeps its bytes.
        const std::string latin1 = files.path("docs/caf\xe9.txt");
        // The file is made with open() so the name keeps its raw byte. Its 2 MB of 'b' match the
        // reports and join their group.
        const int fd = ::open(latin1.c_str(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        const QByteArray content(2 * MB, 'b');
        QCOMPARE(::write(fd, content.constData(), content.size()), ssize_t(content.size()));
        ::close(fd);

        Panel p;
        p.search(files.root);
        QApplication::clipboard()->setText("before");
        // With nothing ticked, copy leaves the clipboard as it was.
        p.panel->resultMenu->copyAction->trigger(); // nothing ticked: unchanged
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));

        p.tick(latin1);
        p.tick(files.path("one/movie.bin"));
        p.panel->resultMenu->copyAction->trigger();
        p.waitUntilDone();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QByteArray first = encodedFileUrl(files.path("one/movie.bin")); // in the top group
        const QByteArray second = encodedFileUrl(latin1);
        QVERIFY(second.endsWith("/caf%E9.txt"));
        // The URI list ends every line with CRLF, the tree's order puts the top group's movie
        // first, and the raw byte is percent-encoded.
        QCOMPARE(data->data("text/uri-list"), first + "\r\n" + second + "\r\n");
        // The GNOME format starts with "copy" and joins the URLs with newlines, with no trailing
        // one.
        QCOMPARE(data->data("x-special/gnome-copied-files"), "copy\n" + first + "\n" + second);
        ::unlink(latin1.c_str()); // the fixture's clean-up goes by QString names
    }

    void openActsOnTickedFilesAndTheHighlightedRowsFolder()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        p.tick(files.path("docs/report.txt"));
        p.tick(files.path("one/movie.bin"));
        // Files open in list order (the movie from the top group first), whatever the order they
        // were ticked in. window.opened records the URLs.
        p.panel->resultMenu->runAction->trigger();
        QCOMPARE(p.window.opened, (QList<QUrl>{fileUrl(files.path("one/movie.bin")),
                                              fileUrl(files.path("docs/report.txt"))}));
        p.window.opened.clear();

        // With a group row current, open-folder does nothing.
        p.view->setCurrentIndex(p.model->index(0, 0)); // a group row has no folder
        p.panel->resultMenu->openFolderAction->trigger();
        QVERIFY(p.window.opened.isEmpty());
        p.view->setCurrentIndex(p.rowOf(files.path("docs/report.txt")));
        p.panel->resultMenu->openFolderAction->trigger();
        // With a file row current, the URL is its folder, with a trailing slash.
        QCOMPARE(p.window.opened, QList<QUrl>{fileUrl(files.path("docs/"))});
    }

    void theCountsBesideTheHeadlineAreNeverCut()
    {
        // At the window's first size the line beside "Suchvorgang beendet" is
        // wider than the room right of the folder tree's first width.
        Fixture files;
        Panel p;
        p.search(files.root);
        for (const char* name : {"cleanupSavings", "foundCounter"}) {
            auto* line = p.run->findChild<QLabel*>(name);
            // The label widths settle after layout events, so the check is retried; the name is
            // printed on failure.
            QTRY_VERIFY2(line->width() >= line->sizeHint().width(), name);
        }
        auto* side = p.panel->findChild<QFrame*>("duplicatesSidePanel");
        // The side panel gives up width to fit the counts, but never below its minimum.
        QVERIFY(side->width() >= SidePanelMinimumWidth);
        QVERIFY(side->width() < SidePanelInitialWidth);
    }

    void exportWritesTheListAsShown()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        QVERIFY(p.window.find<QAction>("exportAction")->isEnabled());
        const QString target = QString::fromStdString(files.path("liste"));
        answerNextBox<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Duplikatliste exportieren"));
            test::acceptFile(*dialog, target);
        });
        p.window.find<QAction>("exportAction")->trigger();
        p.waitUntilDone();

        QByteArray expected;
        // The expected text is rebuilt from the model. File rows give a tab, the path, a tab and
        // CRLF. Group rows give the checksum and the size, each followed by a tab, then CRLF.
        // Paths are written as their raw bytes.
        for (int row = 0; row < p.model->rowCount(); ++row) {
            const QModelIndex index = p.model->index(row, 0);
            if (p.model->isFile(index))
                expected += "\t" + QByteArray::fromStdString(std::string(p.model->pathOf(p.model->fileAt(index)))) +
                            "\t\r\n";
            else
                expected += index.data().toString().toUtf8() + "\t" + index.siblingAtColumn(1).data().toString().toUtf8() +
                            "\t\r\n";
        }
        // The export adds ".txt" to the name chosen in the dialog.
        QFile written(target + ".txt");
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected);
        // 2 group rows + 5 file rows = 7 lines.
        QCOMPARE(expected.count("\r\n"), 7);
    }

    void aFailedExportSaysSo()
    {
        Fixture files;
        Panel p;
        p.search(files.root);
        QString shown;
        answerNextBox<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        // exportTo returns true because the write starts. Writing to /dev/full then fails, as that
        // device has no room.
        QVERIFY(p.panel->exportTo("/dev/full"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 30000);
        p.waitUntilDone();
        QVERIFY2(shown.startsWith("Die Duplikatliste konnte nicht gespeichert werden:\n/dev/full\n\n"), qPrintable(shown));
        // The message adds a reason after the path and the blank line.
        QVERIFY(shown.size() > QString("Die Duplikatliste konnte nicht gespeichert werden:\n/dev/full\n\n").size());
        const QString ok = QString::fromStdString(files.path("ok.txt"));
        // After the failure, a normal export still works.
        QVERIFY(p.panel->exportTo(ok));
        p.waitUntilDone();
        QVERIFY(QFile::exists(ok));
    }
};

// Supplies main, which runs the test class through the shared GUI test setup.
SPACELENS_GUI_TEST_MAIN(DuplicatesPanelTest)
#include "duplicates_panel_test.moc"
