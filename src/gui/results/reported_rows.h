#pragma once
// The rows the duplicate and one-click passes report while they run, copied
// out of the engine's records on the worker so that the lists can take them
// on the UI thread.
#include "common/worker_runner.h"
#include "core/duplicates/matching.h"
#include "core/oneclick/oneclick_results.h"
#include "core/oneclick/temp_files.h"
#include "core/platform/delete_file.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace spacelens::gui {

// A match: a new group, or new files of a group found before.
struct MatchRows {
    size_t groupNumber = 0;
    bool newGroup = false;
    std::string digest;
    int64_t size = 0;
    std::vector<std::string> newFiles;
    std::vector<platform::FileStamp> newStamps; // beside newFiles
    // The new files' positions in the search's candidate list; the list
    // that keeps the candidates reads their paths and stamps there.
    std::vector<uint32_t> newPositions;
};
MatchRows rowsOf(const DuplicateMatch& match);

// A file the one-click scan put on its big-file list (TempKind::None) or
// its temporary-file list.
struct SortedRow {
    TempKind temp = TempKind::None;
    std::string path;
    platform::FileStamp stamp;
};
SortedRow rowOf(const SortedFile& file);

// A search's rows for the runner: each batch goes out as its matches, then
// its sorted files, for the lists' addMatches and addSorted.
class ReportedRows : public RowReports {
    Q_OBJECT
public:
    size_t take(const DuplicateMatch& match) override;
    size_t take(const SortedFile& file) override;
    void hand(size_t count) override;

signals:
    void matchesArrived(const std::vector<spacelens::gui::MatchRows>& matches);
    void sortedFilesArrived(const std::vector<spacelens::gui::SortedRow>& files);

private:
    // Rows the lists are done with. Their memory came from the worker's
    // heap: freed on the window's thread it cost that thread a million
    // frees, each waiting for the heap's lock whenever a worker below normal
    // priority held it. The worker frees them at its next report.
    struct Spent {
        std::vector<std::vector<MatchRows>> matches;
        std::vector<std::vector<SortedRow>> sorted;
        size_t reports = 0;
    };

    std::mutex mutex;
    std::deque<std::variant<MatchRows, SortedRow>> taken;
    Spent spent;
};

} // namespace spacelens::gui
