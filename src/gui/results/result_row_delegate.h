#pragma once
// Draws the rows of a result list: the check box of a row the user cannot
// tick (a duplicate group row) as disabled while the row stays selectable
// and keeps its colours, and, where groups and files share one level, the
// file rows indented below their group row.
#include <QRegion>
#include <QStyledItemDelegate>

namespace spacelens::gui {

class ResultRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // indent: how far file rows stand in; 0 for none.
    ResultRowDelegate(int indent, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The view tells what the paint at hand covers: a repaint of the check
    // boxes alone (after a command on every row) then lays out no text.
    void setPaintRegion(const QRegion& region) { paintRegion = region; }
    // Where the check boxes of column 0 stand, from its left edge.
    int checkStripWidth() const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int indentOf(const QModelIndex& index) const;

    int indent;
    QRegion paintRegion;
};

} // namespace spacelens::gui
