#pragma once
// The texts of the storage charts: sizes and counts in the user's locale,
// and labels as the charts take them (rich text, "<br>" breaks a line).
#include "core/analysis/file_category.h"

#include <QString>

#include <cstdint>

namespace spacelens::gui {

// The engine's size text with the user's decimal separator; throws
// std::domain_error for a negative size.
QString sizeText(int64_t size);
// Rounded to whole bytes, to the nearest, ties to even.
QString sizeText(double size);

// A count with the user's thousands separators and no decimals.
QString countText(int64_t count);

// "Textdokumente (1.234)<br>2,00 MB": a category slice of the file-type charts.
QString categoryLabel(FileCategory category, const CategoryTotals& totals,
                      SizeMeasure measure = SizeMeasure::FileSize);

// A plain text (a file name, a path) made safe inside a label.
QString labelText(const QString& plain);
QString labelText(const std::string& plain);

} // namespace spacelens::gui
