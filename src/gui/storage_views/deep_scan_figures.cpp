/*
 * Works out what the deep-scan charts show for the selected folder, from the drive's space and the
 * scanned folder records. usageOf builds the drive-share pie; topFilesAscending and topFilesPoints
 * build the top-files bars; largestSubfoldersOf builds the subfolder bars. deepChartTextsOf picks
 * the empty-chart messages and reads the UsageFigures that usageOf returned for the same folder.
 * Labels are rich text, so every file or drive name is escaped before it is joined with "<br>",
 * while tooltips keep the plain text.
 */
#include "storage_views/deep_scan_figures.h"

#include "core/analysis/folder_listing.h"
#include "core/analysis/keys.h"
#include "core/platform/paths.h"
#include "storage_views/chart_texts.h"
#include "storage_views/drive_chart.h"

#include <algorithm>

namespace spacelens::gui {

UsageFigures usageOf(bool driveRoot, const std::string& drive, const platform::DriveSpace& space,
                     const FolderData* record, SizeMeasure measure)
{
    UsageFigures figures;
    // Escaped once here, because the drive label goes into several rich-text labels.
    const QString label = driveLabel(drive).toHtmlEscaped();
    const double used = double(space.Used), free = double(space.Free);
    if (driveRoot) {
        figures.subtitle = "Zeigt die Gesamtauslastung des gewählten Laufwerks an.";
        // Slices need a positive capacity and used and free figures that are not negative.
        // Otherwise chartPoints stays empty, and deepChartTextsOf reports that the space cannot be
        // queried.
        if (space.Capacity > 0 && space.Used > -1 && space.Free > -1) {
            figures.chartPoints.push_back({used, "Belegter Speicherplatz " + label + "<br>" + sizeText(used)});
            figures.chartPoints.push_back({free, "Freier Speicherplatz " + label + "<br>" + sizeText(free)});
        }
        return figures;
    }
    figures.subtitle = "Zeigt den von diesem Verzeichnis belegten Speicherplatz in Bezug auf das gesamte Laufwerk an.";
    // Before a deep scan there is no record, so the empty points lead deepChartTextsOf to the
    // not-scanned text.
    if (!record)
        return figures;
    // The folder's slice is what it takes on the drive; its label may give
    // the size of its files.
    const auto share = ShareOfDrive(*record, space);
    // With no share the chart stays empty, and because a record exists, deepChartTextsOf shows the
    // space-unavailable text, not the scan hint.
    if (!share)
        return figures;
    if (!share->Consistent()) {
        figures.inconsistent = true;
        return figures;
    }
    const double rest = double(share->Rest);
    // The slices are the rest of the drive, the folder and the free space, in that order. The
    // folder's slice value is its on-drive share, so with FileSize its label can show less than
    // the slice stands for.
    figures.chartPoints.push_back({rest, "Übriges Laufwerk " + label + "<br>" + sizeText(rest)});
    figures.chartPoints.push_back({double(share->Folder), "Dieses Verzeichnis (" + countText(record->FilesCount) +
                                                         " Dateien)<br>" + sizeText(MeasuredSize(*record, measure))});
    figures.chartPoints.push_back({free, "Freier Speicherplatz " + label + "<br>" + sizeText(free)});
    return figures;
}

std::vector<FileData> topFilesAscending(const FolderRecords& records, const FolderData& record, SizeMeasure measure)
{
    std::vector<FileData> files = LargestFilesBySize(records, record, measure);
    // Reversing the largest-first list puts the smallest first, which the chart draws at the
    // bottom.
    std::reverse(files.begin(), files.end());
    return files;
}

DeepChartTexts deepChartTextsOf(bool driveRoot, const FolderData* record, const UsageFigures& usage,
                                size_t subfolders, size_t scannedSubfolders)
{
    const QString notScanned = "Für diesen Ordner liegt noch kein Intensiv-Scan vor. Starten Sie ihn mit dem "
                               "Hinweis oben (Mausklick, Eingabe- oder Leertaste).";
    const QString noSpace = "Der Speicherplatz dieses Laufwerks kann nicht abgefragt werden.";
    DeepChartTexts texts;
    // Inconsistent figures outrank an empty chart. When points exist and are consistent, total
    // stays empty, so the chart has something to show.
    if (usage.inconsistent)
        texts.total = "Die Systemangaben zur Festplattenauslastung sind inkorrekt: Dieser Ordner belegt mehr, als "
                      "auf dem Laufwerk belegt ist. Wählen Sie „Aktualisieren“, um neu zu messen.";
    else if (usage.chartPoints.empty())
        texts.total = driveRoot || record ? noSpace : notScanned;
    // Without a record, the other three charts all show the scan hint, whatever the subfolder
    // counts are.
    if (!record) {
        texts.top = texts.types = texts.folders = notScanned;
        return texts;
    }
    // No files in the whole subtree empties both file charts; the folders chart is judged
    // separately below.
    if (record->FilesCount == 0)
        texts.top = texts.types = "In diesem Ordner und seinen Unterordnern liegen keine Dateien.";
    // When subfolders exist but none has a deep-scan record, no bar can be drawn, and the text
    // points to a refresh or a subfolder.
    if (subfolders == 0)
        texts.folders = "Dieser Ordner hat keine Unterordner. Seine Dateien zeigen „Top 10“ und „Dateitypen“.";
    else if (scannedSubfolders == 0)
        texts.folders = "Die Unterordner dieses Ordners hat der Intensiv-Scan nicht erfasst: Sie liegen auf anderen "
                        "Laufwerken oder sind erst danach entstanden. Wählen Sie „Aktualisieren“ oder einen "
                        "Unterordner im Ordnerbaum.";
    // A field left empty means that chart has data to show.
    return texts;
}

QString topFileSizeText(int64_t size)
{
    return "(Größe: " + sizeText(size) + ")";
}

std::vector<ChartPoint> topFilesPoints(const std::vector<FileData>& files, SizeMeasure measure)
{
    std::vector<ChartPoint> points;
    for (const FileData& file : files) {
        // The size stays readable: the path gives way to it.
        const int64_t size = MeasuredSize(file, measure);
        ChartPoint point;
        point.value = double(size);
        // nameIsPath lets the chart shorten the path. The label joins the escaped path to the size
        // text, while the tooltip puts the plain path and the size on two lines.
        point.name = QString::fromStdString(std::string(file.Path()));
        point.nameIsPath = true;
        point.size = topFileSizeText(size);
        point.label = labelText(point.name) + " " + point.size;
        point.toolTip = point.name + "\n" + sizeText(size);
        points.push_back(std::move(point));
    }
    return points;
}

std::vector<FolderBar> largestSubfoldersOf(std::vector<std::string> subfolders, const FolderRecords& records,
                                           SizeMeasure measure)
{
    std::vector<FolderBar> bars;
    // Listed subfolders without a deep-scan record are left out by LargestScannedSubfolders.
    for (const SubfolderRecord& sub : LargestScannedSubfolders(std::move(subfolders), records, measure)) {
        const int64_t bytes = MeasuredSize(*sub.Record, measure);
        const QString size = "(" + sizeText(bytes) + ")";
        // The bar shows only the last path component, escaped; the tooltip carries the full path.
        ChartPoint point{double(bytes),
                         labelText(std::string(platform::FileNameOf(sub.Path))) + "<br>" + size};
        point.name = QString::fromStdString(std::string(platform::FileNameOf(sub.Path)));
        point.size = size;
        point.toolTip = QString::fromStdString(sub.Path) + "\n" + sizeText(bytes);
        bars.push_back({FolderKey(sub.Path), std::move(point)});
    }
    return bars;
}

} // namespace spacelens::gui
