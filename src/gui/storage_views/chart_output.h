#pragma once
// Puts a chart onto paper or into a picture file: PNG, SVG or a Windows
// bitmap.
#include <QString>

#include <optional>

class QWidget;

namespace spacelens::gui {

enum class ChartFormat { Png, Svg, Bmp };

// The format a file name's extension asks for; none for another extension.
std::optional<ChartFormat> chartFormatOf(const QString& fileName);

// Writes the chart as drawn on the screen, on white, in the format; false
// when the file cannot be written.
bool saveChart(QWidget* chart, const QString& fileName, ChartFormat format);
bool saveChartBitmap(QWidget* chart, const QString& fileName);

// The picture dialog "Diagramm exportieren" (PNG, SVG or BMP), then the
// file; a name without one of their extensions gets the chosen type's. A
// file that cannot be written is reported in a message box.
void exportChart(QWidget* chart, QWidget* dialogParent);

// The print dialog, then one page with the chart in its on-screen
// proportions, as a job named after the chart.
void printChart(QWidget* chart, const QString& jobName, QWidget* dialogParent);

} // namespace spacelens::gui
