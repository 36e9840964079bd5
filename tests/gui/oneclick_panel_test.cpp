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
        Write("a/x.txt", "hello");
        Write("b/x.txt", "hello");
        Write("c/y.txt", "hello");
        Write("p.dat", "world!!");
        Write("q/p.dat", "world!!");
        Sparse("big/six.bin", 6 * MB);
        Sparse("big/seven.bin", 7 * MB);
        Sparse("big/eight.bin", 8 * MB);
        Write("usertemp/a.log", QByteArray(100, 'a'));
        Write("usertemp/hello.txt", "hello"); // temporary: never a duplicate
        Write("cache/temp/c.dat", QByteArray(50, 'c'));
        Write("d.tmp", QByteArray(10, 'd'));
        Write("empty.tmp", "");
    }

    std::string Root() const { return dir.path().toStdString() + "/"; }
    std::string Path(const QString& name) const { return dir.filePath(name).toStdString(); }
    bool Exists(const QString& name) const { return QFile::exists(dir.filePath(name)); }

    void Write(const QString& name, const QByteArray& contents) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void Sparse(const QString& name, qint64 size) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }

private:
    QTemporaryDir dir;
};

QString Size(int64_t bytes)
{
    return QString::fromStdString(FormatSize(bytes, ","));
}

QStringList Texts(const QModelIndexList& rows)
{
    QStringList texts;
    for (const QModelIndex& row : rows)
        texts << row.data().toString();
    return texts;
}

// The rows below a group: its children, or on a list of one level the file
// rows up to the next group row.
QModelIndexList Children(const QModelIndex& group)
{
    const auto* model = static_cast<const ResultModel*>(group.model());
    QModelIndexList children;
    for (int child = 0; child < model->rowCount(group); ++child)
        children << model->index(child, 0, group);
    if (model->Kind() != ListKind::Duplicates)
        return children;
    for (int row = group.row() + 1; row < model->rowCount() && model->IsFile(model->index(row, 0)); ++row)
        children << model->index(row, 0);
    return children;
}

// Group rows, or on a list without groups every row.
QModelIndexList TopRows(const ResultModel* model)
{
    QModelIndexList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->Kind() == ListKind::BigFiles || !model->IsFile(model->index(row, 0)))
            rows << model->index(row, 0);
    return rows;
}

QBrush Brush(const QModelIndex& row, int role)
{
    return qvariant_cast<QBrush>(row.data(role));
}

