/*
 * Builds the result lists' context menu and points its actions at the list on show, which
 * shownView gives afresh on each call. updateActions recomputes which actions are enabled when the
 * menu shows, the current row changes, ticks or layout change, or the runner's busy state changes.
 * Copying and removing take a snapshot of the ticked files, run the work on the runner, and apply
 * the outcome in its finish callback. Running files and opening a folder act directly on the UI
 * thread.
 */
#include "results/result_menu.h"

#include "common/keyboard_menu.h"
#include "common/theme_icon.h"
#include "core/platform/paths.h"
#include "results/result_rows.h"
#include "results/result_view.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>

namespace spacelens::gui {

ResultMenu::ResultMenu(std::function<QAbstractItemView*()> shownView, WorkerRunner& runner, UrlOpener openUrl,
                       QWidget* parent)
    : QObject(parent), menu(parent), shownView(std::move(shownView)), runner(runner), openUrl(std::move(openUrl)),
      owner(parent)
{
    menu.setObjectName("resultMenu");
    menu.setAccessibleName("Dateiliste");
    headingAction = menu.addAction("Ausgewählte Dateien (0):");
    headingAction->setEnabled(false);
    menu.addSeparator();
    runAction = menu.addAction(themeIcon("system-run", QStyle::SP_MediaPlay), "&Ausführen", this, &ResultMenu::onRunTicked);
    menu.addSeparator();
    copyAction = menu.addAction(themeIcon("edit-copy", ":/resources/icons/copy.svg"), "&Kopieren", this, &ResultMenu::onCopyTicked);
    trashAction = menu.addAction(themeIcon("user-trash", QStyle::SP_TrashIcon), "In den &Papierkorb verschieben", this,
                                 &ResultMenu::onTrashTicked);
    deleteAction = menu.addAction(themeIcon("edit-delete", QStyle::SP_DialogDiscardButton), "&Löschen", this,
                                  &ResultMenu::onDeleteTicked);
    menu.addSeparator();
    openFolderAction =
        menu.addAction(themeIcon("folder-open", QStyle::SP_DirOpenIcon), "&Ordner öffnen", this, &ResultMenu::onOpenFolder);
    // Connected before updateActions, so listeners of the menu's own aboutToShow run first and
    // updateActions reads counts made after that.
    connect(&menu, &QMenu::aboutToShow, this, &ResultMenu::aboutToShow);
    connect(&menu, &QMenu::aboutToShow, this, &ResultMenu::updateActions);
    // While a file action or a search runs, the files must not change under it.
    connect(&runner, &WorkerRunner::busyChanged, this, &ResultMenu::updateActions);
    // With no list on show, every action comes out disabled.
    updateActions();
}

void ResultMenu::attachTo(QAbstractItemView* view)
{
    // For scroll areas such as item views, the signal gives the position in viewport coordinates,
    // hence the viewport mapping.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { menu.popup(view->viewport()->mapToGlobal(at)); });
    // selectionModel and resultsOf(view) are read once here, so the view must have its model
    // before it is attached.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResultMenu::updateActions);
    // Ticks set by any command, the user's or the program's, reach the
    // commands that act on them.
    connect(resultsOf(view), &QAbstractItemModel::dataChanged, this, &ResultMenu::updateActions);
    connect(resultsOf(view), &QAbstractItemModel::layoutChanged, this, &ResultMenu::updateActions);
    // Delete moves into the trash or deletes, as the settings say; Shift+Delete deletes.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), view, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (deleteKeyTrashes)
            trashAction->trigger();
        else
            deleteAction->trigger();
    });
    auto* shiftDelete =
        new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), view, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Shift+Delete always deletes, whatever deleteKeyTrashes says.
    connect(shiftDelete, &QShortcut::activated, deleteAction, &QAction::trigger);
    openMenuFromKeyboard(*view, menu);
}

void ResultMenu::setTickedCount(int64_t count)
{
    headingAction->setText(QString("Ausgewählte Dateien (%1):").arg(count));
    updateActions();
}

void ResultMenu::updateActions()
{
    const QAbstractItemView* view = shownView();
    // some counts only the ticked files of the list on show. Copy, trash and delete also need an
    // idle runner; running files does not.
    const bool some = view && resultsOf(view)->tickedFileCount() > 0;
    runAction->setEnabled(some);
    copyAction->setEnabled(some && !runner.isBusy());
    trashAction->setEnabled(some && !runner.isBusy());
    deleteAction->setEnabled(some && !runner.isBusy());
    // Open Folder depends on the highlighted row, not on ticks.
    openFolderAction->setEnabled(view && !highlightedFolder(*view).empty());
}

void ResultMenu::tellLater(const QString& message)
{
    // Queued, so the warning opens after the current callback has returned rather than inside it.
    QMetaObject::invokeMethod(
        this, [this, message] { QMessageBox::warning(owner, "Spacelens", message); }, Qt::QueuedConnection);
}

