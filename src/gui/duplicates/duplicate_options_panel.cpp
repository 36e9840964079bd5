/*
 * Builds the option panel of the duplicate search and reads its controls back into the options a
 * search needs. The constructor creates the checkboxes, lists, filter edit and start button,
 * groups them into three OptionSections on an OptionStack, and puts a wrapping hint with the start
 * button in a bar below. options() copies each control's current state into the collect and
 * matchRows parts of DuplicateSearchOptions; the panel stores no option apart from its widgets, so
 * every call reflects what is shown at that moment.
 */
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
      sameNameBox(newCheck("Dateiname identisch", false)),
      sameDateBox(newCheck("Dateidatum identisch", false)),
      dateKindList(newCombo("Datum vergleichen", {"Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"})),
      sameAttributesBox(newCheck("Dateiattribute identisch", false)),
      minSizeBox(newCheck("Min. Dateigröße:", true)),
      minSizeList(newCombo("Min. Dateigröße", mbItems(MinSizeItems))),
      methodList(newCombo("Prüfverfahren", {})),
      filterEdit(new QLineEdit("*.*")),
      startButton(new QPushButton("Duplikatsuche starten")),
      scrollArea(new OptionStack),
      sections(scrollArea->holder)
{
    setObjectName("duplicateOptions");
    // options() turns the selected index back into a method with hashMethodOfItem, so this order
    // and that mapping must agree.
    for (HashMethod method : {HashMethod::Crc32, HashMethod::Sha1, HashMethod::Sha256, HashMethod::Sha512})
        methodList->addItem(QString::fromUtf8(HashMethodItemText(method)));
    filterEdit->setAccessibleName("Filter");
    startButton->setAccessibleName("Duplikatsuche starten");

    optionsSection = new OptionSection(
        " Optionen", "Legt Kriterien fest, nach denen Dateien mit identischem Inhalt als Duplikate identifiziert "
                     "werden sollen.");
    QVBoxLayout* options = optionsSection->contentLayout();
    options->addWidget(checkRow(sameNameBox, "Identifiziert nur Dateien mit gleichem Dateinamen als Dateiduplikate."));
    options->addWidget(checkRow(sameDateBox, "Identifiziert nur Dateien mit gleichem Dateidatum als Dateiduplikate."));
    options->addWidget(labelledRow("Datum vergleichen:", dateKindList));
    options->addWidget(
        checkRow(sameAttributesBox, "Identifiziert nur Dateien mit gleichen Dateiattributen als Dateiduplikate."));
    options->addWidget(controlRow(minSizeBox, minSizeList));

    methodSection = new OptionSection(" Prüfverfahren", "Setzt eine Methode zur Identifizierung gleicher Dateiinhalte.");
    methodSection->contentLayout()->addWidget(labelledRow("Prüfverfahren:", methodList));

    filterSection = new OptionSection(" Filter", "Legt einen Filter für die Duplikatsuche fest.");
    filterSection->contentLayout()->addWidget(labelledRow("Filter:", filterEdit));
    filterEdit->setMinimumWidth(200);

    for (OptionSection* section : {optionsSection, methodSection, filterSection})
        scrollArea->addSection(section);

    scrollArea->setObjectName("duplicateOptionsScroll");
    scrollArea->setAccessibleName("Optionen der Duplikatsuche");

    auto* bottomText = new QLabel("Um die Duplikatsuche zu starten, klicken Sie bitte 'Duplikatsuche starten' an.");
    bottomText->setObjectName("optionsBottomText");
    bottomText->setWordWrap(true);
    auto* bottomBar = new QHBoxLayout;
    bottomBar->setContentsMargins(10, 6, 10, 6);
    // Stretch factor 1 gives the hint the spare width to wrap in, so the button keeps its natural
    // size.
    bottomBar->addWidget(bottomText, 1);
    bottomBar->addWidget(startButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes all extra height; the bar below keeps its own.
    column->addWidget(scrollArea, 1);
    column->addLayout(bottomBar);
}

DuplicateSearchOptions DuplicateOptionsPanel::options(bool ignoreZerofiles) const
{
    DuplicateSearchOptions options;
    options.collect.Filter = filterEdit->text().toStdString();
    options.collect.MinSizeChecked = minSizeBox->isChecked();
    // With the box unchecked the minimum is 0 and MinSizeChecked records that it was off; checked,
    // the threshold of the selected item applies.
    options.collect.MinSize = minSizeBox->isChecked() ? SizeThresholdOfItem(MinSizeItems, minSizeList->currentIndex()) : 0;
    // Comes from the caller, not from a control on this panel.
    options.collect.IgnoreZerofiles = ignoreZerofiles;
    // Index and method are linked only through the order the constructor added the items in.
    options.matchRows.Method = hashMethodOfItem(methodList->currentIndex());
    options.matchRows.Steady = true; // rows appear while the search runs
    options.matchRows.Criteria.SameName = sameNameBox->isChecked();
    options.matchRows.Criteria.SameDate = sameDateBox->isChecked();
    // The index is cast straight to FileDateKind, so the three items must stay in the order of its
    // enumerators.
    options.matchRows.Criteria.DateKind = static_cast<FileDateKind>(dateKindList->currentIndex());
    options.matchRows.Criteria.SameAttributes = sameAttributesBox->isChecked();
    return options;
}

} // namespace spacelens::gui
