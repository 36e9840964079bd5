#include "storage_views/deep_scan_figures.h"

#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "storage_views/chart_texts.h"
#include "storage_views/drive_chart.h"

#include <algorithm>

namespace spacelens::gui {

UsageFigures UsageOf(bool driveRoot, const std::string& drive, const platform::DriveSpace& space,
                     const FolderData* record, SizeMeasure measure)
{
    UsageFigures figures;
    const QString label = DriveLabel(drive).toHtmlEscaped();
    const double used = double(space.Used), free = double(space.Free);
    if (driveRoot) {
        figures.Subtitle = "Zeigt die Gesamtauslastung des gewählten Laufwerks an.";
        if (space.Capacity > 0 && space.Used > -1 && space.Free > -1) {
            figures.Points.push_back({used, "Belegter Speicherplatz " + label + "<br>" + SizeText(used)});
            figures.Points.push_back({free, "Freier Speicherplatz " + label + "<br>" + SizeText(free)});
        }
        return figures;
    }
    figures.Subtitle = "Zeigt den von diesem Verzeichnis belegten Speicherplatz in Bezug auf das gesamte Laufwerk an.";
    if (!record)
        return figures;
    // The folder's slice is what it takes on the drive; its label may give
    // the size of its files.
    const auto share = ShareOfDrive(*record, space);
    if (!share)
        return figures;
    if (!share->Consistent()) {
        figures.Inconsistent = true;
        return figures;
    }
    const double rest = double(share->Rest);
    figures.Points.push_back({rest, "Übriges Laufwerk " + label + "<br>" + SizeText(rest)});
    figures.Points.push_back({double(share->Folder), "Dieses Verzeichnis (" + CountText(record->FilesCount) +
                                                         " Dateien)<br>" + SizeText(MeasuredSize(*record, measure))});
    figures.Points.push_back({free, "Freier Speicherplatz " + label + "<br>" + SizeText(free)});
    return figures;
}

std::vector<FileData> TopFilesAscending(const FolderRecords& records, const FolderData& record, SizeMeasure measure)
{
    std::vector<FileData> files = LargestFilesBySize(records, record, measure);
    std::reverse(files.begin(), files.end());
    return files;
}

DeepChartTexts DeepChartTextsOf(bool driveRoot, const FolderData* record, const UsageFigures& usage,
                                size_t subfolders, size_t scannedSubfolders)
{
    const QString notScanned = "Für diesen Ordner liegt noch kein Intensiv-Scan vor. Starten Sie ihn mit dem "
                               "Hinweis oben (Mausklick, Eingabe- oder Leertaste).";
    const QString noSpace = "Der Speicherplatz dieses Laufwerks kann nicht abgefragt werden.";
    DeepChartTexts texts;
    if (usage.Inconsistent)
        texts.Total = "Die Systemangaben zur Festplattenauslastung sind inkorrekt: Dieser Ordner belegt mehr, als "
                      "auf dem Laufwerk belegt ist. Wählen Sie „Aktualisieren“, um neu zu messen.";
    else if (usage.Points.empty())
        texts.Total = driveRoot || record ? noSpace : notScanned;
    if (!record) {
        texts.Top = texts.Types = texts.Folders = notScanned;
        return texts;
    }
    if (record->FilesCount == 0)
        texts.Top = texts.Types = "In diesem Ordner und seinen Unterordnern liegen keine Dateien.";
    if (subfolders == 0)
        texts.Folders = "Dieser Ordner hat keine Unterordner. Seine Dateien zeigen „Top 10“ und „Dateitypen“.";
    else if (scannedSubfolders == 0)
        texts.Folders = "Die Unterordner dieses Ordners hat der Intensiv-Scan nicht erfasst: Sie liegen auf anderen "
                        "Laufwerken oder sind erst danach entstanden. Wählen Sie „Aktualisieren“ oder einen "
                        "Unterordner im Ordnerbaum.";
    return texts;
}

QString TopFileSizeText(int64_t size)
{
    return "(Größe: " + SizeText(size) + ")";
}

std::vector<ChartPoint> TopFilesPoints(const std::vector<FileData>& files, SizeMeasure measure)
{
    std::vector<ChartPoint> points;
    for (const FileData& file : files) {
        // The size stays readable: the path gives way to it.
        const int64_t size = MeasuredSize(file, measure);
        ChartPoint point;
        point.Value = double(size);
        point.Name = QString::fromStdString(std::string(file.Path()));
        point.NameIsPath = true;
        point.Size = TopFileSizeText(size);
        point.Label = LabelText(point.Name) + " " + point.Size;
        point.ToolTip = point.Name + "\n" + SizeText(size);
        points.push_back(std::move(point));
    }
    return points;
}

std::vector<FolderBar> LargestSubfoldersOf(std::vector<std::string> subfolders, const FolderRecords& records,
                                           SizeMeasure measure)
{
    std::vector<FolderBar> bars;
    for (const SubfolderRecord& sub : LargestScannedSubfolders(std::move(subfolders), records, measure)) {
        const int64_t bytes = MeasuredSize(*sub.Record, measure);
        const QString size = "(" + SizeText(bytes) + ")";
        ChartPoint point{double(bytes),
                         LabelText(std::string(platform::FileNameOf(sub.Path))) + "<br>" + size};
        point.Name = QString::fromStdString(std::string(platform::FileNameOf(sub.Path)));
        point.Size = size;
        point.ToolTip = QString::fromStdString(sub.Path) + "\n" + SizeText(bytes);
        bars.push_back({FolderKey(sub.Path), std::move(point)});
    }
    return bars;
}

} // namespace spacelens::gui
