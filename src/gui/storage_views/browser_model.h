#pragma once
// The table behind "Datei-Browser": the columns "Name", "Größe" and
// "Geändert" over the entries of one folder. Sorting keeps folders first and
// goes by name, by size in bytes or by modification time, in one pass over
// the entries.
#include "storage_views/browser_entries.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QLocale>

namespace spacelens::gui {

class BrowserModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, ColumnCount };

    explicit BrowserModel(QObject* parent = nullptr);

    // The entries in name order, as browserEntriesOf gives them; they take
    // the order of the last sort.
    void setEntries(BrowserEntries entries);
    // The folder the entries lie in, for the targets of links.
    void setFolder(const QString& path) { folder = path; }
    const BrowserEntry& entryAt(int row) const { return entries[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    // The entries' current places in the order of the column.
    std::vector<size_t> sortedRows(int column, Qt::SortOrder order) const;

    BrowserEntries entries;
    int sortColumn = NameColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QIcon folderIcon, fileIcon, linkIcon;
    QString folder;
    QLocale locale;
};

} // namespace spacelens::gui
