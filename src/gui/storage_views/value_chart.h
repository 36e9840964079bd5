#pragma once
// One chart of the storage panel: title with subtitle, footer lines, and one
// series of (value, label) points drawn as bars of one colour each or as a
// pie. Labels are rich text.
#include <QChartView>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractAxis;
class QGraphicsTextItem;

namespace spacelens::gui {

struct ChartPoint {
    double Value = 0;
    QString Label;
};

enum class ChartKind { VerticalBars, HorizontalBars, Pie };

class ValueChart : public QChartView {
    Q_OBJECT
public:
    ValueChart(ChartKind kind, const QString& name, const QString& accessibleName, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetSubtitle(const QString& subtitle);
    void SetFooter(const QStringList& lines);
    // The value axis of bar charts; hidden values when empty.
    void SetAxisTitle(const QString& title);
    // Bars: the labels go below (or beside) the bars, values on the axis.
    void SetValueAxisVisible(bool visible);

    // Bars run left to right, or bottom to top for horizontal bars.
    void SetPoints(std::vector<ChartPoint> points);
    void Clear() { SetPoints({}); }

    const std::vector<ChartPoint>& Points() const { return points; }
    QString Title() const { return title; }
    QString AxisTitle() const { return axisTitle; }

signals:
    void PointClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void ShowTitle();
    void PlaceFooter();

    ChartKind kind;
    std::vector<ChartPoint> points;
    QString title, subtitle, axisTitle;
    bool valueAxisVisible = true;
    QGraphicsTextItem* footer;
};

} // namespace spacelens::gui
