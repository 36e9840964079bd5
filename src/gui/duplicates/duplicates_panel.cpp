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
std::vector<std::string> TreeRoots(const std::vector<std::string>& drives)
{
    std::vector<std::string> roots;
    const std::string home = QDir::homePath().toStdString() + "/";
    if (platform::IsFolder(home))
        roots.push_back(home);
    for (const std::string& drive : drives)
        if (drive != home)
            roots.push_back(drive);
    return roots;
}

} // namespace

DuplicatesPanel::DuplicatesPanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent),
      splitter(new SidePanelSplitter("duplicatesSidePanel")),
      folderTree(new FolderCheckTree(TreeRoots(state.DriveList))),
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
    LayOutPanel(this, header, splitter);

    auto* side = new QVBoxLayout(splitter->SidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(folderTree);

    pages->addWidget(optionsPanel);
    pages->addWidget(runPanel);
    auto* work = new QVBoxLayout(splitter->WorkArea());
    work->setContentsMargins(0, 0, 0, 0);
    work->addWidget(pages);

    ResultTable* view = runPanel->resultView;
    ResultModel* model = view->Model();
    resultMenu = new ResultMenu([view] { return view; }, runner,
                                [&state](const QUrl& url) { return state.OpenUrl(url); }, this);
    resultMenu->AttachTo(view);
    keeperCommands = new KeeperCommands(*view, resultMenu->menu, this);
    connect(keeperCommands, &KeeperCommands::TicksSet, this, &DuplicatesPanel::RecountTicked);
    connect(model, &ResultModel::TicksChanged, this, &DuplicatesPanel::RecountTicked);
    // The rows on show, not the pass's own count: files deleted meanwhile are gone.
    connect(model, &ResultModel::RowsChanged, this, [this, model] { ShowFoundCounter(model->FileCount()); });
    connect(resultMenu, &ResultMenu::Working, this, &DuplicatesPanel::FollowFileAction);
    connect(resultMenu, &ResultMenu::DeleteDone, this, &DuplicatesPanel::OnDeleteDone);
    connect(resultMenu, &ResultMenu::FilesDeleted, this, &DuplicatesPanel::FilesDeleted);
    connect(optionsPanel->startButton, &QPushButton::clicked, this, &DuplicatesPanel::OnStartSearch);
    connect(runPanel, &RunPage::ButtonClicked, this, &DuplicatesPanel::OnCancelOrNewSearch);
}

void DuplicatesPanel::SetDrives()
{
    folderTree->SetRoots(TreeRoots(state.DriveList));
}

void DuplicatesPanel::OnStartSearch()
{
    if (runner.Busy())
        return;
    DuplicateSearchOptions options = optionsPanel->Options(state.IgnoreZerofiles);
    options.Collect.Excluded = state.Excluded;
    if (FilterMatchesNothing(options.Collect.Filter)) {
        // A search that cannot find anything would only look like one that found nothing.
        QMessageBox::warning(this, "Spacelens",
                             "Der Filter \"" + QString::fromStdString(options.Collect.Filter) +
                                 "\" enthält keine Dateimaske. Geben Sie bitte mindestens eine Maske "
                                 "wie *.* oder *.jpg an.");
        return;
    }
    std::vector<SelectedFolder> selection = folderTree->Selection();
    if (selection.empty()) {
        // Otherwise the search would end at once and look like one that found nothing.
        QMessageBox::information(this, "Spacelens",
                                 "Es ist kein Ordner ausgewählt. Setzen Sie bitte im Ordnerbaum links ein Häkchen "
                                 "vor jeden Ordner, der durchsucht werden soll.");
        return;
    }
    // The list of the search before is let go on the new search's worker:
    // freeing a million paths here would hold the window up.
    ResultModel* model = runPanel->resultView->Model();
    std::shared_ptr<const CandidateList> previous = model->Candidates();
    model->Clear();
    auto candidates = std::make_shared<CandidateList>();
    model->ReadFilesFrom(candidates);
    model->SetReferenceFolders(folderTree->ReferenceFolders());
    auto rows = std::make_unique<ReportedRows>();
    connect(rows.get(), &ReportedRows::Matched, model, &ResultModel::AddMatches);
    RunReports* reports =
        StartDuplicateSearch(runner, std::move(selection), options, std::move(rows), candidates, std::move(previous));
    if (!reports)
        return;
    searching = true;
    phase = RunPhase::Walking;
    pages->setCurrentWidget(runPanel);
    runPanel->BeginRun(DuplicatesSearchingText,
                       "Um die Duplikatsuche abzubrechen, klicken Sie bitte 'Duplikatsuche abbrechen' an.",
                       "Duplikatsuche abbrechen");
    ShowFoundCounter(0);
    resultMenu->SetTickedCount(0);
    FollowSearch(reports);
    emit ViewCommandsChanged();
    emit StatusChanged();
}