void ResultMenu::onRunTicked()
{
    QAbstractItemView* view = shownView();
    if (!view)
        return;
    const QStringList unopened = openTickedFiles(*resultsOf(view), openUrl);
    // Only the first ten unopened files are listed (mid(0, 10)), to keep the box a readable size.
    if (!unopened.isEmpty())
        QMessageBox::warning(owner, "Spacelens",
                             "Für diese Dateien ist kein Programm zum Öffnen eingerichtet:\n" +
                                 unopened.mid(0, 10).join('\n'));
}

void ResultMenu::onCopyTicked()
{
    QAbstractItemView* view = shownView();
    if (!view || resultsOf(view)->tickedFileCount() == 0)
        return;
    // The snapshot is taken on the UI thread and moved into the worker lambda, so later tick
    // changes do not affect the copy. The clipboard takes ownership of the released mime data.
    // working is emitted only when start returns reports.
    RunReports* reports = runner.start<ClipboardFiles>(
        [ticked = resultsOf(view)->tickedSnapshot()](const Operation& op) { return clipboardFilesOf(ticked, op); },
        [](ClipboardFiles& list, bool cancelled) {
            if (!cancelled)
                QApplication::clipboard()->setMimeData(mimeDataOf(list).release());
        });
    if (reports)
        emit working(reports, "Dateiliste wird kopiert...");
}

void ResultMenu::onDeleteTicked()
{
    removeTicked(Removal::Delete);
}

void ResultMenu::onTrashTicked()
{
    removeTicked(Removal::Trash);
}

void ResultMenu::removeTicked(Removal removal)
{
    QAbstractItemView* view = shownView();
    // deleteDone is emitted on every way out, including a busy runner or no ticks, so the panel
    // always hears that the command ended.
    if (!view || resultsOf(view)->tickedFileCount() == 0 || runner.isBusy()) {
        emit deleteDone();
        return;
    }
    ResultModel* model = resultsOf(view);
    const bool trash = removal == Removal::Trash;
    // The delete question also gets the number of groups with every file ticked, which the trash
    // question does not.
    QMessageBox question(QMessageBox::Question, "Spacelens",
                         trash ? trashQuestion(model->tickedFileCount(), model->tickedByteCount())
                               : deleteQuestion(model->tickedFileCount(), model->tickedByteCount(),
                                                model->groupsWithEveryFileTicked()),
                         QMessageBox::Yes | QMessageBox::No, owner);
    question.setObjectName("deleteQuestion");
    // Deleting cannot be undone: a stray Enter must not do it. The trash can.
    question.setDefaultButton(trash ? QMessageBox::Yes : QMessageBox::No);
    // Application-modal, so no other window can change ticks while the question is open.
    question.setWindowModality(Qt::ApplicationModal);
    if (question.exec() != QMessageBox::Yes) {
        emit deleteDone();
        return;
    }
    // The QPointer turns null if the model is destroyed before the run finishes; the callback then
    // skips removing rows.
    QPointer<ResultModel> target(model);
    RunReports* reports = runner.start<DeleteReport>(
        [ticked = model->tickedSnapshot(), removal](const Operation& op) { return deleteFiles(ticked, removal, op); },
        [this, target, removal](DeleteReport& report, bool) {
            // Stopped or not: what was deleted is gone, the rest keeps its rows.
            if (target) {
                // Rows go for files deleted now and for files found already gone. The cancelled
                // flag is ignored, since a stopped run has still deleted what it reached.
                target->removeFiles(report.deleted);
                target->removeFiles(report.gone);
            }
            // filesDeleted is emitted only when forgotten has entries.
            if (!report.forgotten.isEmpty())
                emit filesDeleted(report.forgotten);
            emit deleteDone();
            const QString summary = deleteSummary(report, removal);
            // An empty summary means there is nothing to tell the user.
            if (!summary.isEmpty())
                tellLater(summary);
        });
    if (reports)
        emit working(reports, trash ? "Gewählte Dateien werden in den Papierkorb verschoben..."
                                    : "Gewählte Dateien werden gelöscht...");
}

void ResultMenu::onOpenFolder()
{
    const QAbstractItemView* view = shownView();
    const std::string folder = view ? highlightedFolder(*view) : std::string();
    if (folder.empty())
        return;
    // Existence is checked first, so a missing folder and a missing file manager get different
    // messages.
    if (!platform::IsFolder(folder))
        QMessageBox::warning(owner, "Spacelens",
                             "Der Ordner „" + displayPath(folder) + "“ ist nicht mehr vorhanden.");
    else if (!openUrl(fileUrl(folder)))
        QMessageBox::warning(owner, "Spacelens",
                             "Der Ordner „" + displayPath(folder) +
                                 "“ konnte nicht geöffnet werden. Es ist kein Dateimanager eingerichtet.");
}

} // namespace spacelens::gui
