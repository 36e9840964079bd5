#include "results/ticked_status.h"

#include "common/locale_numbers.h"
#include "core/analysis/format_size.h"
#include "core/texts.h"
#include "results/result_model.h"

namespace spacelens::gui {

QString tickedStatusText(const ResultModel& model)
{
    return QString("Ausgewählt: %1, %2")
        .arg(QString::fromStdString(FileCountText(model.tickedFileCount())),
             QString::fromStdString(FormatSize(model.tickedByteCount(), localeDecimalSeparator())));
}

} // namespace spacelens::gui
