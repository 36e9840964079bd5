#include "storage_views/deep_scan_figures.h"

#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "storage_views/chart_texts.h"
#include "storage_views/drive_chart.h"

#include <algorithm>
#include <stdexcept>

namespace spacelens::gui {

UsageFigures UsageOf(bool driveRoot, const std::string& drive, const platform::DriveSpace& space,
                     const FolderData* record)
{
    UsageFigures figures;
    const QString label = DriveLabel(drive).toHtmlEscaped();
    const double capacity = double(space.Capacity), free = double(space.Free);
    if (driveRoot) {
        figures.Subtitle = "Zeigt die Gesamtauslastung des gewählten Laufwerks an.";
        if (space.Capacity > 0 && space.Free > -1) {
            figures.Points.push_back({capacity - free, "Belegter Speicherplatz " + label + "<br>" + SizeText(capacity - free)});
            figures.Points.push_back({free, "Freier Speicherplatz " + label + "<br>" + SizeText(free)});
        }
        return figures;
    }
    figures.Subtitle = "Zeigt den von diesem Verzeichnis belegten Speicherplatz in Bezug auf das gesamte Laufwerk an.";
    if (!record)
        return figures;
    try {
        const double rest = capacity - free - double(record->FolderSize);
        std::vector<ChartPoint> points;
        points.push_back({rest, "Übriges Laufwerk " + label + "<br>" + SizeText(rest)});
        points.push_back({double(record->FolderSize), "Dieses Verzeichnis (" + CountText(record->FilesCount) +
                                                          " Dateien)<br>" + SizeText(record->FolderSize)});
        points.push_back({free, "Freier Speicherplatz " + label + "<br>" + SizeText(free)});
        figures.Points = std::move(points);
    } catch (const std::domain_error&) {
        figures.Inconsistent = true;
    }
    return figures;
}

std::vector<FileData> TopFilesAscending(const FolderData& record)
{
    std::vector<FileData> files = LargestFilesBySize(record);
    std::reverse(files.begin(), files.end());
    return files;
}

std::vector<ChartPoint> TopFilesPoints(const std::vector<FileData>& files, int width, const MeasureText& measure)
{
    std::vector<ChartPoint> points;
    for (const FileData& file : files) {
        // The size stays readable: the path gives way to it.
        const QString size = " (Größe: " + SizeText(file.FileSize) + ")";
        const int pathWidth = width - measure(size.toStdString());
        points.push_back({double(file.FileSize), LabelText(ShortenPath(file.Path(), pathWidth, measure)) + size});
    }
    return points;
}

std::vector<FolderBar> LargestSubfoldersOf(std::vector<std::string> subfolders, const FolderRecords& FolderSizes)
{
    std::vector<FolderBar> bars;
    for (const SubfolderRecord& sub : LargestScannedSubfolders(std::move(subfolders), FolderSizes))
        bars.push_back({FolderKey(sub.Path), {double(sub.Record->FolderSize),
                                              LabelText(std::string(platform::FileNameOf(sub.Path))) + "<br>(" +
                                                  SizeText(sub.Record->FolderSize) + ")"}});
    return bars;
}

} // namespace spacelens::gui
