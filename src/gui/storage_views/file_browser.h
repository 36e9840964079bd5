#pragma once
// The page "Datei-Browser": the folders and files of the folder selected in
// the tree, hidden ones included; files can be selected by name.
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace spacelens::gui {

class FileBrowser : public QTreeWidget {
    Q_OBJECT
public:
    explicit FileBrowser(QWidget* parent = nullptr);

    // Lists the folder now if the page is on show, else when it is shown.
    void ShowFolder(const QString& folder);

    void ClearSelectedFiles();
    // Adds the files of these names (no folder part) to the selection.
    void SelectFiles(const QStringList& names);
    QStringList SelectedFiles() const;

signals:
    void FolderOpened(const QString& path);
    void FileOpened(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ListFolder();

    QString folder;
    bool listed = true;
};

} // namespace spacelens::gui
