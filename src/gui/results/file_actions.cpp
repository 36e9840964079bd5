#include "results/file_actions.h"

#include "core/platform/delete_file.h"
#include "core/platform/paths.h"
#include "results/result_rows.h"
#include "results/result_tree.h"

#include <QMimeData>

namespace spacelens::gui {

void OpenTickedFiles(const ResultTree& tree, const UrlOpener& openUrl)
{
    for (const QTreeWidgetItem* row : tree.TickedFiles())
        openUrl(FileUrl(PathOf(row)));
}

std::unique_ptr<QMimeData> FileListMimeData(const std::vector<std::string>& paths)
{
    QByteArray uriList, copied = "copy";
    QString text;
    for (const std::string& path : paths) {
        const QByteArray url = EncodedFileUrl(path);
        uriList += url + "\r\n";
        copied += "\n" + url;
        text += (text.isEmpty() ? "" : "\n") + DisplayPath(path);
    }
    auto data = std::make_unique<QMimeData>();
    data->setData("text/uri-list", uriList);
    data->setData("x-special/gnome-copied-files", copied);
    data->setText(text);
    return data;
}

std::unique_ptr<QMimeData> TickedFilesMimeData(const ResultTree& tree)
{
    std::vector<std::string> paths;
    for (const QTreeWidgetItem* row : tree.TickedFiles())
        paths.push_back(PathOf(row));
    if (paths.empty())
        return nullptr;
    return FileListMimeData(paths);
}

void OpenHighlightedFolder(const ResultTree& tree, const UrlOpener& openUrl)
{
    const QTreeWidgetItem* row = tree.currentItem();
    if (!IsFileRow(row))
        return;
    const std::string path = PathOf(row);
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (!folder.empty() && platform::IsFolder(folder))
        openUrl(FileUrl(folder));
}

QString DeleteQuestion(int groupsLosingEveryCopy)
{
    QString question = "Sind Sie sicher, dass Sie die gewählten\r\nDateien löschen möchten?";
    if (groupsLosingEveryCopy == 1)
        question += "\r\nVon 1 Duplikatgruppe werden damit alle Kopien gelöscht.";
    else if (groupsLosingEveryCopy > 1)
        question += QString("\r\nVon %1 Duplikatgruppen werden damit alle Kopien gelöscht.").arg(groupsLosingEveryCopy);
    return question;
}

DeleteCount DeleteTickedFiles(ResultTree& tree)
{
    DeleteCount count;
    const QList<QTreeWidgetItem*> ticked = tree.TickedFiles();
    for (auto it = ticked.rbegin(); it != ticked.rend(); ++it) {
        if (platform::DeleteListedFile(PathOf(*it), StampOf(*it)) == platform::DeleteOutcome::Deleted) {
            tree.RemoveFileRow(*it);
            ++count.Deleted;
        } else {
            ++count.Kept;
        }
    }
    return count;
}

} // namespace spacelens::gui
