/*
 * Turns a drive's fill or a folder's share into a gauge index and paints that index as a framed
 * bar. indexOfRatio scales a ratio onto the 13 steps and adds one, so ratio 0 gives index 1
 * (empty) and ratio 1 or more gives 14 (full). The two index functions return NoGauge when the
 * capacity is not positive or the free space is negative. gaugePixmap turns the index back into a
 * fill width and a colour band, and leaves the pixmap transparent below index 1.
 */
#include "storage_views/gauge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace spacelens::gui {

namespace {

constexpr int Steps = GaugeSteps - 2; // 13: from the empty to the full bar

int indexOfRatio(double ratio)
{
    // Example: ratio 0.5 gives 13 * 0.5 = 6.5, which rounds to the even 6 and so to index 7; a
    // ratio of 1.2 gives 16.6, which the clamp lowers to 14.
    const double index = std::nearbyint(Steps * ratio) + 1; // ties to even
    return static_cast<int>(std::clamp(index, 1.0, double(GaugeSteps - 1)));
}

} // namespace

int driveGaugeIndex(int64_t capacity, int64_t free)
{
    if (capacity <= 0 || free <= -1)
        return NoGauge;
    return indexOfRatio(double(capacity - free) / double(capacity));
}

int folderGaugeIndex(int64_t folderSize, int64_t capacity, int64_t free, bool absolute)
{
    if (capacity <= 0 || free <= -1)
        return NoGauge;
    const double whole = absolute ? double(capacity) : double(capacity - free);
    // The whole can be zero only in the relative measure, on a drive whose free space equals its
    // capacity: any positive size then gives infinity and the full bar, and a zero size gives
    // index 1.
    if (whole <= 0)
        return indexOfRatio(folderSize > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    return indexOfRatio(double(folderSize) / whole);
}

QSize gaugeSize(bool large)
{
    return large ? QSize(32, 16) : QSize(16, 16);
}

QPixmap gaugePixmap(int index, bool large)
{
    const QSize size = gaugeSize(large);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (index < 1)
        return pixmap;
    QPainter painter(&pixmap);
    const QRect frame(0, 4, size.width() - 1, 8);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.setBrush(QColor(0xf4, 0xf4, 0xf4));
    painter.drawRect(frame);
    const int inner = frame.width() - 1;
    // The fill rounds inner * (index - 1) / 13 to the nearest pixel. Example, large: frame width
    // 31, inner 30; index 7 gives (180 + 6) / 13 = 14 pixels, and index 14 gives 30, the whole
    // inside.
    const int filled = (inner * (std::min(index, GaugeSteps - 1) - 1) + Steps / 2) / Steps;
    if (filled > 0) {
        // Green while there is room, turning red as it fills.
        const double share = double(index - 1) / Steps;
        // The band follows (index - 1) / 13: index 8 gives 0.54 and the first colour, index 9
        // gives 0.62 and the second, index 13 gives 0.92 and the third.
        const QColor fill = share < 0.6 ? QColor(0x3c, 0xa0, 0x3c)
                            : share < 0.85 ? QColor(0xe0, 0xa0, 0x20)
                                           : QColor(0xd0, 0x30, 0x30);
        painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, filled, frame.height() - 1), fill);
    }
    return pixmap;
}

} // namespace spacelens::gui
