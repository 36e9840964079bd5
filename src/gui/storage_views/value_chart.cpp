/*
 * Draws a Qt Charts pie or bar chart from a list of ChartPoint values, with a custom title,
 * footer, empty-state text and, for bars, its own name labels. Setters store their value and call
 * rebuild, which deletes all series, axes and labels and builds them again; placeFooter then lays
 * everything out. Layout runs from placeFooter into placeLabels, which measures the labels and
 * sets the chart margins. Changing the margins moves the plot area, whose signal calls placeLabels
 * again; the placing flag stops that re-entry. sliceColour is shared with the treemap so
 * categories keep one colour across views.
 */
#include "storage_views/value_chart.h"

#include "core/analysis/shorten_path.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QHorizontalStackedBarSeries>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <iterator>

namespace spacelens::gui {

QColor sliceColour(int index)
{
    // Neighbouring slices stay apart.
    static const QColor colours[] = {QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53), QColor(0xf6, 0xa6, 0x25),
                                     QColor(0x6d, 0x5f, 0xd5), QColor(0xbf, 0x59, 0x3e), QColor(0x1f, 0x4e, 0x79),
                                     QColor(0xd6, 0x3c, 0x8c), QColor(0x7a, 0x7a, 0x7a)};
    // The palette repeats: index 8 gets the first colour again, and index 9 the second.
    return colours[size_t(index) % std::size(colours)];
}

namespace {

// Between a bar label and its neighbour, the axis or the chart's edge.
constexpr int LabelPadding = 4;
// Horizontal bars keep at least this part of the chart's width.
constexpr double BarsShareMin = 0.25;

// Category texts must differ; an empty comment per position keeps equal
// labels apart without showing.
QString categoryText(const QString& label, int index)
{
    // A bar category axis needs distinct category names, so the point's index is appended inside
    // an HTML comment that does not show.
    return label + QStringLiteral("<!--%1-->").arg(index);
}

QString plainText(const QString& richText)
{
    // A throwaway document strips the markup, so the label can be measured or shown as plain text.
    QTextDocument document;
    document.setHtml(QString(richText).replace("<br>", "\n"));
    return document.toPlainText();
}

// The name of a bar, shortened until it fits the room: a path folder by
// folder from the front, then anything in the middle.
QString fittedName(const ChartPoint& point, int room, const QFontMetrics& metrics)
{
    QString name = point.name;
    if (point.nameIsPath)
        name = QString::fromStdString(ShortenPath(name.toStdString(), room, [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }));
    if (metrics.horizontalAdvance(name) > room)
        name = metrics.elidedText(name, Qt::ElideMiddle, std::max(room, 0));
    return name;
}

QGraphicsTextItem* textItem(QGraphicsItem* parent, Qt::Alignment alignment)
{
    auto* item = new QGraphicsTextItem(parent);
    // With no document margin, the item's bounding rect is exactly its text, which the placement
    // arithmetic relies on.
    item->document()->setDocumentMargin(0);
    item->document()->setDefaultTextOption(QTextOption(alignment));
    return item;
}

} // namespace

ValueChart::ValueChart(ChartKind kind, const QString& name, const QString& accessibleName, QWidget* parent)
    : QChartView(parent), kind(kind), titleItem(nullptr), footer(new QGraphicsTextItem), emptyItem(nullptr)
{
    setObjectName(name);
    setAccessibleName(accessibleName);
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setBackgroundRoundness(0);
    chart()->setLocalizeNumbers(true);
    // The footer is parented in the body because it is created in the initializer list, before the
    // chart is known.
    footer->setParentItem(chart());
    titleItem = textItem(chart(), Qt::AlignHCenter);
    emptyItem = textItem(chart(), Qt::AlignHCenter);
    emptyItem->setDefaultTextColor(QColor(0x40, 0x40, 0x40));
    emptyItem->hide();
    // Geometry changes reposition the footer, title, labels and empty text, and plot-area changes
    // reposition the labels and empty text, so they follow any resize or margin change.
    connect(chart(), &QChart::geometryChanged, this, &ValueChart::placeFooter);
    connect(chart(), &QChart::plotAreaChanged, this, [this] {
        placeLabels();
        placeEmptyText();
    });
    // Builds the initially empty chart, so the axes and empty text exist before any points are
    // set.
    rebuild();
}

void ValueChart::setTitle(const QString& text)
{
    title = text;
    showTitle();
}

