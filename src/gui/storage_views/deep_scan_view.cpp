/*
 * Builds the deep-scan page as one column: a prompt panel that switches between a start button and
 * a scanning row with a cancel button and a progress line, a chooser that picks one of four charts
 * in a stacked widget, and an exclusions line that starts hidden. The scanning row's own
 * visibility is the scan state that isScanning reads and that guards the prompt's click. Chart
 * clicks are turned back into file paths or folder keys through topFiles and folderBars, which the
 * setters store together with the points they hand to the charts. The progress line keeps the full
 * folder in currentFolder, and the event filter shortens it again on every resize.
 */
#include "storage_views/deep_scan_view.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

const char* const FolderPrompt = "Bitte klicken Sie hier, um die Berechnung für dieses Verzeichnis zu starten.";
const char* const DrivePrompt = "Bitte klicken Sie hier, um die Berechnung für das gesamte Laufwerk zu starten.";
const char* const ScanningPrompt = "Ordner werden gescannt... Abbruch mit ESC";

// Returns the width measure that ShortenPath takes. The lambda captures its own QFontMetrics by
// value, so it does not depend on the font argument afterwards. It reads the text as UTF-8 bytes
// and gives its drawn width in pixels.
MeasureText measureIn(const QFont& font)
{
    return [metrics = QFontMetrics(font)](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    };
}

} // namespace

QString scanPromptText(bool driveRoot)
{
    return driveRoot ? DrivePrompt : FolderPrompt;
}

void styleAsScanPrompt(QPushButton* prompt, const QString& name)
{
    // The prompt reads as a link and acts as a button: the keyboard reaches
    // it, Enter and Space start the scan, a screen reader can press it.
    QFont bold = prompt->font();
    bold.setBold(true);
    bold.setUnderline(true);
    prompt->setFont(bold);
    prompt->setObjectName(name);
    prompt->setFlat(true);
    prompt->setAutoDefault(true);
    prompt->setCursor(Qt::PointingHandCursor);
    prompt->setFocusPolicy(Qt::StrongFocus);
    prompt->setAccessibleDescription("Startet den Intensiv-Scan.");
    // Both rules select by object name through %1, so they reach only this button. The transparent
    // 1px border in the normal state is as wide as the dotted focus border, so the button keeps
    // its size when it gains focus.
    prompt->setStyleSheet(QString("QPushButton#%1 { border: 1px solid transparent; padding: 1px 6px; }"
                                  "QPushButton#%1:focus { border: 1px dotted palette(text); }")
                              .arg(name));
}

// The child widgets are created without a parent here. They get one when they are put into the
// layouts, here and in buildPrompt and buildCharts.
DeepScanView::DeepScanView(QWidget* parent)
    : QWidget(parent),
      promptPanel(new QWidget),
      scanPrompt(new QPushButton(FolderPrompt)),
      scanningRow(new QWidget),
      scanningLine(new QLabel(ScanningPrompt)),
      cancelButton(new QPushButton("Abbrechen")),
      progressLine(new QLabel),
      chartChooser(new QComboBox),
      charts(new QStackedWidget),
      totalChart(new ValueChart(ChartKind::Pie, "totalChart", "Gesamtauslastung")),
      totalTopChart(new ValueChart(ChartKind::HorizontalBars, "totalTopChart", "Top 10 des Intensiv-Scans")),
      totalTypesChart(new ValueChart(ChartKind::Pie, "totalTypesChart", "Dateitypen des Intensiv-Scans")),
      totalFoldersChart(new ValueChart(ChartKind::VerticalBars, "totalFoldersChart", "Größte Ordner")),
      exclusionLine(new QLabel)
{
    setObjectName("deepScanView");
    setAccessibleName("Intensiv-Scan");
    charts->setAccessibleName("Diagramme des Intensiv-Scans");

    buildPrompt();
    buildCharts();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(promptPanel);
    column->addWidget(chartChooser, 0, Qt::AlignHCenter);
    column->addWidget(charts, 1);
    exclusionLine->setObjectName("exclusionLine");
    exclusionLine->setAlignment(Qt::AlignCenter);
    exclusionLine->setWordWrap(true);
    exclusionLine->hide();
    column->addWidget(exclusionLine);

    // The chooser index and the stack index are the same number because buildCharts adds the
    // charts in the chooser's item order, which also matches ChartIndex. For example, picking
    // "Dateitypen" (index 2) shows totalTypesChart.
    connect(chartChooser, &QComboBox::currentIndexChanged, charts, &QStackedWidget::setCurrentIndex);
    // The bar index is used directly as a position in topFiles. Values out of range, negative ones
    // included, emit nothing.
    connect(totalTopChart, &ValueChart::pointClicked, this, [this](int index) {
        if (index >= 0 && size_t(index) < topFiles.size())
            emit fileClicked(QString::fromStdString(std::string(topFiles[size_t(index)].Path())));
    });
    // setLargestFolders builds the points in folderBars order, so bar i is folderBars[i], and its
    // key is what gets emitted.
    connect(totalFoldersChart, &ValueChart::pointClicked, this, [this](int index) {
        if (index >= 0 && size_t(index) < folderBars.size())
            emit folderClicked(QString::fromStdString(folderBars[size_t(index)].key));
    });
}

