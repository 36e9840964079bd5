#include "results/selection_commands.h"

#include "results/result_view.h"

#include <QItemSelectionModel>
#include <QMenu>

namespace spacelens::gui {

void TickHighlighted(QAbstractItemView& view)
{
    ResultsOf(&view)->TickRows(view.selectionModel()->selectedRows());
}

void TickAll(QAbstractItemView& view)
{
    ResultsOf(&view)->TickAll();
}

void InvertTicks(QAbstractItemView& view)
{
    ResultsOf(&view)->InvertTicks();
}

void ClearTicks(QAbstractItemView& view)
{
    ResultsOf(&view)->ClearTicks();
}

SelectionCommands::SelectionCommands(std::function<QAbstractItemView*()> shownView, QMenu& menu, QObject* parent)
    : QObject(parent), shownView(std::move(shownView))
{
    menu.addSeparator();
    tickHighlightedAction = menu.addAction("&Markierte auswählen", this, [this] { Apply(TickHighlighted); });
    tickAllAction = menu.addAction("All&e auswählen", this, [this] { Apply(TickAll); });
    invertAction = menu.addAction("Auswahl &umkehren", this, [this] { Apply(InvertTicks); });
    menu.addSeparator();
    clearAction = menu.addAction("Auswahl auf&heben", this, [this] { Apply(ClearTicks); });
}

void SelectionCommands::Apply(void (*command)(QAbstractItemView&))
{
    if (QAbstractItemView* view = shownView())
        command(*view);
    emit TicksSet();
}

} // namespace spacelens::gui
