/*
 * Runs a one-click scan from the panel. The options page and drive list supply its input, the
 * worker runner runs it, and the run page shows progress and three result tabs. A scan goes
 * through beginScan, then phase and current reports while rows stream into the tab models, then
 * endScan from the runner's completion callback. The scanning flag and the run page's acting state
 * decide what the start/cancel button does and whether ticked counts are recomputed.
 */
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

// Indexed directly by tab, so the tab values must be 0 to 2 in the order of this array. For
// example, tab 1 with 42 rows gives "Speicherfresser (42)".
QString tabCaption(int tab, int64_t count)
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
    layOutPanel(this,
                new PanelHeader(":/resources/icons/oneclick.svg", "One-click KLARO",
                                 "Scannt ausgewählte Datenträger nach Dateiduplikaten, Speicherfressern "
                                 "und temporären Dateien."),
                splitter);

    auto* side = new QVBoxLayout(splitter->sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(driveList);
    driveList->setDrives(state.driveList);

    pages->addWidget(optionsPage);
    pages->addWidget(runPage);
    auto* work = new QVBoxLayout(splitter->workArea());
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(pages);

    // Both helpers take a callback rather than a view, so each use acts on whichever tab is shown
    // at that moment.
    menu = new ResultMenu([this] { return runPage->shownView(); }, runner,
                          [&state](const QUrl& url) { return state.openUrl(url); }, this);
    selection = new SelectionCommands([this] { return runPage->shownView(); }, menu->menu, this);
    for (int tab : {DuplicatesTab, BigsTab, TempTab}) {
        QAbstractItemView* view = runPage->viewAt(tab);
        ResultModel* model = resultsOf(view);
        menu->attachTo(view);
        connect(model, &ResultModel::ticksChanged, this, &OneclickPanel::recountTicked);
        // Outside a scan, captions follow at once. During a scan, a burst of row changes starts
        // the timer only once and gets one caption update when it fires.
        connect(model, &ResultModel::rowsChanged, this, [this] {
            if (!scanning)
                showTabCaptions();
            else if (!captionPause.isActive())
                captionPause.start();
        });
    }
    // Single shot, so at most one caption update happens per 250 ms while rows stream in.
    captionPause.setSingleShot(true);
    captionPause.setInterval(250);
    connect(&captionPause, &QTimer::timeout, this, &OneclickPanel::showTabCaptions);
    connect(menu, &ResultMenu::aboutToShow, this, &OneclickPanel::recountTicked);
    // A copy, move or delete started from the menu takes over the run page until its reports
    // finish.
    connect(menu, &ResultMenu::working, this, &OneclickPanel::followFileAction);
    connect(menu, &ResultMenu::deleteDone, this, &OneclickPanel::onDeleteDone);
    connect(menu, &ResultMenu::filesDeleted, this, &OneclickPanel::filesDeleted);
    connect(selection, &SelectionCommands::ticksSet, this, &OneclickPanel::recountTicked);
    // Switching tabs changes which view the ticked count is taken from.
    connect(runPage->tabs, &QTabWidget::currentChanged, this, &OneclickPanel::recountTicked);
    connect(optionsPage, &OneclickOptionsPage::startRequested, this, &OneclickPanel::onStartClicked);
    connect(runPage, &RunPage::buttonClicked, this, &OneclickPanel::onCancelOrNewClicked);
}

StoredOneclickOptions OneclickPanel::options() const
{
    StoredOneclickOptions options;
    // Assigns the base part first, then adds the drive position, which the page itself does not
    // know.
    static_cast<OneclickChoices&>(options) = optionsPage->choices();
    options.drive = driveList->selectedDrive();
    return options;
}

void OneclickPanel::setOptions(const StoredOneclickOptions& options)
{
    optionsPage->setChoices(options);
    driveList->selectDrive(options.drive);
}

void OneclickPanel::selectFirstDriveIfNone()
{
    if (driveList->selectedDrive() < 0)
        driveList->selectDrive(0);
}

void OneclickPanel::onStartClicked()
{
    const int drive = driveList->selectedDrive();
    // The bound check against state.driveList guards the index below. No selection (-1), or a row
    // beyond the state's list, shows the drive hint instead.
    if (drive < 0 || drive >= static_cast<int>(state.driveList.size())) {
        optionsPage->showDriveHint();
        return;
    }
    scanFolder(state.driveList[static_cast<size_t>(drive)]);
}

bool OneclickPanel::scanFolder(const std::string& folder)
{
    // The options page is hidden for the whole scan, so these stay as read.
    OneclickScan scan;
    scan.Drive = folder;
    scan.Options = scanOptionsOf(optionsPage->choices());
    scan.UserTemp = state.userTemp;
    scan.SystemTemp = state.systemTemp;
    scan.Excluded = state.excluded;
    scan.KeepDuplicateGroups = false; // the tabs keep them from the reports
    // The row collector is handed to the runner. Before that, its signals are wired so matches
    // reach the duplicates model and sorted files reach both the bigs and the temp models.
    auto rows = std::make_unique<ReportedRows>();
    connect(rows.get(), &ReportedRows::matchesArrived, runPage->duplicatesView->resultModel(), &ResultModel::addMatches);
    connect(rows.get(), &ReportedRows::sortedFilesArrived, runPage->bigsView->resultModel(), &ResultModel::addSorted);
    connect(rows.get(), &ReportedRows::sortedFilesArrived, runPage->tempView->resultModel(), &ResultModel::addSorted);
    // scan is captured by value, so the worker reads its own copy. The completion callback ends
    // the scan on this panel whether or not it was cancelled.
    RunReports* reports = runner.start<OneclickResults>(
        [scan](const Operation& op) { return RunOneclickScan(scan, op); },
        [this](OneclickResults&, bool cancelled) { endScan(cancelled); }, std::move(rows));
    // On failure the page and tabs keep the state they had.
    if (!reports)
        return false;
    // Called only after the runner accepted the work; the report signals are then connected for
    // this run's reports object.
    beginScan();
    connect(reports, &RunReports::current, this, &OneclickPanel::onCurrent);
    connect(reports, &RunReports::phaseChanged, this, &OneclickPanel::onPhase);
    connect(reports, &RunReports::position, runPage, &RunPage::showProgress);
    connect(reports, &RunReports::skipped, runPage, &RunPage::addSkipped);
    return true;
}