void DeepScanView::buildPrompt()
{
    styleAsScanPrompt(scanPrompt, "scanPrompt");
    // The isScanning guard keeps a click that still arrives during a scan from asking for a second
    // one.
    connect(scanPrompt, &QPushButton::clicked, this, [this] {
        if (!isScanning())
            emit scanRequested();
    });

    scanningRow->setObjectName("scanningRow");
    QFont boldLine = scanningLine->font();
    boldLine.setBold(true);
    scanningLine->setFont(boldLine);
    scanningLine->setObjectName("scanningLine");
    cancelButton->setObjectName("deepScanCancelButton");
    // With autoDefault on, Enter also presses the cancel button once showScanning has given it the
    // focus.
    cancelButton->setAutoDefault(true);
    cancelButton->setAccessibleDescription("Bricht den Intensiv-Scan ab.");
    // Forwards the click straight to cancelRequested and changes no state. The scanning row stays
    // until showScanning(false) is called.
    connect(cancelButton, &QPushButton::clicked, this, &DeepScanView::cancelRequested);
    auto* scanningColumns = new QHBoxLayout(scanningRow);
    scanningColumns->setContentsMargins(0, 0, 0, 0);
    // Stretches on both sides centre the line and its button as one pair.
    scanningColumns->addStretch(1);
    scanningColumns->addWidget(scanningLine);
    scanningColumns->addWidget(cancelButton);
    scanningColumns->addStretch(1);
    // Hidden from the start: isScanning reads exactly this, so a new view is not scanning.
    scanningRow->hide();

    progressLine->setObjectName("progressLine");
    progressLine->setAlignment(Qt::AlignCenter);
    progressLine->hide();
    // The view watches the line's resizes, so eventFilter can fit the current folder to the new
    // width.
    progressLine->installEventFilter(this);
    auto* promptColumn = new QVBoxLayout(promptPanel);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    promptColumn->setSpacing(2);
    promptColumn->addWidget(scanPrompt, 0, Qt::AlignHCenter);
    promptColumn->addWidget(scanningRow);
    promptColumn->addWidget(progressLine);
    promptPanel->setObjectName("promptPanel");
    promptPanel->setAccessibleName("Hinweis zum Intensiv-Scan");
}

void DeepScanView::buildCharts()
{
    chartChooser->setObjectName("chartChooser");
    chartChooser->setAccessibleName("Diagramm");
    chartChooser->addItems({"Gesamtauslastung", "Top 10", "Dateitypen", "Größte Ordner"});
    // Keeps the combo box about 18 characters wide, whichever item is selected.
    chartChooser->setMinimumContentsLength(18);
    // Centres each item's text in the list through the text alignment role.
    for (int i = 0; i < chartChooser->count(); ++i)
        chartChooser->setItemData(i, int(Qt::AlignCenter), Qt::TextAlignmentRole);

    totalChart->setTitle("Gesamtauslastung");
    totalTopChart->setTitle("Top 10");
    totalTopChart->setSubtitle("Zeigt die Top 10 der größten Dateien in diesem Verzeichnis an.");
    totalTopChart->setValueAxisVisible(false);
    totalTypesChart->setTitle("Dateitypen");
    totalTypesChart->setSubtitle("Zeigt den in diesem Verzeichnis von erkannten Dateitypen belegten Speicherplatz an.");
    totalFoldersChart->setTitle("Größte Ordner");
    totalFoldersChart->setSubtitle("Zeigt die Top 10 der größten Unterordner dieses Ordners an.");
    totalFoldersChart->setValueAxisVisible(false);
    // The order of insertion fixes each chart's stack index, and with it chartOnShow and the
    // chooser mapping.
    for (ValueChart* chart : {totalChart, totalTopChart, totalTypesChart, totalFoldersChart})
        charts->addWidget(chart);
}

