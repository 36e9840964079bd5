#pragma once
// The page "Intensiv-Scan": the prompt that starts the deep scan, the
// progress line and a cancel button while it runs, the chart chooser and the
// four charts.
#include "core/analysis/folder_data.h"
#include "storage_views/deep_scan_figures.h"
#include "storage_views/value_chart.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace spacelens::gui {

// The line that starts the deep scan of a folder or of a whole drive.
QString scanPromptText(bool driveRoot);
// Made to read as a link and act as a button.
void styleAsScanPrompt(QPushButton* prompt, const QString& name);

class DeepScanView : public QWidget {
    Q_OBJECT
public:
    explicit DeepScanView(QWidget* parent = nullptr);

    enum ChartIndex { TotalChart, TopChart, TypesChart, FoldersChart };

    // The prompt for a folder or for a whole drive, shown.
    void showPrompt(bool driveRoot);
    // While a scan runs: the line "Abbruch mit ESC", the cancel button and
    // the progress line instead of the prompt.
    void showScanning(bool scanning);
    bool isScanning() const;
    // The folder being walked, shortened to the line.
    void showCurrentFolder(const QString& path);

    // Empties all four charts, and what they say while empty.
    void clear();
    void setUsage(const UsageFigures& figures);
    // Also hides the prompt: the folder has its figures.
    void setTopFiles(std::vector<FileData> ascending, SizeMeasure measure);
    void setFileTypes(const std::vector<ChartPoint>& points);
    void setLargestFolders(std::vector<FolderBar> bars);
    // What each chart says while it is empty.
    void setEmptyTexts(const DeepChartTexts& texts);

    // The line under the charts that says the scans leave patterns out;
    // hidden for none.
    void showExclusionsActive(size_t patterns);

    // The chart the chooser shows.
    ValueChart* chartOnShow() const;

    QWidget* promptPanel;
    // A click, Enter or Space (or a screen reader's "Press") starts the deep scan.
    QPushButton* scanPrompt;
    QWidget* scanningRow;       // while a scan runs
    QLabel* scanningLine;       // "Ordner werden gescannt... Abbruch mit ESC"
    QPushButton* cancelButton;  // "Abbrechen"
    QLabel* progressLine;       // the folder being scanned
    QComboBox* chartChooser;
    QStackedWidget* charts;
    ValueChart* totalChart;
    ValueChart* totalTopChart;
    ValueChart* totalTypesChart;
    ValueChart* totalFoldersChart;
    QLabel* exclusionLine;

signals:
    void scanRequested();
    void cancelRequested();
    // A bar of the top files: the file's full path.
    void fileClicked(const QString& path);
    // A bar of the largest folders: the subfolder's key.
    void folderClicked(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The scan prompt, and the running scan's line with its cancel button.
    void buildPrompt();
    void buildCharts();

    std::vector<FileData> topFiles;
    std::vector<FolderBar> folderBars;
    QString currentFolder;
};

} // namespace spacelens::gui
