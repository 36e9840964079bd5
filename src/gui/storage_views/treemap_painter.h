#pragma once
// Draws laid-out treemap tiles into an image: each tile in the colour of its
// file category, cushion-shaded so that the nesting shows.
#include "core/analysis/file_category.h"
#include "core/treemap/treemap_layout.h"

#include <QImage>
#include <QRgb>

#include <array>
#include <functional>
#include <vector>

namespace spacelens::gui {

using CategoryColours = std::array<QRgb, FileCategoryCount>;

// Null when superseded (asked now and then) says the picture is no longer
// wanted. A tile that holds no others is drawn; the tiles inside one cover it.
QImage paintTreemap(const std::vector<treemap::Tile>& tiles, QSize size, const CategoryColours& colours,
                    const std::function<bool()>& superseded = {});

// The colours the "Dateitypen" chart gives the categories of these totals
// (a slice per category with files, in category order), grey for the rest.
CategoryColours coloursOfChart(const CategoryTotals& totals);

} // namespace spacelens::gui
