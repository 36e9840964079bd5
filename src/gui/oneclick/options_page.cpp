#include "oneclick/options_page.h"

#include "common/option_controls.h"
#include "common/option_section.h"
#include "common/option_stack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace spacelens::gui {

OneclickOptionsPage::OneclickOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("oneclickOptionsPage");
    setAccessibleName("Scan-Optionen");
    const OneclickChoices initial;

    constexpr auto Checked = OptionSection::Caption::Checked;
    duplicatesSection = new OptionSection(" Dateiduplikate", "Sucht nach Dateien mit identischen Inhalten.", Checked);
    duplicatesSection->setObjectName("oneclickDuplicatesSection");
    filenameCheck = NewCheck("Dateiname identisch", initial.DuplicatesFilename);
    filedateCheck = NewCheck("Dateidatum identisch", initial.DuplicatesFiledate);
    dateCombo = NewCombo("Datum vergleichen:", {"Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"},
                         initial.DuplicatesDate);
    attributesCheck = NewCheck("Dateiattribute identisch", initial.DuplicatesFileattributes);
    minSizeCheck = NewCheck("Min. Dateigröße:", initial.DuplicatesFilesize);
    minSizeCombo = NewCombo("Min. Dateigröße", MbItems(MinSizeItems), initial.DuplicatesMinSize);
    methodCombo = NewCombo("Prüfverfahren:",
                           {"CRC32 (32 Bit)", "SHA-1 (160 Bit)", "SHA-256 (256 Bit)", "SHA-512 (512 Bit)"},
                           initial.DuplicatesMethod);
    duplicatesSection->Body()->addWidget(
        CheckRow(filenameCheck, "Identifiziert nur Dateien mit gleichem Dateinamen als Dateiduplikate."));
    duplicatesSection->Body()->addWidget(
        CheckRow(filedateCheck, "Identifiziert nur Dateien mit gleichem Dateidatum als Dateiduplikate.",
                 LabelledRow("Datum vergleichen:", dateCombo)));
    duplicatesSection->Body()->addWidget(
        CheckRow(attributesCheck, "Identifiziert nur Dateien mit gleichen Dateiattributen als Dateiduplikate."));
    duplicatesSection->Body()->addWidget(ControlRow(minSizeCheck, minSizeCombo));
    duplicatesSection->Body()->addWidget(LabelledRow("Prüfverfahren:", methodCombo));

    bigsSection =
        new OptionSection(" Speicherfresser", "Sucht nach Dateien mit einer vorgegebenen Mindestgröße.", Checked);
    bigsSection->setObjectName("oneclickBigsSection");
    bigsSizeCombo = NewCombo("Minimale Dateigröße:", MbItems(OneclickBigsSizeItems), initial.BigsSize);
    bigsSection->Body()->addWidget(LabelledRow("Minimale Dateigröße:", bigsSizeCombo));

    tempSection = new OptionSection(" Temporäre Dateien", "Sucht nach temporären Dateien.", Checked);
    tempSection->setObjectName("oneclickTempSection");
    tempUserCheck = NewCheck("Temp-Ordner (Benutzer)", initial.TempUser);
    tempSystemCheck = NewCheck("Temp-Ordner (System)", initial.TempSystem);
    tempOthersCheck = NewCheck("Andere Speicherorte", initial.TempOthers);
    tempSection->Body()->addWidget(
        CheckRow(tempUserCheck, "Scannt den Temp-Ordner des aktuell angemeldeten Benutzers."));
    tempSection->Body()->addWidget(CheckRow(tempSystemCheck, "Scannt den Temp-Ordner des Systems."));
    tempSection->Body()->addWidget(
        CheckRow(tempOthersCheck, "Scannt in allen anderen Ordnern nach temporären Dateien."));

    scrollArea = new OptionStack;
    scrollArea->setObjectName("oneclickOptionsScroll");
    scrollArea->setAccessibleName("Optionen");
    for (OptionSection* section : {duplicatesSection, bigsSection, tempSection})
        scrollArea->AddSection(section);
    sectionsBox = scrollArea->holder;
    sectionsBox->setObjectName("oneclickSections");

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
}

OneclickChoices OneclickOptionsPage::Choices() const
{
    OneclickChoices options;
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
    options.TempSystem = tempSystemCheck->isChecked();
    options.TempOthers = tempOthersCheck->isChecked();
    return options;
}

void OneclickOptionsPage::SetChoices(const OneclickChoices& options)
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
    tempSystemCheck->setChecked(options.TempSystem);
    tempOthersCheck->setChecked(options.TempOthers);
}

void OneclickOptionsPage::ShowDriveHint()
{
    bottomLabel->setText(DriveHint);
    // A second request while the hint shows does not prolong it.
    if (!hintTimer.isActive())
        hintTimer.start();
}

} // namespace spacelens::gui
