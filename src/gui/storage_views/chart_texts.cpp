/*
 * Formats sizes, counts and chart labels in the current default QLocale, which is built afresh at
 * each call, so a change of locale applies to the next text. Plain text is HTML-escaped before it
 * joins labels that carry "<br>".
 */
#include "storage_views/chart_texts.h"

#include "core/analysis/format_size.h"

#include <QLocale>

#include <cmath>

namespace spacelens::gui {

QString sizeText(int64_t size)
{
    return QString::fromStdString(FormatSize(size, QLocale().decimalPoint().toStdString()));
}

QString sizeText(double size)
{
    // With the default rounding mode, 2.5 rounds to 2 and 3.5 to 4.
    return sizeText(static_cast<int64_t>(std::nearbyint(size)));
}

QString countText(int64_t count)
{
    return QLocale().toString(static_cast<qlonglong>(count));
}

QString categoryLabel(FileCategory category, const CategoryTotals& totals, SizeMeasure measure)
{
    const QString name = QString::fromUtf8(DisplayName(category).data(),
                                           static_cast<qsizetype>(DisplayName(category).size()));
    return labelText(name + " (" + countText(totals.CountOf(category)) + ")") + "<br>" +
           sizeText(totals.SizeOf(category, measure));
}

QString labelText(const QString& plain)
{
    return plain.toHtmlEscaped();
}

QString labelText(const std::string& plain)
{
    return labelText(QString::fromStdString(plain));
}

} // namespace spacelens::gui
