#include "results/skipped_folders_line.h"

#include "core/error_text.h"
#include "results/result_rows.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace spacelens::gui {

QString skippedFoldersText(size_t count)
{
    return count == 1 ? QString("1 Ordner konnte nicht gelesen werden und fehlt im Ergebnis")
                      : QString("%1 Ordner konnten nicht gelesen werden und fehlen im Ergebnis").arg(count);
}

SkippedFoldersLine::SkippedFoldersLine(QWidget* parent) : QPushButton(parent)
{
    setObjectName("skippedFolders");
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet("QPushButton { text-align: left; color: #a04000; }");
    // Hidden until a folder is skipped, but a screen reader lists it all the same.
    setAccessibleName(skippedFoldersText(0));
    hide();
    connect(this, &QPushButton::clicked, this, &SkippedFoldersLine::showList);
}

void SkippedFoldersLine::add(const std::vector<SkippedFolder>& more)
{
    folders.insert(folders.end(), more.begin(), more.end());
    const QString text = skippedFoldersText(folders.size());
    setText(text + " (Liste anzeigen)");
    setAccessibleName(text);
    show();
}

void SkippedFoldersLine::clear()
{
    folders.clear();
    hide();
}

QString SkippedFoldersLine::listText() const
{
    std::vector<SkippedFolder> sorted = folders;
    std::sort(sorted.begin(), sorted.end(),
              [](const SkippedFolder& a, const SkippedFolder& b) { return a.path < b.path; });
    QStringList lines;
    for (const SkippedFolder& folder : sorted)
        lines << displayPath(folder.path) + " (" + QString::fromStdString(ErrorText(folder.error)) + ")";
    return lines.join('\n');
}

void SkippedFoldersLine::showList()
{
    QDialog dialog(this);
    dialog.setObjectName("skippedFoldersList");
    dialog.setWindowTitle("Spacelens");
    auto* list = new QPlainTextEdit(listText());
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setAccessibleName("Nicht gelesene Ordner");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(skippedFoldersText(folders.size()) + ":"));
    column->addWidget(list, 1);
    column->addWidget(buttons);
    dialog.resize(640, 360);
    dialog.exec();
}

} // namespace spacelens::gui
