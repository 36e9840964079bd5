#include "results/selection_commands.h"

#include "results/result_view.h"

#include <QItemSelectionModel>
#include <QMenu>

namespace spacelens::gui {

void tickHighlighted(QAbstractItemView& view)
{
    resultsOf(&view)->tickRows(view.selectionModel()->selectedRows());
}

void tickAll(QAbstractItemView& view)
{
    resultsOf(&view)->tickAll();
}

void invertTicks(QAbstractItemView& view)
{
    resultsOf(&view)->invertTicks();
}

void clearTicks(QAbstractItemView& view)
{
    resultsOf(&view)->clearTicks();
}

SelectionCommands::SelectionCommands(std::function<QAbstractItemView*()> shownView, QMenu& menu, QObject* parent)
    : QObject(parent), shownView(std::move(shownView))
{
    menu.addSeparator();
    tickHighlightedAction = menu.addAction("&Markierte auswählen", this, [this] { apply(tickHighlighted); });
    tickAllAction = menu.addAction("All&e auswählen", this, [this] { apply(tickAll); });
    invertAction = menu.addAction("Auswahl &umkehren", this, [this] { apply(invertTicks); });
    menu.addSeparator();
    clearAction = menu.addAction("Auswahl auf&heben", this, [this] { apply(clearTicks); });
}

void SelectionCommands::apply(void (*command)(QAbstractItemView&))
{
    if (QAbstractItemView* view = shownView())
        command(*view);
    emit ticksSet();
}

} // namespace spacelens::gui
