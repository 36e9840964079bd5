#pragma once
// A result tree of the search panels.
//
// How a panel uses the result folder:
// - Make a ResultTree per list: RowLayout::Groups for group rows with file
//   rows below them (duplicates, temporary files), RowLayout::Flat for file
//   rows only (big files). Fill it with QueueDuplicateMatch (the runner's
//   Matched reports; shown in batches, MatchesShown follows; FlushMatches at
//   the end of the run) or with NewGroupRow/NewFileRow (result_rows.h), which
//   keep each path's exact bytes and the file's stamp for a safe delete.
// - Make one ResultMenu (result_menu.h) with a function that gives the tree on
//   show; it owns the pop-up menu, the four file actions and the heading
//   "Ausgewählte Dateien (N):". Append panel-specific entries to it.
// - Listen to TicksChanged (the user ticked or cleared a row) and to the
//   menu's Deleting/DeleteDone to set the panel's labels; use SetTicked for
//   ticks set by the program (no TicksChanged follows).
#include "core/duplicates/duplicate_result.h"
#include "common/worker_runner.h"

#include <QHash>
#include <QList>
#include <QTimer>
#include <QTreeWidget>

#include <cstddef>
#include <vector>

namespace spacelens::gui {

enum class RowLayout { Groups, Flat };

class ResultTree : public QTreeWidget {
    Q_OBJECT
public:
    // Two columns with these captions and initial widths.
    ResultTree(RowLayout layout, const QStringList& captions, const QList<int>& widths,
               QAbstractItemView::SelectionMode selection, QWidget* parent = nullptr);

    RowLayout Layout() const { return layout; }

    // A match of the duplicate pass: a new group row on top (expanded) with
    // its files, or files appended to the group the pass made before. A group
    // whose row was deleted meanwhile gets a new one. Matches come faster
    // than a tree can take them one by one, so they are shown a few times a
    // second, all that came meanwhile at once.
    void QueueDuplicateMatch(const MatchRows& match);
    // Shows the queued matches now.
    void FlushMatches();
    // Empties the tree and drops queued matches.
    void Clear();

    // The rows the file actions act on, in tree order: children of the
    // group rows, or every row of a flat tree.
    QList<QTreeWidgetItem*> FileRows() const;
    QList<QTreeWidgetItem*> TickedFiles() const;
    int TickedCount() const;
    // Group rows whose file rows are all ticked.
    int GroupsWithEveryFileTicked() const;

    // Sets a tick without raising TicksChanged.
    void SetTicked(QTreeWidgetItem* row, bool ticked);
    // Removes a row; a group row left without file rows goes with it.
    void RemoveFileRow(QTreeWidgetItem* row);

    // The rows as the engine's result, for the exported list.
    DuplicatesResult AsDuplicatesResult() const;

signals:
    // The user ticked or cleared this row.
    void TicksChanged(QTreeWidgetItem* row);
    // Queued matches were shown; found is the pass's counter after the last.
    void MatchesShown(qint64 found);

private:
    void OnItemChanged(QTreeWidgetItem* row, int column);

    RowLayout layout;
    QHash<size_t, QTreeWidgetItem*> groupRows; // by the pass's group number
    std::vector<MatchRows> queued;
    QTimer flushTimer;
    int quiet = 0;                             // > 0 while the program changes rows
};

} // namespace spacelens::gui
