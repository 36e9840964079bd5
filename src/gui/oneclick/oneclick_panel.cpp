#include "oneclick/oneclick_panel.h"

#include "common/locale_numbers.h"
#include "common/panel_header.h"
#include "core/oneclick/oneclick_scan.h"
#include "core/platform/delete_file.h"
#include "core/texts.h"
#include "oneclick/drive_list.h"
#include "oneclick/options_page.h"
#include "oneclick/run_page.h"
#include "results/result_menu.h"
#include "results/result_view.h"
#include "results/selection_commands.h"
#include "results/ticked_status.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

const QString RunningHint = "Um den Scanvorgang abzubrechen, klicken Sie bitte 'Scan abbrechen' an.";
const QString ResultsHint =
    "Zur Anzeige des Popup-Menüs klicken Sie die Dateiliste bitte mit der rechten Maustaste an.";

QString TabCaption(int tab, int64_t count)
{
    static const char* const names[] = {"Dateiduplikate (%1)", "Speicherfresser (%1)", "Temporäre Dateien (%1)"};
    return QString(names[tab]).arg(count);
}

} // namespace

OneclickPanel::OneclickPanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent), splitter(new SidePanelSplitter("oneclickSidePanel")), driveList(new DriveList),
      pages(new QStackedWidget), optionsPage(new OneclickOptionsPage), runPage(new OneclickRunPage),
      state(state), runner(runner)
{
    setObjectName("oneclickPanel");
    LayOutPanel(this,
                new PanelHeader(":/resources/icons/oneclick.svg", "One-click KLARO",
                                 "Scannt ausgewählte Datenträger nach Dateiduplikaten, Speicherfressern "
                                 "und temporären Dateien."),
                splitter);

    auto* side = new QVBoxLayout(splitter->SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(driveList);
    driveList->SetDrives(state.DriveList);

    pages->addWidget(optionsPage);
    pages->addWidget(runPage);
    auto* work = new QVBoxLayout(splitter->WorkArea());
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(pages);

    menu = new ResultMenu([this] { return runPage->ShownView(); }, runner,
                          [&state](const QUrl& url) { return state.OpenUrl(url); }, this);
    selection = new SelectionCommands([this] { return runPage->ShownView(); }, menu->menu, this);
    for (int tab : {DuplicatesTab, BigsTab, TempTab}) {
        QAbstractItemView* view = runPage->View(tab);
        ResultModel* model = ResultsOf(view);
        menu->AttachTo(view);
        connect(model, &ResultModel::TicksChanged, this, &OneclickPanel::RecountTicked);
        // The caption follows the rows on show.
        connect(model, &ResultModel::RowsChanged, this,
                [this, tab, model] { runPage->tabs->setTabText(tab, TabCaption(tab, model->FileCount())); });
    }
    connect(menu, &ResultMenu::AboutToShow, this, &OneclickPanel::RecountTicked);
    connect(menu, &ResultMenu::Working, this, &OneclickPanel::FollowFileAction);
    connect(menu, &ResultMenu::DeleteDone, this, &OneclickPanel::OnDeleteDone);
    connect(menu, &ResultMenu::FilesDeleted, this, &OneclickPanel::FilesDeleted);
    connect(selection, &SelectionCommands::TicksSet, this, &OneclickPanel::RecountTicked);
    connect(runPage->tabs, &QTabWidget::currentChanged, this, &OneclickPanel::RecountTicked);
    connect(optionsPage, &OneclickOptionsPage::StartRequested, this, &OneclickPanel::OnStartClicked);
    connect(runPage->cancelButton, &QPushButton::clicked, this, &OneclickPanel::OnCancelOrNewClicked);
}

StoredOneclickOptions OneclickPanel::Options() const
{
    StoredOneclickOptions options;
    static_cast<OneclickOptions&>(options) = optionsPage->Options();
    options.Drive = driveList->SelectedDrive();
    return options;
}

void OneclickPanel::SetOptions(const StoredOneclickOptions& options)
{
    optionsPage->SetOptions(options);
    driveList->SelectDrive(options.Drive);
}

void OneclickPanel::SelectFirstDriveIfNone()
{
    if (driveList->SelectedDrive() < 0)
        driveList->SelectDrive(0);
}

void OneclickPanel::OnStartClicked()
{
    const int drive = driveList->SelectedDrive();
    if (drive < 0 || drive >= static_cast<int>(state.DriveList.size())) {
        optionsPage->ShowDriveHint();
        return;
    }
    ScanFolder(state.DriveList[static_cast<size_t>(drive)]);
}

bool OneclickPanel::ScanFolder(const std::string& folder)
{
    // The options page is hidden for the whole scan, so these stay as read.
    OneclickScan scan;
    scan.Drive = folder;
    scan.Options = optionsPage->Options();
    scan.UserTemp = state.UserTemp;
    scan.WinTemp = state.WinTemp;
    scan.DecimalSeparator = LocaleDecimalSeparator();
    scan.KeepDuplicateGroups = false; // the tabs keep them from the reports
    RunReports* reports = runner.Start<OneclickResults>(
        [scan](const Operation& op) { return RunOneclickScan(scan, op); },
        [this](OneclickResults&, bool cancelled) { EndScan(cancelled); });
    if (!reports)
        return false;
    state.MinSize = OneclickMinSize(scan.Options);
    state.BigsSize = OneclickBigsSize(scan.Options);
    BeginScan();
    connect(reports, &RunReports::Current, this, &OneclickPanel::OnCurrent);
    connect(reports, &RunReports::PhaseChanged, this, &OneclickPanel::OnPhase);
    connect(reports, &RunReports::Position, this, &OneclickPanel::OnPosition);
    connect(reports, &RunReports::Matched, runPage->duplicatesView->Model(), &ResultModel::AddMatches);
    connect(reports, &RunReports::Sorted, runPage->bigsView->Model(), &ResultModel::AddSorted);
    connect(reports, &RunReports::Sorted, runPage->tempView->Model(), &ResultModel::AddSorted);
    return true;
}

void OneclickPanel::BeginScan()
{
    scanning = true;
    phase = RunPhase::Walking;
    pages->setCurrentWidget(runPage);
    runPage->bottomLabel->setText(RunningHint);
    runPage->SetButtonCaption("Scan abbrechen");
    runPage->phaseLabel->setText("Datenträger wird gescannt...");
    runPage->currentCaption->setText("Durchsuche:");
    runPage->currentText->clear();
    runPage->currentText->show();
    runPage->ShowProgressBar(false);
    for (int tab : {DuplicatesTab, BigsTab, TempTab})
        ResultsOf(runPage->View(tab))->Clear();
    runPage->tabs->setEnabled(false);
    emit StatusChanged();
}

void OneclickPanel::OnCurrent(const QString& path, int percent)
{
    // A walk's folder can still be on its way when the matching begins.
    if (phase == RunPhase::Walking && percent < 0)
        runPage->ShowWalkedFolder(path);
    else if (phase == RunPhase::Matching && percent >= 0) {
        runPage->currentCaption->setText("Analysiere:");
        runPage->currentText->setText(QString("%1 (%2%)").arg(path).arg(percent));
    }
}

void OneclickPanel::OnPhase(RunPhase newPhase)
{
    phase = newPhase;
    switch (phase) {
    case RunPhase::Walking:
    case RunPhase::Done:
        return;
    case RunPhase::Matching:
        runPage->phaseLabel->setText("Duplikate werden identifiziert...");
        break;
    case RunPhase::Sorting:
        runPage->phaseLabel->setText("Speicherfresser und temporäre Dateien werden identifiziert...");
        runPage->currentCaption->setText("Dateien werden identifiziert...");
        break;
    }
    runPage->currentText->clear();
    runPage->progressBar->setRange(0, 1);
    runPage->progressBar->setValue(0);
    runPage->ShowProgressBar(true);
}

void OneclickPanel::OnPosition(qint64 done, qint64 count)
{
    // The bar counts in per mille, so any number of candidates fits its range.
    runPage->progressBar->setRange(0, 1000);
    runPage->progressBar->setValue(count > 0 ? static_cast<int>(std::min<qint64>(done, count) * 1000 / count) : 0);
}

void OneclickPanel::EndScan(bool cancelled)
{
    scanning = false;
    runPage->ShowProgressBar(false);
    // Empty tabs of a stopped scan must not read as a clean disk.
    runPage->bottomLabel->setText(cancelled ? "Der Scan wurde abgebrochen, die Listen sind unvollständig. " + ResultsHint
                                            : ResultsHint);
    runPage->SetButtonCaption("Neuer Scan");
    runPage->phaseLabel->setText(cancelled ? "Scanvorgang abgebrochen" : "Scanvorgang beendet");
    runPage->currentCaption->setText("Ausgewählt:");
    runPage->tabs->setEnabled(true);
    driveList->RefreshFreeSpace();
    RecountTicked();
}

void OneclickPanel::OnCancelOrNewClicked()
{
    if (scanning || acting)
        runner.Cancel();
    else
        pages->setCurrentWidget(optionsPage);
    emit StatusChanged();
}

QString OneclickPanel::StatusText() const
{
    if (scanning)
        return "One-click-Scan läuft";
    if (acting)
        return runPage->currentCaption->text();
    if (pages->currentWidget() != runPage)
        return {};
    return TickedStatusText(*ResultsOf(runPage->ShownView()));
}

void OneclickPanel::RecountTicked()
{
    emit StatusChanged();
    if (scanning || acting)
        return;
    const int64_t count = ResultsOf(runPage->ShownView())->TickedCount();
    menu->SetTickedCount(count);
    runPage->currentText->setText(QString::fromStdString(FileCountText(count)));
}

void OneclickPanel::FollowFileAction(RunReports* reports, const QString& caption)
{
    acting = true;
    runPage->currentCaption->setText(caption);
    runPage->currentText->clear();
    runPage->progressBar->setRange(0, 1000);
    runPage->progressBar->setValue(0);
    runPage->ShowProgressBar(true);
    runPage->SetButtonCaption("Abbrechen");
    runPage->tabs->tabBar()->setEnabled(false); // the action works on the tab on show
    emit StatusChanged();
    connect(reports, &RunReports::Current, runPage, &OneclickRunPage::ShowWalkedFolder);
    connect(reports, &RunReports::Position, this, &OneclickPanel::OnPosition);
    connect(reports, &RunReports::Finished, this, [this] {
        acting = false;
        runPage->ShowProgressBar(false);
        runPage->SetButtonCaption("Neuer Scan");
        runPage->tabs->tabBar()->setEnabled(true);
        runPage->currentCaption->setText("Ausgewählt:");
        RecountTicked();
    });
}

void OneclickPanel::OnDeleteDone()
{
    driveList->RefreshFreeSpace();
    if (!acting)
        runPage->currentCaption->setText("Ausgewählt:");
    runPage->currentText->show();
    RecountTicked();
}

} // namespace spacelens::gui
