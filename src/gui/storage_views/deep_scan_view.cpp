#include "storage_views/deep_scan_view.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

const char* const FolderPrompt = "Bitte klicken Sie hier, um die Berechnung für dieses Verzeichnis zu starten.";
const char* const DrivePrompt = "Bitte klicken Sie hier, um die Berechnung für das gesamte Laufwerk zu starten.";
const char* const ScanningPrompt = "Ordner werden gescannt... Abbruch mit ESC";

MeasureText MeasureIn(const QFont& font)
{
    return [metrics = QFontMetrics(font)](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    };
}

} // namespace

DeepScanView::DeepScanView(QWidget* parent)
    : QWidget(parent),
      promptPanel(new QWidget),
      scanPrompt(new QLabel(FolderPrompt)),
      progressLine(new QLabel),
      chartChooser(new QComboBox),
      charts(new QStackedWidget),
      totalChart(new ValueChart(ChartKind::Pie, "totalChart", "Gesamtauslastung")),
      totalTopChart(new ValueChart(ChartKind::HorizontalBars, "totalTopChart", "Top 10 des Intensiv-Scans")),
      totalTypesChart(new ValueChart(ChartKind::Pie, "totalTypesChart", "Dateitypen des Intensiv-Scans")),
      totalFoldersChart(new ValueChart(ChartKind::VerticalBars, "totalFoldersChart", "Größte Ordner"))
{
    setObjectName("deepScanView");
    setAccessibleName("Intensiv-Scan");
    charts->setAccessibleName("Diagramme des Intensiv-Scans");
    QFont bold = scanPrompt->font();
    bold.setBold(true);
    bold.setUnderline(true);
    scanPrompt->setFont(bold);
    scanPrompt->setAlignment(Qt::AlignCenter);
    scanPrompt->setCursor(Qt::PointingHandCursor);
    scanPrompt->setObjectName("scanPrompt");
    scanPrompt->setFixedHeight(18);
    scanPrompt->installEventFilter(this);
    progressLine->setObjectName("progressLine");
    progressLine->setAlignment(Qt::AlignCenter);
    progressLine->hide();
    auto* promptColumn = new QVBoxLayout(promptPanel);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    promptColumn->setSpacing(2);
    promptColumn->addWidget(scanPrompt);
    promptColumn->addWidget(progressLine);
    promptPanel->setObjectName("promptPanel");
    promptPanel->setAccessibleName("Hinweis zum Intensiv-Scan");

    chartChooser->setObjectName("chartChooser");
    chartChooser->setAccessibleName("Diagramm");
    chartChooser->addItems({"Gesamtauslastung", "Top 10", "Dateitypen", "Größte Ordner"});
    chartChooser->setMinimumContentsLength(18);
    for (int i = 0; i < chartChooser->count(); ++i)
        chartChooser->setItemData(i, int(Qt::AlignCenter), Qt::TextAlignmentRole);

    totalChart->SetTitle("Gesamtauslastung");
    totalTopChart->SetTitle("Top 10");
    totalTopChart->SetSubtitle("Zeigt die Top 10 der größten Dateien in diesem Verzeichnis an.");
    totalTopChart->SetValueAxisVisible(false);
    totalTypesChart->SetTitle("Dateitypen");
    totalTypesChart->SetSubtitle("Zeigt den in diesem Verzeichnis von erkannten Dateitypen belegten Speicherplatz an.");
    totalFoldersChart->SetTitle("Größte Ordner");
    totalFoldersChart->SetSubtitle("Zeigt die Top 10 der größten Unterordner dieses Ordners an.");
    totalFoldersChart->SetValueAxisVisible(false);
    for (ValueChart* chart : {totalChart, totalTopChart, totalTypesChart, totalFoldersChart})
        charts->addWidget(chart);
    totalTopChart->installEventFilter(this);
    progressLine->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(promptPanel);
    column->addWidget(chartChooser, 0, Qt::AlignHCenter);
    column->addWidget(charts, 1);

    connect(chartChooser, &QComboBox::currentIndexChanged, charts, &QStackedWidget::setCurrentIndex);
    connect(totalTopChart, &ValueChart::PointClicked, this, [this](int index) {
        if (index >= 0 && size_t(index) < topFiles.size())
            emit FileClicked(QString::fromStdString(std::string(topFiles[size_t(index)].Path())));
    });
    connect(totalFoldersChart, &ValueChart::PointClicked, this, [this](int index) {
        if (index >= 0 && size_t(index) < folderBars.size())
            emit FolderClicked(QString::fromStdString(folderBars[size_t(index)].Key));
    });
}

void DeepScanView::ShowPrompt(bool driveRoot)
{
    scanPrompt->setText(driveRoot ? DrivePrompt : FolderPrompt);
    promptPanel->show();
}

void DeepScanView::ShowScanning(bool scanning)
{
    QFont font = scanPrompt->font();
    font.setUnderline(!scanning);
    scanPrompt->setFont(font);
    scanPrompt->setCursor(scanning ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (scanning) {
        scanPrompt->setText(ScanningPrompt);
        progressLine->clear();
        promptPanel->show();
    } else {
        scanPrompt->setText(FolderPrompt);
    }
    progressLine->setVisible(scanning);
    chartChooser->setEnabled(!scanning);
    charts->setEnabled(!scanning);
}

void DeepScanView::ShowCurrentFolder(const QString& path)
{
    currentFolder = path;
    const int width = progressLine->width() - 10;
    progressLine->setText(QString::fromStdString(ShortenPath(path.toStdString(), width, MeasureIn(progressLine->font()))));
}

void DeepScanView::Clear()
{
    for (ValueChart* chart : {totalChart, totalTopChart, totalTypesChart, totalFoldersChart})
        chart->Clear();
    topFiles.clear();
    folderBars.clear();
}

void DeepScanView::SetUsage(const UsageFigures& figures)
{
    totalChart->SetPoints(figures.Points);
    totalChart->SetSubtitle(figures.Subtitle);
}

void DeepScanView::SetTopFiles(std::vector<FileData> ascending)
{
    topFiles = std::move(ascending);
    ShowTopFiles();
    promptPanel->hide();
}

void DeepScanView::ShowTopFiles()
{
    // Labels fit the room the chart gives them beside the bars (a little
    // less than half its width), measured in the prompt's font.
    totalTopChart->SetPoints(TopFilesPoints(topFiles, totalTopChart->width() * 37 / 100, MeasureIn(scanPrompt->font())));
}

void DeepScanView::SetFileTypes(const std::vector<ChartPoint>& points)
{
    totalTypesChart->SetPoints(points);
}

void DeepScanView::SetLargestFolders(std::vector<FolderBar> bars)
{
    folderBars = std::move(bars);
    std::vector<ChartPoint> points;
    for (const FolderBar& bar : folderBars)
        points.push_back(bar.Point);
    totalFoldersChart->SetPoints(std::move(points));
}

ValueChart* DeepScanView::ChartOnShow() const
{
    return static_cast<ValueChart*>(charts->currentWidget());
}

bool DeepScanView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scanPrompt && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && scanPrompt->isEnabled() &&
        !progressLine->isVisible())
        emit ScanRequested();
    else if (watched == totalTopChart && event->type() == QEvent::Resize && !topFiles.empty())
        ShowTopFiles();
    else if (watched == progressLine && event->type() == QEvent::Resize && !currentFolder.isEmpty())
        ShowCurrentFolder(currentFolder);
    return QWidget::eventFilter(watched, event);
}

} // namespace spacelens::gui
