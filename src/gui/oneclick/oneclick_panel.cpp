#include "oneclick/oneclick_panel.h"

#include "common/locale_numbers.h"
#include "common/panel_header.h"
#include "core/oneclick/oneclick_scan.h"
#include "core/platform/delete_file.h"
#include "core/texts.h"
#include "oneclick/drive_list.h"
#include "oneclick/options_page.h"
#include "oneclick/run_page.h"
#include "results/reported_rows.h"
#include "results/result_menu.h"
#include "results/result_view.h"
#include "results/selection_commands.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

const QString RunningHint = "Um den Scanvorgang abzubrechen, klicken Sie bitte 'Scan abbrechen' an.";
const QString NewScanCaption = "Neuer Scan";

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
    connect(runPage, &RunPage::ButtonClicked, this, &OneclickPanel::OnCancelOrNewClicked);
}

StoredOneclickOptions OneclickPanel::Options() const
{
    StoredOneclickOptions options;
    static_cast<OneclickChoices&>(options) = optionsPage->Choices();
    options.Drive = driveList->SelectedDrive();
    return options;
}

void OneclickPanel::SetOptions(const StoredOneclickOptions& options)
{
    optionsPage->SetChoices(options);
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
    scan.Options = ScanOptionsOf(optionsPage->Choices());
    scan.UserTemp = state.UserTemp;
    scan.SystemTemp = state.SystemTemp;
    scan.Excluded = state.Excluded;
    scan.KeepDuplicateGroups = false; // the tabs keep them from the reports
    auto rows = std::make_unique<ReportedRows>();
    connect(rows.get(), &ReportedRows::Matched, runPage->duplicatesView->Model(), &ResultModel::AddMatches);
    connect(rows.get(), &ReportedRows::Sorted, runPage->bigsView->Model(), &ResultModel::AddSorted);
    connect(rows.get(), &ReportedRows::Sorted, runPage->tempView->Model(), &ResultModel::AddSorted);
    RunReports* reports = runner.Start<OneclickResults>(
        [scan](const Operation& op) { return RunOneclickScan(scan, op); },
        [this](OneclickResults&, bool cancelled) { EndScan(cancelled); }, std::move(rows));
    if (!reports)
        return false;
    BeginScan();
    connect(reports, &RunReports::Current, this, &OneclickPanel::OnCurrent);
    connect(reports, &RunReports::PhaseChanged, this, &OneclickPanel::OnPhase);
    connect(reports, &RunReports::Position, runPage, &RunPage::ShowProgress);
    connect(reports, &RunReports::Skipped, runPage, &RunPage::AddSkipped);
    return true;
}

void OneclickPanel::BeginScan()
{
    scanning = true;
    phase = RunPhase::Walking;
    pages->setCurrentWidget(runPage);
    runPage->BeginRun(DriveScanningText, RunningHint, "Scan abbrechen");
    for (int tab : {DuplicatesTab, BigsTab, TempTab})
        ResultsOf(runPage->View(tab))->Clear();
    runPage->tabs->setEnabled(false);
    emit StatusChanged();
}

void OneclickPanel::OnCurrent(const QString& path, int percent)
{
    // A walk's folder can still be on its way when the matching begins.
    if (phase == RunPhase::Walking && percent < 0)
        runPage->ShowCurrentPath(path);
    else if (phase == RunPhase::Matching && percent >= 0)
        runPage->SetCurrent(AnalysingCaption, path + QString::fromStdString(PercentText(percent)));
}

void OneclickPanel::OnPhase(RunPhase newPhase)
{
    phase = newPhase;
    switch (phase) {
    case RunPhase::Walking:
    case RunPhase::Done:
        return;
    case RunPhase::Matching:
        runPage->SetHeadline(DuplicatesIdentifyingText);
        runPage->SetCurrentText({});
        break;
    case RunPhase::Sorting:
        runPage->SetHeadline("Speicherfresser und temporäre Dateien werden identifiziert...");
        runPage->SetCurrent("Dateien werden identifiziert...", {});
        break;
    }
    runPage->ShowProgress(0, 1);
    runPage->ShowProgressBar(true);
}

void OneclickPanel::EndScan(bool cancelled)
{
    scanning = false;
    // Empty tabs of a stopped scan must not read as a clean disk.
    const QString hint = ResultsMenuHint;
    runPage->EndRun(cancelled ? "Scanvorgang abgebrochen" : "Scanvorgang beendet",
                    cancelled ? "Der Scan wurde abgebrochen, die Listen sind unvollständig. " + hint : hint,
                    NewScanCaption);
    runPage->tabs->setEnabled(true);
    driveList->RefreshFreeSpace();
    RecountTicked();
}

void OneclickPanel::OnCancelOrNewClicked()
{
    if (scanning || runPage->Acting())
        runner.Cancel();
    else
        pages->setCurrentWidget(optionsPage);
    emit StatusChanged();
}

QString OneclickPanel::StatusText() const
{
    return runPage->StatusText(scanning ? "One-click-Scan läuft" : QString(), *ResultsOf(runPage->ShownView()));
}

void OneclickPanel::RecountTicked()
{
    emit StatusChanged();
    if (scanning || runPage->Acting())
        return;
    const int64_t count = ResultsOf(runPage->ShownView())->TickedCount();
    menu->SetTickedCount(count);
    runPage->ShowTicked(count);
}

void OneclickPanel::FollowFileAction(RunReports* reports, const QString& caption)
{
    runPage->FollowFileAction(reports, caption, NewScanCaption);
    runPage->tabs->tabBar()->setEnabled(false); // the action works on the tab on show
    emit StatusChanged();
    connect(reports, &RunReports::Finished, this, [this] {
        runPage->tabs->tabBar()->setEnabled(true);
        RecountTicked();
    });
}

void OneclickPanel::OnDeleteDone()
{
    driveList->RefreshFreeSpace();
    RecountTicked();
}

} // namespace spacelens::gui
