#include "results/result_menu.h"

#include "results/result_tree.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>

namespace spacelens::gui {

ResultMenu::ResultMenu(std::function<ResultTree*()> shownTree, UrlOpener openUrl, QWidget* parent)
    : QObject(parent), menu(parent), shownTree(std::move(shownTree)), openUrl(std::move(openUrl)), owner(parent)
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
}

void ResultMenu::AttachTo(ResultTree* tree)
{
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { menu.popup(tree->viewport()->mapToGlobal(at)); });
}

void ResultMenu::SetTickedCount(int count)
{
    headingAction->setText(QString("Ausgewählte Dateien (%1):").arg(count));
}

void ResultMenu::OnRunTicked()
{
    if (ResultTree* tree = shownTree())
        OpenTickedFiles(*tree, openUrl);
}

void ResultMenu::OnCopyTicked()
{
    ResultTree* tree = shownTree();
    if (!tree)
        return;
    if (std::unique_ptr<QMimeData> data = TickedFilesMimeData(*tree))
        QApplication::clipboard()->setMimeData(data.release());
}

void ResultMenu::OnDeleteTicked()
{
    ResultTree* tree = shownTree();
    DeleteCount count;
    if (tree && tree->TickedCount() > 0) {
        QMessageBox question(QMessageBox::Question, "Spacelens", DeleteQuestion(tree->GroupsWithEveryFileTicked()),
                             QMessageBox::Yes | QMessageBox::No, owner);
        question.setObjectName("deleteQuestion");
        question.setDefaultButton(QMessageBox::Yes);
        question.setWindowModality(Qt::ApplicationModal);
        if (question.exec() == QMessageBox::Yes) {
            emit Deleting();
            count = DeleteTickedFiles(*tree);
        }
    }
    emit DeleteDone(count);
}

void ResultMenu::OnOpenFolder()
{
    if (ResultTree* tree = shownTree())
        OpenHighlightedFolder(*tree, openUrl);
}

} // namespace spacelens::gui