void ValueChart::setSubtitle(const QString& text)
{
    subtitle = text;
    showTitle();
}

void ValueChart::showTitle()
{
    titleItem->setHtml("<div align=center><span style='font-size:13pt; font-weight:bold'>" + title.toHtmlEscaped() +
                       "</span><br><span style='font-size:9pt'>" + subtitle.toHtmlEscaped() + "</span></div>");
    // The title's height sets the top margin, so any text change reruns the layout.
    placeFooter();
}

void ValueChart::setFooter(const QStringList& lines)
{
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped();
    // Each line is escaped before the lines are joined with breaks, so a line's own text cannot
    // add markup.
    footer->setHtml("<div style='font-size:8pt'>" + escaped.join("<br>") + "</div>");
    placeFooter();
}

void ValueChart::setEmptyText(const QString& text)
{
    emptyText = text;
    placeEmptyText();
}

bool ValueChart::emptyTextShown() const
{
    return points.empty() && !emptyText.isEmpty() && emptyItem->isVisible();
}

void ValueChart::placeFooter()
{
    const QRectF area = chart()->rect();
    const QRectF box = footer->boundingRect();
    // The footer is centred 2 px above the chart's bottom edge. The title spans the width less 10
    // px on each side, and its text width is never negative.
    footer->setPos(area.center().x() - box.width() / 2, area.bottom() - box.height() - 2);
    titleItem->setTextWidth(std::max(0.0, area.width() - 20));
    titleItem->setPos(area.left() + 10, area.top() + 8);
    placeLabels();
    placeEmptyText();
}

void ValueChart::setMargins(int left, int bottom)
{
    // The chart's own margin on the left, unless the labels need more.
    constexpr int Default = 20;
    QMargins margins = chart()->margins();
    margins.setLeft(std::max(Default, left));
    // The plot starts 14 px below the title's measured height, so a two-line title pushes the bars
    // down.
    margins.setTop(int(titleItem->boundingRect().height()) + 14);
    margins.setBottom(bottom);
    // Setting margins moves the plot area and re-enters placeLabels, so they are set only when
    // they actually change.
    if (chart()->margins() != margins)
        chart()->setMargins(margins);
}

void ValueChart::placeEmptyText()
{
    const bool shown = points.empty() && !emptyText.isEmpty();
    // A screen reader reads why the chart is empty.
    setAccessibleDescription(shown ? emptyText : QString());
    emptyItem->setVisible(shown);
    if (!shown)
        return;
    // Before the first layout the plot area is empty, so the whole chart area is used instead.
    const QRectF area = chart()->plotArea().isEmpty() ? chart()->rect() : chart()->plotArea();
    emptyItem->setPlainText(emptyText);
    // The text width is 90% of the area, kept between 120 and 520. An area 400 wide gives 360, one
    // 100 wide gives 120, and one 800 wide gives 520.
    emptyItem->setTextWidth(std::max(120.0, std::min(area.width() * 0.9, 520.0)));
    const QRectF box = emptyItem->boundingRect();
    emptyItem->setPos(area.center().x() - box.width() / 2, area.center().y() - box.height() / 2);
}

