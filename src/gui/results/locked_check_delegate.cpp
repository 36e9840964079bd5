/*
 * Draws a check box as disabled when its row shows one but is not user-checkable, by clearing
 * State_Enabled after the default setup.
 */
#include "results/locked_check_delegate.h"

namespace spacelens::gui {

void LockedCheckDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool locked = (option->features & QStyleOptionViewItem::HasCheckIndicator) &&
                        !(index.flags() & Qt::ItemIsUserCheckable);
    if (locked)
        option->state &= ~QStyle::State_Enabled;
}

} // namespace spacelens::gui
