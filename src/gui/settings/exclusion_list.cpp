#include "settings/exclusion_list.h"

#include "core/exclusions.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

QPushButton* toolButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

} // namespace

ExclusionList::ExclusionList(QWidget* parent)
    : QWidget(parent),
      list(new QListWidget),
      addButton(toolButton("addExclusionButton", "Muster hinzufügen...")),
      addFolderButton(toolButton("addExcludedFolderButton", "Ordner hinzufügen...")),
      editButton(toolButton("editExclusionButton", "Bearbeiten...")),
      removeButton(toolButton("removeExclusionButton", "Entfernen"))
{
    setObjectName("exclusionList");
    list->setObjectName("exclusionPatterns");
    list->setAccessibleName("Ausgeschlossene Ordner und Dateimasken");
    list->setMinimumHeight(90);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {addButton, addFolderButton, editButton, removeButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, [this] { askPattern(-1); });
    connect(addFolderButton, &QPushButton::clicked, this, &ExclusionList::addFolder);
    connect(editButton, &QPushButton::clicked, this, [this] { askPattern(list->currentRow()); });
    connect(removeButton, &QPushButton::clicked, this, &ExclusionList::removeSelected);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { askPattern(list->currentRow()); });
    connect(list, &QListWidget::itemSelectionChanged, this, &ExclusionList::updateButtons);
    updateButtons();
}

std::vector<std::string> ExclusionList::patterns() const
{
    std::vector<std::string> patterns;
    for (int row = 0; row < list->count(); ++row)
        patterns.push_back(list->item(row)->text().toStdString());
    return patterns;
}

void ExclusionList::setPatterns(const std::vector<std::string>& patterns)
{
    list->clear();
    for (const std::string& pattern : patterns)
        list->addItem(QString::fromStdString(pattern));
    updateButtons();
}

QString ExclusionList::put(const QString& pattern, int row)
{
    const QString text = pattern.trimmed();
    if (const std::string problem = Exclusions::ProblemOf(text.toStdString()); !problem.empty())
        return QString::fromStdString(problem);
    for (int other = 0; other < list->count(); ++other)
        if (other != row && list->item(other)->text() == text)
            return "„" + text + "“ steht schon in der Liste.";
    if (row >= 0 && row < list->count())
        list->item(row)->setText(text);
    else
        list->addItem(text);
    updateButtons();
    emit patternsChanged();
    return {};
}

void ExclusionList::removeSelected()
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    qDeleteAll(selected);
    updateButtons();
    emit patternsChanged();
}

void ExclusionList::askPattern(int row)
{
    const bool editing = row >= 0 && row < list->count();
    QString text = editing ? list->item(row)->text() : QString();
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(
            this, editing ? "Ausschluss bearbeiten" : "Ausschluss hinzufügen",
            "Pfad (z. B. /home/anna/Videos) oder Namensmaske (z. B. *.iso, node_modules/, .cache/thumbnails):",
            QLineEdit::Normal, text, &ok);
        if (!ok)
            return;
        const QString problem = put(text, editing ? row : -1);
        if (problem.isEmpty())
            return;
        QMessageBox::warning(this, "Spacelens", problem);
    }
}

void ExclusionList::addFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, "Ordner ausschließen");
    if (folder.isEmpty())
        return;
    const std::string pattern = Exclusions::PatternOfPath(QDir::toNativeSeparators(folder).toStdString());
    if (const QString problem = put(QString::fromStdString(pattern)); !problem.isEmpty())
        QMessageBox::warning(this, "Spacelens", problem);
}

void ExclusionList::updateButtons()
{
    const bool selected = !list->selectedItems().isEmpty();
    editButton->setEnabled(selected);
    removeButton->setEnabled(selected);
}

} // namespace spacelens::gui
