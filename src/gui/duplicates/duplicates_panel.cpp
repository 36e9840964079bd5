/*
 * Runs the duplicate search from this panel and shows its results. onStartSearch checks the filter
 * and the folder selection, resets the result model, and hands a fresh shared candidate list to
 * startDuplicateSearch. It then switches the stacked pages to the run page. Reports from that run
 * drive the headline, progress and current-path line through onPhase and onCurrent until
 * onSearchFinished releases the held rows. Deletes and exports from the result menu reuse the run
 * page through followFileAction. The searching flag and phase decide which texts may still change,
 * and every change of ticks or rows ends in recountTicked or the found counter.
 */
#include "duplicates/duplicates_panel.h"

#include "common/panel_header.h"
#include "core/duplicates/candidates.h"
#include "core/duplicates/duplicate_result.h"
#include "core/duplicates/filter_masks.h"
#include "core/platform/paths.h"
#include "core/texts.h"
#include "duplicates/duplicate_options_panel.h"
#include "duplicates/duplicate_run_panel.h"
#include "duplicates/duplicate_search.h"
#include "duplicates/folder_check_tree.h"
#include "results/keeper_commands.h"
#include "results/result_menu.h"
#include "results/result_view.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace spacelens::gui {

namespace {

const QString NewSearchCaption = "Neue Duplikatsuche";

// The folders the tree starts with: the home folder, then the drives.
std::vector<std::string> treeRoots(const std::vector<std::string>& drives)
{
    // The home folder comes first, and only if it exists as a folder; a drive whose string equals
    // the home string is skipped so it is not listed twice.
    std::vector<std::string> roots;
    // The trailing "/" gives home the trailing-separator form that FolderCheckTree roots use,
    // which the comparison with drive strings relies on: "/home/u" becomes "/home/u/", so a drive
    // "/home/u/" is dropped while "/" is kept.
    const std::string home = QDir::homePath().toStdString() + "/";
    if (platform::IsFolder(home))
        roots.push_back(home);
    for (const std::string& drive : drives)
        if (drive != home)
            roots.push_back(drive);
    return roots;
}

} // namespace

