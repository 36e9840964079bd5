#include "results/result_view.h"

#include "common/check_box_cells.h"
#include "common/locale_numbers.h"
#include "results/check_box_cache.h"
#include "results/result_row_delegate.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPaintEvent>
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
void setUpView(QAbstractItemView& view, QAbstractItemView::SelectionMode selection, int indent)
{
    auto* style = new CheckBoxCache;
    style->setParent(&view);
    view.setStyle(style);
    QPalette white = view.palette();
    white.setColor(QPalette::Base, Qt::white);
    view.setPalette(white);
    view.setSelectionMode(selection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    view.setItemDelegate(new ResultRowDelegate(indent, &view));
}

void setUpColumns(QHeaderView& header, const QList<int>& widths)
{
    header.setStretchLastSection(false);
    for (int column = 0; column < widths.size(); ++column)
        header.resizeSection(column, widths[column]);
}

void tellDelegate(QAbstractItemView& view, const QRegion& region)
{
    static_cast<ResultRowDelegate*>(view.itemDelegate())->setPaintRegion(region);
}

// Ticks change no text and no row's height: only the strip of check boxes
// is painted again (of the one row, or of every row on show), with no walk
// over the rows and no path laid out. False for any other change.
bool showTicksOnly(QAbstractItemView& view, const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles, int firstColumnAt)
{
    if (roles != QList<int>{Qt::CheckStateRole})
        return false;
    const int strip = static_cast<ResultRowDelegate*>(view.itemDelegate())->checkStripWidth();
    // A tree puts its rows in by their level (two at most here).
    const auto* tree = qobject_cast<QTreeView*>(&view);
    const int width = strip + (tree ? 2 * tree->indentation() : 0);
    if (topLeft == bottomRight) {
        const QRect row = view.visualRect(topLeft);
        if (row.isValid())
            view.viewport()->update(QRect(firstColumnAt, row.top(), width, row.height()));
    } else {
        view.viewport()->update(QRect(firstColumnAt, 0, width, view.viewport()->height()));
    }
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent changed(&view, QAccessibleTableModelChangeEvent::DataChanged);
        changed.setFirstRow(topLeft.row());
        changed.setFirstColumn(topLeft.column());
        changed.setLastRow(bottomRight.row());
        changed.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&changed);
    }
#endif
    return true;
}

} // namespace

ResultModel* resultsOf(const QAbstractItemView* view)
{
    return static_cast<ResultModel*>(view->model());
}

ResultTable::ResultTable(ListKind kind, const QStringList& captions, const QList<int>& widths,
                         QAbstractItemView::SelectionMode selection, QWidget* parent)
    : QTableView(parent), results(new ResultModel(kind, captions, localeDecimalSeparator(), this))
{
    giveCheckBoxCells(*this);
    setModel(results);
    setUpView(*this, selection, kind == ListKind::Duplicates ? FileIndent : 0);
    setUpColumns(*horizontalHeader(), widths);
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
    : QTreeView(parent), results(new ResultModel(ListKind::TempFiles, captions, localeDecimalSeparator(), this))
{
    giveCheckBoxCells(*this);
    setModel(results);
    setUpView(*this, selection, 0);
    setUpColumns(*header(), widths);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

bool ResultTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return QTableView::edit(cellForKey(index, event), trigger, event);
}

void ResultTable::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (!showTicksOnly(*this, topLeft, bottomRight, roles, columnViewportPosition(0)))
        QTableView::dataChanged(topLeft, bottomRight, roles);
}

void ResultTable::paintEvent(QPaintEvent* event)
{
    tellDelegate(*this, event->region());
    QTableView::paintEvent(event);
    tellDelegate(*this, {});
}

bool ResultTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return QTreeView::edit(cellForKey(index, event), trigger, event);
}

void ResultTree::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // A command on every row also walks every row's height otherwise.
    if (!showTicksOnly(*this, topLeft, bottomRight, roles, columnViewportPosition(0)))
        QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void ResultTree::paintEvent(QPaintEvent* event)
{
    tellDelegate(*this, event->region());
    QTreeView::paintEvent(event);
    tellDelegate(*this, {});
}

} // namespace spacelens::gui
