#include "results/selection_commands.h"

#include "results/result_rows.h"
#include "results/result_tree.h"

#include <QMenu>

namespace spacelens::gui {

namespace {

bool UserTickableGroup(const QTreeWidgetItem* row)
{
    return !IsFileRow(row) && (row->flags() & Qt::ItemIsUserCheckable);
}

// Every row in tree order: each top-level row followed by its children.
template <class Visit>
void ForEachRow(ResultTree& tree, Visit visit)
{
    for (int top = 0; top < tree.topLevelItemCount(); ++top) {
        QTreeWidgetItem* row = tree.topLevelItem(top);
        visit(row);
        for (int child = 0; child < row->childCount(); ++child)
            visit(row->child(child));
    }
}

void TickTickable(ResultTree& tree, bool ticked)
{
    ForEachRow(tree, [&](QTreeWidgetItem* row) {
        if (IsFileRow(row) || UserTickableGroup(row))
            tree.SetTicked(row, ticked);
    });
}

} // namespace

void TickHighlighted(ResultTree& tree)
{
    for (QTreeWidgetItem* row : tree.selectedItems())
        if (IsFileRow(row))
            tree.SetTicked(row, true);
}

void TickAll(ResultTree& tree)
{
    TickTickable(tree, true);
}

void InvertTicks(ResultTree& tree)
{
    ForEachRow(tree, [&](QTreeWidgetItem* row) {
        if (IsFileRow(row))
            tree.SetTicked(row, !IsTicked(row));
    });
}

void ClearTicks(ResultTree& tree)
{
    TickTickable(tree, false);
}

SelectionCommands::SelectionCommands(std::function<ResultTree*()> shownTree, QMenu& menu, QObject* parent)
    : QObject(parent), shownTree(std::move(shownTree))
{
    menu.addSeparator();
    tickHighlightedAction = menu.addAction("&Markierte auswählen", this, [this] { Apply(TickHighlighted); });
    tickAllAction = menu.addAction("All&e auswählen", this, [this] { Apply(TickAll); });
    invertAction = menu.addAction("Auswahl &umkehren", this, [this] { Apply(InvertTicks); });
    menu.addSeparator();
    clearAction = menu.addAction("Auswahl auf&heben", this, [this] { Apply(ClearTicks); });
}

void SelectionCommands::Apply(void (*command)(ResultTree&))
{
    if (ResultTree* tree = shownTree())
        command(*tree);
    emit TicksSet();
}

} // namespace spacelens::gui
