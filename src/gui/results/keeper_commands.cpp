/*
 * Adds the keeper commands to a result list's pop-up menu and ticks rows through the list's model,
 * with each command ending in one ticksSet. Before the menu opens, the folder command is enabled
 * only when a file row is highlighted.
 */
#include "results/keeper_commands.h"

#include "results/file_actions.h"
#include "results/result_view.h"

#include <QAbstractItemView>
#include <QMenu>

namespace spacelens::gui {

// The lambdas hold the model by reference, so it must outlive this object.
KeeperCommands::KeeperCommands(QAbstractItemView& view, QMenu& menu, QObject* parent) : QObject(parent), view(view)
{
    ResultModel& model = *resultsOf(&view);
    // Shared by the three keeper commands: the model picks what to tick by the given Keeper, and
    // then listeners get a single ticksSet.
    const auto keep = [this, &model](ResultModel::Keeper keeper) {
        model.tickAllButOne(keeper);
        emit ticksSet();
    };
    menu.addSeparator();
    allButNewestAction = menu.addAction("Alle außer der &neuesten markieren", this,
                                        [keep] { keep(ResultModel::Keeper::Newest); });
    allButOldestAction = menu.addAction("Alle außer der ältes&ten markieren", this,
                                        [keep] { keep(ResultModel::Keeper::Oldest); });
    allButFirstAction =
        menu.addAction("Alle außer der &ersten markieren", this, [keep] { keep(ResultModel::Keeper::First); });
    inFolderAction = menu.addAction("Alle in &diesem Ordner markieren", this, &KeeperCommands::tickInHighlightedFolder);
    clearAction = menu.addAction("&Markierung aufheben", this, [this, &model] {
        model.clearTicks();
        emit ticksSet();
    });
    // The folder is the highlighted row's.
    connect(&menu, &QMenu::aboutToShow, this,
            [this] { inFolderAction->setEnabled(!highlightedFolder(this->view).empty()); });
}

void KeeperCommands::tickInHighlightedFolder()
{
    // The folder is read again when the command runs; an empty one does nothing and emits nothing.
    const std::string folder = highlightedFolder(view);
    if (folder.empty())
        return;
    resultsOf(&view)->tickInFolder(folder);
    emit ticksSet();
}

} // namespace spacelens::gui
