#pragma once
// The drive overview: one bar per drive that answers the space query, split
// into used (red) and free (green) space, each part marked with its size.
#include <QChartView>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QBarSet;
class QGraphicsSimpleTextItem;

namespace spacelens::gui {

class DriveChart : public QChartView {
    Q_OBJECT
public:
    explicit DriveChart(QWidget* parent = nullptr);

    // One bar per drive with a capacity, the first drive at the top.
    void build(const std::vector<std::string>& driveRoots);

    // The roots of the bars, bottom to top.
    const std::vector<std::string>& barDrives() const { return drives; }

signals:
    void driveClicked(const QString& root);

private:
    void placeMarks();

    std::vector<std::string> drives;
    std::vector<double> used, free;
    std::vector<QGraphicsSimpleTextItem*> marks;
};

// "(/)" or "(/mnt/daten)": a drive as the charts name it.
QString driveLabel(const std::string& root);

} // namespace spacelens::gui
