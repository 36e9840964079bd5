#pragma once
// The folder tree of the storage panel: "Dieser Computer", below it the
// drives that answer the space query, below them their folders (hidden ones
// too), read when a node is first opened. Each node may carry a gauge, and
// deep-scanned folders their size and share of their parent ("Größe",
// "Anteil"), taken from the records when a row is shown.
#include "core/analysis/folder_data.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace spacelens::gui {

class FolderTree : public QTreeWidget {
    Q_OBJECT
public:
    // The gauge index of a folder key (trailing separator), -1 for none.
    using GaugeOf = std::function<int(const std::string& key)>;
    // The completed deep-scan record of a folder key; null for none.
    using RecordOf = std::function<const FolderData*(const std::string& key)>;

    enum Column { NameColumn, SizeColumn, ShareColumn };

    FolderTree(const std::vector<std::string>& drives, GaugeOf gaugeOf, RecordOf recordOf,
               QWidget* parent = nullptr);

    // The selected folder's path; empty for "Dieser Computer".
    QString selectedFolder() const;
    // Opens the way down to the folder and selects it; false when it lies
    // on none of the tree's drives or does not exist.
    bool selectFolder(const QString& path);

    // Asks every node that has been read for its gauge again; sizes and
    // their order follow.
    void refreshGauges();
    // The header with "Größe" and "Anteil" (a click sorts by a column), while
    // there are deep-scan records.
    void showSizeColumns(bool shown);
    // The files' own sizes, or what they take on the drive.
    void setSizeMeasure(SizeMeasure measure);

    // A row's figures: its size and its share of its parent's (0 to 1); -1
    // where there is no record.
    struct RowFigures {
        int64_t size = -1;
        double share = -1;
    };
    RowFigures figuresOf(const QTreeWidgetItem& item) const;
    bool isDrive(const QTreeWidgetItem& item) const { return item.parent() == computer; }

    // The folder's pop-up menu (right click, Shift+F10, menu key).
    QMenu* folderMenu;
    QAction* rescanAction; // "Ordner neu scannen", for a deep-scanned folder
    void setLargeGauges(bool large);
    // Reads the opened folders again, keeping what is open and selected.
    void reload();
    // Lists these drives instead, keeping what is open and selected where it
    // still lies on one of them ("Dieser Computer" otherwise); no signal.
    void setDrives(const std::vector<std::string>& drives);

    // An opened saved scan as a node of its own below the drives (its
    // folders are not this computer's: they are not listed here); selects it.
    void showSavedScan(int id, const QString& label);
    // The saved scan of the selected node; -1 for a folder or "Dieser Computer".
    int selectedSavedScan() const;

signals:
    // The selection changed; empty for "Dieser Computer".
    void folderChanged(const QString& path);
    // A saved scan's node was selected.
    void savedScanChanged(int id);
    // "Ordner neu scannen" on the selected folder.
    void rescanRequested(const QString& path);

private:
    QTreeWidgetItem* addFolderItem(QTreeWidgetItem* parent, const QString& path, const QString& text);
    void loadChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* itemOfFolder(const QString& path, bool open);
    void setGauge(QTreeWidgetItem* item);
    void sortBy(int column, Qt::SortOrder order);
    void addDrives(const std::vector<std::string>& drives);
    // Rebuilds the drives' subtrees, then opens and selects what was.
    void rebuild(const std::vector<std::string>* drives);

    GaugeOf gaugeOf;
    RecordOf recordOf;
    bool largeGauges = true;
    SizeMeasure sizeMeasure = SizeMeasure::FileSize;
    QTreeWidgetItem* computer;
    QIcon folderIcon, driveIcon;
    QHash<int, QIcon> icons; // by gauge index and node kind
};

} // namespace spacelens::gui