void ValueChart::placeLabels()
{
    // setMargins below emits plotAreaChanged, which calls back into this method. The flag turns
    // that nested call into a no-op.
    if (placing)
        return;
    placing = true;
    const bool empty = footer->toPlainText().trimmed().isEmpty();
    // Without footer text only 10 px are kept at the bottom; otherwise the footer's height plus 4.
    const int footerHeight = empty ? 10 : int(footer->boundingRect().height()) + 4;
    const size_t n = labels.size();
    // Pie charts draw no custom labels, and an empty bar chart has none, so only the footer margin
    // is set.
    if (kind == ChartKind::Pie || n == 0) {
        setMargins(0, footerHeight);
        placing = false;
        return;
    }
    const QFontMetrics metrics(labels.front()->font());
    const QRectF plot = chart()->plotArea();
    if (kind == ChartKind::VerticalBars) {
        // Under each bar: the name in its bar's width, the size below it; a
        // size wider than the bar breaks between number and unit.
        const double slot = plot.width() / double(n);
        int lines = 1;
        for (size_t i = 0; i < n; ++i) {
            const ChartPoint& point = points[i];
            QGraphicsTextItem* label = labels[i];
            // A point with neither name nor size shows its rich label as it is, and its line
            // breaks count toward the label rows.
            if (point.name.isEmpty() && point.size.isEmpty()) {
                label->setHtml(point.label);
                lines = std::max(lines, int(point.label.count("<br>")) + 1);
            } else {
                QString text = fittedName(point, int(slot) - 2 * LabelPadding, metrics);
                if (!point.size.isEmpty()) {
                    QString size = point.size;
                    const qsizetype space = size.lastIndexOf(' ');
                    // Only the last space is turned into a line break, and only if there is one
                    // after the first character. For example, "12,3 GB" becomes "12,3" over "GB".
                    if (metrics.horizontalAdvance(size) > slot - 2 && space > 0)
                        size[space] = '\n';
                    text += "\n" + size;
                }
                label->setPlainText(text);
                lines = std::max(lines, int(text.count('\n')) + 1);
            }
            label->setTextWidth(slot);
            label->setPos(plot.left() + slot * double(i), plot.bottom() + LabelPadding);
        }
        // The bottom margin grows by the tallest label's lines, so no label is cut off below the
        // plot.
        labelRows = metrics.lineSpacing() * lines + 2 * LabelPadding;
        setMargins(0, footerHeight + labelRows);
    } else {
        // Left of each bar: the path in half the chart's width, then the size.
        int widest = 0;
        std::vector<QString> texts;
        for (const ChartPoint& point : points) {
            QString text;
            if (point.name.isEmpty() && point.size.isEmpty())
                text = plainText(point.label);
            else
                text = point.size.isEmpty() ? fittedName(point, nameRoom(), metrics)
                                            : fittedName(point, nameRoom(), metrics) + " " + point.size;
            widest = std::max(widest, metrics.horizontalAdvance(text));
            texts.push_back(text);
        }
        // The label column is the widest text plus padding, but never more than 75% of the width:
        // on a chart 800 wide the cap is 600.
        labelColumn = std::min(widest + 2 * LabelPadding, int(width() * (1 - BarsShareMin)));
        setMargins(labelColumn, footerHeight);
        const double slot = plot.height() / double(n);
        for (size_t i = 0; i < n; ++i) {
            QGraphicsTextItem* label = labels[i];
            label->setPlainText(texts[i]);
            // A text width of -1 lets each label take its natural width, so it can be
            // right-aligned against the plot.
            label->setTextWidth(-1);
            const QRectF box = label->boundingRect();
            // Point 0 is centred in the lowest slot and later points go upward, following the
            // order of the horizontal bar series' categories.
            const double middle = plot.bottom() - slot * (double(i) + 0.5);
            // A label wider than the room to the left of the plot is pinned at x 0 rather than
            // drawn off the chart.
            label->setPos(std::max(0.0, plot.left() - LabelPadding - box.width()), middle - box.height() / 2);
        }
    }
    placing = false;
}

std::vector<QRectF> ValueChart::labelRects() const
{
    std::vector<QRectF> rects;
    for (const QGraphicsTextItem* label : labels)
        rects.push_back(label->mapRectToParent(label->boundingRect()));
    return rects;
}

QFont ValueChart::labelFont() const
{
    return labels.empty() ? font() : labels.front()->font();
}

int ValueChart::nameRoom() const
{
    // The room for a horizontal bar's name is half the widget's width, which leaves space for the
    // size text after it.
    return width() / 2;
}

QStringList ValueChart::shownLabels() const
{
    QStringList texts;
    for (const QGraphicsTextItem* label : labels)
        texts << label->toPlainText();
    return texts;
}

QString ValueChart::toolTipOf(int index) const
{
    if (index < 0 || size_t(index) >= points.size())
        return {};
    const ChartPoint& point = points[size_t(index)];
    // A point's own tooltip wins. Next come its name and size, and last its label as plain text.
    if (!point.toolTip.isEmpty())
        return point.toolTip;
    if (!point.name.isEmpty())
        return point.size.isEmpty() ? point.name : point.name + " " + point.size;
    return plainText(point.label);
}

void ValueChart::showToolTip(int index, bool shown)
{
    // The tip is shown at the current mouse position for the point being hovered.
    if (shown)
        QToolTip::showText(QCursor::pos(), toolTipOf(index), this);
    else
        QToolTip::hideText();
}

void ValueChart::setAxisTitle(const QString& text)
{
    axisTitle = text;
    // Changes to the axis title and the value-axis labels need a full rebuild, because the axes
    // are recreated there.
    rebuild();
}

