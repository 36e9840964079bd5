#pragma once
// The controls of the option sections, made alike on every panel.
#include <QStringList>

#include <span>

class QCheckBox;
class QComboBox;
class QWidget;

namespace spacelens::gui {

// A check box named by its caption.
QCheckBox* newCheck(const QString& caption, bool checked);

// A list named `name` that shows `items`, `current` chosen.
QComboBox* newCombo(const QString& name, const QStringList& items, int current = 0);

// "1 MB", "2 MB", ... for a list of sizes in megabytes.
QStringList mbItems(std::span<const int> megabytes);

// A check box with its explanation below it, indented, and an optional
// control below both.
QWidget* checkRow(QCheckBox* check, const QString& explanation, QWidget* extra = nullptr);

// A leading widget (a check box, say) and a control beside it.
QWidget* controlRow(QWidget* lead, QWidget* control);

// A caption label for `control` and the control beside it.
QWidget* labelledRow(const QString& caption, QWidget* control);

} // namespace spacelens::gui