// The result view inside runPanel must exist before the body runs, since the result menu and
// keeper commands below are attached to it.
DuplicatesPanel::DuplicatesPanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent),
      splitter(new SidePanelSplitter("duplicatesSidePanel")),
      folderTree(new FolderCheckTree(treeRoots(state.driveList))),
      pages(new QStackedWidget),
      optionsPanel(new DuplicateOptionsPanel),
      runPanel(new DuplicateRunPanel),
      state(state),
      runner(runner)
{
    setObjectName("duplicatesPanel");
    auto* header = new PanelHeader(":/resources/icons/duplicates.svg", "Dateiduplikate",
                                    "Findet Dateien mit identischen Inhalten in den ausgewählten Ordnern.");
    header->setObjectName("duplicatesHeader");
    layOutPanel(this, header, splitter);

    auto* side = new QVBoxLayout(splitter->sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(folderTree);

    pages->addWidget(optionsPanel);
    pages->addWidget(runPanel);
    auto* work = new QVBoxLayout(splitter->workArea());
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(pages);

    ResultTable* view = runPanel->resultView;
    ResultModel* model = view->resultModel();
    // The menu reaches the view through a lambda and opens links through AppState, whose reference
    // it captures, so the AppState must outlive the menu.
    resultMenu = new ResultMenu([view] { return view; }, runner,
                                [&state](const QUrl& url) { return state.openUrl(url); }, this);
    resultMenu->attachTo(view);
    keeperCommands = new KeeperCommands(*view, resultMenu->menu, this);
    // Ticks set by the keeper commands and ticks changed in the model both lead to one recount.
    connect(keeperCommands, &KeeperCommands::ticksSet, this, &DuplicatesPanel::recountTicked);
    connect(model, &ResultModel::ticksChanged, this, &DuplicatesPanel::recountTicked);
    // The rows on show, not the pass's own count: files deleted meanwhile are gone.
    connect(model, &ResultModel::rowsChanged, this, [this, model] { showFoundCounter(model->fileCount()); });
    connect(resultMenu, &ResultMenu::working, this, &DuplicatesPanel::followFileAction);
    connect(resultMenu, &ResultMenu::deleteDone, this, &DuplicatesPanel::onDeleteDone);
    connect(resultMenu, &ResultMenu::filesDeleted, this, &DuplicatesPanel::filesDeleted);
    connect(optionsPanel->startButton, &QPushButton::clicked, this, &DuplicatesPanel::onStartSearch);
    // The run page's single button means stop while something runs and new search afterwards;
    // onCancelOrNewSearch tells the two apart.
    connect(runPanel, &RunPage::buttonClicked, this, &DuplicatesPanel::onCancelOrNewSearch);
}

void DuplicatesPanel::setDrives()
{
    // setRoots keeps the rows of folders that are still there, so their ticks and listed
    // subfolders survive a change of drives.
    folderTree->setRoots(treeRoots(state.driveList));
}

void DuplicatesPanel::onStartSearch()
{
    // Any running operation, whether a search, delete or export, refuses a new search without a
    // message.
    if (runner.isBusy())
        return;
    DuplicateSearchOptions options = optionsPanel->options(state.ignoreZerofiles);
    // The excluded folders come from the app state, not from the options page.
    options.collect.Excluded = state.excluded;
    if (FilterMatchesNothing(options.collect.Filter)) {
        // A search that cannot find anything would only look like one that found nothing.
        QMessageBox::warning(this, "Spacelens",
                             "Der Filter \"" + QString::fromStdString(options.collect.Filter) +
                                 "\" enthält keine Dateimaske. Geben Sie bitte mindestens eine Maske "
                                 "wie *.* oder *.jpg an.");
        return;
    }
    std::vector<SelectedFolder> selection = folderTree->selection();
    if (selection.empty()) {
        // Otherwise the search would end at once and look like one that found nothing.
        QMessageBox::information(this, "Spacelens",
                                 "Es ist kein Ordner ausgewählt. Setzen Sie bitte im Ordnerbaum links ein Häkchen "
                                 "vor jeden Ordner, der durchsucht werden soll.");
        return;
    }
    // The list of the search before is let go on the new search's worker:
    // freeing a million paths here would hold the window up.
    ResultModel* model = runPanel->resultView->resultModel();
    // Taken before clear so that the worker, which resets it, can hold the last reference.
    std::shared_ptr<const CandidateList> previous = model->candidateList();
    model->clear();
    // New rows stay held from here until onSearchFinished calls holdNewRows(false).
    model->holdNewRows(true);
    auto candidates = std::make_shared<CandidateList>();
    // The model reads file paths from the same list the worker fills, because matches name files
    // by their positions in it.
    model->readFilesFrom(candidates);
    model->setReferenceFolders(folderTree->referenceFolderKeys());
    auto rows = std::make_unique<ReportedRows>();
    // Connected before rows is moved into the runner, so no Matched batch can arrive unconnected.
    connect(rows.get(), &ReportedRows::matchesArrived, model, &ResultModel::addMatches);
    RunReports* reports =
        startDuplicateSearch(runner, std::move(selection), options, std::move(rows), candidates, std::move(previous));
    // A null result means the runner refused the run.
    if (!reports)
        return;
    searching = true;
    // Walking is the phase in which onCurrent accepts folder texts.
    phase = RunPhase::Walking;
    pages->setCurrentWidget(runPanel);
    runPanel->beginRun(DuplicatesSearchingText,
                       "Um die Duplikatsuche abzubrechen, klicken Sie bitte 'Duplikatsuche abbrechen' an.",
                       "Duplikatsuche abbrechen");
    // Resetting both counters to zero keeps figures from the previous run off the new page.
    showFoundCounter(0);
    resultMenu->setTickedCount(0);
    followSearch(reports);
    emit viewCommandsChanged();
    emit statusChanged();
}

// Position and skipped reports go straight to the run page; phase, current and finished reports
// pass through the panel because they depend on its state.
void DuplicatesPanel::followSearch(RunReports* reports)
{
    connect(reports, &RunReports::phaseChanged, this, &DuplicatesPanel::onPhase);
    connect(reports, &RunReports::current, this, &DuplicatesPanel::onCurrent);
    connect(reports, &RunReports::position, runPanel, &RunPage::showProgress);
    connect(reports, &RunReports::skipped, runPanel, &RunPage::addSkipped);
    connect(reports, &RunReports::finished, this, &DuplicatesPanel::onSearchFinished);
}

void DuplicatesPanel::onPhase(RunPhase newPhase)
{
    phase = newPhase;
    // Phases other than Matching are only recorded. Entering Matching changes the headline, and
    // the bar starts at 0 of 1, so it is empty until the first real Position report.
    if (phase != RunPhase::Matching)
        return;
    runPanel->setHeadline(DuplicatesIdentifyingText);
    runPanel->showProgress(0, 1);
    runPanel->showProgressBar(true);
}

void DuplicatesPanel::onCurrent(const QString& path, int percent)
{
    // A negative percent marks a folder being walked. Any other value marks a file being analysed:
    // percent 40 shows the path followed by PercentText(40).
    if (percent < 0) {
        if (phase != RunPhase::Walking)
            return; // a folder text that arrived late
        runPanel->setCurrent(SearchingCaption, {});
        runPanel->showCurrentPath(path);
        return;
    }
    runPanel->setCurrent(AnalysingCaption, path + QString::fromStdString(PercentText(percent)));
}

void DuplicatesPanel::onSearchFinished(bool cancelled)
{
    searching = false;
    phase = RunPhase::Done;
    // Releases the rows held since onStartSearch.
    runPanel->resultView->resultModel()->holdNewRows(false);
    // A stopped search must not pass for a complete one: more copies may exist.
    const QString hint = ResultsMenuHint;
    // A stopped run gets its own headline and puts the incompleteness note before the menu hint.
    runPanel->endRun(cancelled ? "Suchvorgang abgebrochen" : "Suchvorgang beendet",
                     cancelled ? "Die Suche wurde abgebrochen, die Liste ist unvollständig. " + hint : hint,
                     NewSearchCaption);
    // recountTicked skips the ticked line while searching is true, so it is updated now that the
    // flag is cleared.
    recountTicked();
    emit viewCommandsChanged();
}

void DuplicatesPanel::onCancelOrNewSearch()
{
    // isActing covers a running file action, which the button also stops. Once nothing runs, the
    // button goes back to the options page while the results stay in the model.
    if (searching || runPanel->isActing()) {
        runner.cancel();
        return;
    }
    pages->setCurrentWidget(optionsPanel);
    emit viewCommandsChanged();
    emit statusChanged();
}

void DuplicatesPanel::recountTicked()
{
    const int64_t ticked = runPanel->resultView->resultModel()->tickedFileCount();
    resultMenu->setTickedCount(ticked);
    // While a search runs the line shows what it works on.
    if (!searching && !runPanel->isActing())
        runPanel->showTicked(ticked);
    emit statusChanged();
}

void DuplicatesPanel::followFileAction(RunReports* reports, const QString& caption)
{
    runPanel->followFileAction(reports, caption, NewSearchCaption);
    emit statusChanged();
    // Deletes can remove ticked files, so the count is taken again once the action's run ends.
    connect(reports, &RunReports::finished, this, [this] {
        recountTicked();
    });
}

void DuplicatesPanel::onDeleteDone()
{
    // The count comes from the rows the model still has, because deleted files are gone from it.
    showFoundCounter(runPanel->resultView->resultModel()->fileCount());
    recountTicked();
    emit viewCommandsChanged();
}

void DuplicatesPanel::showFoundCounter(int64_t count)
{
    runPanel->foundCounter->setText(QString::fromStdString(FoundCounterText(count)));
}

QString DuplicatesPanel::statusText() const
{
    // When no search runs, an empty headline is passed to the run page.
    return runPanel->statusText(searching ? "Duplikatsuche läuft" : QString(), *runPanel->resultView->resultModel());
}

// Export is only possible from the run page and only while no operation runs.
bool DuplicatesPanel::canExport() const
{
    // The export is a run of its own: after the search, not beside it.
    return pages->currentWidget() == runPanel && !runner.isBusy();
}

void DuplicatesPanel::exportView()
{
    if (!canExport())
        return;
    QFileDialog dialog(this, "Duplikatliste exportieren");
    dialog.setObjectName("exportDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Textdokumente (*.txt)");
    dialog.setDefaultSuffix("txt");
    // An existing file is overwritten without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A dialog that is closed or returns no file does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportTo(dialog.selectedFiles().constFirst());
}

bool DuplicatesPanel::exportTo(const QString& fileName)
{
    RunReports* reports = runner.start<ExportOutcome>(
        [list = runPanel->resultView->resultModel()->exportSnapshot(), fileName](const Operation& op) {
            return writeList(list, fileName, op);
        },
        [this, fileName](ExportOutcome& outcome, bool cancelled) {
            // Nothing is shown after success or after the user stopped the export.
            if (outcome.written || cancelled)
                return;
            // Once the run has ended, so that the message does not hold it up.
            const QString message = QString("Die Duplikatliste konnte nicht gespeichert werden:\n%1\n\n%2")
                                        .arg(QDir::toNativeSeparators(fileName), outcome.error);
            // Queued so that the message box opens after this completion callback has returned,
            // not inside it.
            QMetaObject::invokeMethod(
                this, [this, message] { QMessageBox::warning(this, "Spacelens", message); }, Qt::QueuedConnection);
        });
    // False means the runner refused because another operation runs.
    if (!reports)
        return false;
    followFileAction(reports, "Duplikatliste wird exportiert...");
    return true;
}

} // namespace spacelens::gui
