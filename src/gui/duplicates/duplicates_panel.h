#pragma once
// The duplicates panel: the folder tree with check boxes in its side panel;
// beside it the search options, or, from the start of a search on, the run
// panel with the result tree that fills while the search runs.
#include "common/deleted_file.h"
#include "common/app_state.h"
#include "common/side_panel_splitter.h"
#include "common/view_panel.h"
#include "common/worker_runner.h"

#include <QString>

#include <cstdint>
#include <functional>

class QStackedWidget;

namespace spacelens::gui {

class DuplicateOptionsPanel;
class DuplicateRunPanel;
class FolderCheckTree;
class KeeperCommands;
class ResultMenu;

class DuplicatesPanel : public ViewPanel {
    Q_OBJECT
public:
    DuplicatesPanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);

    // The list as shown, once the search has ended.
    QString statusText() const override;
    bool canExport() const override;
    void exportView() override;
    // Writes the list to the file on the worker, with progress and Stop; a
    // file that cannot be written is reported in a message. False when
    // another operation runs.
    bool exportTo(const QString& fileName);

    bool isSearching() const { return searching; }
    // The drive list (AppState::driveList) changed: the folder tree follows.
    void setDrives();

    SidePanelSplitter* splitter; // side panel duplicatesSidePanel
    FolderCheckTree* folderTree;
    QStackedWidget* pages; // the option panel or the run panel
    DuplicateOptionsPanel* optionsPanel;
    DuplicateRunPanel* runPanel;
    ResultMenu* resultMenu;
    KeeperCommands* keeperCommands;

public slots:
    void onStartSearch();
    // Cancels a running search; after one, back to the options.
    void onCancelOrNewSearch();

signals:
    // Files a delete from the lists removed (or found gone).
    void filesDeleted(const spacelens::gui::DeletedFiles& files);

private:
    void followSearch(RunReports* reports);
    void onPhase(RunPhase phase);
    void onCurrent(const QString& path, int percent);
    void onSearchFinished(bool cancelled);
    void recountTicked();
    // A file action on the list: its caption, the file at hand, progress,
    // and the button stops it.
    void followFileAction(RunReports* reports, const QString& caption);
    void onDeleteDone();
    void showFoundCounter(int64_t count);

    AppState& state;
    WorkerRunner& runner;
    bool searching = false;
    RunPhase phase = RunPhase::Done;
};

} // namespace spacelens::gui
