/*
 * Paints and hit-tests result cells, moving column 0 of file rows right by a fixed indent so that
 * they stand below their group row on a list of one level. paint fills the gap in the row's colour
 * and then draws the moved cell. editorEvent moves the option the same way, so that clicks land on
 * the moved check box, and sizeHint widens the cell by the indent. A check box on a row the user
 * cannot tick is drawn as disabled. While the view has set a paint region that misses the text
 * part of column 0, the path text is dropped before drawing.
 */
#include "results/result_row_delegate.h"

#include "results/result_rows.h"

#include <QApplication>
#include <QPainter>

namespace spacelens::gui {

namespace {

// Returns a copy whose rect starts indent pixels further right; with an indent of 0 the copy
// matches the option.
QStyleOptionViewItem indented(const QStyleOptionViewItem& option, int indent)
{
    QStyleOptionViewItem indented = option;
    indented.rect.setLeft(option.rect.left() + indent);
    return indented;
}

} // namespace

ResultRowDelegate::ResultRowDelegate(int indent, QObject* parent) : QStyledItemDelegate(parent), indent(indent)
{
}

int ResultRowDelegate::indentOf(const QModelIndex& index) const
{
    // Only column 0 of rows whose FileRowRole data is true gets the indent; group rows and other
    // columns get 0.
    return index.column() == 0 && index.data(FileRowRole).toBool() ? indent : 0;
}

void ResultRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the enabled state is taken away, so the selection and the row's colours still apply.
    const bool locked = (option->features & QStyleOptionViewItem::HasCheckIndicator) &&
                        !(index.flags() & Qt::ItemIsUserCheckable);
    if (locked)
        option->state &= ~QStyle::State_Enabled;
}

int ResultRowDelegate::checkStripWidth() const
{
    const QStyle* style = QApplication::style();
    // The indent, plus the indicator, plus the focus margin and one pixel on each side; the text
    // of column 0 starts past this.
    return indent + style->pixelMetric(QStyle::PM_IndicatorWidth) +
           2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
}

void ResultRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int by = indentOf(index);
    if (by > 0) {
        // The room left of the file stays in the row's colour.
        const QRect room(option.rect.left(), option.rect.top(), by, option.rect.height());
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(room, selected ? option.palette.highlight()
                                         : qvariant_cast<QBrush>(index.data(Qt::BackgroundRole)));
    }
    QStyleOptionViewItem cell = indented(option, by);
    initStyleOption(&cell, index);
    // Laying out a path is most of a cell's cost: not for a repaint that
    // covers no text.
    QRect text = option.rect;
    text.setLeft(option.rect.left() + checkStripWidth());
    // An empty region means the view set none, so the text is kept.
    if (index.column() == 0 && !paintRegion.isEmpty() && !paintRegion.intersects(text))
        cell.text.clear();
    const QWidget* widget = cell.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

QSize ResultRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(indentOf(index), 0);
}

bool ResultRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    return QStyledItemDelegate::editorEvent(event, model, indented(option, indentOf(index)), index);
}

} // namespace spacelens::gui
