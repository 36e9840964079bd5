#include "storage_views/value_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsTextItem>
#include <QHorizontalStackedBarSeries>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <iterator>

namespace spacelens::gui {

namespace {

// Category texts must differ; an empty comment per position keeps equal
// labels apart without showing.
QString CategoryText(const QString& label, int index)
{
    return label + QStringLiteral("<!--%1-->").arg(index);
}

// Neighbouring slices stay apart.
const QColor SliceColours[] = {QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
                               QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x1f, 0x4e, 0x79),
                               QColor(0xd6, 0x3c, 0x8c), QColor(0x7a, 0x7a, 0x7a)};

} // namespace

ValueChart::ValueChart(ChartKind kind, const QString& name, const QString& accessibleName, QWidget* parent)
    : QChartView(parent), kind(kind), footer(new QGraphicsTextItem)
{
    setObjectName(name);
    setAccessibleName(accessibleName);
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setBackgroundRoundness(0);
    chart()->setLocalizeNumbers(true);
    footer->setParentItem(chart());
    connect(chart(), &QChart::geometryChanged, this, &ValueChart::PlaceFooter);
    Rebuild();
}

void ValueChart::SetTitle(const QString& text)
{
    title = text;
    ShowTitle();
}

void ValueChart::SetSubtitle(const QString& text)
{
    subtitle = text;
    ShowTitle();
}

void ValueChart::ShowTitle()
{
    chart()->setTitle("<div align=center><span style='font-size:13pt; font-weight:bold'>" + title.toHtmlEscaped() +
                      "</span><br><span style='font-size:9pt'>" + subtitle.toHtmlEscaped() + "</span></div>");
}

void ValueChart::SetFooter(const QStringList& lines)
{
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped();
    footer->setHtml("<div style='font-size:8pt'>" + escaped.join("<br>") + "</div>");
    PlaceFooter();
}

void ValueChart::PlaceFooter()
{
    const QRectF area = chart()->rect();
    const QRectF box = footer->boundingRect();
    const bool empty = footer->toPlainText().trimmed().isEmpty();
    QMargins margins = chart()->margins();
    margins.setBottom(empty ? 10 : int(box.height()) + 4);
    if (chart()->margins() != margins)
        chart()->setMargins(margins);
    footer->setPos(area.center().x() - box.width() / 2, area.bottom() - box.height() - 2);
}

void ValueChart::SetAxisTitle(const QString& text)
{
    axisTitle = text;
    Rebuild();
}

void ValueChart::SetValueAxisVisible(bool visible)
{
    valueAxisVisible = visible;
    Rebuild();
}

void ValueChart::SetPoints(std::vector<ChartPoint> newPoints)
{
    points = std::move(newPoints);
    Rebuild();
}

void ValueChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    PlaceFooter();
}

void ValueChart::Rebuild()
{
    QChart* shown = chart();
    shown->removeAllSeries();
    for (QAbstractAxis* axis : shown->axes())
        shown->removeAxis(axis), delete axis;

    if (kind == ChartKind::Pie) {
        auto* series = new QPieSeries;
        double whole = 0;
        for (const ChartPoint& point : points)
            whole += point.Value;
        // Labels of thin slices would pile up; the legend names every slice.
        for (size_t i = 0; i < points.size(); ++i) {
            QPieSlice* slice = series->append(points[i].Label, points[i].Value);
            slice->setLabelVisible(whole > 0 && points[i].Value / whole >= 0.04);
            slice->setColor(SliceColours[i % std::size(SliceColours)]);
        }
        series->setPieSize(0.6);
        shown->legend()->setAlignment(Qt::AlignRight);
        shown->legend()->setVisible(!points.empty());
        connect(series, &QPieSeries::clicked, this,
                [this, series](QPieSlice* slice) { emit PointClicked(int(series->slices().indexOf(slice))); });
        shown->addSeries(series);
        return;
    }

    // One set per point, each with its value at its own position only: every
    // bar gets its own colour.
    const bool horizontal = kind == ChartKind::HorizontalBars;
    QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                            : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
    QStringList categories;
    double largest = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        auto* set = new QBarSet(QString::number(i));
        for (size_t at = 0; at < points.size(); ++at)
            set->append(at == i ? points[i].Value : 0.0);
        series->append(set);
        categories << CategoryText(points[i].Label, int(i));
        largest = std::max(largest, points[i].Value);
    }
    series->setBarWidth(0.6);
    connect(series, &QAbstractBarSeries::clicked, this, [this](int index, QBarSet*) { emit PointClicked(index); });
    shown->addSeries(series);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    categoryAxis->setGridLineVisible(false);
    auto* valueAxis = new QValueAxis;
    valueAxis->setRange(0, largest > 0 ? largest : 1);
    valueAxis->applyNiceNumbers();
    valueAxis->setTitleText(axisTitle);
    valueAxis->setLabelsVisible(valueAxisVisible);
    shown->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    shown->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
}

} // namespace spacelens::gui