void OneclickPanel::beginScan()
{
    // Set before the models are cleared, so row changes during the scan go through the caption
    // timer.
    scanning = true;
    phase = RunPhase::Walking;
    pages->setCurrentWidget(runPage);
    runPage->beginRun(DriveScanningText, RunningHint, "Scan abbrechen");
    for (int tab : {DuplicatesTab, BigsTab, TempTab}) {
        resultsOf(runPage->viewAt(tab))->clear();
        // The models start empty for each run and hold new rows until endScan releases them.
        resultsOf(runPage->viewAt(tab))->holdNewRows(true);
    }
    showTabCaptions();
    // The whole tab widget, views included, is disabled for the scan.
    runPage->tabs->setEnabled(false);
    emit statusChanged();
}

// Walking reports carry percent -1 (a folder) and analysis reports carry a percent (a file). A
// report that does not fit the phase on record is ignored.
void OneclickPanel::onCurrent(const QString& path, int percent)
{
    // A walk's folder can still be on its way when the matching begins.
    if (phase == RunPhase::Walking && percent < 0)
        runPage->showCurrentPath(path);
    else if (phase == RunPhase::Matching && percent >= 0)
        runPage->setCurrent(AnalysingCaption, path + QString::fromStdString(PercentText(percent)));
}

void OneclickPanel::onPhase(RunPhase newPhase)
{
    phase = newPhase;
    // Walking and Done leave the progress bar as it is. The two later phases restart it at 0 of 1
    // and show it, since their own position reports follow.
    switch (phase) {
    case RunPhase::Walking:
    case RunPhase::Done:
        return;
    case RunPhase::Matching:
        runPage->setHeadline(DuplicatesIdentifyingText);
        runPage->setCurrentText({});
        break;
    case RunPhase::Sorting:
        runPage->setHeadline("Speicherfresser und temporäre Dateien werden identifiziert...");
        runPage->setCurrent("Dateien werden identifiziert...", {});
        break;
    }
    runPage->showProgress(0, 1);
    runPage->showProgressBar(true);
}

void OneclickPanel::showTabCaptions()
{
    for (int tab : {DuplicatesTab, BigsTab, TempTab})
        runPage->tabs->setTabText(tab, tabCaption(tab, resultsOf(runPage->viewAt(tab))->fileCount()));
}

void OneclickPanel::endScan(bool cancelled)
{
    // Cleared first, so recountTicked at the end does its count and later row changes update
    // captions at once.
    scanning = false;
    // The direct showTabCaptions below makes any pending delayed update redundant.
    captionPause.stop();
    for (int tab : {DuplicatesTab, BigsTab, TempTab})
        resultsOf(runPage->viewAt(tab))->holdNewRows(false);
    showTabCaptions();
    // Empty tabs of a stopped scan must not read as a clean disk.
    const QString hint = ResultsMenuHint;
    // A cancelled scan gives "Scanvorgang abgebrochen" and puts the incomplete-list warning before
    // the menu hint.
    runPage->endRun(cancelled ? "Scanvorgang abgebrochen" : "Scanvorgang beendet",
                    cancelled ? "Der Scan wurde abgebrochen, die Listen sind unvollständig. " + hint : hint,
                    NewScanCaption);
    runPage->tabs->setEnabled(true);
    // Free space is read again after every scan, cancelled or not.
    driveList->refreshFreeSpace();
    recountTicked();
}

void OneclickPanel::onCancelOrNewClicked()
{
    // The same button cancels while a scan or a file action runs, and otherwise returns to the
    // options page.
    if (scanning || runPage->isActing())
        runner.cancel();
    else
        pages->setCurrentWidget(optionsPage);
    emit statusChanged();
}

QString OneclickPanel::statusText() const
{
    // While scanning, the run page gets a status caption, otherwise an empty one; the shown tab's
    // model is passed either way.
    return runPage->statusText(scanning ? "One-click-Scan läuft" : QString(), *resultsOf(runPage->shownView()));
}

void OneclickPanel::recountTicked()
{
    emit statusChanged();
    // While busy, only the status is refreshed. Ticks are counted once the work is over, by
    // endScan or by the action's finished handler.
    if (scanning || runPage->isActing())
        return;
    const int64_t count = resultsOf(runPage->shownView())->tickedFileCount();
    menu->setTickedCount(count);
    runPage->showTicked(count);
}

void OneclickPanel::followFileAction(RunReports* reports, const QString& caption)
{
    runPage->followFileAction(reports, caption, NewScanCaption);
    runPage->tabs->tabBar()->setEnabled(false); // the action works on the tab on show
    emit statusChanged();
    // Re-enables the bar and recounts once this action's reports finish. Qt drops the connection
    // when the reports object is destroyed.
    connect(reports, &RunReports::finished, this, [this] {
        runPage->tabs->tabBar()->setEnabled(true);
        recountTicked();
    });
}

void OneclickPanel::onDeleteDone()
{
    // A delete frees space, so the drive figures are read again before the ticked count is redone.
    driveList->refreshFreeSpace();
    recountTicked();
}

} // namespace spacelens::gui
