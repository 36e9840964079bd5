#include "common/check_box_cells.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>

#include <unordered_map>

namespace spacelens::gui {

namespace {

// Marks a view given check-box cells; off while Qt makes its own table for it.
constexpr char CheckBoxCellsProperty[] = "checkBoxCells";

bool isDataCell(QAccessibleInterface* cell)
{
    const QAccessible::Role role = cell->role();
    return role == QAccessible::Cell || role == QAccessible::TreeItem || role == QAccessible::ListItem;
}

// A box the user may change. Models flag rows, not cells, as checkable: the
// box is where the cell has a check state.
bool hasCheckBox(const QModelIndex& index)
{
    const Qt::ItemFlags flags = index.flags();
    return (flags & Qt::ItemIsUserCheckable) && (flags & Qt::ItemIsEnabled) &&
           index.data(Qt::CheckStateRole).isValid();
}

// What a click on the box does (the item delegate's rule).
bool toggleCheckBox(QAbstractItemView& view, const QModelIndex& index)
{
    if (!view.isEnabled() || !hasCheckBox(index))
        return false;
    const Qt::ItemFlags flags = index.flags();
    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    const Qt::CheckState next = (flags & Qt::ItemIsUserTristate) ? static_cast<Qt::CheckState>((state + 1) % 3)
                                : state == Qt::Checked                ? Qt::Unchecked
                                                                      : Qt::Checked;
    return view.model()->setData(index, next, Qt::CheckStateRole);
}

// One of Qt's cells, with the check box's action and state. Qt keeps the
// cell's model index to itself: the cell's place on the view finds it, once.
class CheckBoxCell : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CheckBoxCell(QAccessibleInterface* cell, QAbstractItemView* view) : cell(cell), view(view) {}

    QAccessibleInterface* qtCell() const { return cell; }