void DuplicatesPanel::FollowSearch(RunReports* reports)
{
    connect(reports, &RunReports::PhaseChanged, this, &DuplicatesPanel::OnPhase);
    connect(reports, &RunReports::Current, this, &DuplicatesPanel::OnCurrent);
    connect(reports, &RunReports::Position, runPanel, &RunPage::ShowProgress);
    connect(reports, &RunReports::Skipped, runPanel, &RunPage::AddSkipped);
    connect(reports, &RunReports::Finished, this, &DuplicatesPanel::OnSearchFinished);
}

void DuplicatesPanel::OnPhase(RunPhase newPhase)
{
    phase = newPhase;
    if (phase != RunPhase::Matching)
        return;
    runPanel->SetHeadline(DuplicatesIdentifyingText);
    runPanel->ShowProgress(0, 1);
    runPanel->ShowProgressBar(true);
}

void DuplicatesPanel::OnCurrent(const QString& path, int percent)
{
    if (percent < 0) {
        if (phase != RunPhase::Walking)
            return; // a folder text that arrived late
        runPanel->SetCurrent(SearchingCaption, {});
        runPanel->ShowCurrentPath(path);
        return;
    }
    runPanel->SetCurrent(AnalysingCaption, path + QString::fromStdString(PercentText(percent)));
}

void DuplicatesPanel::OnSearchFinished(bool cancelled)
{
    searching = false;
    phase = RunPhase::Done;
    // A stopped search must not pass for a complete one: more copies may exist.
    const QString hint = ResultsMenuHint;
    runPanel->EndRun(cancelled ? "Suchvorgang abgebrochen" : "Suchvorgang beendet",
                     cancelled ? "Die Suche wurde abgebrochen, die Liste ist unvollständig. " + hint : hint,
                     NewSearchCaption);
    RecountTicked();
    emit ViewCommandsChanged();
}

void DuplicatesPanel::OnCancelOrNewSearch()
{
    if (searching || runPanel->Acting()) {
        runner.Cancel();
        return;
    }
    pages->setCurrentWidget(optionsPanel);
    emit ViewCommandsChanged();
    emit StatusChanged();
}

void DuplicatesPanel::RecountTicked()
{
    const int64_t ticked = runPanel->resultView->Model()->TickedCount();
    resultMenu->SetTickedCount(ticked);
    // While a search runs the line shows what it works on.
    if (!searching && !runPanel->Acting())
        runPanel->ShowTicked(ticked);
    emit StatusChanged();
}

void DuplicatesPanel::FollowFileAction(RunReports* reports, const QString& caption)
{
    runPanel->FollowFileAction(reports, caption, NewSearchCaption);
    emit StatusChanged();
    connect(reports, &RunReports::Finished, this, [this] {
        RecountTicked();
    });
}

void DuplicatesPanel::OnDeleteDone()
{
    ShowFoundCounter(runPanel->resultView->Model()->FileCount());
    RecountTicked();
    emit ViewCommandsChanged();
}

void DuplicatesPanel::ShowFoundCounter(int64_t count)
{
    runPanel->foundCounter->setText(QString::fromStdString(FoundCounterText(count)));
}

QString DuplicatesPanel::StatusText() const
{
    return runPanel->StatusText(searching ? "Duplikatsuche läuft" : QString(), *runPanel->resultView->Model());
}

bool DuplicatesPanel::CanExport() const
{
    // The export is a run of its own: after the search, not beside it.
    return pages->currentWidget() == runPanel && !runner.Busy();
}

void DuplicatesPanel::Export()
{
    if (!CanExport())
        return;
    QFileDialog dialog(this, "Duplikatliste exportieren");
    dialog.setObjectName("exportDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Textdokumente (*.txt)");
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportTo(dialog.selectedFiles().constFirst());
}

bool DuplicatesPanel::ExportTo(const QString& fileName)
{
    RunReports* reports = runner.Start<ExportOutcome>(
        [list = runPanel->resultView->Model()->ExportSnapshot(), fileName](const Operation& op) {
            return WriteList(list, fileName, op);
        },
        [this, fileName](ExportOutcome& outcome, bool cancelled) {
            if (outcome.Written || cancelled)
                return;
            // Once the run has ended, so that the message does not hold it up.
            const QString message = QString("Die Duplikatliste konnte nicht gespeichert werden:\n%1\n\n%2")
                                        .arg(QDir::toNativeSeparators(fileName), outcome.Error);
            QMetaObject::invokeMethod(
                this, [this, message] { QMessageBox::warning(this, "Spacelens", message); }, Qt::QueuedConnection);
        });
    if (!reports)
        return false;
    FollowFileAction(reports, "Duplikatliste wird exportiert...");
    return true;
}

} // namespace spacelens::gui
