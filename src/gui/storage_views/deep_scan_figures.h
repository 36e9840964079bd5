#pragma once
// What the four deep-scan charts show for the selected folder: its share of
// the drive, the ten largest files of its subtree, its file types and its
// largest subfolders.
#include "core/analysis/folder_data.h"
#include "core/analysis/shorten_path.h"
#include "core/platform/platform.h"
#include "storage_views/value_chart.h"

#include <string>
#include <vector>

namespace spacelens::gui {

struct UsageFigures {
    std::vector<ChartPoint> chartPoints;
    QString subtitle;
    // The folder takes more of its drive than the drive has in use (both in
    // blocks): the system's figures cannot be right, and the chart stays
    // empty.
    bool inconsistent = false;
};

// For a drive root its used and free space, scanned or not; for a folder the
// rest of the drive, the folder and the free space, once it is scanned. The
// folder's label gives its size in the measure.
UsageFigures usageOf(bool driveRoot, const std::string& drive, const platform::DriveSpace& space,
                     const FolderData* record, SizeMeasure measure = SizeMeasure::FileSize);

// The largest files of a record of the table, smallest first by the measure
// (the largest bar on top).
std::vector<FileData> topFilesAscending(const FolderRecords& records, const FolderData& record,
                                        SizeMeasure measure = SizeMeasure::FileSize);
// Their bars: the path, which the chart shortens to half its width, then the
// size in the measure, kept whole.
std::vector<ChartPoint> topFilesPoints(const std::vector<FileData>& files, SizeMeasure measure = SizeMeasure::FileSize);

// "(Größe: 1,50 MB)": a top file's size as its label ends.
QString topFileSizeText(int64_t size);

// What the deep-scan charts say while they are empty: why, and what to do.
struct DeepChartTexts {
    QString total, top, types, folders;
};
// For the selected folder: whether it is a drive root, its record (null
// before its deep scan), its usage figures, how many immediate subfolders it
// has and how many of them the deep scan holds.
DeepChartTexts deepChartTextsOf(bool driveRoot, const FolderData* record, const UsageFigures& usage,
                                size_t subfolders, size_t scannedSubfolders);

struct FolderBar {
    std::string key;
    ChartPoint point;
};
// The ten largest deep-scanned of the listed immediate subfolders (full
// paths, in listing order), largest first by the measure.
std::vector<FolderBar> largestSubfoldersOf(std::vector<std::string> subfolders, const FolderRecords& records,
                                           SizeMeasure measure = SizeMeasure::FileSize);

} // namespace spacelens::gui
