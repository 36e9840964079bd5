#include "storage_views/chart_output.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace spacelens::gui {

bool SaveChartBitmap(QWidget* chart, const QString& fileName)
{
    QImage picture(chart->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return picture.save(fileName, "BMP");
}

void ExportChart(QWidget* chart, QWidget* dialogParent)
{
    QFileDialog dialog(dialogParent, "Diagramm exportieren");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Bitmaps (*.bmp)");
    dialog.setDefaultSuffix("bmp");
    // A file that exists is overwritten without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (!SaveChartBitmap(chart, fileName))
        QMessageBox::warning(dialogParent, "Spacelens",
                             "Das Diagramm konnte nicht als „" + QFileInfo(fileName).fileName() +
                                 "“ gespeichert werden.\nBitte prüfen Sie, ob der Ordner existiert und "
                                 "beschreibbar ist und genug Speicherplatz frei ist.");
}

void PrintChart(QWidget* chart, const QString& jobName, QWidget* dialogParent)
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
    const double scale = std::min(double(page.width()) / source.width(), double(page.height()) / source.height());
    painter.translate((page.width() - source.width() * scale) / 2, 0);
    painter.scale(scale, scale);
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
}

} // namespace spacelens::gui
