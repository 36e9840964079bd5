/*
 * Builds the savings line under a result list and keeps a label showing it, rebuilding the whole
 * text whenever the model reports changed data, changed rows or a reset.
 */
#include "results/cleanup_savings.h"

#include "common/locale_numbers.h"
#include "core/analysis/format_size.h"
#include "results/result_model.h"

namespace spacelens::gui {

namespace {

QString sizeText(int64_t bytes)
{
    return QString::fromStdString(FormatSize(bytes, localeDecimalSeparator()));
}

} // namespace

QString cleanupSavingsText(const ResultModel& model)
{
    // Both figures are the model's own totals, formatted with the locale's decimal separator; only
    // duplicate lists add the keep-one-copy figure.
    QString text = "Freizugebender Speicher: " + sizeText(model.tickedFreedBytes());
    if (model.listKind() == ListKind::Duplicates)
        text += " · Eine Kopie je Gruppe behalten gibt " + sizeText(model.keepOneFreedBytes()) + " frei";
    return text;
}

// The label keeps a reference to the model, so the model must outlive it.
CleanupSavings::CleanupSavings(const ResultModel& model, QWidget* parent) : QLabel(parent), model(model)
{
    setObjectName("cleanupSavings");
    setTextFormat(Qt::PlainText);
    // Ticks arrive as data changes, rows as batches, removals and resets.
    connect(&model, &QAbstractItemModel::dataChanged, this, &CleanupSavings::refreshText);
    connect(&model, &ResultModel::rowsChanged, this, &CleanupSavings::refreshText);
    connect(&model, &QAbstractItemModel::modelReset, this, &CleanupSavings::refreshText);
    // Fills the text at once, because none of the signals has fired yet.
    refreshText();
}

void CleanupSavings::refreshText()
{
    setText(cleanupSavingsText(model));
}

} // namespace spacelens::gui
