/*
 * Writes a chart widget to a picture file or to a printer by rendering the widget and its children
 * with QPainter. The Formats table ties each format to its extension and its dialog filter;
 * chartFormatOf, the export dialog's filter list and the fallback extension all read it. saveChart
 * sends PNG and BMP down a raster path and SVG down a vector path. exportChart runs the save
 * dialog, settles the format from the extension or the chosen filter, and reports a failed write;
 * printChart scales the chart onto one page.
 */
#include "storage_views/chart_output.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>

#include <algorithm>

namespace spacelens::gui {

namespace {

// One row per format: the suffix is compared in lower case, and it is appended when a name has
// none of ours.
struct FormatInfo {
    ChartFormat format;
    const char* suffix;
    const char* filter;
};
// In the dialog's order: the first is what it offers first.
const FormatInfo Formats[] = {
    {ChartFormat::Png, "png", "PNG-Bilder (*.png)"},
    {ChartFormat::Svg, "svg", "SVG-Grafiken (*.svg)"},
    {ChartFormat::Bmp, "bmp", "Bitmaps (*.bmp)"},
};

bool saveRaster(QWidget* chart, const QString& fileName, const char* format)
{
    // RGB32 has no alpha, so the white fill is the background wherever the widget paints nothing.
    QImage picture(chart->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // An empty region renders the whole widget at the origin. DrawChildren without
    // DrawWindowBackground leaves the widget's own background unpainted, so the white fill shows
    // through.
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    // The format name, not the file's extension, decides the encoding; save gives false when the
    // file cannot be written.
    return picture.save(fileName, format);
}

bool saveSvg(QWidget* chart, const QString& fileName)
{
    // Lines and text stay lines and text: the picture scales without steps.
    QSvgGenerator picture;
    picture.setFileName(fileName);
    picture.setSize(chart->size());
    // A view box in widget pixels makes the SVG's coordinates match the on-screen drawing one to
    // one.
    picture.setViewBox(QRect(QPoint(), chart->size()));
    picture.setTitle(chart->accessibleName());
    picture.setDescription("Spacelens");
    QPainter painter;
    if (!painter.begin(&picture))
        return false;
    painter.fillRect(QRect(QPoint(), chart->size()), Qt::white);
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // An empty or missing file has size 0, so it counts as a failure even when painting ended
    // normally.
    return painter.end() && QFileInfo(fileName).size() > 0;
}

} // namespace

std::optional<ChartFormat> chartFormatOf(const QString& fileName)
{
    // Case is ignored: "chart.PNG" and "chart.png" both give Png, while "chart.jpg" or a name
    // without an extension gives none.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FormatInfo& info : Formats)
        if (suffix == QLatin1String(info.suffix))
            return info.format;
    return std::nullopt;
}

bool saveChart(QWidget* chart, const QString& fileName, ChartFormat format)
{
    switch (format) {
    case ChartFormat::Png:
        return saveRaster(chart, fileName, "PNG");
    case ChartFormat::Svg:
        return saveSvg(chart, fileName);
    case ChartFormat::Bmp:
        return saveRaster(chart, fileName, "BMP");
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

bool saveChartBitmap(QWidget* chart, const QString& fileName)
{
    return saveChart(chart, fileName, ChartFormat::Bmp);
}

void exportChart(QWidget* chart, QWidget* dialogParent)
{
    QFileDialog dialog(dialogParent, "Diagramm exportieren");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FormatInfo& info : Formats)
        filters << info.filter;
    dialog.setNameFilters(filters);
    // A file that exists is overwritten without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString fileName = dialog.selectedFiles().constFirst();
    // The extension decides; without one of ours, the chosen type's is added.
    std::optional<ChartFormat> format = chartFormatOf(fileName);
    if (!format) {
        // Falls back to PNG, the first row, when the selected filter matches none of the rows.
        const FormatInfo* chosen = &Formats[0];
        for (const FormatInfo& info : Formats)
            if (dialog.selectedNameFilter() == QLatin1String(info.filter))
                chosen = &info;
        // "report" under the SVG filter becomes "report.svg"; "report.jpg" under the PNG filter
        // becomes "report.jpg.png", since .jpg is not one of ours.
        fileName += QString(".") + chosen->suffix;
        format = chosen->format;
    }
    // The message names only the file, not its folder.
    if (!saveChart(chart, fileName, *format))
        QMessageBox::warning(dialogParent, "Spacelens",
                             "Das Diagramm konnte nicht als „" + QFileInfo(fileName).fileName() +
                                 "“ gespeichert werden.\nBitte prüfen Sie, ob der Ordner existiert und "
                                 "beschreibbar ist und genug Speicherplatz frei ist.");
}

void printChart(QWidget* chart, const QString& jobName, QWidget* dialogParent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer, dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(dialogParent, "Spacelens", "Der Druckauftrag konnte nicht gestartet werden.");
        return;
    }
    // One page, the chart scaled as large as it fits in its own proportions.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize source = chart->size();
    // The smaller ratio fits both sides: an 800×400 chart on a 4000×6000 area gives min(5, 15) =
    // 5, a picture 4000×2000.
    const double scale = std::min(double(page.width()) / source.width(), double(page.height()) / source.height());
    // Centred across the page only; the chart sits at the top. In the example the offset is (4000
    // − 800·5)/2 = 0.
    painter.translate((page.width() - source.width() * scale) / 2, 0);
    painter.scale(scale, scale);
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
}

} // namespace spacelens::gui
