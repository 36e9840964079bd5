/*
 * Builds the actions for saving, opening and comparing saved scans, and runs each of them as a job
 * on the WorkerRunner. Each job pairs work done on the worker with a completion handler, and
 * showProgress attaches a progress dialog and sets the running text, which runningChanged
 * announces until the job reports finished. Save and compare act only on a selected folder that
 * has a usable deep-scan record. An open emits scanOpened with the scan that was read; a
 * comparison opens a ScanComparisonView and emits compared.
 */
#include "storage_views/saved_scan_commands.h"

#include "core/analysis/folder_data.h"
#include "core/analysis/keys.h"
#include "core/error_text.h"
#include "core/platform/paths.h"
#include "core/saved_scan/scan_comparison.h"
#include "core/saved_scan/scan_export.h"
#include "storage_views/scan_comparison_view.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace spacelens::gui {

namespace {

const QString FileFilter = "Gespeicherte Scans (*.json);;Alle Dateien (*)";

QString nativeFile(const QString& file)
{
    return QDir::toNativeSeparators(file);
}

} // namespace

SavedScanCommands::SavedScanCommands(WorkerRunner& runner, std::function<QString()> selectedFolder,
                                     const FolderRecords& records, QWidget* window)
    : QObject(window),
      saveAction(new QAction("Scan speichern...", this)),
      openAction(new QAction("Scan öffnen...", this)),
      compareAction(new QAction("Mit gespeichertem Scan vergleichen...", this)),
      runner(runner),
      selectedFolder(std::move(selectedFolder)),
      records(records),
      window(window)
{
    saveAction->setObjectName("saveScanAction");
    openAction->setObjectName("openScanAction");
    compareAction->setObjectName("compareScanAction");
    saveAction->setToolTip("Speichert den Intensiv-Scan des gewählten Ordners in einer Datei.");
    openAction->setToolTip("Öffnet einen gespeicherten Scan (auch von ncdu -o oder gdu -o).");
    compareAction->setToolTip("Zeigt, was im gewählten Ordner seit einem gespeicherten Scan gewachsen, geschrumpft, "
                              "hinzugekommen und verschwunden ist.");
    connect(saveAction, &QAction::triggered, this, [this] {
        const std::string key = scannedFolder();
        if (key.empty())
            return;
        // The suggested file takes the folder's own name; when that comes out empty, it becomes
        // scan.json in the home folder.
        const QString name = QString::fromStdString(std::string(platform::FileNameOf(platform::WithoutTrailingSeparator(key))));
        const QString file = QFileDialog::getSaveFileName(this->window, "Scan speichern",
                                                          QDir::home().filePath((name.isEmpty() ? "scan" : name) + ".json"),
                                                          FileFilter);
        if (!file.isEmpty())
            saveScan(file);
    });
    connect(openAction, &QAction::triggered, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this->window, "Scan öffnen", QDir::homePath(), FileFilter);
        if (!file.isEmpty())
            openScan(file);
    });
    connect(compareAction, &QAction::triggered, this, [this] {
        if (scannedFolder().empty())
            return;
        const QString file =
            QFileDialog::getOpenFileName(this->window, "Mit gespeichertem Scan vergleichen", QDir::homePath(), FileFilter);
        if (!file.isEmpty())
            compareWith(file);
    });
    // Only the runner's state is watched here; a change of selection reaches the actions only
    // through a call of updateActions.
    connect(&runner, &WorkerRunner::busyChanged, this, &SavedScanCommands::updateActions);
    updateActions();
}

void SavedScanCommands::updateActions()
{
    const bool idle = !runner.isBusy();
    const QString folder = selectedFolder();
    // Opening needs only an idle runner; saving and comparing also need a usable record for the
    // selected folder's key.
    const bool scanned = !folder.isEmpty() && UsableRecord(records, FolderKey(folder.toStdString())) != nullptr;
    saveAction->setEnabled(idle && scanned);
    compareAction->setEnabled(idle && scanned);
    openAction->setEnabled(idle);
}

std::string SavedScanCommands::scannedFolder()
{
    const QString folder = selectedFolder();
    const std::string key = folder.isEmpty() ? std::string() : FolderKey(folder.toStdString());
    // An empty key is how callers learn to stop: the user has already been told why.
    if (key.empty() || !UsableRecord(records, key)) {
        QMessageBox::information(window, "Spacelens",
                                 "Für den gewählten Ordner liegt noch kein Intensiv-Scan vor. Starten Sie ihn auf der "
                                 "Seite „Intensiv-Scan“.");
        return {};
    }
    return key;
}

