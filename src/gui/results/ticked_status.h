#pragma once
// The status bar's line for a result list: how many files are ticked and
// their size.
#include <QString>

namespace spacelens::gui {

class ResultModel;

// "Ausgewählt: 3 Dateien, 5,00 MB".
QString tickedStatusText(const ResultModel& model);

} // namespace spacelens::gui
