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
    runAction = menu.addAction(ThemeIcon("system-run", QStyle::SP_MediaPlay), "&Ausführen", this, &ResultMenu::OnRunTicked);
    menu.addSeparator();
    copyAction = menu.addAction(ThemeIcon("edit-copy", ":/resources/icons/copy.svg"), "&Kopieren", this, &ResultMenu::OnCopyTicked);
    trashAction = menu.addAction(ThemeIcon("user-trash", QStyle::SP_TrashIcon), "In den &Papierkorb verschieben", this,
                                 &ResultMenu::OnTrashTicked);
    deleteAction = menu.addAction(ThemeIcon("edit-delete", QStyle::SP_DialogDiscardButton), "&Löschen", this,
                                  &ResultMenu::OnDeleteTicked);
    menu.addSeparator();
    openFolderAction =
        menu.addAction(ThemeIcon("folder-open", QStyle::SP_DirOpenIcon), "&Ordner öffnen", this, &ResultMenu::OnOpenFolder);
    connect(&menu, &QMenu::aboutToShow, this, &ResultMenu::AboutToShow);
    connect(&menu, &QMenu::aboutToShow, this, &ResultMenu::UpdateActions);
    // While a file action or a search runs, the files must not change under it.
    connect(&runner, &WorkerRunner::BusyChanged, this, &ResultMenu::UpdateActions);
    UpdateActions();
}

void ResultMenu::AttachTo(QAbstractItemView* view)
{
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { menu.popup(view->viewport()->mapToGlobal(at)); });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResultMenu::UpdateActions);
    // Ticks set by any command, the user's or the program's, reach the
    // commands that act on them.
    connect(ResultsOf(view), &QAbstractItemModel::dataChanged, this, &ResultMenu::UpdateActions);
    connect(ResultsOf(view), &QAbstractItemModel::layoutChanged, this, &ResultMenu::UpdateActions);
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
    connect(shiftDelete, &QShortcut::activated, deleteAction, &QAction::trigger);
    OpenMenuFromKeyboard(*view, menu);
}

void ResultMenu::SetTickedCount(int64_t count)
{
    headingAction->setText(QString("Ausgewählte Dateien (%1):").arg(count));
    UpdateActions();
}

void ResultMenu::UpdateActions()
{
    const QAbstractItemView* view = shownView();
    const bool some = view && ResultsOf(view)->TickedCount() > 0;
    runAction->setEnabled(some);
    copyAction->setEnabled(some && !runner.Busy());
    trashAction->setEnabled(some && !runner.Busy());
    deleteAction->setEnabled(some && !runner.Busy());
    openFolderAction->setEnabled(view && !HighlightedFolder(*view).empty());
}

void ResultMenu::TellLater(const QString& message)
{
    QMetaObject::invokeMethod(
        this, [this, message] { QMessageBox::warning(owner, "Spacelens", message); }, Qt::QueuedConnection);
}

void ResultMenu::OnRunTicked()
{
    QAbstractItemView* view = shownView();
    if (!view)
        return;
    const QStringList unopened = OpenTickedFiles(*ResultsOf(view), openUrl);
    if (!unopened.isEmpty())
        QMessageBox::warning(owner, "Spacelens",
                             "Für diese Dateien ist kein Programm zum Öffnen eingerichtet:\n" +
                                 unopened.mid(0, 10).join('\n'));
}

void ResultMenu::OnCopyTicked()
{
    QAbstractItemView* view = shownView();
    if (!view || ResultsOf(view)->TickedCount() == 0)
        return;
    RunReports* reports = runner.Start<ClipboardFiles>(
        [ticked = ResultsOf(view)->TickedSnapshot()](const Operation& op) { return ClipboardFilesOf(ticked, op); },
        [](ClipboardFiles& list, bool cancelled) {
            if (!cancelled)
                QApplication::clipboard()->setMimeData(MimeDataOf(list).release());
        });
    if (reports)
        emit Working(reports, "Dateiliste wird kopiert...");
}

void ResultMenu::OnDeleteTicked()
{
    RemoveTicked(Removal::Delete);
}

void ResultMenu::OnTrashTicked()
{
    RemoveTicked(Removal::Trash);
}

void ResultMenu::RemoveTicked(Removal removal)
{
    QAbstractItemView* view = shownView();
    if (!view || ResultsOf(view)->TickedCount() == 0 || runner.Busy()) {
        emit DeleteDone();
        return;
    }
    ResultModel* model = ResultsOf(view);
    const bool trash = removal == Removal::Trash;
    QMessageBox question(QMessageBox::Question, "Spacelens",
                         trash ? TrashQuestion(model->TickedCount(), model->TickedBytes())
                               : DeleteQuestion(model->TickedCount(), model->TickedBytes(),
                                                model->GroupsWithEveryFileTicked()),
                         QMessageBox::Yes | QMessageBox::No, owner);
    question.setObjectName("deleteQuestion");
    // Deleting cannot be undone: a stray Enter must not do it. The trash can.
    question.setDefaultButton(trash ? QMessageBox::Yes : QMessageBox::No);
    question.setWindowModality(Qt::ApplicationModal);
    if (question.exec() != QMessageBox::Yes) {
        emit DeleteDone();
        return;
    }
    QPointer<ResultModel> target(model);
    RunReports* reports = runner.Start<DeleteReport>(
        [ticked = model->TickedSnapshot(), removal](const Operation& op) { return DeleteFiles(ticked, removal, op); },
        [this, target, removal](DeleteReport& report, bool) {
            // Stopped or not: what was deleted is gone, the rest keeps its rows.
            if (target) {
                target->RemoveFiles(report.Deleted);
                target->RemoveFiles(report.Gone);
            }
            if (!report.Forgotten.isEmpty())
                emit FilesDeleted(report.Forgotten);
            emit DeleteDone();
            const QString summary = DeleteSummary(report, removal);
            if (!summary.isEmpty())
                TellLater(summary);
        });
    if (reports)
        emit Working(reports, trash ? "Gewählte Dateien werden in den Papierkorb verschoben..."
                                    : "Gewählte Dateien werden gelöscht...");
}

void ResultMenu::OnOpenFolder()
{
    const QAbstractItemView* view = shownView();
    const std::string folder = view ? HighlightedFolder(*view) : std::string();
    if (folder.empty())
        return;
    if (!platform::IsFolder(folder))
        QMessageBox::warning(owner, "Spacelens",
                             "Der Ordner „" + DisplayPath(folder) + "“ ist nicht mehr vorhanden.");
    else if (!openUrl(FileUrl(folder)))
        QMessageBox::warning(owner, "Spacelens",
                             "Der Ordner „" + DisplayPath(folder) +
                                 "“ konnte nicht geöffnet werden. Es ist kein Dateimanager eingerichtet.");
}

} // namespace spacelens::gui
