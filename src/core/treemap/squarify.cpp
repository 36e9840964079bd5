#include "core/treemap/squarify.h"

#include <algorithm>
#include <numeric>

namespace spacelens::treemap {

namespace {

// The worst aspect ratio of a row of areas (largest and smallest given)
// laid along a side of this length.
double WorstRatio(double largest, double smallest, double rowArea, double side)
{
    const double sideSquared = side * side, rowSquared = rowArea * rowArea;
    return std::max(sideSquared * largest / rowSquared, rowSquared / (sideSquared * smallest));
}

} // namespace

std::vector<Rect> Squarify(std::span<const double> weights, const Rect& area)
{
    std::vector<Rect> out(weights.size(), Rect{area.X, area.Y, 0, 0});
    std::vector<size_t> order;
    double total = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0) {
            order.push_back(i);
            total += weights[i];
        }
    if (order.empty() || area.W <= 0 || area.H <= 0)
        return out;
    // Largest first, equal weights in their given order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[a] > weights[b]; });
    const double scale = area.Area() / total;

    Rect free = area;
    size_t next = 0;
    while (next < order.size()) {
        const bool alongWidth = free.W >= free.H; // the row stands along the shorter side
        const double side = alongWidth ? free.H : free.W;
        // Grow the row while its worst ratio does not get worse.
        double rowArea = weights[order[next]] * scale;
        const double largest = rowArea;
        double smallest = rowArea;
        size_t end = next + 1;
        while (end < order.size()) {
            const double candidate = weights[order[end]] * scale;
            if (WorstRatio(largest, candidate, rowArea + candidate, side) > WorstRatio(largest, smallest, rowArea, side))
                break;
            rowArea += candidate;
            smallest = candidate;
            ++end;
        }
        // The last row takes what is left, so rounding leaves no gap.
        const double thickness = end == order.size() ? (alongWidth ? free.W : free.H) : rowArea / side;
        double offset = alongWidth ? free.Y : free.X;
        const double rowEnd = offset + side;
        for (size_t k = next; k < end; ++k) {
            const double length = k + 1 == end ? rowEnd - offset : weights[order[k]] * scale / thickness;
            out[order[k]] = alongWidth ? Rect{free.X, offset, thickness, length} : Rect{offset, free.Y, length, thickness};
            offset += length;
        }
        if (alongWidth) {
            free.X += thickness;
            free.W = std::max(0.0, free.W - thickness);
        } else {
            free.Y += thickness;
            free.H = std::max(0.0, free.H - thickness);
        }
        next = end;
    }
    return out;
}

} // namespace spacelens::treemap
