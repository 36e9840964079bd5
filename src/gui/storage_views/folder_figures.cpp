/*
 * Turns folder contents into data for the quick charts: the ten largest files as bars in one
 * shared unit, one slice per file category in use, and the text shown when a folder has no files
 * of its own. fileTypeSlices and fileTypesOf walk the categories in the same order with the same
 * filter, so point i of one belongs to category i of the other.
 */
#include "storage_views/folder_figures.h"

#include "core/platform/paths.h"
#include "storage_views/chart_texts.h"

#include <algorithm>
#include <cerrno>

namespace spacelens::gui {

TopFilesFigures topFilesOf(const FileList& sortedFiles, SizeMeasure measure)
{
    const QString quantity = measure == SizeMeasure::OnDisk ? "Belegter Speicherplatz in " : "Dateigröße in ";
    TopFilesFigures figures{quantity + "Byte", {}};
    if (sortedFiles.empty())
        return figures;
    // The unit follows the largest file, the same for every bar.
    const double largest = double(MeasuredSize(sortedFiles.back(), measure));
    double unit = 1;
    // Units are tried from largest down, and the first one the largest file exceeds wins. A 3.5 MB
    // largest file gives a unit of 1048576, the axis "… in MB" and a bar of 3.5, while a file of
    // exactly 1024 bytes stays in bytes.
    for (const auto& [size, name] : {std::pair(1024.0 * 1024 * 1024, "GB"), std::pair(1024.0 * 1024, "MB"),
                                     std::pair(1024.0, "KB")})
        if (largest / size > 1) {
            unit = size;
            figures.axisTitleText = quantity + name;
            break;
        }
    const size_t n = sortedFiles.size();
    // Walks back from the last, largest file over at most ten files, so the points run largest
    // first. With n = 4 it takes indices 3 down to 0; with n = 25 it takes 24 down to 15.
    for (size_t i = n; i > n - std::min<size_t>(n, 10); --i) {
        const FileData& file = sortedFiles[i - 1];
        const int64_t size = MeasuredSize(file, measure);
        const std::string name(platform::FileNameOf(file.Path()));
        ChartPoint point{double(size) / unit, labelText(name) + "<br>" + sizeText(size)};
        point.name = QString::fromStdString(name);
        point.size = sizeText(size);
        point.toolTip = QString::fromStdString(std::string(file.Path())) + "\n" + point.size;
        figures.chartPoints.push_back(std::move(point));
    }
    return figures;
}

QString quickChartsEmptyText(size_t files, size_t subfolders, int error)
{
    // A folder with any files of its own has something to chart, so no text.
    if (files > 0)
        return {};
    // A permission error wins even when subfolders were listed. Any other error counts only when
    // no subfolders were found.
    if (error == EACCES || error == EPERM)
        return "Dieser Ordner kann nicht gelesen werden: Ihnen fehlt die Berechtigung dazu.";
    if (error != 0 && subfolders == 0)
        return "Dieser Ordner kann nicht gelesen werden. Er wurde vielleicht gelöscht; wählen Sie „Aktualisieren“.";
    if (subfolders > 0)
        return "In diesem Ordner liegen keine Dateien, nur Unterordner. Ihre Dateien zählt der Intensiv-Scan "
               "(Seite „Intensiv-Scan“), oder wählen Sie einen Unterordner im Ordnerbaum.";
    return "Dieser Ordner ist leer.";
}

std::vector<FileCategory> fileTypeSlices(const CategoryTotals& totals)
{
    std::vector<FileCategory> slices;
    // Only categories with at least one file get a slice, in enum order.
    for (int i = 0; i < FileCategoryCount; ++i)
        if (totals.CountOf(FileCategory(i)) > 0)
            slices.push_back(FileCategory(i));
    return slices;
}

std::vector<ChartPoint> fileTypesOf(const CategoryTotals& totals, SizeMeasure measure)
{
    std::vector<ChartPoint> points;
    for (FileCategory category : fileTypeSlices(totals))
        points.push_back({double(totals.SizeOf(category, measure)), categoryLabel(category, totals, measure)});
    return points;
}

} // namespace spacelens::gui