    bool isValid() const override { return cell->isValid(); }
    // No object, as Qt's cells; asked for after Qt's cell went, when ours goes.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return cell->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return cell->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return cell->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return cell->childAt(x, y); }
    QAccessibleInterface* parent() const override { return cell->parent(); }
    QAccessibleInterface* child(int index) const override { return cell->child(index); }
    int childCount() const override { return cell->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return cell->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return cell->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { cell->setText(t, text); }
    QRect rect() const override { return cell->rect(); }
    QAccessible::Role role() const override { return cell->role(); }
    QColor foregroundColor() const override { return cell->foregroundColor(); }
    QColor backgroundColor() const override { return cell->backgroundColor(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = cell->state();
        const QModelIndex box = checkBox();
        if (hasCheckBox(box)) {
            const int check = box.data(Qt::CheckStateRole).toInt();
            state.checkable = true;
            state.checked = check == Qt::Checked;
            state.checkStateMixed = check == Qt::PartiallyChecked;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return cell->interface_cast(type);
    }

    QStringList actionNames() const override
    {
        const QAccessibleActionInterface* actions = cell->actionInterface();
        return actions ? actions->actionNames() : QStringList{toggleAction()};
    }

    void doAction(const QString& name) override
    {
        if (name == toggleAction() && view && toggleCheckBox(*view, checkBox())) {
            if (QAccessible::isActive()) {
                QAccessible::State changed;
                changed.checked = true;
                QAccessibleStateChangeEvent event(this, changed);
                QAccessible::updateAccessibility(&event);
            }
            return;
        }
        if (QAccessibleActionInterface* actions = cell->actionInterface())
            actions->doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        const QAccessibleActionInterface* actions = cell->actionInterface();
        return actions ? actions->keyBindingsForAction(name) : QStringList();
    }

private:
    QModelIndex checkBox() const
    {
        if (!found && view && cell->isValid()) {
            const QRect onView = cell->rect().translated(-view->viewport()->mapToGlobal(QPoint(0, 0)));
            const QModelIndex at = view->indexAt(onView.center());
            // The place may be off the rows laid out so far: only a cell that
            // covers it exactly is taken, and asked again otherwise.
            if (at.isValid() && !onView.isEmpty() && view->visualRect(at) == onView) {
                index = at;
                found = true;
            }
        }
        return index;
    }

    QAccessibleInterface* cell;
    QPointer<QAbstractItemView> view;
    // Follows the row as Qt's cell does; a cell whose row went is not placed again.
    mutable QPersistentModelIndex index;
    mutable bool found = false;
};

// Qt's accessible table of the view, handing out its data cells as
// CheckBoxCells. Qt's table stays in the cache beside this one and goes with it.
class CheckBoxTable : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    explicit CheckBoxTable(QAccessibleInterface* table)
        : table(table), tableId(QAccessible::uniqueId(table)), rows(table->tableInterface())
    {
    }

    ~CheckBoxTable() override
    {
        for (const auto& [qtId, ownId] : cells)
            QAccessible::deleteAccessibleInterface(ownId);
        QAccessible::deleteAccessibleInterface(tableId);
    }

    bool isValid() const override { return table->isValid(); }
    QObject* object() const override { return table->object(); }
    QWindow* window() const override { return table->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return table->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return own(table->focusChild()); }
    QAccessibleInterface* childAt(int x, int y) const override { return own(table->childAt(x, y)); }
    QAccessibleInterface* parent() const override { return table->parent(); }
    QAccessibleInterface* child(int index) const override { return own(table->child(index)); }
    int childCount() const override { return table->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Qt's table reads its own cells only.
        if (const auto* cell = dynamic_cast<const CheckBoxCell*>(child))
            child = cell->qtCell();
        return table->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return table->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { table->setText(t, text); }
    QRect rect() const override { return table->rect(); }
    QAccessible::Role role() const override { return table->role(); }
    QAccessible::State state() const override { return table->state(); }
    QColor foregroundColor() const override { return table->foregroundColor(); }
    QColor backgroundColor() const override { return table->backgroundColor(); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return table->interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return rows->caption(); }
    QAccessibleInterface* summary() const override { return rows->summary(); }
    QAccessibleInterface* cellAt(int row, int column) const override { return own(rows->cellAt(row, column)); }
    int selectedCellCount() const override { return rows->selectedCellCount(); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> selected = rows->selectedCells();
        for (QAccessibleInterface*& cell : selected)
            cell = own(cell);
        return selected;
    }
    QString columnDescription(int column) const override { return rows->columnDescription(column); }
    QString rowDescription(int row) const override { return rows->rowDescription(row); }
    int selectedColumnCount() const override { return rows->selectedColumnCount(); }
    int selectedRowCount() const override { return rows->selectedRowCount(); }
    int columnCount() const override { return rows->columnCount(); }
    int rowCount() const override { return rows->rowCount(); }
    QList<int> selectedColumns() const override { return rows->selectedColumns(); }
    QList<int> selectedRows() const override { return rows->selectedRows(); }
    bool isColumnSelected(int column) const override { return rows->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return rows->isRowSelected(row); }
    bool selectRow(int row) override { return rows->selectRow(row); }
    bool selectColumn(int column) override { return rows->selectColumn(column); }
    bool unselectRow(int row) override { return rows->unselectRow(row); }
    bool unselectColumn(int column) override { return rows->unselectColumn(column); }

    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        rows->modelChange(event);
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::DataChanged)
            return; // every tick: no cell goes
        // Qt drops the cells of rows that went, and all on a reset: ours go with them.
        std::erase_if(cells, [](const auto& entry) {
            const auto* cell = static_cast<CheckBoxCell*>(QAccessible::accessibleInterface(entry.second));
            if (cell && QAccessible::accessibleInterface(entry.first) == cell->qtCell())
                return false;
            QAccessible::deleteAccessibleInterface(entry.second);
            return true;
        });
    }

private:
    // Ours for one of Qt's data cells, the same for as long as Qt's lives.
    QAccessibleInterface* own(QAccessibleInterface* cell) const
    {
        if (!cell || !isDataCell(cell))
            return cell;
        const QAccessible::Id qtId = QAccessible::uniqueId(cell);
        if (const auto known = cells.find(qtId); known != cells.end())
            return QAccessible::accessibleInterface(known->second);
        auto* wrapped = new CheckBoxCell(cell, qobject_cast<QAbstractItemView*>(table->object()));
        cells.emplace(qtId, QAccessible::registerAccessibleInterface(wrapped));
        return wrapped;
    }

    QAccessibleInterface* table;
    QAccessible::Id tableId;
    QAccessibleTableInterface* rows;
    mutable std::unordered_map<QAccessible::Id, QAccessible::Id> cells; // Qt's cell → ours
};

QAccessibleInterface* checkBoxTableFactory(const QString&, QObject* object)
{
    if (!object || !object->property(CheckBoxCellsProperty).toBool())
        return nullptr;
    // Qt's own table first: with the mark off, the query reaches Qt's
    // factory. Both stay cached under the view; a query finds ours, made last.
    object->setProperty(CheckBoxCellsProperty, false);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(object);
    object->setProperty(CheckBoxCellsProperty, true);
    return table && table->tableInterface() ? new CheckBoxTable(table) : nullptr;
}

} // namespace

void giveCheckBoxCells(QAbstractItemView& view)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(checkBoxTableFactory);
        return true;
    }();
    view.setProperty(CheckBoxCellsProperty, true);
}

QModelIndex cellForKey(const QModelIndex& current, const QEvent* event)
{
    if (!current.isValid() || !event || event->type() != QEvent::KeyPress || hasCheckBox(current))
        return current;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    if (key != Qt::Key_Space && key != Qt::Key_Select)
        return current;
    for (int column = 0; column < current.model()->columnCount(current.parent()); ++column)
        if (const QModelIndex box = current.siblingAtColumn(column); hasCheckBox(box))
            return box;
    return current;
}

} // namespace spacelens::gui
