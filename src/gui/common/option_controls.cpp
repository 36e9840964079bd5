/*
 * Builds the small widgets of option sections: check boxes and lists with accessible names,
 * megabyte item texts, and rows that pair a check box or caption with a control. Each function
 * returns a new widget without a parent. The row builders hand the widgets they are given to the
 * row's layout, so the row owns them.
 */
#include "common/option_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace spacelens::gui {

QCheckBox* newCheck(const QString& caption, bool checked)
{
    auto* check = new QCheckBox(caption);
    // The caption doubles as the name a screen reader announces.
    check->setAccessibleName(caption);
    check->setChecked(checked);
    return check;
}

QComboBox* newCombo(const QString& name, const QStringList& items, int current)
{
    auto* combo = new QComboBox;
    combo->setAccessibleName(name);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    // The list widens to its longest item instead of keeping a fixed width.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QStringList mbItems(std::span<const int> megabytes)
{
    QStringList texts;
    // For {1, 2} this gives "1 MB" and "2 MB"; an empty span gives an empty list.
    for (int size : megabytes)
        texts << QString("%1 MB").arg(size);
    return texts;
}

QWidget* checkRow(QCheckBox* check, const QString& explanation, QWidget* extra)
{
    auto* text = new QLabel(explanation);
    text->setWordWrap(true);
    // The 22-pixel left margin moves the explanation past the box, under the caption text.
    text->setContentsMargins(22, 0, 0, 4);
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    column->addWidget(check);
    column->addWidget(text);
    if (extra)
        column->addWidget(extra);
    return row;
}

QWidget* controlRow(QWidget* lead, QWidget* control)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(lead);
    line->addWidget(control);
    // The trailing stretch keeps both widgets at their natural widths, packed to the left.
    line->addStretch(1);
    return row;
}

QWidget* labelledRow(const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption);
    // As the buddy, the control receives focus when the label's mnemonic is used.
    label->setBuddy(control);
    return controlRow(label, control);
}

} // namespace spacelens::gui
