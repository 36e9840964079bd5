#pragma once
// Draws the check box of a row that the user cannot tick (a duplicate group
// row) as disabled, while the row itself stays selectable and keeps its colours.
#include <QStyledItemDelegate>

namespace spacelens::gui {

class LockedCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace spacelens::gui
