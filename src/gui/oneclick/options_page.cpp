#include "oneclick/options_page.h"

#include "oneclick/checked_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

constexpr int SectionsBoxExtraHeight = 18;
constexpr int SectionsBoxWidthMargin = 36;

QCheckBox* NewCheck(const QString& caption, bool on)
{
    auto* check = new QCheckBox(caption);
    check->setAccessibleName(caption);
    check->setChecked(on);
    return check;
}

QComboBox* NewCombo(const QString& name, const QStringList& items, int current)
{
    auto* combo = new QComboBox;
    combo->setAccessibleName(name);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QLabel* Explanation(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setContentsMargins(22, 0, 0, 4);
    return label;
}

// A check box with its explanation below it, as one row of a section.
QWidget* CheckRow(QCheckBox* check, const QString& explanation, QWidget* extra = nullptr)
{
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    column->addWidget(check);
    column->addWidget(Explanation(explanation));
    if (extra)
        column->addWidget(extra);
    return row;
}

// A caption and a list beside it.
QWidget* ListRow(QWidget* caption, QComboBox* combo)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(caption);
    line->addWidget(combo);
    line->addStretch(1);
    return row;
}

QStringList MbItems(const int* items, size_t count)
{
    QStringList texts;
    for (size_t i = 0; i < count; ++i)
        texts << QString("%1 MB").arg(items[i]);
    return texts;
}

} // namespace

OneclickOptionsPage::OneclickOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("oneclickOptionsPage");
    setAccessibleName("Scan-Optionen");
    const OneclickOptions initial;

    duplicatesSection = new CheckedSection(" Dateiduplikate", "Sucht nach Dateien mit identischen Inhalten.");
    duplicatesSection->setObjectName("oneclickDuplicatesSection");
    filenameCheck = NewCheck("Dateiname identisch", initial.DuplicatesFilename);
    filedateCheck = NewCheck("Dateidatum identisch", initial.DuplicatesFiledate);
    dateCombo = NewCombo("Datum vergleichen:", {"Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"},
                         initial.DuplicatesDate);
    attributesCheck = NewCheck("Dateiattribute identisch", initial.DuplicatesFileattributes);
    minSizeCheck = NewCheck("Min. Dateigröße:", initial.DuplicatesFilesize);
    minSizeCombo = NewCombo("Min. Dateigröße", MbItems(MinSizeItems, std::size(MinSizeItems)),
                            initial.DuplicatesMinSize);
    methodCombo = NewCombo("Prüfverfahren:",
                           {"CRC32 (32 Bit)", "SHA-1 (160 Bit)", "SHA-256 (256 Bit)", "SHA-512 (512 Bit)"},
                           initial.DuplicatesMethod);
    duplicatesSection->Body()->addWidget(
        CheckRow(filenameCheck, "Identifiziert nur Dateien mit gleichem Dateinamen als Dateiduplikate."));
    duplicatesSection->Body()->addWidget(
        CheckRow(filedateCheck, "Identifiziert nur Dateien mit gleichem Dateidatum als Dateiduplikate.",
                 ListRow(new QLabel("Datum vergleichen:"), dateCombo)));
    duplicatesSection->Body()->addWidget(
        CheckRow(attributesCheck, "Identifiziert nur Dateien mit gleichen Dateiattributen als Dateiduplikate."));
    duplicatesSection->Body()->addWidget(ListRow(minSizeCheck, minSizeCombo));
    duplicatesSection->Body()->addWidget(ListRow(new QLabel("Prüfverfahren:"), methodCombo));

    bigsSection = new CheckedSection(" Speicherfresser", "Sucht nach Dateien mit einer vorgegebenen Mindestgröße.");
    bigsSection->setObjectName("oneclickBigsSection");
    bigsSizeCombo = NewCombo("Minimale Dateigröße:",
                             MbItems(OneclickBigsSizeItems, std::size(OneclickBigsSizeItems)), initial.BigsSize);
    bigsSection->Body()->addWidget(ListRow(new QLabel("Minimale Dateigröße:"), bigsSizeCombo));

    tempSection = new CheckedSection(" Temporäre Dateien", "Sucht nach temporären Dateien.");
    tempSection->setObjectName("oneclickTempSection");
    tempUserCheck = NewCheck("Temp-Ordner (Benutzer)", initial.TempUser);
    tempWindowsCheck = NewCheck("Temp-Ordner (Windows)", initial.TempWindows);
    tempOthersCheck = NewCheck("Andere Speicherorte", initial.TempOthers);
    tempSection->Body()->addWidget(
        CheckRow(tempUserCheck, "Scannt den Temp-Ordner des aktuell angemeldeten Benutzers."));
    tempSection->Body()->addWidget(CheckRow(tempWindowsCheck, "Scannt den Temp-Ordner von Windows."));
    tempSection->Body()->addWidget(
        CheckRow(tempOthersCheck, "Scannt in allen anderen Ordnern nach temporären Dateien."));

    sectionsBox = new QWidget;
    sectionsBox->setObjectName("oneclickSections");
    auto* sections = new QVBoxLayout(sectionsBox);
    sections->setContentsMargins(0, 6, 0, 12);
    sections->setSpacing(0);
    for (CheckedSection* section : {duplicatesSection, bigsSection, tempSection}) {
        sections->addWidget(section);
        connect(section, &CheckedSection::CollapsedChanged, this, &OneclickOptionsPage::FitSectionsBox);
    }
    sections->addStretch(1);

    scrollArea = new QScrollArea;
    scrollArea->setObjectName("oneclickOptionsScroll");
    scrollArea->setAccessibleName("Optionen");
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidget(sectionsBox);
    scrollArea->viewport()->installEventFilter(this);

    bottomLabel = new QLabel(StartHint);
    bottomLabel->setObjectName("oneclickOptionsHint");
    bottomLabel->setWordWrap(true);
    startButton = new QPushButton("Scan starten");
    startButton->setObjectName("oneclickStartButton");
    startButton->setAccessibleName("Scan starten");
    connect(startButton, &QPushButton::clicked, this, &OneclickOptionsPage::StartRequested);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bottomLabel, 1);
    bottom->addWidget(startButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(scrollArea, 1);
    column->addLayout(bottom);

    hintTimer.setInterval(HintIntervalMs);
    connect(&hintTimer, &QTimer::timeout, this, [this] {
        bottomLabel->setText(StartHint);
        hintTimer.stop();
    });
    FitSectionsBox();
}

