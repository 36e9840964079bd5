#pragma once
// The one-click panel: the drive list in its side panel; beside it the scan
// options, or the scan's progress and its three result tabs.
#include "common/app_state.h"
#include "common/deleted_file.h"
#include "common/side_panel_splitter.h"
#include "common/view_panel.h"
#include "common/worker_runner.h"
#include "oneclick/oneclick_options.h"

#include <QTimer>

#include <string>
#include <vector>

class QStackedWidget;

namespace spacelens {
class OneclickResults;
}

namespace spacelens::gui {

class DriveList;
class OneclickOptionsPage;
class OneclickRunPage;
class ResultMenu;
class SelectionCommands;

class OneclickPanel : public ViewPanel {
    Q_OBJECT
public:
    OneclickPanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel oneclickSidePanel
    DriveList* driveList;
    QStackedWidget* pages;
    OneclickOptionsPage* optionsPage;
    OneclickRunPage* runPage;
    ResultMenu* menu;
    SelectionCommands* selection;

    StoredOneclickOptions options() const;
    // Takes stored options; a drive position that the list does not have
    // selects no drive.
    void setOptions(const StoredOneclickOptions& options);
    // Selects the first drive when none is selected yet.
    void selectFirstDriveIfNone();

    const std::vector<std::string>& drives() const { return state.driveList; }

    // Scans the folder (a drive's root, or any folder) with the options on
    // show; false when another operation runs.
    bool scanFolder(const std::string& folder);
    bool isScanning() const { return scanning; }
    QString statusText() const override;

public slots:
    // "Scan starten": the selected drive, or the hint to choose one.
    void onStartClicked();
    // "Scan abbrechen" during a scan, "Neuer Scan" after it.
    void onCancelOrNewClicked();
    // Sets the menu's heading and "N Dateien" from the tab on show.
    void recountTicked();

signals:
    // Files a delete from the lists removed (or found gone).
    void filesDeleted(const spacelens::gui::DeletedFiles& files);

private:
    void beginScan();
    void onCurrent(const QString& path, int percent);
    void onPhase(RunPhase phase);
    void endScan(bool cancelled);
    // A file action on the tab on show: its caption, the file at hand,
    // progress, and the button stops it.
    void followFileAction(RunReports* reports, const QString& caption);
    void onDeleteDone();
    // "Dateiduplikate (N)" and the others, from the rows on show.
    void showTabCaptions();

    AppState& state;
    WorkerRunner& runner;
    bool scanning = false;
    RunPhase phase = RunPhase::Walking;
    // While a scan streams rows the captions follow a few times a second:
    // each new text lays the tab bar and the page out again.
    QTimer captionPause;
};

} // namespace spacelens::gui
