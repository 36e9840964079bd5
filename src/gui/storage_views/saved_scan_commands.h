#pragma once
// The storage panel's commands for saved scans: "Scan speichern..." (the
// selected deep-scanned folder into a file), "Scan öffnen..." and "Mit
// gespeichertem Scan vergleichen...". Each reads or writes on the worker
// runner with a progress window and "Abbrechen"; a stopped save leaves no
// half file.
#include "common/worker_runner.h"
#include "core/analysis/folder_records.h"
#include "core/saved_scan/scan_import.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QProgressDialog;
class QWidget;

namespace spacelens::gui {

class SavedScanCommands : public QObject {
    Q_OBJECT
public:
    // selectedFolder: the folder the commands act on (empty for none);
    // records: the deep scans' table; window: the parent of the dialogs.
    SavedScanCommands(WorkerRunner& runner, std::function<QString()> selectedFolder, const FolderRecords& records,
                      QWidget* window);

    // Enables the commands for the selected folder and the runner's state.
    void updateActions();

    // What the commands do once a file is chosen.
    void saveScan(const QString& file);
    void openScan(const QString& file);
    void compareWith(const QString& file);

    // What runs ("Scan wird gespeichert"), for the status bar; empty while none does.
    const QString& runningText() const { return running; }

    QAction* saveAction;
    QAction* openAction;
    QAction* compareAction;

signals:
    void scanOpened(std::shared_ptr<const spacelens::SavedScan> scan, const QString& file);
    // A comparison window has opened.
    void compared(QWidget* view);
    void runningChanged();

private:
    // The selected folder's key when a deep scan has completed it; else a
    // message and empty.
    std::string scannedFolder();
    // The progress window of a run, and the status bar's text while it runs.
    QProgressDialog* showProgress(RunReports* reports, const QString& text);
    void readScan(const QString& file, std::function<void(std::shared_ptr<const SavedScan>)> then);

    WorkerRunner& runner;
    std::function<QString()> selectedFolder;
    const FolderRecords& records;
    QWidget* window;
    QString running;
};

} // namespace spacelens::gui