QProgressDialog* SavedScanCommands::showProgress(RunReports* reports, const QString& text)
{
    // The range 0 to 0 shows a busy bar until a position report with a known count switches it to
    // 0 to 1000.
    auto* progress = new QProgressDialog(text, "Abbrechen", 0, 0, window);
    progress->setObjectName("savedScanProgress");
    progress->setWindowTitle("Spacelens");
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog appears only once a run has lasted 300 ms; with auto close and auto reset off, it
    // closes only on finished and then deletes itself.
    progress->setMinimumDuration(300);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Abbrechen cancels the runner's job; the completion handlers receive this as their cancelled
    // flag.
    connect(progress, &QProgressDialog::canceled, &runner, &WorkerRunner::cancel);
    connect(reports, &RunReports::current, progress, [progress, text](const QString& current, int) {
        progress->setLabelText(text + "\n" + current);
    });
    connect(reports, &RunReports::position, progress, [progress](qint64 done, qint64 count) {
        if (count > 0) {
            progress->setMaximum(1000);
            // The share is computed in 64 bits before it is narrowed: 250 of 1000 done gives 250.
            progress->setValue(int(done * 1000 / count));
        }
    });
    connect(reports, &RunReports::finished, progress, &QWidget::close);
    // Example: "Scan wird gespeichert..." becomes "Scan wird gespeichert".
    running = text.chopped(3); // without the dots
    emit runningChanged();
    // The running text clears when the job finishes, however the dialog was closed.
    connect(reports, &RunReports::finished, this, [this] {
        running.clear();
        emit runningChanged();
    });
    return progress;
}

void SavedScanCommands::saveScan(const QString& file)
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    const std::string key = FolderKey(folder.toStdString());
    // start may return null, and then neither a dialog nor a running text is set up.
    RunReports* reports = runner.start<ExportResult>(
        [key, path = file.toStdString()](const Operation& op) { return ExportScanToFile(key, path, op); },
        [this, file](ExportResult& result, bool) {
            // The cancelled flag is ignored here: only a failed write shows a warning.
            if (result.End == ExportEnd::WriteFailed)
                QMessageBox::warning(window, "Spacelens",
                                     "Der Scan konnte nicht gespeichert werden: „" + nativeFile(file) + "“ (" +
                                         QString::fromStdString(ErrorText(result.Error)) + ").");
        });
    if (reports)
        showProgress(reports, "Scan wird gespeichert...");
}

// The read runs on the worker; a cancelled read does nothing, and a read without a scan shows its
// error text, so then is called only with a scan.
void SavedScanCommands::readScan(const QString& file, std::function<void(std::shared_ptr<const SavedScan>)> then)
{
    RunReports* reports = runner.start<SavedScanReading>(
        [path = file.toStdString()](const Operation& op) { return ReadSavedScanFile(path, op); },
        [this, then = std::move(then)](SavedScanReading& reading, bool cancelled) {
            if (cancelled)
                return;
            if (!reading.Scan) {
                QMessageBox::warning(window, "Spacelens", QString::fromStdString(reading.Error));
                return;
            }
            // The scan reaches then as shared and const, so several holders can keep it.
            then(std::shared_ptr<const SavedScan>(std::move(reading.Scan)));
        });
    if (reports)
        showProgress(reports, "Gespeicherter Scan wird gelesen...");
}

void SavedScanCommands::openScan(const QString& file)
{
    readScan(file, [this, file](std::shared_ptr<const SavedScan> scan) { emit scanOpened(std::move(scan), file); });
}

void SavedScanCommands::compareWith(const QString& file)
{
    const std::string key = scannedFolder();
    if (key.empty())
        return;
    // One job returns both the reading and the changes, so a single completion handler sees them
    // together.
    struct Comparison {
        SavedScanReading reading;
        std::vector<FolderChange> folderChanges;
    };
    // The folder now against the saved scan's top folder, wherever that was;
    // the worker gets a copy of the folder's records.
    RunReports* reports = runner.start<Comparison>(
        [key, path = file.toStdString(), now = records.CopyAtOrBelow(key)](const Operation& op) {
            Comparison result{ReadSavedScanFile(path, op), {}};
            // The comparison is skipped when the read failed or the job was cancelled after
            // reading; the list of changes then stays empty.
            if (result.reading.Scan && !op.Cancelled())
                result.folderChanges = CompareScans(result.reading.Scan->Records, result.reading.Scan->FolderKey, now, key);
            return result;
        },
        [this, file, key](Comparison& result, bool cancelled) {
            if (cancelled)
                return;
            if (!result.reading.Scan) {
                QMessageBox::warning(window, "Spacelens", QString::fromStdString(result.reading.Error));
                return;
            }
            // The view becomes a child of the window; it is shown here and passed out through
            // compared.
            auto* view = new ScanComparisonView(std::move(result.folderChanges), QString::fromStdString(key), file,
                                                QString::fromStdString(result.reading.Scan->FolderKey), window);
            view->show();
            emit compared(view);
        });
    if (reports)
        showProgress(reports, "Gespeicherter Scan wird gelesen und verglichen...");
}

} // namespace spacelens::gui
