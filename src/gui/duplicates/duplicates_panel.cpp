#include "duplicates/duplicates_panel.h"

#include "common/panel_header.h"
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
#include "results/ticked_status.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace spacelens::gui {

namespace {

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
    connect(runPanel->cancelButton, &QPushButton::clicked, this, &DuplicatesPanel::OnCancelOrNewSearch);
}

void DuplicatesPanel::SetDrives()
{
    folderTree->SetRoots(TreeRoots(state.DriveList));
}

void DuplicatesPanel::OnStartSearch()
{
    if (runner.Busy())
        return;
    const DuplicateSearchOptions options = optionsPanel->Options(state.IgnoreZerofiles);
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
    state.MinSize = options.Collect.MinSize;
    RunReports* reports = StartDuplicateSearch(runner, std::move(selection), options);
    if (!reports)
        return;
    searching = true;
    phase = RunPhase::Walking;
    pages->setCurrentWidget(runPanel);
    runPanel->bottomText->setText(
        "Um die Duplikatsuche abzubrechen, klicken Sie bitte 'Duplikatsuche abbrechen' an.");
    SetButtonCaption("Duplikatsuche abbrechen");
    runPanel->headline->setText(DuplicatesSearchingText);
    runPanel->currentCaption->setText(SearchingCaption);
    runPanel->currentText->clear();
    runPanel->currentText->show();
    runPanel->progressBar->hide();
    runPanel->resultView->Model()->Clear();
    runPanel->resultView->Model()->SetReferenceFolders(folderTree->ReferenceFolders());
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
    connect(reports, &RunReports::Position, this, &DuplicatesPanel::ShowPosition);
    connect(reports, &RunReports::Matched, runPanel->resultView->Model(), &ResultModel::AddMatches);
    connect(reports, &RunReports::Finished, this, &DuplicatesPanel::OnSearchFinished);
}

void DuplicatesPanel::ShowPosition(qint64 done, qint64 count)
{
    // Never 0: a bar without a range shows a busy animation instead of the percentage.
    runPanel->progressBar->setMaximum(static_cast<int>(std::clamp<qint64>(count, 1, INT_MAX)));
    runPanel->progressBar->setValue(static_cast<int>(std::min<qint64>(done, INT_MAX)));
}

void DuplicatesPanel::OnPhase(RunPhase newPhase)
{
    phase = newPhase;
    if (phase != RunPhase::Matching)
        return;
    runPanel->headline->setText(DuplicatesIdentifyingText);
    runPanel->progressBar->setValue(0);
    runPanel->progressBar->show();
}

void DuplicatesPanel::OnCurrent(const QString& path, int percent)
{
    if (percent < 0) {
        if (phase != RunPhase::Walking)
            return; // a folder text that arrived late
        runPanel->currentCaption->setText(SearchingCaption);
        runPanel->ShowCurrentPath(path);
        return;
    }
    runPanel->currentCaption->setText(AnalysingCaption);
    runPanel->currentText->setText(path + QString::fromStdString(PercentText(percent)));
}

void DuplicatesPanel::OnSearchFinished(bool cancelled)
{
    searching = false;
    phase = RunPhase::Done;
    runPanel->progressBar->hide();
    const QString menuHint =
        "Zur Anzeige des Popup-Menüs klicken Sie die Dateiliste bitte mit der rechten Maustaste an.";
    // A stopped search must not pass for a complete one: more copies may exist.
    runPanel->bottomText->setText(cancelled ? "Die Suche wurde abgebrochen, die Liste ist unvollständig. " + menuHint
                                            : menuHint);
    SetButtonCaption("Neue Duplikatsuche");
    runPanel->headline->setText(cancelled ? "Suchvorgang abgebrochen" : "Suchvorgang beendet");
    runPanel->currentCaption->setText("Ausgewählt:");
    RecountTicked();
    emit ViewCommandsChanged();
}

void DuplicatesPanel::OnCancelOrNewSearch()
{
    if (searching || acting) {
        runner.Cancel();
        return;
    }
    pages->setCurrentWidget(optionsPanel);
    emit ViewCommandsChanged();
    emit StatusChanged();
}

void DuplicatesPanel::SetButtonCaption(const QString& caption)
{
    runPanel->cancelButton->setText(caption);
    runPanel->cancelButton->setAccessibleName(caption);
}

void DuplicatesPanel::RecountTicked()
{
    const int64_t ticked = runPanel->resultView->Model()->TickedCount();
    resultMenu->SetTickedCount(ticked);
    // While a search runs the line shows what it works on.
    if (!searching && !acting)
        runPanel->currentText->setText(QString::fromStdString(FileCountText(ticked)));
    emit StatusChanged();
}

void DuplicatesPanel::FollowFileAction(RunReports* reports, const QString& caption)
{
    acting = true;
    runPanel->currentCaption->setText(caption);
    runPanel->currentText->clear();
    runPanel->progressBar->setValue(0);
    runPanel->progressBar->show();
    SetButtonCaption("Abbrechen");
    emit StatusChanged();
    connect(reports, &RunReports::Current, runPanel, &DuplicateRunPanel::ShowCurrentPath);
    connect(reports, &RunReports::Position, this, &DuplicatesPanel::ShowPosition);
    connect(reports, &RunReports::Finished, this, [this] {
        acting = false;
        runPanel->progressBar->hide();
        SetButtonCaption("Neue Duplikatsuche");
        runPanel->currentCaption->setText("Ausgewählt:");
        RecountTicked();
    });
}

void DuplicatesPanel::OnDeleteDone()
{
    ShowFoundCounter(runPanel->resultView->Model()->FileCount());
    runPanel->currentText->show();
    if (!searching && !acting)
        runPanel->currentCaption->setText("Ausgewählt:");
    RecountTicked();
    emit ViewCommandsChanged();
}

void DuplicatesPanel::ShowFoundCounter(int64_t count)
{
    runPanel->foundCounter->setText(QString::fromStdString(FoundCounterText(count)));
}

QString DuplicatesPanel::StatusText() const
{
    if (searching)
        return "Duplikatsuche läuft";
    if (acting)
        return runPanel->currentCaption->text();
    if (pages->currentWidget() != runPanel)
        return {};
    return TickedStatusText(*runPanel->resultView->Model());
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