OneclickOptions OneclickOptionsPage::Options() const
{
    OneclickOptions options;
    options.Duplicates = duplicatesSection->captionCheck->isChecked();
    options.DuplicatesFilename = filenameCheck->isChecked();
    options.DuplicatesFiledate = filedateCheck->isChecked();
    options.DuplicatesDate = dateCombo->currentIndex();
    options.DuplicatesFileattributes = attributesCheck->isChecked();
    options.DuplicatesFilesize = minSizeCheck->isChecked();
    options.DuplicatesMinSize = minSizeCombo->currentIndex();
    options.DuplicatesMethod = methodCombo->currentIndex();
    options.Bigs = bigsSection->captionCheck->isChecked();
    options.BigsSize = bigsSizeCombo->currentIndex();
    options.Temp = tempSection->captionCheck->isChecked();
    options.TempUser = tempUserCheck->isChecked();
    options.TempWindows = tempWindowsCheck->isChecked();
    options.TempOthers = tempOthersCheck->isChecked();
    return options;
}

void OneclickOptionsPage::SetOptions(const OneclickOptions& options)
{
    duplicatesSection->captionCheck->setChecked(options.Duplicates);
    filenameCheck->setChecked(options.DuplicatesFilename);
    filedateCheck->setChecked(options.DuplicatesFiledate);
    dateCombo->setCurrentIndex(options.DuplicatesDate);
    attributesCheck->setChecked(options.DuplicatesFileattributes);
    minSizeCheck->setChecked(options.DuplicatesFilesize);
    minSizeCombo->setCurrentIndex(options.DuplicatesMinSize);
    methodCombo->setCurrentIndex(options.DuplicatesMethod);
    bigsSection->captionCheck->setChecked(options.Bigs);
    bigsSizeCombo->setCurrentIndex(options.BigsSize);
    tempSection->captionCheck->setChecked(options.Temp);
    tempUserCheck->setChecked(options.TempUser);
    tempWindowsCheck->setChecked(options.TempWindows);
    tempOthersCheck->setChecked(options.TempOthers);
}

void OneclickOptionsPage::ShowDriveHint()
{
    bottomLabel->setText(DriveHint);
    // A second request while the hint shows does not prolong it.
    if (!hintTimer.isActive())
        hintTimer.start();
}

bool OneclickOptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize)
        FitSectionsBox();
    return QWidget::eventFilter(watched, event);
}

void OneclickOptionsPage::FitSectionsBox()
{
    const int width = std::max(0, scrollArea->viewport()->width() - SectionsBoxWidthMargin);
    int height = SectionsBoxExtraHeight;
    for (CheckedSection* section : {duplicatesSection, bigsSection, tempSection}) {
        section->layout()->activate();
        height += section->hasHeightForWidth() ? section->heightForWidth(width) : section->sizeHint().height();
    }
    sectionsBox->setFixedSize(width, height);
}

} // namespace spacelens::gui
