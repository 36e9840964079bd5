#pragma once
// What the two quick charts of a folder show: its ten largest files and the
// space its file types take (the folder's own files only).
#include "core/analysis/folder_data.h"
#include "storage_views/value_chart.h"

#include <vector>

namespace spacelens::gui {

struct TopFilesFigures {
    QString axisTitleText; // "Dateigröße in KB" ...
    std::vector<ChartPoint> chartPoints; // largest file first
};

// From the files in size-key order of the measure; bar i is the file at
// n - 1 - i, its bar and label in the measure.
TopFilesFigures topFilesOf(const FileList& sortedFiles, SizeMeasure measure = SizeMeasure::FileSize);

// What "Top 10" and "Dateitypen" say when the folder has no files of its own
// (they leave out its subfolders): why, and what to do; empty when it has
// files. error: the listing's (FolderListing::Error).
QString quickChartsEmptyText(size_t files, size_t subfolders, int error);

// One slice per category with files, Text to Other, sized by the measure.
std::vector<ChartPoint> fileTypesOf(const CategoryTotals& totals, SizeMeasure measure = SizeMeasure::FileSize);
// The category of each slice that fileTypesOf gives.
std::vector<FileCategory> fileTypeSlices(const CategoryTotals& totals);

} // namespace spacelens::gui
