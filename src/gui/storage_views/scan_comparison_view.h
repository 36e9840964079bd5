#pragma once
// "Mit gespeichertem Scan vergleichen...": a window with what changed in a
// folder's tree since a saved scan, as a list (largest change first) and as
// a chart of the ten largest changes.
#include "core/saved_scan/scan_comparison.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace spacelens::gui {

class ScanComparisonModel;
class ValueChart;

class ScanComparisonView : public QDialog {
    Q_OBJECT
public:
    // folderKey: the compared folder now; savedFile and savedKey: the saved
    // scan and its folder.
    ScanComparisonView(std::vector<FolderChange> changes, const QString& folderKey, const QString& savedFile,
                       const QString& savedKey, QWidget* parent = nullptr);

    QLabel* summary;
    QTableView* list;
    ValueChart* chart;
    ScanComparisonModel* model;
};

} // namespace spacelens::gui
