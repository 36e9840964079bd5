#pragma once
// The utilisation gauge of the folder tree: a bar in 15 steps, of which
// index 1 is empty and 14 full (0 is never shown, -1 means no gauge).
#include <QPixmap>

#include <cstdint>

namespace spacelens::gui {

inline constexpr int GaugeSteps = 15;
inline constexpr int NoGauge = -1;

// How full a drive is; no gauge when it cannot be queried.
int driveGaugeIndex(int64_t capacity, int64_t free);

// A deep-scanned folder's share of its drive's capacity (absolute) or of
// its used space (relative). A share above 1 shows the full bar.
int folderGaugeIndex(int64_t folderSize, int64_t capacity, int64_t free, bool absolute);

// 16 x 16, or 32 x 16 when large.
QPixmap gaugePixmap(int index, bool large);
QSize gaugeSize(bool large);

} // namespace spacelens::gui
