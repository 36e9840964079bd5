/*
 * Presents one folder's browser rows as a three-column Qt table. setEntries replaces the rows
 * inside a model reset and reorders them at once when the last sort was not ascending by name.
 * sort reorders the rows in place and moves persistent indexes with their entries. Both go through
 * sortedRows, which ranks folders before files and then by size, modification time or the
 * precomputed nameRank, so no string is compared here. A link's tooltip joins setFolder's path
 * with the entry name, so that path must be the folder the entries came from.
 */
#include "storage_views/browser_model.h"

#include "storage_views/chart_texts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFont>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace spacelens::gui {

// The icons are fetched once here and shared by every row that data decorates.
BrowserModel::BrowserModel(QObject* parent) : QAbstractTableModel(parent)
{
    const QFileIconProvider icons;
    folderIcon = icons.icon(QFileIconProvider::Folder);
    fileIcon = icons.icon(QFileIconProvider::File);
    linkIcon = QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon);
}

void BrowserModel::setEntries(BrowserEntries listed)
{
    beginResetModel();
    entries = std::move(listed);
    // Entries arrive ascending by name, so only another sort needs rearranging; it happens inside
    // the reset so views never see the old order.
    if (sortColumn != NameColumn || sortOrder != Qt::AscendingOrder) {
        BrowserEntries sorted;
        sorted.reserve(entries.size());
        for (size_t row : sortedRows(sortColumn, sortOrder))
            sorted.push_back(std::move(entries[row]));
        entries = std::move(sorted);
    }
    endResetModel();
}

int BrowserModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries.size());
}

int BrowserModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // entryAt indexes the vector directly; a valid index of this model keeps the row below
    // rowCount.
    const BrowserEntry& entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return entry.name;
        if (index.column() == SizeColumn)
            return entry.folder ? QVariant() : sizeText(entry.size);
        // Every column other than name and size, that is Modified, ends here, in the model's
        // locale's short date and time form.
        return locale.toString(QDateTime::fromMSecsSinceEpoch(entry.modifiedMs), QLocale::ShortFormat);
    case Qt::DecorationRole:
        if (index.column() != NameColumn)
            return {};
        // A folder shows the folder icon even when it is also a link; the link icon is only for
        // links that are not folders.
        return entry.folder ? folderIcon : entry.link ? linkIcon : fileIcon;
    // A link shows as a link: its own size, in italics, and where it leads.
    case Qt::FontRole:
        if (entry.link) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The target is read from the file system at each request, so it follows a link changed
        // since the listing.
        if (entry.link && index.column() == NameColumn)
            return "Symbolische Verknüpfung auf „" +
                   QFileInfo(QDir(folder).filePath(entry.name)).symLinkTarget() + "“";
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant BrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Name");
    case SizeColumn:
        return QStringLiteral("Größe");
    case ModifiedColumn:
        return QStringLiteral("Geändert");
    default:
        return {};
    }
}

void BrowserModel::sort(int column, Qt::SortOrder order)
{
    // Stored so that a later setEntries applies the same order to a new listing.
    sortColumn = column;
    sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<size_t> rows = sortedRows(column, order);
    // rows[k] is the old row that moves to place k, so newRowOf[rows[k]] = k; rows {2,0,1} gives
    // newRowOf {1,2,0}.
    std::vector<int> newRowOf(rows.size());
    BrowserEntries sorted;
    sorted.reserve(entries.size());
    for (size_t row : rows) {
        newRowOf[row] = int(sorted.size());
        sorted.push_back(std::move(entries[row]));
    }
    entries = std::move(sorted);
    // The selection and the current row move with their entries.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after << this->index(newRowOf[size_t(index.row())], index.column());
    // The persistent indexes must be remapped between layoutAboutToBeChanged and layoutChanged,
    // while views expect the layout to be in flux.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<size_t> BrowserModel::sortedRows(int column, Qt::SortOrder order) const
{
    const auto less = [column](const BrowserEntry& a, const BrowserEntry& b) {
        if (a.folder != b.folder)
            return a.folder;
        if (column == SizeColumn)
            return a.size < b.size;
        if (column == ModifiedColumn)
            return a.modifiedMs < b.modifiedMs;
        // Any column other than size or time falls back to name order; equal sizes or times keep
        // their current places, because the sort is stable.
        return a.nameRank < b.nameRank;
    };
    std::vector<size_t> rows(entries.size());
    std::iota(rows.begin(), rows.end(), size_t(0));
    // Descending turns the whole order round, folders included.
    std::stable_sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        // Swapping the arguments, rather than reversing the result, keeps the ordering strict, so
        // equal entries keep their current relative order in both directions.
        return order == Qt::AscendingOrder ? less(entries[a], entries[b]) : less(entries[b], entries[a]);
    });
    return rows;
}

} // namespace spacelens::gui
