#pragma once
// Cushion shading of a treemap (van Wijk and van de Wetering): every tile
// adds a ridge to the surface over it, the tiles inside a folder lower ones,
// and the light on the surface shows how the tiles nest.
#include "core/treemap/treemap_layout.h"

#include <vector>

namespace spacelens::treemap {

// The surface over a tile: z = X2 x^2 + X1 x + Y2 y^2 + Y1 y + c.
struct Cushion {
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// One per tile: the ridges of the tile and of every tile it lies in.
std::vector<Cushion> CushionsOf(const std::vector<Tile>& tiles);

// The light at a point of the surface, 0.0 to 1.0, from the upper left.
double Lightness(const Cushion& cushion, double x, double y);

} // namespace spacelens::treemap
