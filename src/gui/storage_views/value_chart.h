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
    ChartPoint(double value, QString label) : Value(value), Label(std::move(label)) {}

    double Value = 0;
    // Rich text: the label of a pie slice, or of a bar without a Name.
    QString Label;
    // Bars: a name shortened to fit (a path folder by folder from the front,
    // anything else in the middle), then the size, never shortened; below
    // the name for upright bars, after it for horizontal ones.
    QString Name;
    QString Size;
    bool NameIsPath = false;
    // Shown over the bar and its label: the full path and the size.
    QString ToolTip;
};

enum class ChartKind { VerticalBars, HorizontalBars, Pie };

// The colour of the pie slice at this index.
QColor SliceColour(int index);

class ValueChart : public QChartView {
    Q_OBJECT
public:
    ValueChart(ChartKind kind, const QString& name, const QString& accessibleName, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetSubtitle(const QString& subtitle);
    void SetFooter(const QStringList& lines);
    // The value axis of bar charts; hidden values when empty.
    void SetValueAxisVisible(bool visible);
    void SetAxisTitle(const QString& title);
    // What the chart says while it has no points: why it is empty and what
    // to do; nothing when empty.
    void SetEmptyText(const QString& text);

    // Bars run left to right, or bottom to top for horizontal bars.
    void SetPoints(std::vector<ChartPoint> points);
    void Clear() { SetPoints({}); }

    const std::vector<ChartPoint>& Points() const { return points; }
    QString Title() const { return title; }
    QString AxisTitle() const { return axisTitle; }
    QString EmptyText() const { return emptyText; }
    // Whether the empty text is on show (no points and a text).
    bool EmptyTextShown() const;
    // The bar labels as drawn (plain text, lines joined by "\n"), in the
    // order of the points.
    QStringList ShownLabels() const;
    // Where the bar labels are drawn (chart coordinates) and in which font.
    std::vector<QRectF> LabelRects() const;
    QFont LabelFont() const;
    // The room a horizontal bar's name may take: half the chart's width.
    int NameRoom() const;
    // The tooltip of a point: its ToolTip, else its label as plain text.
    QString ToolTipOf(int index) const;

signals:
    void PointClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void BuildPie();
    void BuildBars();
    void ShowTitle();
    void PlaceFooter();
    void PlaceLabels();
    void PlaceEmptyText();
    void ShowToolTip(int index, bool shown);
    void SetMargins(int left, int bottom);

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
