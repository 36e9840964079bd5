#include "duplicates/duplicate_options_panel.h"

#include "core/hashing/hash_method.h"
#include "core/size_lists.h"
#include "duplicates/option_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace spacelens::gui {

namespace {

// Space below the sections and beside them, as the option panels have it.
constexpr int SectionsExtraHeight = 18;
constexpr int SectionsWidthMargin = 36;

QCheckBox* CheckBox(const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption);
    box->setAccessibleName(caption);
    box->setChecked(checked);
    return box;
}

// A check box with its explanation below it, indented.
void AddCriterion(QVBoxLayout* layout, QCheckBox* box, const QString& explanation)
{
    auto* text = new QLabel(explanation);
    text->setWordWrap(true);
    text->setContentsMargins(22, 0, 0, 4);
    layout->addWidget(box);
    layout->addWidget(text);
}

QComboBox* List(const QString& name, const QStringList& items)
{
    auto* list = new QComboBox;
    list->addItems(items);
    list->setAccessibleName(name);
    list->setCurrentIndex(0);
    return list;
}

// A label and its control on one line.
QHBoxLayout* Labelled(const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(control);
    line->addStretch(1);
    return line;
}

} // namespace

DuplicateOptionsPanel::DuplicateOptionsPanel(QWidget* parent)
    : QWidget(parent),
      sameNameBox(CheckBox("Dateiname identisch", false)),
      sameDateBox(CheckBox("Dateidatum identisch", false)),
      dateKindList(List("Datum vergleichen", {"Änderungsdatum", "Erstellungsdatum", "Zugriffsdatum"})),
      sameAttributesBox(CheckBox("Dateiattribute identisch", false)),
      minSizeBox(CheckBox("Min. Dateigröße:", true)),
      minSizeList(List("Min. Dateigröße", {})),
      methodList(List("Prüfverfahren", {})),
      filterEdit(new QLineEdit("*.*")),
      startButton(new QPushButton("Duplikatsuche starten")),
      scrollArea(new QScrollArea),
      sections(new QWidget)
{
    setObjectName("duplicateOptions");
    for (int megabytes : MinSizeItems)
        minSizeList->addItem(QString("%1 MB").arg(megabytes));
    for (HashMethod method : {HashMethod::Crc32, HashMethod::Sha1, HashMethod::Sha256, HashMethod::Sha512})
        methodList->addItem(QString::fromUtf8(HashMethodItemText(method)));
    filterEdit->setAccessibleName("Filter");
    startButton->setAccessibleName("Duplikatsuche starten");

    optionsSection = new OptionSection(
        " Optionen", "Legt Kriterien fest, nach denen Dateien mit identischem Inhalt als Duplikate identifiziert "
                     "werden sollen.");
    QVBoxLayout* options = optionsSection->Body();
    AddCriterion(options, sameNameBox, "Identifiziert nur Dateien mit gleichem Dateinamen als Dateiduplikate.");
    AddCriterion(options, sameDateBox, "Identifiziert nur Dateien mit gleichem Dateidatum als Dateiduplikate.");
    options->addLayout(Labelled("Datum vergleichen:", dateKindList));
    AddCriterion(options, sameAttributesBox,
                 "Identifiziert nur Dateien mit gleichen Dateiattributen als Dateiduplikate.");
    auto* minSizeLine = new QHBoxLayout;
    minSizeLine->addWidget(minSizeBox);
    minSizeLine->addWidget(minSizeList);
    minSizeLine->addStretch(1);
    options->addLayout(minSizeLine);

    methodSection = new OptionSection(" Prüfverfahren", "Setzt eine Methode zur Identifizierung gleicher Dateiinhalte.");
    methodSection->Body()->addLayout(Labelled("Prüfverfahren:", methodList));

    filterSection = new OptionSection(" Filter", "Legt einen Filter für die Duplikatsuche fest.");
    filterSection->Body()->addLayout(Labelled("Filter:", filterEdit));
    filterEdit->setMinimumWidth(200);

    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(0);
    sectionColumn->setSizeConstraint(QLayout::SetNoConstraint);
    for (OptionSection* section : {optionsSection, methodSection, filterSection}) {
        sectionColumn->addWidget(section);
        connect(section, &OptionSection::CollapsedChanged, this, &DuplicateOptionsPanel::FitSectionsHeight);
    }
    sectionColumn->addStretch(1);

    scrollArea->setObjectName("duplicateOptionsScroll");
    scrollArea->setAccessibleName("Optionen der Duplikatsuche");
    scrollArea->setWidget(sections);
    scrollArea->setWidgetResizable(false);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->viewport()->installEventFilter(this);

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

    FitSectionsHeight();
}

bool DuplicateOptionsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scrollArea->viewport() && event->type() == QEvent::Resize)
        FitSectionsWidth();
    return QWidget::eventFilter(watched, event);
}

void DuplicateOptionsPanel::FitSectionsHeight()
{
    int height = SectionsExtraHeight;
    for (const OptionSection* section : {optionsSection, methodSection, filterSection})
        height += section->NeededHeight();
    sections->setFixedHeight(height);
}

void DuplicateOptionsPanel::FitSectionsWidth()
{
    sections->setFixedWidth(std::max(0, scrollArea->viewport()->width() - SectionsWidthMargin));
}

DuplicateSearchOptions DuplicateOptionsPanel::Options(bool ignoreZerofiles) const
{
    DuplicateSearchOptions options;
    options.Collect.Filter = filterEdit->text().toStdString();
    options.Collect.MinSizeChecked = minSizeBox->isChecked();
    options.Collect.MinSize = minSizeBox->isChecked() ? SizeThresholdOfItem(MinSizeItems, minSizeList->currentIndex()) : 0;
    options.Collect.IgnoreZerofiles = ignoreZerofiles;
    options.Match.Method = HashMethodFromIndex(methodList->currentIndex());
    options.Match.Steady = true; // rows appear while the search runs
    options.Match.Criteria.SameName = sameNameBox->isChecked();
    options.Match.Criteria.SameDate = sameDateBox->isChecked();
    options.Match.Criteria.DateKind = static_cast<FileDateKind>(dateKindList->currentIndex());
    options.Match.Criteria.SameAttributes = sameAttributesBox->isChecked();
    return options;
}

} // namespace spacelens::gui