void ValueChart::setValueAxisVisible(bool visible)
{
    valueAxisVisible = visible;
    rebuild();
}

void ValueChart::setPoints(std::vector<ChartPoint> newPoints)
{
    points = std::move(newPoints);
    rebuild();
}

void ValueChart::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    placeFooter();
}

void ValueChart::rebuild()
{
    QChart* shown = chart();
    shown->removeAllSeries();
    for (QAbstractAxis* axis : shown->axes())
        shown->removeAxis(axis), delete axis;
    for (QGraphicsTextItem* label : labels)
        delete label;
    labels.clear();

    if (kind == ChartKind::Pie)
        buildPie();
    else
        buildBars();
    placeFooter();
}

void ValueChart::buildPie()
{
    QChart* shown = chart();
    auto* series = new QPieSeries;
    double whole = 0;
    for (const ChartPoint& point : points)
        whole += point.value;
    // Labels of thin slices would pile up; the legend names every slice.
    for (size_t i = 0; i < points.size(); ++i) {
        QPieSlice* slice = series->append(points[i].label, points[i].value);
        // Slice labels are shown only for slices of at least 4% of the total. With a total of
        // 1000, a slice of 30 stays unlabelled, and with a zero total none are labelled.
        slice->setLabelVisible(whole > 0 && points[i].value / whole >= 0.04);
        // Slice i takes sliceColour(i), the same colour coloursOfChart gives the i-th category in
        // the treemap.
        slice->setColor(sliceColour(int(i)));
    }
    series->setPieSize(0.6);
    shown->legend()->setAlignment(Qt::AlignRight);
    shown->legend()->setVisible(!points.empty());
    connect(series, &QPieSeries::clicked, this,
            [this, series](QPieSlice* slice) { emit pointClicked(int(series->slices().indexOf(slice))); });
    connect(series, &QPieSeries::hovered, this, [this, series](QPieSlice* slice, bool state) {
        showToolTip(int(series->slices().indexOf(slice)), state);
    });
    shown->addSeries(series);
}

void ValueChart::buildBars()
{
    QChart* shown = chart();
    // One set per point, each with its value at its own position only: every
    // bar gets its own colour.
    const bool horizontal = kind == ChartKind::HorizontalBars;
    QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                            : static_cast<QAbstractBarSeries*>(new QStackedBarSeries);
    QStringList categories;
    double largest = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        auto* set = new QBarSet(QString::number(i));
        // With n points there are n sets of n values each. Stacking adds only zeros at the other
        // positions, so every bar stands alone in its own set's colour.
        for (size_t at = 0; at < points.size(); ++at)
            set->append(at == i ? points[i].value : 0.0);
        series->append(set);
        categories << categoryText(points[i].label, int(i));
        largest = std::max(largest, points[i].value);
    }
    series->setBarWidth(0.6);
    // In a stacked series, the index a click or hover reports is the category position, which is
    // the point's index.
    connect(series, &QAbstractBarSeries::clicked, this, [this](int index, QBarSet*) { emit pointClicked(index); });
    connect(series, &QAbstractBarSeries::hovered, this,
            [this](bool state, int index, QBarSet*) { showToolTip(index, state); });
    shown->addSeries(series);

    // The chart writes the bar labels itself: the axis would cut them at
    // their end, size first.
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    categoryAxis->setGridLineVisible(false);
    categoryAxis->setLabelsVisible(false);
    auto* valueAxis = new QValueAxis;
    // The range is never empty: when every value is 0, or there are no points, the axis runs from
    // 0 to 1.
    valueAxis->setRange(0, largest > 0 ? largest : 1);
    // Nice numbers may widen the range past the largest value so that the ticks fall on round
    // steps.
    valueAxis->applyNiceNumbers();
    valueAxis->setTitleText(axisTitle);
    valueAxis->setLabelsVisible(valueAxisVisible);
    shown->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    shown->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);

    const QFont font = valueAxis->labelsFont();
    for (size_t i = 0; i < points.size(); ++i) {
        // The labels copy the value axis's font and colour, so they look like axis text while
        // placeLabels positions them.
        QGraphicsTextItem* label = textItem(shown, horizontal ? Qt::AlignRight : Qt::AlignHCenter);
        label->setFont(font);
        label->setDefaultTextColor(valueAxis->labelsColor());
        label->setToolTip(toolTipOf(int(i)));
        labels.push_back(label);
    }
}

} // namespace spacelens::gui
