#pragma once
// The duplicates panel: the folder tree with check boxes in its side panel;
// beside it the search options, or, from the start of a search on, the run
// panel with the result tree that fills while the search runs.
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
class ResultMenu;
struct DeleteCount;

class DuplicatesPanel : public ViewPanel {
    Q_OBJECT
public:
    DuplicatesPanel(AppState& state, WorkerRunner& runner, QWidget* parent = nullptr);

    // The list as shown, from the start of a search on (also while it runs).
    bool CanExport() const override;
    void Export() override;
    // Writes the list to the file; false (with the reason) when it cannot be written.
    bool ExportTo(const QString& fileName, QString* error) const;

    bool Searching() const { return searching; }

    SidePanelSplitter* splitter; // side panel duplicatesSidePanel
    FolderCheckTree* folderTree;
    QStackedWidget* pages; // the option panel or the run panel
    DuplicateOptionsPanel* optionsPanel;
    DuplicateRunPanel* runPanel;
    ResultMenu* resultMenu;

public slots:
    void OnStartSearch();
    // Cancels a running search; after one, back to the options.
    void OnCancelOrNewSearch();

private:
    void FollowSearch(RunReports* reports);
    void OnPhase(RunPhase phase);
    void OnCurrent(const QString& path, int percent);
    void OnSearchFinished();
    void RecountTicked();
    void OnDeleting();
    void OnDeleteDone();
    void ShowFoundCounter(int64_t count);

    AppState& state;
    WorkerRunner& runner;
    bool searching = false;
    RunPhase phase = RunPhase::Done;
};

} // namespace spacelens::gui
