#pragma once
// One chart of the storage panel: title with subtitle, footer lines, and one
// series of (value, label) points drawn as bars of one colour each or as a
// pie. Pie labels are rich text; the chart writes the labels of bars itself,
// each name shortened to the room it has and its size kept whole. A chart
// without points can say why it is empty.
#include <QChartView>
#include <QColor>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QAbstractAxis;
class QGraphicsTextItem;

namespace spacelens::gui {

struct ChartPoint {
    ChartPoint() = default;
    ChartPoint(double value, QString label) : value(value), label(std::move(label)) {}

    double value = 0;
    // Rich text: the label of a pie slice, or of a bar without a Name.
    QString label;
    // Bars: a name shortened to fit (a path folder by folder from the front,
    // anything else in the middle), then the size, never shortened; below
    // the name for upright bars, after it for horizontal ones.
    QString name;
    QString size;
    bool nameIsPath = false;
    // Shown over the bar and its label: the full path and the size.
    QString toolTip;
};

enum class ChartKind { VerticalBars, HorizontalBars, Pie };

// The colour of the pie slice at this index.
QColor sliceColour(int index);

class ValueChart : public QChartView {
    Q_OBJECT
public:
    ValueChart(ChartKind kind, const QString& name, const QString& accessibleName, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setFooter(const QStringList& lines);
    // The value axis of bar charts; hidden values when empty.
    void setValueAxisVisible(bool visible);
    void setAxisTitle(const QString& title);
    // What the chart says while it has no points: why it is empty and what
    // to do; nothing when empty.
    void setEmptyText(const QString& text);

    // Bars run left to right, or bottom to top for horizontal bars.
    void setPoints(std::vector<ChartPoint> points);
    void clear() { setPoints({}); }

    const std::vector<ChartPoint>& chartPoints() const { return points; }
    QString titleText() const { return title; }
    QString axisTitleText() const { return axisTitle; }
    QString emptyChartText() const { return emptyText; }
    // Whether the empty text is on show (no points and a text).
    bool emptyTextShown() const;
    // The bar labels as drawn (plain text, lines joined by "\n"), in the
    // order of the points.
    QStringList shownLabels() const;
    // Where the bar labels are drawn (chart coordinates) and in which font.
    std::vector<QRectF> labelRects() const;
    QFont labelFont() const;
    // The room a horizontal bar's name may take: half the chart's width.
    int nameRoom() const;
    // The tooltip of a point: its toolTip, else its label as plain text.
    QString toolTipOf(int index) const;

signals:
    void pointClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void buildPie();
    void buildBars();
    void showTitle();
    void placeFooter();
    void placeLabels();
    void placeEmptyText();
    void showToolTip(int index, bool shown);
    void setMargins(int left, int bottom);

    ChartKind kind;
    std::vector<ChartPoint> points;
    QString title, subtitle, axisTitle, emptyText;
    bool valueAxisVisible = true;
    // The title over the whole width: the chart's own would centre on what
    // the margins leave, beside the labels of horizontal bars.
    QGraphicsTextItem* titleItem;
    QGraphicsTextItem* footer;
    QGraphicsTextItem* emptyItem;
    std::vector<QGraphicsTextItem*> labels; // one per bar
    int labelColumn = 0; // horizontal bars: the width the labels take
    int labelRows = 0;   // upright bars: the height the labels take
    bool placing = false;
};

} // namespace spacelens::gui
