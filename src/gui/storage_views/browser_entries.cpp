/*
 * Turns a folder listing into browser rows. A collation key is made once for each name, and a
 * permutation of indexes is sorted with folders ahead of files and names in collator order. The
 * rows are then built in that order, each storing its position as nameRank, so later sorts can
 * restore name order without comparing strings.
 */
#include "storage_views/browser_entries.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace spacelens::gui {

BrowserEntries browserEntriesOf(std::vector<FolderEntry> entries)
{
    // Keys made once per name make each comparison a plain one.
    const QCollator collator;
    std::vector<QString> names;
    std::vector<QCollatorSortKey> keys;
    names.reserve(entries.size());
    keys.reserve(entries.size());
    for (const FolderEntry& entry : entries) {
        names.push_back(QString::fromStdString(entry.Name));
        keys.push_back(collator.sortKey(names.back()));
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // stable_sort keeps the listing's order for names the collator ranks equal.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (entries[a].Folder != entries[b].Folder)
            return entries[a].Folder;
        return keys[a].compare(keys[b]) < 0;
    });

    BrowserEntries rows;
    rows.reserve(entries.size());
    for (size_t i : order) {
        const FolderEntry& entry = entries[i];
        // Seconds 2 and Nanoseconds 500,000,000 give 2,500 ms; any part below a millisecond is
        // dropped.
        const qint64 modifiedMs = entry.Modified.Seconds * 1000 + entry.Modified.Nanoseconds / 1000000;
        rows.push_back({std::move(names[i]), entry.Folder, entry.Link, entry.Size, modifiedMs, int(rows.size())});
    }
    return rows;
}

} // namespace spacelens::gui
