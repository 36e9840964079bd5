#pragma once
// The squarified layout of Bruls, Huizing and van Wijk: weights into a
// rectangle, each item an area proportional to its weight, laid out in rows
// along the shorter side so that the rectangles stay close to squares.
#include <span>
#include <vector>

namespace spacelens::treemap {

struct Rect {
    double X = 0, Y = 0, W = 0, H = 0;

    double Area() const { return W * H; }
    bool Contains(double x, double y) const { return x >= X && y >= Y && x < X + W && y < Y + H; }
};

// One rectangle per weight, in the order of the weights; they fill the area
// without overlap. Weights of zero or below get an empty rectangle; when no
// weight is positive, every rectangle is empty.
std::vector<Rect> Squarify(std::span<const double> weights, const Rect& area);

} // namespace spacelens::treemap
