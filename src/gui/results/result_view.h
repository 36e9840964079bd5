#pragma once
// A result list on screen: a plain tree view of its own ResultModel with
// uniform rows, check boxes and the pop-up menu on the right mouse button.
//
// How a panel uses the result folder:
// - Make a ResultView per list (ListKind::Duplicates, BigFiles, TempFiles).
//   Feed its model with the runner's Matched or Sorted batches; each batch
//   is one insertion.
// - Make one ResultMenu (result_menu.h) with a function that gives the view
//   on show; it owns the pop-up menu, the file actions, which run on the
//   worker runner, and the heading "Ausgewählte Dateien (N):".
// - Listen to the model's TicksChanged (the user ticked or cleared a row)
//   and RowsChanged, and to the menu's signals, to set the panel's labels.
#include "results/result_model.h"

#include <QTreeView>

namespace spacelens::gui {

class ResultView : public QTreeView {
    Q_OBJECT
public:
    // Two columns with these captions and initial widths.
    ResultView(ListKind kind, const QStringList& captions, const QList<int>& widths,
               QAbstractItemView::SelectionMode selection, QWidget* parent = nullptr);

    ResultModel* Model() const { return results; }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
    ResultModel* results;
};

} // namespace spacelens::gui
