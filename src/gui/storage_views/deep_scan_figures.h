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
    std::vector<ChartPoint> Points;
    QString Subtitle;
    // The folder counts more than its drive uses: the system's figures
    // cannot be right, and the chart stays empty.
    bool Inconsistent = false;
};

// For a drive root its used and free space, scanned or not; for a folder the
// rest of the drive, the folder and the free space, once it is scanned.
UsageFigures UsageOf(bool driveRoot, const std::string& drive, const platform::DriveSpace& space,
                     const FolderData* record);

// The record's largest files, smallest first (the largest bar on top).
std::vector<FileData> TopFilesAscending(const FolderData& record);
// Their labels: the path, then its size, shortened to fit the width together.
std::vector<ChartPoint> TopFilesPoints(const std::vector<FileData>& files, int width, const MeasureText& measure);

struct FolderBar {
    std::string Key;
    ChartPoint Point;
};
// The ten largest deep-scanned of the listed immediate subfolders (full
// paths, in listing order), largest first.
std::vector<FolderBar> LargestSubfoldersOf(std::vector<std::string> subfolders, const FolderRecords& FolderSizes);

} // namespace spacelens::gui
