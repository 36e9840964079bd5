/*
 * Computes cushion shading for treemap tiles laid out in preorder. Each tile inherits the surface
 * coefficients of its innermost enclosing tile and adds one parabolic ridge per axis over its own
 * extent, with the ridge height shrinking by depth; Lightness then lights that surface using its
 * normal.
 */
#include "core/treemap/cushion.h"

#include <cmath>

namespace spacelens::treemap {

namespace {

constexpr double RidgeHeight = 0.5;
constexpr double RidgeFalloff = 0.75; // each level's ridge lower than the one above
constexpr double Ambient = 0.4;
constexpr double LightX = -0.09759, LightY = -0.19518, LightZ = 0.9759; // normalised, from the upper left

// Example: from 0, length 10, height 0.5 adds 2 to first and subtracts 0.2 from second, giving z =
// -0.2x² + 2x, which peaks at 5 in the middle. A zero or negative length adds nothing, which also
// keeps the division away from zero.
void AddRidge(double& first, double& second, double from, double length, double height)
{
    if (length <= 0)
        return;
    first += 4 * height * (2 * from + length) / length;
    second -= 4 * height / length;
}

} // namespace

std::vector<Cushion> CushionsOf(const std::vector<Tile>& tiles)
{
    std::vector<Cushion> cushions(tiles.size());
    std::vector<size_t> outer; // the tiles the current one lies in
    for (size_t i = 0; i < tiles.size(); ++i) {
        // In preorder, tiles whose End is at or before i have closed, so the top of the stack is
        // the innermost tile holding tile i.
        while (!outer.empty() && tiles[outer.back()].End <= i)
            outer.pop_back();
        Cushion cushion = outer.empty() ? Cushion{} : cushions[outer.back()];
        const Tile& tile = tiles[i];
        const double height = RidgeHeight * std::pow(RidgeFalloff, tile.Depth);
        AddRidge(cushion.X1, cushion.X2, tile.Box.X, tile.Box.W, height);
        AddRidge(cushion.Y1, cushion.Y2, tile.Box.Y, tile.Box.H, height);
        cushions[i] = cushion;
        outer.push_back(i);
    }
    return cushions;
}

double Lightness(const Cushion& cushion, double x, double y)
{
    // The surface normal is (-dz/dx, -dz/dy, 1); its cosine with the light is clamped at zero, so
    // the result runs from Ambient up to 1.0.
    const double nx = -(2 * cushion.X2 * x + cushion.X1);
    const double ny = -(2 * cushion.Y2 * y + cushion.Y1);
    const double cosine = (nx * LightX + ny * LightY + LightZ) / std::sqrt(nx * nx + ny * ny + 1.0);
    return Ambient + (1 - Ambient) * std::max(0.0, cosine);
}

} // namespace spacelens::treemap
