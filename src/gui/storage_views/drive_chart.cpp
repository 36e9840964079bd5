/*
 * Draws the drive overview as one horizontal percent bar per drive, split into used and free
 * space, with a size label over each part and a click hint under the chart. build empties the
 * chart and refills it from the drive roots, keeping the roots and the used and free sizes in
 * parallel vectors. Bar i, drives[i], used[i], free[i] and marks 2i and 2i+1 all belong to the
 * same drive. placeMarks runs at the end of build and whenever the plot area changes; it centres
 * each label on its part and hides it when the part is too narrow.
 */
#include "storage_views/drive_chart.h"

#include "core/platform/platform.h"
#include "storage_views/chart_texts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalPercentBarSeries>
#include <QLegend>
#include <QValueAxis>

namespace spacelens::gui {

QString driveLabel(const std::string& root)
{
    std::string shown = root;
    // A one-character root is kept whole, so "/" gives "(/)", while a longer root loses its
    // trailing separator.
    if (shown.size() > 1 && shown.back() == platform::PathSeparator)
        shown.pop_back();
    return "(" + QString::fromStdString(shown) + ")";
}

DriveChart::DriveChart(QWidget* parent) : QChartView(parent)
{
    setObjectName("driveChart");
    setAccessibleName("Laufwerksübersicht");
    setRenderHint(QPainter::Antialiasing);
    QChart* shown = chart();
    shown->setBackgroundRoundness(0);
    shown->setTitle("<div align=center><span style='font-size:13pt; font-weight:bold'>Laufwerksübersicht</span><br>"
                    "<span style='font-size:9pt'>Zeigt alle gefundenen und unterstützten Laufwerke sowie deren "
                    "Speicherauslastung an.</span></div>");
    shown->legend()->setAlignment(Qt::AlignBottom);
    auto* footer = new QGraphicsSimpleTextItem(
        "Klicken Sie ein Laufwerksdiagramm an, um das jeweilige Laufwerk zu scannen.", shown);
    // The bottom margin grows by 22 pixels to make room for the footer. The handler below puts the
    // footer 22 pixels above the chart's bottom edge, centred by its own width.
    QMargins margins = shown->margins();
    margins.setBottom(margins.bottom() + 22);
    shown->setMargins(margins);
    connect(shown, &QChart::geometryChanged, this, [shown, footer] {
        const QRectF area = shown->rect();
        footer->setPos(area.center().x() - footer->boundingRect().width() / 2, area.bottom() - 22);
    });
    connect(shown, &QChart::plotAreaChanged, this, &DriveChart::placeMarks);
}

void DriveChart::build(const std::vector<std::string>& driveRoots)
{
    QChart* shown = chart();
    // Everything from the last build goes first, including the axes, which removeAxis hands back
    // to the caller and which are therefore deleted, and the old size labels.
    shown->removeAllSeries();
    for (QAbstractAxis* axis : shown->axes())
        shown->removeAxis(axis), delete axis;
    for (QGraphicsSimpleTextItem* mark : marks)
        delete mark;
    marks.clear();
    drives.clear();
    used.clear();
    free.clear();

    QStringList labels;
    auto* written = new QBarSet("Belegter Speicherplatz     ");
    auto* freeSet = new QBarSet("Freier Speicherplatz     ");
    written->setColor(QColor(0xd0, 0x30, 0x30));
    freeSet->setColor(QColor(0x3c, 0xa0, 0x3c));
    // Added from the last drive to the first: the first is at the top.
    for (auto it = driveRoots.rbegin(); it != driveRoots.rend(); ++it) {
        const platform::DriveSpace space = platform::QueryDriveSpace(*it);
        // Drives with no capacity, or with no answer for free space, get no bar, so drives can be
        // shorter than driveRoots.
        if (space.Capacity <= 0 || space.Free <= -1)
            continue;
        drives.push_back(*it);
        used.push_back(double(space.Used));
        free.push_back(double(space.Free));
        // The name is escaped because it is joined with the <br> markup that puts the capacity on
        // a second line.
        labels << driveLabel(*it).toHtmlEscaped() + "<br>" + sizeText(double(space.Capacity));
        *written << used.back();
        *freeSet << free.back();
    }
    auto* series = new QHorizontalPercentBarSeries;
    series->append(written);
    series->append(freeSet);
    series->setBarWidth(0.6);
    // The clicked category index is the position in drives, since both were filled in the same
    // loop.
    connect(series, &QAbstractBarSeries::clicked, this, [this](int index, QBarSet*) {
        if (index >= 0 && size_t(index) < drives.size())
            emit driveClicked(QString::fromStdString(drives[size_t(index)]));
    });
    shown->addSeries(series);
    auto* driveAxis = new QBarCategoryAxis;
    driveAxis->append(labels);
    driveAxis->setTitleText("Laufwerk");
    driveAxis->setGridLineVisible(false);
    auto* shareAxis = new QValueAxis;
    // A percent series always spans 0 to 100, so a fixed range fits every bar.
    shareAxis->setRange(0, 100);
    shareAxis->setLabelFormat("%d %%");
    shown->addAxis(driveAxis, Qt::AlignLeft);
    shown->addAxis(shareAxis, Qt::AlignBottom);
    series->attachAxis(driveAxis);
    series->attachAxis(shareAxis);

    // Two marks per drive, used then free, in drives order; placeMarks reads them at 2 * i + part.
    for (size_t i = 0; i < drives.size(); ++i)
        for (double part : {used[i], free[i]}) {
            auto* mark = new QGraphicsSimpleTextItem(sizeText(part), shown);
            mark->setBrush(Qt::white);
            mark->setZValue(100); // above the bars
            marks.push_back(mark);
        }
    placeMarks();
}

void DriveChart::placeMarks()
{
    // value(0) gives null before the first build has added a series, for example when the plot
    // area changes in the constructor's layout.
    QAbstractSeries* series = chart()->series().value(0);
    if (!series)
        return;
    for (size_t i = 0; i < drives.size(); ++i) {
        const double whole = used[i] + free[i];
        // For 30 GB used and 70 GB free: usedShare is 30, the centres are 15 and 65, and the
        // widths are 30 and 70. A total of zero puts everything in the free part.
        const double usedShare = whole > 0 ? 100 * used[i] / whole : 0;
        const double centres[] = {usedShare / 2, usedShare + (100 - usedShare) / 2};
        const double widths[] = {usedShare, 100 - usedShare};
        for (int part = 0; part < 2; ++part) {
            QGraphicsSimpleTextItem* mark = marks[2 * i + size_t(part)];
            // The y value i is the category index, which maps to the middle of bar i.
            const QPointF centre = chart()->mapToPosition(QPointF(centres[part], double(i)), series);
            const QPointF left = chart()->mapToPosition(QPointF(0, double(i)), series);
            const QPointF right = chart()->mapToPosition(QPointF(widths[part], double(i)), series);
            const QRectF box = mark->boundingRect();
            // left and right map 0 and the part's width, so their difference is the part's width
            // on screen. The label shows only if that is more than its text plus 6 pixels.
            mark->setVisible(right.x() - left.x() > box.width() + 6);
            mark->setPos(centre.x() - box.width() / 2, centre.y() - box.height() / 2);
        }
    }
}

} // namespace spacelens::gui
