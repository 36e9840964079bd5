#include "results/result_row_delegate.h"

#include <QPainter>

namespace spacelens::gui {

namespace {

QStyleOptionViewItem Indented(const QStyleOptionViewItem& option, int indent)
{
    QStyleOptionViewItem indented = option;
    indented.rect.setLeft(option.rect.left() + indent);
    return indented;
}

} // namespace

ResultRowDelegate::ResultRowDelegate(int indent, QObject* parent) : QStyledItemDelegate(parent), indent(indent)
{
}

int ResultRowDelegate::IndentOf(const QModelIndex& index) const
{
    // File rows are the checkable rows of column 0 that have no children.
    const bool fileRow = (index.flags() & Qt::ItemIsUserCheckable) && (index.flags() & Qt::ItemNeverHasChildren);
    return index.column() == 0 && fileRow ? indent : 0;
}

void ResultRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool locked = (option->features & QStyleOptionViewItem::HasCheckIndicator) &&
                        !(index.flags() & Qt::ItemIsUserCheckable);
    if (locked)
        option->state &= ~QStyle::State_Enabled;
}

void ResultRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int by = IndentOf(index);
    if (by == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The room left of the file stays in the row's colour.
    const QRect room(option.rect.left(), option.rect.top(), by, option.rect.height());
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(room, selected ? option.palette.highlight()
                                     : qvariant_cast<QBrush>(index.data(Qt::BackgroundRole)));
    QStyledItemDelegate::paint(painter, Indented(option, by), index);
}

QSize ResultRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(IndentOf(index), 0);
}

bool ResultRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    return QStyledItemDelegate::editorEvent(event, model, Indented(option, IndentOf(index)), index);
}

} // namespace spacelens::gui
