#include "results/selection_commands.h"

#include "results/result_view.h"

#include <QItemSelectionModel>
#include <QMenu>

namespace spacelens::gui {

void TickHighlighted(ResultView& view)
{
    view.Model()->TickRows(view.selectionModel()->selectedRows());
}

void TickAll(ResultView& view)
{
    view.Model()->TickAll();
}

void InvertTicks(ResultView& view)
{
    view.Model()->InvertTicks();
}

void ClearTicks(ResultView& view)
{
    view.Model()->ClearTicks();
}

SelectionCommands::SelectionCommands(std::function<ResultView*()> shownView, QMenu& menu, QObject* parent)
    : QObject(parent), shownView(std::move(shownView))
{
    menu.addSeparator();
    tickHighlightedAction = menu.addAction("&Markierte auswählen", this, [this] { Apply(TickHighlighted); });
    tickAllAction = menu.addAction("All&e auswählen", this, [this] { Apply(TickAll); });
    invertAction = menu.addAction("Auswahl &umkehren", this, [this] { Apply(InvertTicks); });
    menu.addSeparator();
    clearAction = menu.addAction("Auswahl auf&heben", this, [this] { Apply(ClearTicks); });
}

void SelectionCommands::Apply(void (*command)(ResultView&))
{
    if (ResultView* view = shownView())
        command(*view);
    emit TicksSet();
}

} // namespace spacelens::gui
