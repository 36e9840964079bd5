#include "storage_views/chart_texts.h"

#include "core/analysis/format_size.h"

#include <QLocale>

#include <cmath>

namespace spacelens::gui {

QString SizeText(int64_t size)
{
    return QString::fromStdString(FormatSize(size, QLocale().decimalPoint().toStdString()));
}

QString SizeText(double size)
{
    return SizeText(static_cast<int64_t>(std::nearbyint(size)));
}

QString CountText(int64_t count)
{
    return QLocale().toString(static_cast<qlonglong>(count));
}

QString CategoryLabel(FileCategory category, const CategoryTotals& totals, SizeMeasure measure)
{
    const QString name = QString::fromUtf8(DisplayName(category).data(),
                                           static_cast<qsizetype>(DisplayName(category).size()));
    return LabelText(name + " (" + CountText(totals.CountOf(category)) + ")") + "<br>" +
           SizeText(totals.SizeOf(category, measure));
}

QString LabelText(const QString& plain)
{
    return plain.toHtmlEscaped();
}

QString LabelText(const std::string& plain)
{
    return LabelText(QString::fromStdString(plain));
}

} // namespace spacelens::gui
