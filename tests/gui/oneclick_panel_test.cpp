// The one-click panel driven as a user would: options, a scan of a fixture
// folder in place of a drive, the three tabs, cancel, the selection commands,
// delete and the hint timer.
#include "common/option_section.h"
#include "core/analysis/format_size.h"
#include "gui_test_main.h"
#include "oneclick/drive_list.h"
#include "oneclick/oneclick_panel.h"
#include "oneclick/options_page.h"
#include "oneclick/run_page.h"
#include "results/result_menu.h"
#include "results/result_rows.h"
#include "results/result_view.h"
#include "results/selection_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace spacelens;
using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

constexpr qint64 MB = 1048576;

// A "drive" with three copies of one text, two of another, three big files
// and temporary files in the user's temporary folder and elsewhere.
class Fixture {
public:
    Fixture()
    {
        write("a/x.txt", "hello");
        write("b/x.txt", "hello");
        write("c/y.txt", "hello");
        write("p.dat", "world!!");
        write("q/p.dat", "world!!");
        sparse("big/six.bin", 6 * MB);
        sparse("big/seven.bin", 7 * MB);
        sparse("big/eight.bin", 8 * MB);
        write("usertemp/a.log", QByteArray(100, 'a'));
        write("usertemp/hello.txt", "hello"); // temporary: never a duplicate
        write("cache/temp/c.dat", QByteArray(50, 'c'));
        write("d.tmp", QByteArray(10, 'd'));
        write("empty.tmp", "");
    }

    std::string rootPath() const { return dir.path().toStdString() + "/"; }
    std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }
    bool exists(const QString& name) const { return QFile::exists(dir.filePath(name)); }

    void write(const QString& name, const QByteArray& contents) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void sparse(const QString& name, qint64 size) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

private:
    QTemporaryDir dir;
};

QString size(int64_t bytes)
{
    return QString::fromStdString(FormatSize(bytes, ","));
}

QStringList texts(const QModelIndexList& rows)
{
    QStringList texts;
    for (const QModelIndex& row : rows)
        texts << row.data().toString();
    return texts;
}

// The rows below a group: its children, or on a list of one level the file
// rows up to the next group row.
QModelIndexList rowsBelow(const QModelIndex& group)
{
    const auto* model = static_cast<const ResultModel*>(group.model());
    QModelIndexList children;
    for (int child = 0; child < model->rowCount(group); ++child)
        children << model->index(child, 0, group);
    if (model->listKind() != ListKind::Duplicates)
        return children;
    for (int row = group.row() + 1; row < model->rowCount() && model->isFile(model->index(row, 0)); ++row)
        children << model->index(row, 0);
    return children;
}

// Group rows, or on a list without groups every row.
QModelIndexList topRows(const ResultModel* model)
{
    QModelIndexList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->listKind() == ListKind::BigFiles || !model->isFile(model->index(row, 0)))
            rows << model->index(row, 0);
    return rows;
}

QBrush brush(const QModelIndex& row, int role)
{
    return qvariant_cast<QBrush>(row.data(role));
}

// Answers the delete question as soon as it shows; gives its text.
void answerDeleteQuestion(QMessageBox::StandardButton answer, QString& question)
{
    QTimer::singleShot(0, [answer, &question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        question = box->text();
        box->button(answer)->click();
    });
}

} // namespace

class OneclickPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<Fixture> fixture;
    OneclickPanel* panel = nullptr;

    QString phase() const { return test::child(panel->runPage, "runHeadline")->text(); }
    QString tabText(int tab) const { return panel->runPage->tabs->tabText(tab); }
    QAbstractItemView* viewAt(int tab) const { return panel->runPage->viewAt(tab); }
    ResultModel* resultModel(int tab) const { return resultsOf(viewAt(tab)); }
    ResultTree* tempView() const { return panel->runPage->tempView; }
    QModelIndex top(int tab, int row) const { return resultModel(tab)->index(row, 0); }
    // As the program's own commands tick: no check event, then a recount.
    void tick(int tab, const QModelIndex& row) const
    {
        resultModel(tab)->setTicked(resultModel(tab)->fileAt(row), true);
        panel->recountTicked();
    }
    void highlight(int tab, const QModelIndex& row) const
    {
        viewAt(tab)->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void showTab(int tab) { panel->runPage->tabs->setCurrentIndex(tab); }

    // Small files count too; big files from 5 MB on.
    void chooseFixtureOptions()
    {
        panel->optionsPage->minSizeCheck->setChecked(false);
        panel->optionsPage->bigsSizeCombo->setCurrentIndex(0);
    }

    void scanFixture()
    {
        QVERIFY(panel->scanFolder(fixture->rootPath()));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isScanning(), 20000);
    }

    // The file row of the fixture's file.
    QModelIndex rowOf(int tab, const QString& name) const
    {
        for (FileId file : resultModel(tab)->filesInOrder())
            if (resultModel(tab)->pathOf(file) == fixture->path(name))
                return resultModel(tab)->indexOf(file);
        return {};
    }

    // The user ticks a row with a click on its check box.
    void clickTick(int tab, const QModelIndex& row)
    {
        QAbstractItemView* view = viewAt(tab);
        view->scrollTo(row);
        const QRect rect = view->visualRect(row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 12, rect.center().y()));
    }

    // Deletes the ticked files with this answer; gives the question. The
    // message after a delete that kept files lands in summary.
    QString deleteTicked(QMessageBox::StandardButton answer = QMessageBox::Yes, bool summaryExpected = false)
    {
        QString question;
        answerDeleteQuestion(answer, question);
        summary.clear();
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->objectName() != "deleteQuestion") {
                summary = box->text();
                box->accept();
            }
        });
        poll.start();
        panel->menu->deleteAction->trigger();
        if (!QTest::qWaitFor([this] { return !(*window)->workerRunner().isBusy(); }, 20000))
            qWarning("the delete did not end");
        // A message would show right after the run.
        const bool told = QTest::qWaitFor([this] { return !summary.isEmpty(); }, summaryExpected ? 5000 : 50);
        if (told != summaryExpected)
            qWarning("unexpected message after the delete: %s", qPrintable(summary));
        return question;
    }

    QString summary;

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        spacelens::gui::test::clearSettings();
        fixture = std::make_unique<Fixture>();
        window = std::make_unique<TestWindow>();
        (*window)->showPanel(MainPanel::Oneclick);
        panel = window->find<OneclickPanel>();
        AppState& state = (*window)->appState();
        state.userTemp = fixture->path("usertemp") + "/";
        state.systemTemp.clear();
        chooseFixtureOptions();
    }

    void cleanup()
    {
        window.reset();
        fixture.reset();
    }

    void optionsStartAsOnAFirstRun()
    {
        // Every control with its caption and initial state.
        window.reset();
        spacelens::gui::test::clearSettings();
        window = std::make_unique<TestWindow>();
        OneclickOptionsPage* page = window->find<OneclickPanel>()->optionsPage;
        QCOMPARE(window->find<OneclickPanel>()->options(), StoredOneclickOptions{[&] {
                     StoredOneclickOptions expected;
                     expected.drive = window->find<OneclickPanel>()->drives().empty() ? -1 : 0;
                     return expected;
                 }()});
        QCOMPARE(page->minSizeCombo->currentText(), "1 MB");
        QCOMPARE(page->minSizeCombo->count(), 7);
        QCOMPARE(page->minSizeCombo->itemText(6), "100 MB");
        QCOMPARE(page->bigsSizeCombo->currentText(), "10 MB");
        QCOMPARE(page->bigsSizeCombo->itemText(6), "500 MB");
        QCOMPARE(page->dateCombo->currentText(), "Änderungsdatum");
        QCOMPARE(page->methodCombo->currentText(), "CRC32 (32 Bit)");
        QCOMPARE(page->methodCombo->itemText(3), "SHA-512 (512 Bit)");
        QCOMPARE(page->bottomLabel->text(), StartHint);
        QCOMPARE(window->find<OneclickPanel>()->driveList->headerItem()->text(1), "Freier Speicher");
        // Drives read as the storage panel names them.
        DriveList drives;
        drives.setDrives({"/", "/home/"});
        QCOMPARE(drives.topLevelItem(0)->text(0), "(/)");
        QCOMPARE(drives.topLevelItem(1)->text(0), "(/home)");
        QVERIFY(!drives.topLevelItem(0)->text(1).isEmpty());
        // The system's temporary folder is no Windows folder on Linux.
        QCOMPARE(page->tempUserCheck->text(), "Temp-Ordner (Benutzer)");
        QCOMPARE(page->tempSystemCheck->text(), "Temp-Ordner (System)");
        QStringList lines;
        for (const QLabel* label : page->findChildren<QLabel*>())
            lines << label->text();
        QVERIFY(lines.contains("Scannt den Temp-Ordner des Systems."));
        QVERIFY(!lines.join('\n').contains("Windows"));

        // The section's box follows the sections: their heights plus 18.
        (*window)->showPanel(MainPanel::Oneclick);
        const int expanded = page->sectionsBox->height();
        page->bigsSection->setCollapsed(true);
        QVERIFY(page->sectionsBox->height() < expanded);
        QCOMPARE(page->sectionsBox->width(), page->scrollArea->viewport()->width() - 36);
        // A section switched off greys its controls.
        page->tempSection->captionCheck->setChecked(false);
        QVERIFY(!page->tempUserCheck->isEnabled());
        QVERIFY(!window->find<OneclickPanel>()->options().temp);
    }

    void listPositionsGiveTheScanOptions()
    {
        // Sizes are the items' thresholds less one byte; a position that
        // names no item turns its test off.
        OneclickChoices choices;
        QCOMPARE(scanOptionsOf(choices).MinSize, 1048575);
        QCOMPARE(scanOptionsOf(choices).BigsSize, 10485759);
        choices.duplicatesMinSize = 6;
        choices.bigsSize = 6;
        QCOMPARE(scanOptionsOf(choices).MinSize, 104857599);
        QCOMPARE(scanOptionsOf(choices).BigsSize, 524287999);
        choices.duplicatesMinSize = 7;
        choices.bigsSize = -1;
        QCOMPARE(scanOptionsOf(choices).MinSize, 0);
        QCOMPARE(scanOptionsOf(choices).BigsSize, 0);
        choices.duplicatesMinSize = 2;
        choices.duplicatesFilesize = false;
        QCOMPARE(scanOptionsOf(choices).MinSize, 0);
        const struct {
            int item;
            HashMethod method;
        } methods[] = {{0, HashMethod::Crc32}, {1, HashMethod::Sha1}, {2, HashMethod::Sha256},
                       {3, HashMethod::Sha512}, {4, HashMethod::Sha256}, {-1, HashMethod::Sha256}};
        for (const auto& m : methods) {
            choices.duplicatesMethod = m.item;
            QCOMPARE(scanOptionsOf(choices).Method, m.method);
        }
        choices.duplicatesFiledate = true;
        choices.duplicatesDate = 2;
        QVERIFY(scanOptionsOf(choices).Criteria.SameDate);
        QCOMPARE(scanOptionsOf(choices).Criteria.DateKind, FileDateKind::Accessed);
        choices.duplicatesDate = 3;
        QVERIFY(!scanOptionsOf(choices).Criteria.SameDate);
        choices.tempSystem = false;
        QVERIFY(!scanOptionsOf(choices).TempSystem);
        QVERIFY(scanOptionsOf(choices).TempUser);
    }

    void startWithoutDriveShowsTheHintForAWhile()
    {
        OneclickOptionsPage* page = panel->optionsPage;
        QCOMPARE(page->hintTimer.interval(), 15000);
        panel->driveList->selectDrive(-1);
        page->hintTimer.setInterval(200);
        QTest::mouseClick(page->startButton, Qt::LeftButton);
        QCOMPARE(page->bottomLabel->text(), DriveHint);
        QCOMPARE(panel->pages->currentWidget(), page);
        QVERIFY(!panel->isScanning());
        // A second click does not prolong the hint.
        QTest::qWait(120);
        QTest::mouseClick(page->startButton, Qt::LeftButton);
        QTest::qWait(120);
        QCOMPARE(page->bottomLabel->text(), StartHint);
        QVERIFY(!page->hintTimer.isActive());
    }

    void scanFillsTheThreeTabs()
    {
        scanFixture();
        OneclickRunPage* run = panel->runPage;
        QCOMPARE(phase(), "Scanvorgang beendet");
        QCOMPARE(test::child<QPushButton>(run, "runButton")->text(), "Neuer Scan");
        QCOMPARE(test::child(run, "runCurrentCaption")->text(), "Ausgewählt:");
        QCOMPARE(test::child(run, "runCurrentText")->text(), "0 Dateien");
        QCOMPARE(test::child(run, "runHint")->text(),
                 "Zur Anzeige des Popup-Menüs klicken Sie die Dateiliste bitte mit der rechten Maustaste an.");
        QVERIFY(run->tabs->isEnabled());
        QVERIFY(test::child<QProgressBar>(run, "runProgress")->isHidden());
        QCOMPARE(tabText(DuplicatesTab), "Dateiduplikate (5)");
        QCOMPARE(tabText(BigsTab), "Speicherfresser (3)");
        QCOMPARE(tabText(TempTab), "Temporäre Dateien (5)");

        // Duplicates: the larger size on top, group rows dark blue on white,
        // files black on light blue; the temporary copy of "hello" takes no part.
        const QModelIndexList groups = topRows(resultModel(DuplicatesTab));
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].siblingAtColumn(1).data().toString(), size(7));
        QCOMPARE(groups[1].siblingAtColumn(1).data().toString(), size(5));
        QCOMPARE(groups[0].data().toString().size(), 8); // CRC32 digest text
        QCOMPARE(brush(groups[0], Qt::ForegroundRole).color(), QColor(0, 64, 128));
        QCOMPARE(texts(rowsBelow(groups[0])).size(), 2);
        const QStringList hello = texts(rowsBelow(groups[1]));
        QCOMPARE(hello.size(), 3);
        for (const char* name : {"a/x.txt", "b/x.txt", "c/y.txt"})
            QVERIFY(hello.contains(QString::fromStdString(fixture->path(name))));
        QCOMPARE(brush(rowsBelow(groups[1])[0], Qt::BackgroundRole).color(), QColor(244, 249, 253));
        QVERIFY(!(groups[0].flags() & Qt::ItemIsUserCheckable));

        // Big files: largest on top, white and light blue by the order added.
        const QModelIndexList bigs = topRows(resultModel(BigsTab));
        QCOMPARE(texts(bigs), QStringList({QString::fromStdString(fixture->path("big/eight.bin")),
                                           QString::fromStdString(fixture->path("big/seven.bin")),
                                           QString::fromStdString(fixture->path("big/six.bin"))}));
        QCOMPARE(bigs[0].siblingAtColumn(1).data().toString(), "8,00 MB");
        QCOMPARE(brush(bigs[0], Qt::BackgroundRole).color(), QColor(Qt::white));
        QCOMPARE(brush(bigs[1], Qt::BackgroundRole).color(), QColor(244, 249, 253));
        QCOMPARE(brush(bigs[2], Qt::BackgroundRole).color(), QColor(Qt::white));

        // Temporary files: groups in the order of their smallest file,
        // collapsed, with count and total; files largest first.
        const QModelIndexList temp = topRows(resultModel(TempTab));
        QCOMPARE(texts(temp), QStringList({"Andere Speicherorte, 3 Dateien", "Temp-Ordner (Benutzer), 2 Dateien"}));
        QCOMPARE(temp[0].siblingAtColumn(1).data().toString(), size(60));
        QCOMPARE(temp[1].siblingAtColumn(1).data().toString(), size(105));
        QVERIFY(!tempView()->isExpanded(temp[0]));
        QVERIFY(temp[0].flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(texts(rowsBelow(temp[0])), QStringList({QString::fromStdString(fixture->path("cache/temp/c.dat")),
                                                        QString::fromStdString(fixture->path("d.tmp")),
                                                        QString::fromStdString(fixture->path("empty.tmp"))}));
        QCOMPARE(rowsBelow(temp[0])[0].siblingAtColumn(1).data().toString(), size(50));

        // "Neuer Scan" goes back to the options; the rows stay until the next scan.
        QTest::mouseClick(test::child<QPushButton>(run, "runButton"), Qt::LeftButton);
        QCOMPARE(panel->pages->currentWidget(), panel->optionsPage);
        QCOMPARE(resultModel(BigsTab)->rowCount(), 3);
    }

    void sectionsOffListNothing()
    {
        panel->optionsPage->duplicatesSection->captionCheck->setChecked(false);
        panel->optionsPage->tempSection->captionCheck->setChecked(false);
        scanFixture();
        QCOMPARE(tabText(DuplicatesTab), "Dateiduplikate (0)");
        QCOMPARE(tabText(TempTab), "Temporäre Dateien (0)");
        // Without the temporary section, temporary files are no big files either
        // (all are small here); the big files stay.
        QCOMPARE(tabText(BigsTab), "Speicherfresser (3)");
        QCOMPARE(resultModel(TempTab)->rowCount(), 0);
    }

    void cancelDuringTheWalk()
    {
        // The whole system drive: a walk long enough to be stopped in its course.
        QVERIFY(panel->scanFolder("/"));
        QCOMPARE(phase(), "Datenträger wird gescannt...");
        QCOMPARE(test::child(panel->runPage, "runCurrentCaption")->text(), "Durchsuche:");
        QCOMPARE(test::child<QPushButton>(panel->runPage, "runButton")->text(), "Scan abbrechen");
        QCOMPARE(test::child(panel->runPage, "runHint")->text(),
                 "Um den Scanvorgang abzubrechen, klicken Sie bitte 'Scan abbrechen' an.");
        QVERIFY(!panel->runPage->tabs->isEnabled());
        QVERIFY((*window)->workerRunner().isBusy());
        // Clicked before the window took any report: the walk has only begun.
        QTest::mouseClick(test::child<QPushButton>(panel->runPage, "runButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isScanning(), 20000);
        // Empty tabs of a stopped scan say that they are no clean result.
        QCOMPARE(phase(), "Scanvorgang abgebrochen");
        QVERIFY(test::child(panel->runPage, "runHint")->text().startsWith(
            "Der Scan wurde abgebrochen, die Listen sind unvollständig."));
        QCOMPARE(test::child<QPushButton>(panel->runPage, "runButton")->text(), "Neuer Scan");
        // With the flag still set both passes end at once.
        for (int tab : {DuplicatesTab, BigsTab, TempTab})
            QCOMPARE(resultModel(tab)->rowCount(), 0);
        QVERIFY(panel->runPage->tabs->isEnabled());
    }

    void walkedFolderFitsItsLabel()
    {
        OneclickRunPage* run = panel->runPage;
        panel->pages->setCurrentWidget(run);
        test::child(run, "runCurrentText")->setFixedWidth(160);
        const QString folder = "/home/benutzer/Dokumente/Projekte/Archiv/2019/Berichte/";
        run->showCurrentPath(folder);
        const QString shown = test::child(run, "runCurrentText")->text();
        QVERIFY2(shown.startsWith("/.../") && shown.endsWith("/Berichte/"), qPrintable(shown));
        QVERIFY(QFontMetrics(test::child(run, "runCurrentText")->font()).horizontalAdvance(shown) <= 155);
    }

    void cancelWhileHashing()
    {
        // Two equal large files take a while to read.
        fixture->sparse("huge/one.bin", 3000 * MB);
        fixture->sparse("huge/two.bin", 3000 * MB);
        QVERIFY(panel->scanFolder(fixture->rootPath()));
        QTRY_COMPARE_WITH_TIMEOUT(test::child(panel->runPage, "runCurrentCaption")->text(), QString("Analysiere:"),
                                  20000);
        QCOMPARE(phase(), "Duplikate werden identifiziert...");
        QVERIFY(test::child<QProgressBar>(panel->runPage, "runProgress")->isVisible());
        QTest::mouseClick(test::child<QPushButton>(panel->runPage, "runButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isScanning(), 20000);
        QCOMPARE(phase(), "Scanvorgang abgebrochen");
        QCOMPARE(test::child<QPushButton>(panel->runPage, "runButton")->text(), "Neuer Scan");
        for (FileId file : resultModel(DuplicatesTab)->filesInOrder())
            QVERIFY(resultModel(DuplicatesTab)->pathOf(file).find("/huge/") == std::string_view::npos);
        // The big-and-temporary pass did not run.
        QCOMPARE(tabText(BigsTab), "Speicherfresser (0)");
        QCOMPARE(tabText(TempTab), "Temporäre Dateien (0)");
    }

    void selectionCommandsFollowTheirTab()
    {
        scanFixture();
        SelectionCommands* commands = panel->selection;

        // Tab 0: a highlighted group row is not ticked; a highlighted file is.
        showTab(DuplicatesTab);
        ResultModel* duplicates = resultModel(DuplicatesTab);
        viewAt(DuplicatesTab)->setCurrentIndex(top(DuplicatesTab, 0));
        commands->tickHighlightedAction->trigger();
        QCOMPARE(duplicates->tickedFileCount(), 0);
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        const QModelIndex lastOfSecond = rowsBelow(topRows(duplicates)[1])[2];
        viewAt(DuplicatesTab)->setCurrentIndex(lastOfSecond);
        commands->tickHighlightedAction->trigger();
        QCOMPARE(duplicates->tickedFileCount(), 1);
        QVERIFY(duplicates->isTicked(lastOfSecond));
        QCOMPARE(panel->menu->headingAction->text(), "Ausgewählte Dateien (1):");
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "1 Datei");
        commands->invertAction->trigger();
        QCOMPARE(duplicates->tickedFileCount(), 4);
        QVERIFY(!duplicates->isTicked(top(DuplicatesTab, 0)));
        QVERIFY(!duplicates->isTicked(lastOfSecond));
        commands->tickAllAction->trigger();
        QCOMPARE(duplicates->tickedFileCount(), 5);
        QVERIFY(!duplicates->isTicked(top(DuplicatesTab, 0)));

        // Tab 1: every highlighted row; inverting twice restores the ticks.
        showTab(BigsTab);
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        ResultModel* bigs = resultModel(BigsTab);
        highlight(BigsTab, top(BigsTab, 0));
        highlight(BigsTab, top(BigsTab, 2));
        commands->tickHighlightedAction->trigger();
        QCOMPARE(bigs->tickedFileCount(), 2);
        QCOMPARE(bigs->tickedByteCount(), 14 * MB);
        QVERIFY(!bigs->isTicked(top(BigsTab, 1)));
        commands->invertAction->trigger();
        QVERIFY(bigs->isTicked(top(BigsTab, 1)) && !bigs->isTicked(top(BigsTab, 0)));
        QCOMPARE(bigs->tickedByteCount(), 7 * MB);
        commands->invertAction->trigger();
        QVERIFY(!bigs->isTicked(top(BigsTab, 1)) && bigs->isTicked(top(BigsTab, 0)));
        QCOMPARE(viewAt(BigsTab)->selectionModel()->selectedRows().size(), 2); // highlighting unchanged
        commands->clearAction->trigger();
        QCOMPARE(bigs->tickedFileCount(), 0);
        QCOMPARE(bigs->tickedByteCount(), 0);

        // Tab 2: "select all" ticks groups too, without passing down; after
        // inverting the groups stay ticked and no file is.
        showTab(TempTab);
        ResultModel* temp = resultModel(TempTab);
        commands->tickAllAction->trigger();
        QCOMPARE(temp->tickedFileCount(), 5);
        QVERIFY(temp->isTicked(top(TempTab, 0)) && temp->isTicked(top(TempTab, 1)));
        commands->invertAction->trigger();
        QCOMPARE(temp->tickedFileCount(), 0);
        QVERIFY(temp->isTicked(top(TempTab, 0)) && temp->isTicked(top(TempTab, 1)));
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        // Highlighted group rows are ignored by "Markierte auswählen".
        highlight(TempTab, top(TempTab, 1));
        tempView()->expandAll();
        highlight(TempTab, rowsBelow(top(TempTab, 0))[1]);
        commands->tickHighlightedAction->trigger();
        QCOMPARE(temp->tickedFileCount(), 1);
        commands->clearAction->trigger();
        QCOMPARE(temp->tickedFileCount(), 0);
        QVERIFY(!temp->isTicked(top(TempTab, 0)));

        // Switching tabs recounts: tab 0 still has its five ticked files.
        showTab(DuplicatesTab);
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "5 Dateien");
    }

    void tickingATemporaryGroupTicksItsFiles()
    {
        scanFixture();
        showTab(TempTab);
        const QModelIndex group = top(TempTab, 0);
        clickTick(TempTab, group);
        QVERIFY(resultModel(TempTab)->isTicked(group));
        QCOMPARE(resultModel(TempTab)->tickedFileCount(), 3);
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "3 Dateien");
        // A file the user clears counts no more; the group keeps its tick.
        tempView()->expandAll();
        clickTick(TempTab, rowsBelow(group)[0]);
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "2 Dateien");
        QVERIFY(resultModel(TempTab)->isTicked(group));
        clickTick(TempTab, group);
        QCOMPARE(resultModel(TempTab)->tickedFileCount(), 0);
    }

    void fileActionsActOnTheTabOnShow()
    {
        scanFixture();
        tick(DuplicatesTab, rowOf(DuplicatesTab, "p.dat"));
        tick(BigsTab, top(BigsTab, 0));
        showTab(BigsTab);
        panel->menu->runAction->trigger();
        QCOMPARE(window->opened, QList<QUrl>{fileUrl(fixture->path("big/eight.bin"))});
        window->opened.clear();

        QApplication::clipboard()->clear();
        panel->menu->copyAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->mimeData() && !QApplication::clipboard()->mimeData()->urls().isEmpty(), 30000);
        QCOMPARE(QApplication::clipboard()->mimeData()->urls(), QList<QUrl>{fileUrl(fixture->path("big/eight.bin"))});

        showTab(TempTab);
        tempView()->expandAll();
        viewAt(TempTab)->setCurrentIndex(rowsBelow(top(TempTab, 0))[0]);
        panel->menu->openFolderAction->trigger();
        QCOMPARE(window->opened, QList<QUrl>{fileUrl(fixture->path("cache/temp") + "/")});
    }

    void deleteOnEachTab()
    {
        scanFixture();

        // Tab 0: every copy of a group ticked brings a warning; answered No.
        showTab(DuplicatesTab);
        tick(DuplicatesTab, rowOf(DuplicatesTab, "p.dat"));
        tick(DuplicatesTab, rowOf(DuplicatesTab, "q/p.dat"));
        const QString question = deleteTicked(QMessageBox::No);
        QVERIFY2(question.contains("Von 1 Duplikatgruppe werden damit alle Kopien gelöscht."), qPrintable(question));
        QVERIFY(fixture->exists("p.dat"));
        panel->selection->clearAction->trigger();

        // Two of three copies; the group stays with one file.
        tick(DuplicatesTab, rowOf(DuplicatesTab, "a/x.txt"));
        tick(DuplicatesTab, rowOf(DuplicatesTab, "b/x.txt"));
        QCOMPARE(deleteTicked(), "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?\r\n"
                                 "Es werden 2 Dateien (10 Byte) endgültig gelöscht.");
        QVERIFY(!fixture->exists("a/x.txt") && !fixture->exists("b/x.txt") && fixture->exists("c/y.txt"));
        QCOMPARE(tabText(DuplicatesTab), "Dateiduplikate (3)");
        QCOMPARE(topRows(resultModel(DuplicatesTab)).size(), 2);
        QCOMPARE(test::child(panel->runPage, "runCurrentCaption")->text(), "Ausgewählt:");
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        QCOMPARE(test::child<QPushButton>(panel->runPage, "runButton")->text(), "Neuer Scan");

        // Answered with No: nothing goes.
        showTab(BigsTab);
        tick(BigsTab, top(BigsTab, 0));
        deleteTicked(QMessageBox::No);
        QVERIFY(fixture->exists("big/eight.bin"));
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "1 Datei");

        // The free space is asked again after a delete.
        QTreeWidgetItem* drive = panel->driveList->topLevelItem(0);
        QVERIFY(drive);
        drive->setText(1, "veraltet");
        // Tab 1: a file that changed since the scan keeps its row.
        tick(BigsTab, top(BigsTab, 1));
        fixture->sparse("big/seven.bin", 9 * MB);
        deleteTicked(QMessageBox::Yes, true);
        QVERIFY2(summary.contains(QString::fromStdString(fixture->path("big/seven.bin")) + " (seit der Suche verändert)"),
                 qPrintable(summary));
        QVERIFY(!fixture->exists("big/eight.bin"));
        QVERIFY(fixture->exists("big/seven.bin"));
        QCOMPARE(texts(topRows(resultModel(BigsTab))), QStringList({QString::fromStdString(fixture->path("big/seven.bin")),
                                                              QString::fromStdString(fixture->path("big/six.bin"))}));
        QCOMPARE(tabText(BigsTab), "Speicherfresser (2)");
        QVERIFY(drive->text(1) != "veraltet");
        QCOMPARE(test::child(panel->runPage, "runCurrentText")->text(), "1 Datei");

        // Tab 2: a whole group goes; the other group's caption follows its rows.
        showTab(TempTab);
        for (const QModelIndex& file : rowsBelow(top(TempTab, 0)))
            tick(TempTab, file);
        tick(TempTab, rowsBelow(top(TempTab, 1))[0]);
        QVERIFY(!deleteTicked().contains("Duplikatgruppe")); // temporary groups are no copies
        QVERIFY(!fixture->exists("d.tmp") && !fixture->exists("usertemp/a.log"));
        QCOMPARE(texts(topRows(resultModel(TempTab))), QStringList({"Temp-Ordner (Benutzer), 1 Datei"}));
        QCOMPARE(rowsBelow(top(TempTab, 0)).size(), 1);
        QCOMPARE(tabText(TempTab), "Temporäre Dateien (1)");
        // The other tabs keep their captions.
        QCOMPARE(tabText(DuplicatesTab), "Dateiduplikate (3)");
    }
};

SPACELENS_GUI_TEST_MAIN(OneclickPanelTest)
#include "oneclick_panel_test.moc"
