#pragma once
// The pop-up menu of the result trees: the heading "Ausgewählte Dateien (N):"
// and the four file actions, acting on the tree the panel has on show.
#include "results/file_actions.h"

#include <QMenu>
#include <QObject>

#include <functional>

class QAction;
class QPoint;

namespace spacelens::gui {

class ResultTree;

class ResultMenu : public QObject {
    Q_OBJECT
public:
    // shownTree gives the tree on show (one-click: the tab's); openUrl is the
    // desktop's opener (AppState::OpenUrl).
    ResultMenu(std::function<ResultTree*()> shownTree, UrlOpener openUrl, QWidget* parent);

    // Shows the menu for right clicks on this tree.
    void AttachTo(ResultTree* tree);

    // Sets the heading to the number of ticked files.
    void SetTickedCount(int count);

    QMenu menu;
    QAction* headingAction;    // "Ausgewählte Dateien (N):", disabled
    QAction* runAction;        // "&Ausführen"
    QAction* copyAction;       // "&Kopieren"
    QAction* deleteAction;     // "&Löschen"
    QAction* openFolderAction; // "&Ordner öffnen"

public slots:
    void OnRunTicked();
    void OnCopyTicked();
    // Asks, then deletes; Deleting and DeleteDone tell the panel.
    void OnDeleteTicked();
    void OnOpenFolder();

signals:
    // The menu is about to show for the tree (recount there).
    void AboutToShow();
    // The user confirmed; files are being deleted.
    void Deleting();
    // After a delete command, also when nothing was ticked or the user said no.
    void DeleteDone(const spacelens::gui::DeleteCount& count);

private:
    std::function<ResultTree*()> shownTree;
    UrlOpener openUrl;
    QWidget* owner;
};

} // namespace spacelens::gui
