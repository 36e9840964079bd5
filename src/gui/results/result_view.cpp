#include "results/result_view.h"

#include "common/locale_numbers.h"
#include "results/result_row_delegate.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPalette>
#include <QStyle>

namespace spacelens::gui {

namespace {

// How far file rows stand in below their group row on a list of one level,
// as a tree would indent them.
constexpr int FileIndent = 20;

// What both kinds of view share: white behind the rows (a palette, not a
// style sheet, which would make every cell paint through the slower
// style-sheet style), the selection mode, the menu, the row painting.
void SetUpView(QAbstractItemView& view, QAbstractItemView::SelectionMode selection, int indent)
{
    QPalette white = view.palette();
    white.setColor(QPalette::Base, Qt::white);
    view.setPalette(white);
    view.setSelectionMode(selection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    view.setItemDelegate(new ResultRowDelegate(indent, &view));
}

void SetUpColumns(QHeaderView& header, const QList<int>& widths)
{
    header.setStretchLastSection(false);
    for (int column = 0; column < widths.size(); ++column)
        header.resizeSection(column, widths[column]);
}

} // namespace

ResultModel* ResultsOf(const QAbstractItemView* view)
{
    return static_cast<ResultModel*>(view->model());
}

ResultTable::ResultTable(ListKind kind, const QStringList& captions, const QList<int>& widths,
                         QAbstractItemView::SelectionMode selection, QWidget* parent)
    : QTableView(parent), results(new ResultModel(kind, captions, LocaleDecimalSeparator(), this))
{
    setModel(results);
    SetUpView(*this, selection, kind == ListKind::Duplicates ? FileIndent : 0);
    SetUpColumns(*horizontalHeader(), widths);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    // Rows of one height, as tall as a tree's with a check box.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int check = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), check) + 4);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list, as it leaves a tree.
    setTabKeyNavigation(false);
}

ResultTree::ResultTree(const QStringList& captions, const QList<int>& widths,
                       QAbstractItemView::SelectionMode selection, QWidget* parent)
    : QTreeView(parent), results(new ResultModel(ListKind::TempFiles, captions, LocaleDecimalSeparator(), this))
{
    setModel(results);
    SetUpView(*this, selection, 0);
    SetUpColumns(*header(), widths);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

void ResultTree::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // Ticks change no row's height: a command that ticks every row needs a
    // repaint, not a walk over every row.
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
