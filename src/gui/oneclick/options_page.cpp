/*
 * Builds the one-click options page from three checkable sections for duplicates, big files and
 * temporary files, a scrolling stack holding them, and a bottom row with a hint and the start
 * button. choices and setChoices read and write every control by the same fields as
 * OneclickChoices, with combo positions standing for list items. The start button only emits
 * startRequested. The panel decides whether a drive is chosen and may call showDriveHint, which
 * swaps the hint text for a while through hintTimer.
 */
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
    // Default-constructed, so the controls start in the first-start states kept in
    // OneclickChoices.
    const OneclickChoices initial;

    constexpr auto Checked = OptionSection::Caption::Checked;
    // Each section's captionCheck is read by choices as that section's on/off state.
    duplicatesSection = new OptionSection(" Dateiduplikate", "Sucht nach Dateien mit identischen Inhalten.", Checked);
    duplicatesSection->setObjectName("oneclickDuplicatesSection");
    filenameCheck = newCheck("Dateiname identisch", initial.duplicatesFilename);
    filedateCheck = newCheck("Dateidatum identisch", initial.duplicatesFiledate);
    // The three date items, in this order, are the positions that scanOptionsOf casts to
    // FileDateKind; position 0 is the modification date.
    dateCombo = newCombo("Datum vergleichen:", {"Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"},
                         initial.duplicatesDate);
    attributesCheck = newCheck("Dateiattribute identisch", initial.duplicatesFileattributes);
    minSizeCheck = newCheck("Min. Dateigröße:", initial.duplicatesFilesize);
    // The items come from the same MinSizeItems list that scanOptionsOf reads thresholds from, so
    // a position means the same size in both.
    minSizeCombo = newCombo("Min. Dateigröße", mbItems(MinSizeItems), initial.duplicatesMinSize);
    // Four items, matching OneclickMethodItemCount; the chosen position is kept as
    // duplicatesMethod.
    methodCombo = newCombo("Prüfverfahren:",
                           {"CRC32 (32 Bit)", "SHA-1 (160 Bit)", "SHA-256 (256 Bit)", "SHA-512 (512 Bit)"},
                           initial.duplicatesMethod);
    duplicatesSection->contentLayout()->addWidget(
        checkRow(filenameCheck, "Identifiziert nur Dateien mit gleichem Dateinamen als Dateiduplikate."));
    // The date combo sits in the row of the date check, under its explanation.
    duplicatesSection->contentLayout()->addWidget(
        checkRow(filedateCheck, "Identifiziert nur Dateien mit gleichem Dateidatum als Dateiduplikate.",
                 labelledRow("Datum vergleichen:", dateCombo)));
    duplicatesSection->contentLayout()->addWidget(
        checkRow(attributesCheck, "Identifiziert nur Dateien mit gleichen Dateiattributen als Dateiduplikate."));
    // The minimum size check and its combo share one row.
    duplicatesSection->contentLayout()->addWidget(controlRow(minSizeCheck, minSizeCombo));
    duplicatesSection->contentLayout()->addWidget(labelledRow("Prüfverfahren:", methodCombo));

    bigsSection =
        new OptionSection(" Speicherfresser", "Sucht nach Dateien mit einer vorgegebenen Mindestgröße.", Checked);
    bigsSection->setObjectName("oneclickBigsSection");
    // Items come from OneclickBigsSizeItems, the list scanOptionsOf reads the big file threshold
    // from; the initial position is 1.
    bigsSizeCombo = newCombo("Minimale Dateigröße:", mbItems(OneclickBigsSizeItems), initial.bigsSize);
    bigsSection->contentLayout()->addWidget(labelledRow("Minimale Dateigröße:", bigsSizeCombo));

    tempSection = new OptionSection(" Temporäre Dateien", "Sucht nach temporären Dateien.", Checked);
    tempSection->setObjectName("oneclickTempSection");
    tempUserCheck = newCheck("Temp-Ordner (Benutzer)", initial.tempUser);
    tempSystemCheck = newCheck("Temp-Ordner (System)", initial.tempSystem);
    tempOthersCheck = newCheck("Andere Speicherorte", initial.tempOthers);
    tempSection->contentLayout()->addWidget(
        checkRow(tempUserCheck, "Scannt den Temp-Ordner des aktuell angemeldeten Benutzers."));
    tempSection->contentLayout()->addWidget(checkRow(tempSystemCheck, "Scannt den Temp-Ordner des Systems."));
    tempSection->contentLayout()->addWidget(
        checkRow(tempOthersCheck, "Scannt in allen anderen Ordnern nach temporären Dateien."));

    scrollArea = new OptionStack;
    scrollArea->setObjectName("oneclickOptionsScroll");
    scrollArea->setAccessibleName("Optionen");
    // Sections are added in this order, which is the order shown.
    for (OptionSection* section : {duplicatesSection, bigsSection, tempSection})
        scrollArea->addSection(section);
    // The stack's holder widget is kept so it can carry its own object name.
    sectionsBox = scrollArea->holder;
    sectionsBox->setObjectName("oneclickSections");

    bottomLabel = new QLabel(StartHint);
    bottomLabel->setObjectName("oneclickOptionsHint");
    bottomLabel->setWordWrap(true);
    startButton = new QPushButton("Scan starten");
    startButton->setObjectName("oneclickStartButton");
    startButton->setAccessibleName("Scan starten");
    // The button does no check itself; the panel's slot decides what a start request does.
    connect(startButton, &QPushButton::clicked, this, &OneclickOptionsPage::startRequested);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bottomLabel, 1);
    bottom->addWidget(startButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(scrollArea, 1);
    column->addLayout(bottom);

    // Not single shot: the timeout handler stops the timer, so each start restores the start hint
    // once after HintIntervalMs.
    hintTimer.setInterval(HintIntervalMs);
    connect(&hintTimer, &QTimer::timeout, this, [this] {
        bottomLabel->setText(StartHint);
        hintTimer.stop();
    });
}

