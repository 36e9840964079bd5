#include "duplicates/duplicate_options_panel.h"

#include "common/hash_method_items.h"
#include "common/option_controls.h"
#include "common/option_section.h"
#include "common/option_stack.h"
#include "core/hashing/hash_method.h"
#include "core/size_lists.h"
#include "common/locale_numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spacelens::gui {

DuplicateOptionsPanel::DuplicateOptionsPanel(QWidget* parent)
    : QWidget(parent),
      sameNameBox(NewCheck("Dateiname identisch", false)),
      sameDateBox(NewCheck("Dateidatum identisch", false)),
      dateKindList(NewCombo("Datum vergleichen", {"Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"})),
      sameAttributesBox(NewCheck("Dateiattribute identisch", false)),
      minSizeBox(NewCheck("Min. Dateigröße:", true)),
      minSizeList(NewCombo("Min. Dateigröße", MbItems(MinSizeItems))),
      methodList(NewCombo("Prüfverfahren", {})),
      filterEdit(new QLineEdit("*.*")),
      startButton(new QPushButton("Duplikatsuche starten")),
      scrollArea(new OptionStack),
      sections(scrollArea->holder)
{
    setObjectName("duplicateOptions");
    for (HashMethod method : {HashMethod::Crc32, HashMethod::Sha1, HashMethod::Sha256, HashMethod::Sha512})
        methodList->addItem(QString::fromUtf8(HashMethodItemText(method)));
    filterEdit->setAccessibleName("Filter");
    startButton->setAccessibleName("Duplikatsuche starten");

    optionsSection = new OptionSection(
        " Optionen", "Legt Kriterien fest, nach denen Dateien mit identischem Inhalt als Duplikate identifiziert "
                     "werden sollen.");
    QVBoxLayout* options = optionsSection->Body();
    options->addWidget(CheckRow(sameNameBox, "Identifiziert nur Dateien mit gleichem Dateinamen als Dateiduplikate."));
    options->addWidget(CheckRow(sameDateBox, "Identifiziert nur Dateien mit gleichem Dateidatum als Dateiduplikate."));
    options->addWidget(LabelledRow("Datum vergleichen:", dateKindList));
    options->addWidget(
        CheckRow(sameAttributesBox, "Identifiziert nur Dateien mit gleichen Dateiattributen als Dateiduplikate."));
    options->addWidget(ControlRow(minSizeBox, minSizeList));

    methodSection = new OptionSection(" Prüfverfahren", "Setzt eine Methode zur Identifizierung gleicher Dateiinhalte.");
    methodSection->Body()->addWidget(LabelledRow("Prüfverfahren:", methodList));

    filterSection = new OptionSection(" Filter", "Legt einen Filter für die Duplikatsuche fest.");
    filterSection->Body()->addWidget(LabelledRow("Filter:", filterEdit));
    filterEdit->setMinimumWidth(200);

    for (OptionSection* section : {optionsSection, methodSection, filterSection})
        scrollArea->AddSection(section);

    scrollArea->setObjectName("duplicateOptionsScroll");
    scrollArea->setAccessibleName("Optionen der Duplikatsuche");

    auto* bottomText = new QLabel("Um die Duplikatsuche zu starten, klicken Sie bitte 'Duplikatsuche starten' an.");
    bottomText->setObjectName("optionsBottomText");
    bottomText->setWordWrap(true);
    auto* bottomBar = new QHBoxLayout;
    bottomBar->setContentsMargins(10, 6, 10, 6);
    bottomBar->addWidget(bottomText, 1);
    bottomBar->addWidget(startButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scrollArea, 1);
    column->addLayout(bottomBar);
}

DuplicateSearchOptions DuplicateOptionsPanel::Options(bool ignoreZerofiles) const
{
    DuplicateSearchOptions options;
    options.Collect.Filter = filterEdit->text().toStdString();
    options.Collect.MinSizeChecked = minSizeBox->isChecked();
    options.Collect.MinSize = minSizeBox->isChecked() ? SizeThresholdOfItem(MinSizeItems, minSizeList->currentIndex()) : 0;
    options.Collect.IgnoreZerofiles = ignoreZerofiles;
    options.Match.Method = HashMethodOfItem(methodList->currentIndex());
    options.Match.Steady = true; // rows appear while the search runs
    options.Match.Criteria.SameName = sameNameBox->isChecked();
    options.Match.Criteria.SameDate = sameDateBox->isChecked();
    options.Match.Criteria.DateKind = static_cast<FileDateKind>(dateKindList->currentIndex());
    options.Match.Criteria.SameAttributes = sameAttributesBox->isChecked();
    return options;
}

} // namespace spacelens::gui
