/*
 * Turns laid-out treemap tiles into an RGB image. paintTreemap gets one cushion per tile from the
 * cushion module and shades each tile that holds no others, pixel by pixel, in its category's
 * colour. coloursOfChart builds the category-to-colour table that paintTreemap takes from the same
 * sliceColour order the file-type chart uses, so both views give a category the same colour.
 */
#include "storage_views/treemap_painter.h"

#include "core/treemap/cushion.h"
#include "storage_views/folder_figures.h"
#include "storage_views/value_chart.h"

#include <algorithm>
#include <cmath>

namespace spacelens::gui {

namespace {

// The pixels whose centres lie in the range: neighbouring tiles share each
// edge, so every pixel belongs to exactly one of them.
std::pair<int, int> pixelsOf(double from, double length, int limit)
{
    // Both ends are rounded the same way. A tile from 10.4 with length 20.3 gets pixels 10 to 30,
    // and a neighbour starting at 30.7 begins at 31. Clamping keeps the range inside the image,
    // and the range may come out empty.
    const int first = std::clamp(int(std::lround(from)), 0, limit);
    const int last = std::clamp(int(std::lround(from + length)), 0, limit);
    return {first, last};
}

void shade(QImage& image, const treemap::Tile& tile, const treemap::Cushion& cushion, QRgb colour)
{
    const auto [x0, x1] = pixelsOf(tile.Box.X, tile.Box.W, image.width());
    const auto [y0, y1] = pixelsOf(tile.Box.Y, tile.Box.H, image.height());
    const int red = qRed(colour), green = qGreen(colour), blue = qBlue(colour);
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            // Lightness is sampled at the pixel's centre, which is the point pixelsOf also uses to
            // assign the pixel to a tile.
            const double light = treemap::Lightness(cushion, x + 0.5, y + 0.5);
            // Each channel is scaled by lightness times 1.25 and cut at 255. Red 200 at lightness
            // 0.6 gives 150, and at 1.1 the 275 becomes 255.
            line[x] = qRgb(std::min(255, int(red * light * 1.25)), std::min(255, int(green * light * 1.25)),
                           std::min(255, int(blue * light * 1.25)));
        }
    }
}

} // namespace

QImage paintTreemap(const std::vector<treemap::Tile>& tiles, QSize size, const CategoryColours& colours,
                    const std::function<bool()>& superseded)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<treemap::Cushion> cushions = treemap::CushionsOf(tiles);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // End is one past the last tile of this tile's subtree, so End equal to i + 1 marks a tile
        // with nothing inside it.
        if (tiles[i].End != i + 1)
            continue; // covered by the tiles inside it
        const bool empty = tiles[i].Size <= 0;
        shade(image, tiles[i], cushions[i], empty ? qRgb(0xd0, 0xd0, 0xd0) : colours[size_t(tiles[i].Category)]);
        // The callback is asked only at tiles 0, 1024, 2048 and so on. If it answers yes, the
        // image is abandoned and a null QImage is returned.
        if (superseded && i % 1024 == 0 && superseded())
            return {};
    }
    return image;
}

CategoryColours coloursOfChart(const CategoryTotals& totals)
{
    CategoryColours colours;
    // Categories that get no slice in the chart keep this grey.
    colours.fill(qRgb(0x7a, 0x7a, 0x7a));
    const std::vector<FileCategory> slices = fileTypeSlices(totals);
    for (size_t i = 0; i < slices.size(); ++i)
        colours[size_t(slices[i])] = sliceColour(int(i)).rgb();
    return colours;
}

} // namespace spacelens::gui
