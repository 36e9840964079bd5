#include "results/result_menu.h"

#include "results/result_view.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>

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
    runAction = menu.addAction(QIcon::fromTheme("system-run"), "&Ausführen", this, &ResultMenu::OnRunTicked);
    menu.addSeparator();
    copyAction = menu.addAction(QIcon::fromTheme("edit-copy"), "&Kopieren", this, &ResultMenu::OnCopyTicked);
    deleteAction = menu.addAction(QIcon::fromTheme("edit-delete"), "&Löschen", this, &ResultMenu::OnDeleteTicked);
    menu.addSeparator();
    openFolderAction =
        menu.addAction(QIcon::fromTheme("folder-open"), "&Ordner öffnen", this, &ResultMenu::OnOpenFolder);
    connect(&menu, &QMenu::aboutToShow, this, &ResultMenu::AboutToShow);
    // While a file action or a search runs, the files must not change under it.
    connect(&runner, &WorkerRunner::BusyChanged, this, [this](bool busy) {
        copyAction->setEnabled(!busy);
        deleteAction->setEnabled(!busy);
    });
}

void ResultMenu::AttachTo(QAbstractItemView* view)
{
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { menu.popup(view->viewport()->mapToGlobal(at)); });
}

void ResultMenu::SetTickedCount(int64_t count)
{
    headingAction->setText(QString("Ausgewählte Dateien (%1):").arg(count));
}

void ResultMenu::OnRunTicked()
{
    if (QAbstractItemView* view = shownView())
        OpenTickedFiles(*ResultsOf(view), openUrl);
}

void ResultMenu::OnCopyTicked()
{
    QAbstractItemView* view = shownView();
    if (!view || ResultsOf(view)->TickedCount() == 0)
        return;
    RunReports* reports = runner.Start<FileList>(
        [ticked = ResultsOf(view)->TickedSnapshot()](const Operation& op) { return FileListOf(ticked, op); },
        [](FileList& list, bool cancelled) {
            if (!cancelled)
                QApplication::clipboard()->setMimeData(MimeDataOf(list).release());
        });
    if (reports)
        emit Working(reports, "Dateiliste wird kopiert...");
}

void ResultMenu::OnDeleteTicked()
{
    QAbstractItemView* view = shownView();
    if (!view || ResultsOf(view)->TickedCount() == 0 || runner.Busy()) {
        emit DeleteDone();
        return;
    }
    ResultModel* model = ResultsOf(view);
    QMessageBox question(QMessageBox::Question, "Spacelens", DeleteQuestion(model->GroupsWithEveryFileTicked()),
                         QMessageBox::Yes | QMessageBox::No, owner);
    question.setObjectName("deleteQuestion");
    question.setDefaultButton(QMessageBox::Yes);
    question.setWindowModality(Qt::ApplicationModal);
    if (question.exec() != QMessageBox::Yes) {
        emit DeleteDone();
        return;
    }
    QPointer<ResultModel> target(model);
    RunReports* reports = runner.Start<std::vector<FileId>>(
        [ticked = model->TickedSnapshot()](const Operation& op) { return DeleteFiles(ticked, op); },
        [this, target](std::vector<FileId>& deleted, bool) {
            // Stopped or not: what was deleted is gone, the rest keeps its rows.
            if (target)
                target->RemoveFiles(deleted);
            emit DeleteDone();
        });
    if (reports)
        emit Working(reports, "Gewählte Dateien werden gelöscht...");
}

void ResultMenu::OnOpenFolder()
{
    if (QAbstractItemView* view = shownView())
        OpenHighlightedFolder(*view, openUrl);
}

} // namespace spacelens::gui
