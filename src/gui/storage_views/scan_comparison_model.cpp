/*
 * Turns a list of folder changes into a flat, read-only table model. It gives one row per change
 * and five text columns, and uses helper functions that make the kind and signed-size texts also
 * used by the comparison window's chart. The rows keep the order in which the changes were passed
 * in.
 */
#include "storage_views/scan_comparison_model.h"

#include "storage_views/chart_texts.h"

#include <cstdlib>

namespace spacelens::gui {

QString changeKindText(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Grew:
        return "gewachsen";
    case ChangeKind::Shrank:
        return "geschrumpft";
    case ChangeKind::Appeared:
        return "neu";
    case ChangeKind::Went:
        return "entfernt";
    }
    // Reached only for a value outside the four listed kinds. The caller then gets an empty
    // string.
    return {};
}

QString changeText(int64_t change)
{
    // Zero gets "+". −300 becomes U+2212 followed by the size text of 300, a real minus sign
    // rather than a hyphen.
    return (change < 0 ? QString::fromUtf8("−") : QString("+")) + sizeText(int64_t(std::llabs(change)));
}

ScanComparisonModel::ScanComparisonModel(std::vector<FolderChange> changes, QString top, QObject* parent)
    : QAbstractTableModel(parent), changes(std::move(changes)), top(std::move(top))
{
}

int ScanComparisonModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(changes.size());
}

int ScanComparisonModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScanComparisonModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= changes.size())
        return {};
    const FolderChange& change = changes[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() >= OldColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == Qt::ToolTipRole)
        return top + QString::fromStdString(change.Path);
    // The accessible text is the same as the display text, so screen readers hear each cell as
    // shown.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case FolderColumn:
        return change.Path.empty() ? top : QString::fromStdString(change.Path);
    case KindColumn:
        return changeKindText(change.Kind);
    case OldColumn:
        // A folder that appeared has no old size, and one that went has no new size. Both show a
        // dash instead.
        return change.Kind == ChangeKind::Appeared ? QString("–") : sizeText(change.OldSize);
    case NewColumn:
        return change.Kind == ChangeKind::Went ? QString("–") : sizeText(change.NewSize);
    case ChangeColumn:
        return changeText(change.Change());
    default:
        return {};
    }
}

QVariant ScanComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Must stay in the same order as the Column enum. ColumnCount bounds the lookup.
    static const char* const titles[] = {"Ordner", "Art", "Vorher", "Nachher", "Änderung"};
    return section >= 0 && section < ColumnCount ? QString(titles[section]) : QVariant();
}

} // namespace spacelens::gui
