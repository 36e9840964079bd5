#pragma once
// A result list on screen, over a ResultModel of its own, with uniform rows,
// check boxes and the pop-up menu on the right mouse button:
// - ResultTable for the lists of one level (the duplicates with their group
//   rows, the big files): a table lays out no row it does not draw, so a
//   batch of rows costs the same at a thousand rows as at a million;
// - ResultTree for the temporary files, whose groups fold.
//
// How a panel uses the result folder:
// - Make a view per list and feed its model with the runner's Matched or
//   Sorted batches; each batch is one insertion.
// - Make one ResultMenu (result_menu.h) with a function that gives the view
//   on show; it owns the pop-up menu, the file actions, which run on the
//   worker runner, and the heading "Ausgewählte Dateien (N):".
// - Space and Select on any cell of a row tick its box; so does a screen
//   reader's "Toggle" on the box's cell (common/check_box_cells.h).
// - Listen to the model's ticksChanged (the user ticked or cleared a row)
//   and rowsChanged, and to the menu's signals, to set the panel's labels.
#include "results/result_model.h"

#include <QTableView>
#include <QTreeView>

namespace spacelens::gui {

// The model of a result list's view.
ResultModel* resultsOf(const QAbstractItemView* view);

class ResultTable : public QTableView {
    Q_OBJECT
public:
    // Two columns with these captions and initial widths.
    ResultTable(ListKind kind, const QStringList& captions, const QList<int>& widths,
                QAbstractItemView::SelectionMode selection, QWidget* parent = nullptr);

    ResultModel* resultModel() const { return results; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ResultModel* results;
};

class ResultTree : public QTreeView {
    Q_OBJECT
public:
    ResultTree(const QStringList& captions, const QList<int>& widths, QAbstractItemView::SelectionMode selection,
               QWidget* parent = nullptr);

    ResultModel* resultModel() const { return results; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ResultModel* results;
};

} // namespace spacelens::gui
