#pragma once
// Puts a chart onto paper or into a Windows bitmap file.
#include <QString>

class QWidget;

namespace spacelens::gui {

// Writes the chart as drawn on the screen, on white, as a BMP file; false
// when the file cannot be written.
bool SaveChartBitmap(QWidget* chart, const QString& fileName);

// The picture dialog "Diagramm exportieren", then the file; a file that
// cannot be written is reported in a message box.
void ExportChart(QWidget* chart, QWidget* dialogParent);

// The print dialog, then one page with the chart in its on-screen
// proportions, as a job named after the chart.
void PrintChart(QWidget* chart, const QString& jobName, QWidget* dialogParent);

} // namespace spacelens::gui
