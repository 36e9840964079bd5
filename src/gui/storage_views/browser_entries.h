#pragma once
// The rows of "Datei-Browser", made from a listing on the worker thread and
// put in name order there: names compared one by one on the UI thread would
// stall it for a folder of 100,000 entries.
#include "core/analysis/folder_listing.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace spacelens::gui {

struct BrowserEntry {
    QString name;
    bool folder = false;
    bool link = false; // a symbolic link: its own size, never its target's
    int64_t size = 0; // 0 for folders
    qint64 modifiedMs = 0; // since the epoch
    int nameRank = 0;      // the place in name order
};
using BrowserEntries = std::vector<BrowserEntry>;

// Folders first, then by name as the user's language sorts it; each entry
// knows its place in that order.
BrowserEntries browserEntriesOf(std::vector<FolderEntry> entries);

} // namespace spacelens::gui
