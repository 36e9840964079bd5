#include "results/keeper_commands.h"

#include "results/file_actions.h"
#include "results/result_view.h"

#include <QAbstractItemView>
#include <QMenu>

namespace spacelens::gui {

KeeperCommands::KeeperCommands(QAbstractItemView& view, QMenu& menu, QObject* parent) : QObject(parent), view(view)
{
    ResultModel& model = *ResultsOf(&view);
    const auto keep = [this, &model](ResultModel::Keeper keeper) {
        model.TickAllButOne(keeper);
        emit TicksSet();
    };
    menu.addSeparator();
    allButNewestAction = menu.addAction("Alle außer der &neuesten markieren", this,
                                        [keep] { keep(ResultModel::Keeper::Newest); });
    allButOldestAction = menu.addAction("Alle außer der ältes&ten markieren", this,
                                        [keep] { keep(ResultModel::Keeper::Oldest); });
    allButFirstAction =
        menu.addAction("Alle außer der &ersten markieren", this, [keep] { keep(ResultModel::Keeper::First); });
    inFolderAction = menu.addAction("Alle in &diesem Ordner markieren", this, &KeeperCommands::TickInHighlightedFolder);
    clearAction = menu.addAction("&Markierung aufheben", this, [this, &model] {
        model.ClearTicks();
        emit TicksSet();
    });
    // The folder is the highlighted row's.
    connect(&menu, &QMenu::aboutToShow, this,
            [this] { inFolderAction->setEnabled(!HighlightedFolder(this->view).empty()); });
}

void KeeperCommands::TickInHighlightedFolder()
{
    const std::string folder = HighlightedFolder(view);
    if (folder.empty())
        return;
    ResultsOf(&view)->TickInFolder(folder);
    emit TicksSet();
}

} // namespace spacelens::gui