// Reads every control as it is. Combo positions go out unchanged, including -1 when a combo has no
// current item.
OneclickChoices OneclickOptionsPage::choices() const
{
    OneclickChoices options;
    options.duplicates = duplicatesSection->captionCheck->isChecked();
    options.duplicatesFilename = filenameCheck->isChecked();
    options.duplicatesFiledate = filedateCheck->isChecked();
    options.duplicatesDate = dateCombo->currentIndex();
    options.duplicatesFileattributes = attributesCheck->isChecked();
    options.duplicatesFilesize = minSizeCheck->isChecked();
    options.duplicatesMinSize = minSizeCombo->currentIndex();
    options.duplicatesMethod = methodCombo->currentIndex();
    options.bigs = bigsSection->captionCheck->isChecked();
    options.bigsSize = bigsSizeCombo->currentIndex();
    options.temp = tempSection->captionCheck->isChecked();
    options.tempUser = tempUserCheck->isChecked();
    options.tempSystem = tempSystemCheck->isChecked();
    options.tempOthers = tempOthersCheck->isChecked();
    return options;
}

// Positions are passed to the combos with no range check here.
void OneclickOptionsPage::setChoices(const OneclickChoices& options)
{
    duplicatesSection->captionCheck->setChecked(options.duplicates);
    filenameCheck->setChecked(options.duplicatesFilename);
    filedateCheck->setChecked(options.duplicatesFiledate);
    dateCombo->setCurrentIndex(options.duplicatesDate);
    attributesCheck->setChecked(options.duplicatesFileattributes);
    minSizeCheck->setChecked(options.duplicatesFilesize);
    minSizeCombo->setCurrentIndex(options.duplicatesMinSize);
    methodCombo->setCurrentIndex(options.duplicatesMethod);
    bigsSection->captionCheck->setChecked(options.bigs);
    bigsSizeCombo->setCurrentIndex(options.bigsSize);
    tempSection->captionCheck->setChecked(options.temp);
    tempUserCheck->setChecked(options.tempUser);
    tempSystemCheck->setChecked(options.tempSystem);
    tempOthersCheck->setChecked(options.tempOthers);
}

void OneclickOptionsPage::showDriveHint()
{
    // The drive hint replaces StartHint until the timer fires.
    bottomLabel->setText(DriveHint);
    // A second request while the hint shows does not prolong it.
    if (!hintTimer.isActive())
        hintTimer.start();
}

} // namespace spacelens::gui