// Answers the delete question as soon as it shows; gives its text.
void AnswerDeleteQuestion(QMessageBox::StandardButton answer, QString& question)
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

    QString Phase() const { return test::Child(panel->runPage, "runHeadline")->text(); }
    QString TabText(int tab) const { return panel->runPage->tabs->tabText(tab); }
    QAbstractItemView* View(int tab) const { return panel->runPage->View(tab); }
    ResultModel* Model(int tab) const { return ResultsOf(View(tab)); }
    ResultTree* TempView() const { return panel->runPage->tempView; }
    QModelIndex Top(int tab, int row) const { return Model(tab)->index(row, 0); }
    // As the program's own commands tick: no check event, then a recount.
    void Tick(int tab, const QModelIndex& row) const
    {
        Model(tab)->SetTicked(Model(tab)->FileAt(row), true);
        panel->RecountTicked();
    }
    void Highlight(int tab, const QModelIndex& row) const
    {
        View(tab)->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void ShowTab(int tab) { panel->runPage->tabs->setCurrentIndex(tab); }

    // Small files count too; big files from 5 MB on.
    void ChooseFixtureOptions()
    {
        panel->optionsPage->minSizeCheck->setChecked(false);
        panel->optionsPage->bigsSizeCombo->setCurrentIndex(0);
    }

    void ScanFixture()
    {
        QVERIFY(panel->ScanFolder(fixture->Root()));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->Scanning(), 20000);
    }

    // The file row of the fixture's file.
    QModelIndex Row(int tab, const QString& name) const
    {
        for (FileId file : Model(tab)->Files())
            if (Model(tab)->PathOf(file) == fixture->Path(name))
                return Model(tab)->IndexOf(file);
        return {};
    }

    // The user ticks a row with a click on its check box.
    void ClickTick(int tab, const QModelIndex& row)
    {
        QAbstractItemView* view = View(tab);
        view->scrollTo(row);
        const QRect rect = view->visualRect(row);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 12, rect.center().y()));
    }

    // Deletes the ticked files with this answer; gives the question. The
    // message after a delete that kept files lands in summary.
    QString DeleteTicked(QMessageBox::StandardButton answer = QMessageBox::Yes, bool summaryExpected = false)
    {
        QString question;
        AnswerDeleteQuestion(answer, question);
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
        if (!QTest::qWaitFor([this] { return !(*window)->Runner().Busy(); }, 20000))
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
        spacelens::gui::test::ClearSettings();
        fixture = std::make_unique<Fixture>();
        window = std::make_unique<TestWindow>();
        (*window)->ShowPanel(MainPanel::Oneclick);
        panel = window->Find<OneclickPanel>();
        AppState& state = (*window)->State();
        state.UserTemp = fixture->Path("usertemp") + "/";
        state.SystemTemp.clear();
        ChooseFixtureOptions();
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
        spacelens::gui::test::ClearSettings();
        window = std::make_unique<TestWindow>();
        OneclickOptionsPage* page = window->Find<OneclickPanel>()->optionsPage;
        QCOMPARE(window->Find<OneclickPanel>()->Options(), StoredOneclickOptions{[&] {
                     StoredOneclickOptions expected;
                     expected.Drive = window->Find<OneclickPanel>()->Drives().empty() ? -1 : 0;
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
        QCOMPARE(window->Find<OneclickPanel>()->driveList->headerItem()->text(1), "Freier Speicher");
        // Drives read as the storage panel names them.
        DriveList drives;
        drives.SetDrives({"/", "/home/"});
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
        (*window)->ShowPanel(MainPanel::Oneclick);
        const int expanded = page->sectionsBox->height();
        page->bigsSection->SetCollapsed(true);
        QVERIFY(page->sectionsBox->height() < expanded);
        QCOMPARE(page->sectionsBox->width(), page->scrollArea->viewport()->width() - 36);
        // A section switched off greys its controls.
        page->tempSection->captionCheck->setChecked(false);
        QVERIFY(!page->tempUserCheck->isEnabled());
        QVERIFY(!window->Find<OneclickPanel>()->Options().Temp);
    }

    void listPositionsGiveTheScanOptions()
    {
        // Sizes are the items' thresholds less one byte; a position that
        // names no item turns its test off.
        OneclickChoices choices;
        QCOMPARE(ScanOptionsOf(choices).MinSize, 1048575);
        QCOMPARE(ScanOptionsOf(choices).BigsSize, 10485759);
        choices.DuplicatesMinSize = 6;
        choices.BigsSize = 6;
        QCOMPARE(ScanOptionsOf(choices).MinSize, 104857599);
        QCOMPARE(ScanOptionsOf(choices).BigsSize, 524287999);
        choices.DuplicatesMinSize = 7;
        choices.BigsSize = -1;
        QCOMPARE(ScanOptionsOf(choices).MinSize, 0);
        QCOMPARE(ScanOptionsOf(choices).BigsSize, 0);
        choices.DuplicatesMinSize = 2;
        choices.DuplicatesFilesize = false;
        QCOMPARE(ScanOptionsOf(choices).MinSize, 0);
        const struct {
            int Item;
            HashMethod Method;
        } methods[] = {{0, HashMethod::Crc32}, {1, HashMethod::Sha1}, {2, HashMethod::Sha256},
                       {3, HashMethod::Sha512}, {4, HashMethod::Sha256}, {-1, HashMethod::Sha256}};
        for (const auto& m : methods) {
            choices.DuplicatesMethod = m.Item;
            QCOMPARE(ScanOptionsOf(choices).Method, m.Method);
        }
        choices.DuplicatesFiledate = true;
        choices.DuplicatesDate = 2;
        QVERIFY(ScanOptionsOf(choices).Criteria.SameDate);
        QCOMPARE(ScanOptionsOf(choices).Criteria.DateKind, FileDateKind::Accessed);
        choices.DuplicatesDate = 3;
        QVERIFY(!ScanOptionsOf(choices).Criteria.SameDate);
        choices.TempSystem = false;
        QVERIFY(!ScanOptionsOf(choices).TempSystem);
        QVERIFY(ScanOptionsOf(choices).TempUser);
    }

    void startWithoutDriveShowsTheHintForAWhile()
    {
        OneclickOptionsPage* page = panel->optionsPage;
        QCOMPARE(page->hintTimer.interval(), 15000);
        panel->driveList->SelectDrive(-1);
        page->hintTimer.setInterval(200);
        QTest::mouseClick(page->startButton, Qt::LeftButton);
        QCOMPARE(page->bottomLabel->text(), DriveHint);
        QCOMPARE(panel->pages->currentWidget(), page);
        QVERIFY(!panel->Scanning());
        // A second click does not prolong the hint.
        QTest::qWait(120);
        QTest::mouseClick(page->startButton, Qt::LeftButton);
        QTest::qWait(120);
        QCOMPARE(page->bottomLabel->text(), StartHint);
        QVERIFY(!page->hintTimer.isActive());
    }

    void scanFillsTheThreeTabs()
    {
        ScanFixture();
        OneclickRunPage* run = panel->runPage;
        QCOMPARE(Phase(), "Scanvorgang beendet");
        QCOMPARE(test::Child<QPushButton>(run, "runButton")->text(), "Neuer Scan");
        QCOMPARE(test::Child(run, "runCurrentCaption")->text(), "Ausgewählt:");
        QCOMPARE(test::Child(run, "runCurrentText")->text(), "0 Dateien");
        QCOMPARE(test::Child(run, "runHint")->text(),
                 "Zur Anzeige des Popup-Menüs klicken Sie die Dateiliste bitte mit der rechten Maustaste an.");
        QVERIFY(run->tabs->isEnabled());
        QVERIFY(test::Child<QProgressBar>(run, "runProgress")->isHidden());
        QCOMPARE(TabText(DuplicatesTab), "Dateiduplikate (5)");
        QCOMPARE(TabText(BigsTab), "Speicherfresser (3)");
        QCOMPARE(TabText(TempTab), "Temporäre Dateien (5)");

        // Duplicates: the larger size on top, group rows dark blue on white,
        // files black on light blue; the temporary copy of "hello" takes no part.
        const QModelIndexList groups = TopRows(Model(DuplicatesTab));
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].siblingAtColumn(1).data().toString(), Size(7));
        QCOMPARE(groups[1].siblingAtColumn(1).data().toString(), Size(5));
        QCOMPARE(groups[0].data().toString().size(), 8); // CRC32 digest text
        QCOMPARE(Brush(groups[0], Qt::ForegroundRole).color(), QColor(0, 64, 128));
        QCOMPARE(Texts(Children(groups[0])).size(), 2);
        const QStringList hello = Texts(Children(groups[1]));
        QCOMPARE(hello.size(), 3);
        for (const char* name : {"a/x.txt", "b/x.txt", "c/y.txt"})
            QVERIFY(hello.contains(QString::fromStdString(fixture->Path(name))));
        QCOMPARE(Brush(Children(groups[1])[0], Qt::BackgroundRole).color(), QColor(244, 249, 253));
        QVERIFY(!(groups[0].flags() & Qt::ItemIsUserCheckable));

        // Big files: largest on top, white and light blue by the order added.
        const QModelIndexList bigs = TopRows(Model(BigsTab));
        QCOMPARE(Texts(bigs), QStringList({QString::fromStdString(fixture->Path("big/eight.bin")),
                                           QString::fromStdString(fixture->Path("big/seven.bin")),
                                           QString::fromStdString(fixture->Path("big/six.bin"))}));
        QCOMPARE(bigs[0].siblingAtColumn(1).data().toString(), "8,00 MB");
        QCOMPARE(Brush(bigs[0], Qt::BackgroundRole).color(), QColor(Qt::white));
        QCOMPARE(Brush(bigs[1], Qt::BackgroundRole).color(), QColor(244, 249, 253));
        QCOMPARE(Brush(bigs[2], Qt::BackgroundRole).color(), QColor(Qt::white));

        // Temporary files: groups in the order of their smallest file,
        // collapsed, with count and total; files largest first.
        const QModelIndexList temp = TopRows(Model(TempTab));
        QCOMPARE(Texts(temp), QStringList({"Andere Speicherorte, 3 Dateien", "Temp-Ordner (Benutzer), 2 Dateien"}));
        QCOMPARE(temp[0].siblingAtColumn(1).data().toString(), Size(60));
        QCOMPARE(temp[1].siblingAtColumn(1).data().toString(), Size(105));
        QVERIFY(!TempView()->isExpanded(temp[0]));
        QVERIFY(temp[0].flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(Texts(Children(temp[0])), QStringList({QString::fromStdString(fixture->Path("cache/temp/c.dat")),
                                                        QString::fromStdString(fixture->Path("d.tmp")),
                                                        QString::fromStdString(fixture->Path("empty.tmp"))}));
        QCOMPARE(Children(temp[0])[0].siblingAtColumn(1).data().toString(), Size(50));

        // "Neuer Scan" goes back to the options; the rows stay until the next scan.
        QTest::mouseClick(test::Child<QPushButton>(run, "runButton"), Qt::LeftButton);
        QCOMPARE(panel->pages->currentWidget(), panel->optionsPage);
        QCOMPARE(Model(BigsTab)->rowCount(), 3);
    }

    void sectionsOffListNothing()
    {
        panel->optionsPage->duplicatesSection->captionCheck->setChecked(false);
        panel->optionsPage->tempSection->captionCheck->setChecked(false);
        ScanFixture();
        QCOMPARE(TabText(DuplicatesTab), "Dateiduplikate (0)");
        QCOMPARE(TabText(TempTab), "Temporäre Dateien (0)");
        // Without the temporary section, temporary files are no big files either
        // (all are small here); the big files stay.
        QCOMPARE(TabText(BigsTab), "Speicherfresser (3)");
        QCOMPARE(Model(TempTab)->rowCount(), 0);
    }

    void cancelDuringTheWalk()
    {
        // The whole system drive: a walk long enough to be stopped in its course.
        QVERIFY(panel->ScanFolder("/"));
        QCOMPARE(Phase(), "Datenträger wird gescannt...");
        QCOMPARE(test::Child(panel->runPage, "runCurrentCaption")->text(), "Durchsuche:");
        QCOMPARE(test::Child<QPushButton>(panel->runPage, "runButton")->text(), "Scan abbrechen");
        QCOMPARE(test::Child(panel->runPage, "runHint")->text(),
                 "Um den Scanvorgang abzubrechen, klicken Sie bitte 'Scan abbrechen' an.");
        QVERIFY(!panel->runPage->tabs->isEnabled());
        QVERIFY((*window)->Runner().Busy());
        // Clicked before the window took any report: the walk has only begun.
        QTest::mouseClick(test::Child<QPushButton>(panel->runPage, "runButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->Scanning(), 20000);
        // Empty tabs of a stopped scan say that they are no clean result.
        QCOMPARE(Phase(), "Scanvorgang abgebrochen");
        QVERIFY(test::Child(panel->runPage, "runHint")->text().startsWith(
            "Der Scan wurde abgebrochen, die Listen sind unvollständig."));
        QCOMPARE(test::Child<QPushButton>(panel->runPage, "runButton")->text(), "Neuer Scan");
        // With the flag still set both passes end at once.
        for (int tab : {DuplicatesTab, BigsTab, TempTab})
            QCOMPARE(Model(tab)->rowCount(), 0);
        QVERIFY(panel->runPage->tabs->isEnabled());
    }

    void walkedFolderFitsItsLabel()
    {
        OneclickRunPage* run = panel->runPage;
        panel->pages->setCurrentWidget(run);
        test::Child(run, "runCurrentText")->setFixedWidth(160);
        const QString folder = "/home/benutzer/Dokumente/Projekte/Archiv/2019/Berichte/";
        run->ShowCurrentPath(folder);
        const QString shown = test::Child(run, "runCurrentText")->text();
        QVERIFY2(shown.startsWith("/.../") && shown.endsWith("/Berichte/"), qPrintable(shown));
        QVERIFY(QFontMetrics(test::Child(run, "runCurrentText")->font()).horizontalAdvance(shown) <= 155);
    }

    void cancelWhileHashing()
    {
        // Two equal large files take a while to read.
        fixture->Sparse("huge/one.bin", 3000 * MB);
        fixture->Sparse("huge/two.bin", 3000 * MB);
        QVERIFY(panel->ScanFolder(fixture->Root()));
        QTRY_COMPARE_WITH_TIMEOUT(test::Child(panel->runPage, "runCurrentCaption")->text(), QString("Analysiere:"),
                                  20000);
        QCOMPARE(Phase(), "Duplikate werden identifiziert...");
        QVERIFY(test::Child<QProgressBar>(panel->runPage, "runProgress")->isVisible());
        QTest::mouseClick(test::Child<QPushButton>(panel->runPage, "runButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->Scanning(), 20000);
        QCOMPARE(Phase(), "Scanvorgang abgebrochen");
        QCOMPARE(test::Child<QPushButton>(panel->runPage, "runButton")->text(), "Neuer Scan");
        for (FileId file : Model(DuplicatesTab)->Files())
            QVERIFY(Model(DuplicatesTab)->PathOf(file).find("/huge/") == std::string_view::npos);
        // The big-and-temporary pass did not run.
        QCOMPARE(TabText(BigsTab), "Speicherfresser (0)");
        QCOMPARE(TabText(TempTab), "Temporäre Dateien (0)");
    }

    void selectionCommandsFollowTheirTab()
    {
        ScanFixture();
        SelectionCommands* commands = panel->selection;

        // Tab 0: a highlighted group row is not ticked; a highlighted file is.
        ShowTab(DuplicatesTab);
        ResultModel* duplicates = Model(DuplicatesTab);
        View(DuplicatesTab)->setCurrentIndex(Top(DuplicatesTab, 0));
        commands->tickHighlightedAction->trigger();
        QCOMPARE(duplicates->TickedCount(), 0);
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        const QModelIndex lastOfSecond = Children(TopRows(duplicates)[1])[2];
        View(DuplicatesTab)->setCurrentIndex(lastOfSecond);
        commands->tickHighlightedAction->trigger();
        QCOMPARE(duplicates->TickedCount(), 1);
        QVERIFY(duplicates->IsTicked(lastOfSecond));
        QCOMPARE(panel->menu->headingAction->text(), "Ausgewählte Dateien (1):");
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "1 Datei");
        commands->invertAction->trigger();
        QCOMPARE(duplicates->TickedCount(), 4);
        QVERIFY(!duplicates->IsTicked(Top(DuplicatesTab, 0)));
        QVERIFY(!duplicates->IsTicked(lastOfSecond));
        commands->tickAllAction->trigger();
        QCOMPARE(duplicates->TickedCount(), 5);
        QVERIFY(!duplicates->IsTicked(Top(DuplicatesTab, 0)));

        // Tab 1: every highlighted row; inverting twice restores the ticks.
        ShowTab(BigsTab);
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        ResultModel* bigs = Model(BigsTab);
        Highlight(BigsTab, Top(BigsTab, 0));
        Highlight(BigsTab, Top(BigsTab, 2));
        commands->tickHighlightedAction->trigger();
        QCOMPARE(bigs->TickedCount(), 2);
        QCOMPARE(bigs->TickedBytes(), 14 * MB);
        QVERIFY(!bigs->IsTicked(Top(BigsTab, 1)));
        commands->invertAction->trigger();
        QVERIFY(bigs->IsTicked(Top(BigsTab, 1)) && !bigs->IsTicked(Top(BigsTab, 0)));
        QCOMPARE(bigs->TickedBytes(), 7 * MB);
        commands->invertAction->trigger();
        QVERIFY(!bigs->IsTicked(Top(BigsTab, 1)) && bigs->IsTicked(Top(BigsTab, 0)));
        QCOMPARE(View(BigsTab)->selectionModel()->selectedRows().size(), 2); // highlighting unchanged
        commands->clearAction->trigger();
        QCOMPARE(bigs->TickedCount(), 0);
        QCOMPARE(bigs->TickedBytes(), 0);

        // Tab 2: "select all" ticks groups too, without passing down; after
        // inverting the groups stay ticked and no file is.
        ShowTab(TempTab);
        ResultModel* temp = Model(TempTab);
        commands->tickAllAction->trigger();
        QCOMPARE(temp->TickedCount(), 5);
        QVERIFY(temp->IsTicked(Top(TempTab, 0)) && temp->IsTicked(Top(TempTab, 1)));
        commands->invertAction->trigger();
        QCOMPARE(temp->TickedCount(), 0);
        QVERIFY(temp->IsTicked(Top(TempTab, 0)) && temp->IsTicked(Top(TempTab, 1)));
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        // Highlighted group rows are ignored by "Markierte auswählen".
        Highlight(TempTab, Top(TempTab, 1));
        TempView()->expandAll();
        Highlight(TempTab, Children(Top(TempTab, 0))[1]);
        commands->tickHighlightedAction->trigger();
        QCOMPARE(temp->TickedCount(), 1);
        commands->clearAction->trigger();
        QCOMPARE(temp->TickedCount(), 0);
        QVERIFY(!temp->IsTicked(Top(TempTab, 0)));

        // Switching tabs recounts: tab 0 still has its five ticked files.
        ShowTab(DuplicatesTab);
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "5 Dateien");
    }

    void tickingATemporaryGroupTicksItsFiles()
    {
        ScanFixture();
        ShowTab(TempTab);
        const QModelIndex group = Top(TempTab, 0);
        ClickTick(TempTab, group);
        QVERIFY(Model(TempTab)->IsTicked(group));
        QCOMPARE(Model(TempTab)->TickedCount(), 3);
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "3 Dateien");
        // A file the user clears counts no more; the group keeps its tick.
        TempView()->expandAll();
        ClickTick(TempTab, Children(group)[0]);
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "2 Dateien");
        QVERIFY(Model(TempTab)->IsTicked(group));
        ClickTick(TempTab, group);
        QCOMPARE(Model(TempTab)->TickedCount(), 0);
    }

    void fileActionsActOnTheTabOnShow()
    {
        ScanFixture();
        Tick(DuplicatesTab, Row(DuplicatesTab, "p.dat"));
        Tick(BigsTab, Top(BigsTab, 0));
        ShowTab(BigsTab);
        panel->menu->runAction->trigger();
        QCOMPARE(window->Opened, QList<QUrl>{FileUrl(fixture->Path("big/eight.bin"))});
        window->Opened.clear();

        QApplication::clipboard()->clear();
        panel->menu->copyAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->mimeData() && !QApplication::clipboard()->mimeData()->urls().isEmpty(), 30000);
        QCOMPARE(QApplication::clipboard()->mimeData()->urls(), QList<QUrl>{FileUrl(fixture->Path("big/eight.bin"))});

        ShowTab(TempTab);
        TempView()->expandAll();
        View(TempTab)->setCurrentIndex(Children(Top(TempTab, 0))[0]);
        panel->menu->openFolderAction->trigger();
        QCOMPARE(window->Opened, QList<QUrl>{FileUrl(fixture->Path("cache/temp") + "/")});
    }

    void deleteOnEachTab()
    {
        ScanFixture();

        // Tab 0: every copy of a group ticked brings a warning; answered No.
        ShowTab(DuplicatesTab);
        Tick(DuplicatesTab, Row(DuplicatesTab, "p.dat"));
        Tick(DuplicatesTab, Row(DuplicatesTab, "q/p.dat"));
        const QString question = DeleteTicked(QMessageBox::No);
        QVERIFY2(question.contains("Von 1 Duplikatgruppe werden damit alle Kopien gelöscht."), qPrintable(question));
        QVERIFY(fixture->Exists("p.dat"));
        panel->selection->clearAction->trigger();

        // Two of three copies; the group stays with one file.
        Tick(DuplicatesTab, Row(DuplicatesTab, "a/x.txt"));
        Tick(DuplicatesTab, Row(DuplicatesTab, "b/x.txt"));
        QCOMPARE(DeleteTicked(), "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?\r\n"
                                 "Es werden 2 Dateien (10 Byte) endgültig gelöscht.");
        QVERIFY(!fixture->Exists("a/x.txt") && !fixture->Exists("b/x.txt") && fixture->Exists("c/y.txt"));
        QCOMPARE(TabText(DuplicatesTab), "Dateiduplikate (3)");
        QCOMPARE(TopRows(Model(DuplicatesTab)).size(), 2);
        QCOMPARE(test::Child(panel->runPage, "runCurrentCaption")->text(), "Ausgewählt:");
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "0 Dateien");
        QCOMPARE(test::Child<QPushButton>(panel->runPage, "runButton")->text(), "Neuer Scan");

        // Answered with No: nothing goes.
        ShowTab(BigsTab);
        Tick(BigsTab, Top(BigsTab, 0));
        DeleteTicked(QMessageBox::No);
        QVERIFY(fixture->Exists("big/eight.bin"));
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "1 Datei");

        // The free space is asked again after a delete.
        QTreeWidgetItem* drive = panel->driveList->topLevelItem(0);
        QVERIFY(drive);
        drive->setText(1, "veraltet");
        // Tab 1: a file that changed since the scan keeps its row.
        Tick(BigsTab, Top(BigsTab, 1));
        fixture->Sparse("big/seven.bin", 9 * MB);
        DeleteTicked(QMessageBox::Yes, true);
        QVERIFY2(summary.contains(QString::fromStdString(fixture->Path("big/seven.bin")) + " (seit der Suche verändert)"),
                 qPrintable(summary));
        QVERIFY(!fixture->Exists("big/eight.bin"));
        QVERIFY(fixture->Exists("big/seven.bin"));
        QCOMPARE(Texts(TopRows(Model(BigsTab))), QStringList({QString::fromStdString(fixture->Path("big/seven.bin")),
                                                              QString::fromStdString(fixture->Path("big/six.bin"))}));
        QCOMPARE(TabText(BigsTab), "Speicherfresser (2)");
        QVERIFY(drive->text(1) != "veraltet");
        QCOMPARE(test::Child(panel->runPage, "runCurrentText")->text(), "1 Datei");

        // Tab 2: a whole group goes; the other group's caption follows its rows.
        ShowTab(TempTab);
        for (const QModelIndex& file : Children(Top(TempTab, 0)))
            Tick(TempTab, file);
        Tick(TempTab, Children(Top(TempTab, 1))[0]);
        QVERIFY(!DeleteTicked().contains("Duplikatgruppe")); // temporary groups are no copies
        QVERIFY(!fixture->Exists("d.tmp") && !fixture->Exists("usertemp/a.log"));
        QCOMPARE(Texts(TopRows(Model(TempTab))), QStringList({"Temp-Ordner (Benutzer), 1 Datei"}));
        QCOMPARE(Children(Top(TempTab, 0)).size(), 1);
        QCOMPARE(TabText(TempTab), "Temporäre Dateien (1)");
        // The other tabs keep their captions.
        QCOMPARE(TabText(DuplicatesTab), "Dateiduplikate (3)");
    }
};

SPACELENS_GUI_TEST_MAIN(OneclickPanelTest)
#include "oneclick_panel_test.moc"
