#include "settings/settings_panel.h"

#include "common/label_style.h"
#include "common/panel_header.h"
#include "settings/exclusion_list.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

// Unchecking one box of a pair checks the other and the other way round.
void makePair(QCheckBox* first, QCheckBox* second)
{
    QObject::connect(first, &QCheckBox::toggled, second, [second](bool on) { second->setChecked(!on); });
    QObject::connect(second, &QCheckBox::toggled, first, [first](bool on) { first->setChecked(!on); });
}

} // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : ViewPanel(parent)
{
    setObjectName("settingsPanel");

    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 16, 20, 16);
    sections->setSpacing(18);

    QVBoxLayout* a = addSection(sections, "A", "Ordnersymbole",
        "Legen Sie bitte fest, ob zur Anzeige des belegten Speicherplatzes kleine oder große "
        "Ordnersymbole verwendet werden sollen.");
    smallIconsBox = addCheckBox(a, "smallIconsBox", "Kleine Symbole", false);
    largeIconsBox = addCheckBox(a, "largeIconsBox", "Große Symbole", true);

    QVBoxLayout* b = addSection(sections, "B", "Auslastung",
        "Wählen Sie bitte, ob der belegte Speicherplatz (relativ) oder die verfügbare "
        "Gesamtkapazität (absolut) als Grundlage der Auslastung genutzt werden soll.");
    relativeBox = addCheckBox(b, "relativeBox", "Relative Auslastung", true);
    absoluteBox = addCheckBox(b, "absoluteBox", "Absolute Auslastung", false);

    QVBoxLayout* c = addSection(sections, "C", "Speicherung der Einstellungen",
        "Legen Sie bitte fest, ob Einstellungen wie beispielsweise das zuletzt gewählte Menü sowie "
        "Größenanpassungen gespeichert werden sollen.");
    saveSettingsBox = addCheckBox(c, "saveSettingsBox", "Einstellungen speichern", true);

    QVBoxLayout* d = addSection(sections, "D", "0 Byte-Dateien ignorieren",
        "Legen Sie bitte fest, ob 0 Byte-Dateien von der Duplikatsuche ausgeschlossen werden sollen.");
    ignoreEmptyFilesBox = addCheckBox(d, "ignoreEmptyFilesBox", "0 Byte-Dateien ignorieren", true);

    QVBoxLayout* e = addSection(sections, "E", "Update-Prüfung bei Programmstart",
        "Legen Sie bitte fest, ob beim Programmstart auf die Existenz einer neueren Version "
        "geprüft werden soll.");
    checkUpdateBox = addCheckBox(e, "checkUpdateBox", "Update-Prüfung durchführen", true);

    QVBoxLayout* f = addSection(sections, "F", "Papierkorb",
        "Legen Sie bitte fest, ob die Entf-Taste in den Ergebnislisten Dateien in den Papierkorb "
        "verschiebt, aus dem sie sich wiederherstellen lassen, oder endgültig löscht.");
    trashOnDeleteBox = addCheckBox(f, "trashOnDeleteBox",
                                   "Dateien in den Papierkorb verschieben statt endgültig zu löschen", true);

    QVBoxLayout* g = addSection(sections, "G", "Größenangaben",
        "Legen Sie bitte fest, ob die Speicherbelegung die Größe der Dateien zeigt oder den Platz, den sie "
        "auf dem Datenträger belegen (ganze Blöcke, wie du ihn zählt; kleine Dateien belegen mehr, "
        "Dateien mit Lücken weniger).");
    fileSizeBox = addCheckBox(g, "fileSizeBox", "Dateigröße", true);
    sizeOnDiskBox = addCheckBox(g, "sizeOnDiskBox", "Belegter Speicherplatz auf dem Datenträger", false);

    QVBoxLayout* h = addSection(sections, "H", "Ausgeschlossene Ordner und Dateimasken",
        "Legen Sie bitte fest, welche Ordner und Dateien der Intensiv-Scan, die Duplikatsuche und der "
        "One-Click-Scan auslassen: ein Pfad (beginnt mit „/“) mit allem darunter, oder eine Namensmaske mit "
        "*, ? und [...], die auf den Namen jedes Eintrags passt (mit „/“ darin auf das Ende des Pfades). "
        "Ein „/“ am Ende gilt nur für Ordner. Der gewählte Ordner selbst wird immer durchsucht.");
    h->addWidget(exclusionList = new ExclusionList);
    sections->addStretch(1);

    makePair(smallIconsBox, largeIconsBox);
    makePair(relativeBox, absoluteBox);
    makePair(fileSizeBox, sizeOnDiskBox);
    // A pair's second box alone decides its setting.
    for (QCheckBox* box : {largeIconsBox, absoluteBox, saveSettingsBox, ignoreEmptyFilesBox, checkUpdateBox,
                           trashOnDeleteBox, sizeOnDiskBox})
        connect(box, &QCheckBox::toggled, this, &SettingsPanel::reportChange);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("settingsScroll");
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);

    layOutPanel(this, new PanelHeader(":/resources/icons/settings.svg", "Einstellungen",
                                       "Legt die Programmeinstellungen von Spacelens fest."), scroll);
}

GeneralSettings SettingsPanel::currentSettings() const
{
    GeneralSettings settings;
    settings.largeIcons = largeIconsBox->isChecked();
    settings.absUtilization = absoluteBox->isChecked();
    settings.saveConfig = saveSettingsBox->isChecked();
    settings.ignoreZerofiles = ignoreEmptyFilesBox->isChecked();
    settings.checkUpdate = checkUpdateBox->isChecked();
    settings.trashOnDelete = trashOnDeleteBox->isChecked();
    settings.sizeOnDisk = sizeOnDiskBox->isChecked();
    return settings;
}

void SettingsPanel::setSettings(const GeneralSettings& settings)
{
    setting = true;
    largeIconsBox->setChecked(settings.largeIcons);
    absoluteBox->setChecked(settings.absUtilization);
    saveSettingsBox->setChecked(settings.saveConfig);
    ignoreEmptyFilesBox->setChecked(settings.ignoreZerofiles);
    checkUpdateBox->setChecked(settings.checkUpdate);
    trashOnDeleteBox->setChecked(settings.trashOnDelete);
    sizeOnDiskBox->setChecked(settings.sizeOnDisk);
    setting = false;
    emit settingsChanged(currentSettings());
}

void SettingsPanel::reportChange()
{
    if (!setting)
        emit settingsChanged(currentSettings());
}

QVBoxLayout* SettingsPanel::addSection(QVBoxLayout* sections, const QString& mark, const QString& title,
                                        const QString& explanation)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);

    QLabel* markLabel = styledLabel(mark, true, 2.0);
    setTextColor(markLabel, TitleBlue);
    markLabel->setMinimumWidth(28);
    grid->addWidget(markLabel, 0, 0, 3, 1, Qt::AlignTop);

    grid->addWidget(styledLabel(title, true), 0, 1);
    auto* explanationLabel = new QLabel(explanation);
    explanationLabel->setWordWrap(true);
    grid->addWidget(explanationLabel, 1, 1);

    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(0, 4, 0, 0);
    grid->addLayout(boxes, 2, 1);
    sections->addLayout(grid);
    return boxes;
}

QCheckBox* SettingsPanel::addCheckBox(QVBoxLayout* section, const QString& name, const QString& text,
                                       bool checked)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    box->setChecked(checked);
    section->addWidget(box);
    return box;
}

} // namespace spacelens::gui
