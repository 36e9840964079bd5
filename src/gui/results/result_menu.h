#pragma once
// The pop-up menu of the result lists: the heading "Ausgewählte Dateien (N):"
// and the four file actions, acting on the list the panel has on show.
// Deleting and copying run on the worker runner.
#include "common/worker_runner.h"
#include "results/file_actions.h"

#include <QMenu>
#include <QObject>

#include <functional>

class QAbstractItemView;
class QAction;

namespace spacelens::gui {


class ResultMenu : public QObject {
    Q_OBJECT
public:
    // shownView gives the list on show (one-click: the tab's); openUrl is
    // the desktop's opener (AppState::openUrl).
    ResultMenu(std::function<QAbstractItemView*()> shownView, WorkerRunner& runner, UrlOpener openUrl, QWidget* parent);

    // Shows the menu for right clicks on this list, and for Shift+F10 and
    // the menu key at its highlighted row.
    void attachTo(QAbstractItemView* view);

    // Sets the heading to the number of ticked files; the commands on ticked
    // files are enabled while there are some.
    void setTickedCount(int64_t count);

    QMenu menu;
    QAction* headingAction;    // "Ausgewählte Dateien (N):", disabled
    QAction* runAction;        // "&Ausführen"
    QAction* copyAction;       // "&Kopieren"
    QAction* trashAction;      // "In den &Papierkorb verschieben"
    QAction* deleteAction;     // "&Löschen"
    QAction* openFolderAction; // "&Ordner öffnen"

public slots:
    void onRunTicked();
    void onCopyTicked();
    // Asks, then deletes on the worker; working and deleteDone tell the panel.
    void onDeleteTicked();
    // The same, into the trash.
    void onTrashTicked();
    // What the Delete key does: move into the trash (else delete).
    void setDeleteKeyTrashes(bool trashes) { deleteKeyTrashes = trashes; }
    void onOpenFolder();

signals:
    // The menu is about to show for the list (recount there).
    void aboutToShow();
    // A file action runs on the worker: the panel shows its progress, with
    // this caption, and a way to stop it until the reports' Finished.
    void working(spacelens::gui::RunReports* reports, const QString& caption);
    // After a delete command, also when nothing was ticked or the user said
    // no; the rows of the deleted files are gone.
    void deleteDone();
    // Files a delete removed, or found already gone.
    void filesDeleted(const spacelens::gui::DeletedFiles& files);

private:
    void updateActions();
    void removeTicked(Removal removal);
    // A message that waits until the run that caused it has ended.
    void tellLater(const QString& message);

    std::function<QAbstractItemView*()> shownView;
    WorkerRunner& runner;
    UrlOpener openUrl;
    QWidget* owner;
    bool deleteKeyTrashes = true;
};

} // namespace spacelens::gui