void DeepScanView::showExclusionsActive(size_t patterns)
{
    // Zero clears and hides the line. Any other count fills %1; for example, 3 gives "Ausschlüsse
    // aktiv (3 Muster, …".
    exclusionLine->setText(patterns == 0 ? QString()
                                         : QString("Ausschlüsse aktiv (%1 Muster, siehe Einstellungen): ausgeschlossene "
                                                   "Ordner und Dateien sind nicht mitgezählt.")
                                               .arg(patterns));
    exclusionLine->setVisible(patterns > 0);
}

void DeepScanView::showPrompt(bool driveRoot)
{
    // Only the panel is shown. Whether the prompt or the scanning row is visible inside it stays
    // as showScanning left it, and setTopFiles hides the panel again.
    scanPrompt->setText(scanPromptText(driveRoot));
    promptPanel->show();
}

bool DeepScanView::isScanning() const
{
    // isHidden reflects only explicit hide and show calls, not whether the page is on screen, so
    // the answer holds even while the whole view is hidden.
    return !scanningRow->isHidden();
}

void DeepScanView::showScanning(bool scanning)
{
    if (scanning) {
        // A new scan starts with an empty progress line instead of the last folder shown.
        progressLine->clear();
        promptPanel->show();
    } else {
        showPrompt(false);
    }
    // The row, the prompt button and the progress line swap as a group, and the chooser and the
    // charts are disabled so no chart can be switched or clicked while a scan runs.
    scanningRow->setVisible(scanning);
    scanPrompt->setVisible(!scanning);
    progressLine->setVisible(scanning);
    chartChooser->setEnabled(!scanning);
    charts->setEnabled(!scanning);
    // The cancel button takes the focus (the prompt and the folder tree are
    // gone or off), so that Enter or Space on it stops the scan.
    if (scanning && isVisible())
        cancelButton->setFocus(Qt::OtherFocusReason);
}

void DeepScanView::showCurrentFolder(const QString& path)
{
    // Stored in full, so a later resize can shorten it again from the whole path.
    currentFolder = path;
    // Ten pixels of the label's width are kept as a margin. A 400 px line gives ShortenPath 390
    // px.
    const int width = progressLine->width() - 10;
    progressLine->setText(QString::fromStdString(ShortenPath(path.toStdString(), width, measureIn(progressLine->font()))));
}

void DeepScanView::clear()
{
    for (ValueChart* chart : {totalChart, totalTopChart, totalTypesChart, totalFoldersChart}) {
        chart->clear();
        chart->setEmptyText({});
    }
    // Emptying both vectors along with the charts keeps the click handlers from mapping an index
    // to an entry of the previous folder.
    topFiles.clear();
    folderBars.clear();
}

void DeepScanView::setUsage(const UsageFigures& figures)
{
    totalChart->setPoints(figures.chartPoints);
    totalChart->setSubtitle(figures.subtitle);
}

void DeepScanView::setTopFiles(std::vector<FileData> ascending, SizeMeasure measure)
{
    // Moved in as given; the click handler looks the files up by bar index.
    topFiles = std::move(ascending);
    // The chart shortens the paths to the room it has, whenever its size changes.
    totalTopChart->setPoints(topFilesPoints(topFiles, measure));
    promptPanel->hide();
}

void DeepScanView::setFileTypes(const std::vector<ChartPoint>& points)
{
    totalTypesChart->setPoints(points);
}

void DeepScanView::setLargestFolders(std::vector<FolderBar> bars)
{
    // The bars are stored first, and the points are copied from them in the same order, so index i
    // names the same folder in the chart and in folderBars.
    folderBars = std::move(bars);
    std::vector<ChartPoint> points;
    for (const FolderBar& bar : folderBars)
        points.push_back(bar.point);
    totalFoldersChart->setPoints(std::move(points));
}

void DeepScanView::setEmptyTexts(const DeepChartTexts& texts)
{
    totalChart->setEmptyText(texts.total);
    totalTopChart->setEmptyText(texts.top);
    totalTypesChart->setEmptyText(texts.types);
    totalFoldersChart->setEmptyText(texts.folders);
}

ValueChart* DeepScanView::chartOnShow() const
{
    // The cast holds because buildCharts adds only ValueChart pages; currentWidget gives null only
    // for an empty stack.
    return static_cast<ValueChart*>(charts->currentWidget());
}

bool DeepScanView::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the progress line re-shorten it, and only after showCurrentFolder has stored
    // a folder. Returning the base result lets the label still receive its resize.
    if (watched == progressLine && event->type() == QEvent::Resize && !currentFolder.isEmpty())
        showCurrentFolder(currentFolder);
    return QWidget::eventFilter(watched, event);
}

} // namespace spacelens::gui
