#include "results/result_view.h"

#include "common/locale_numbers.h"
#include "results/result_row_delegate.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPalette>

namespace spacelens::gui {

ResultView::ResultView(ListKind kind, const QStringList& captions, const QList<int>& widths,
                       QAbstractItemView::SelectionMode selection, QWidget* parent)
    : QTreeView(parent), results(new ResultModel(kind, captions, LocaleDecimalSeparator(), this))
{
    setModel(results);
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths[column]);
    header()->setStretchLastSection(false);
    setSelectionMode(selection);
    setRootIsDecorated(kind == ListKind::TempFiles);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new ResultRowDelegate(kind == ListKind::Duplicates ? indentation() : 0, this));
    // White behind the rows; a palette, not a style sheet, which would make
    // every cell paint through the slower style-sheet style.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
}

void ResultView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Ticks change no row's height: a command that ticks a million rows
    // needs a repaint, not a walk over every row.
    if (roles == QList<int>{Qt::CheckStateRole} && topLeft != bottomRight) {
        viewport()->update();
#if QT_CONFIG(accessibility)
        if (QAccessible::isActive()) {
            QAccessibleTableModelChangeEvent changed(this, QAccessibleTableModelChangeEvent::DataChanged);
            changed.setFirstRow(topLeft.row());
            changed.setFirstColumn(topLeft.column());
            changed.setLastRow(bottomRight.row());
            changed.setLastColumn(bottomRight.column());
            QAccessible::updateAccessibility(&changed);
        }
#endif
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

} // namespace spacelens::gui
