#pragma once
// The settings panel: six sections "A" to "F" with their check boxes. The
// boxes of a pair always keep exactly one of the two checked.
#include "common/view_panel.h"

class QCheckBox;
class QVBoxLayout;

namespace spacelens::gui {

class SettingsPanel : public ViewPanel {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);

    QCheckBox* smallIconsBox;
    QCheckBox* largeIconsBox;
    QCheckBox* relativeBox;
    QCheckBox* absoluteBox;
    QCheckBox* saveSettingsBox;
    QCheckBox* ignoreEmptyFilesBox;
    QCheckBox* checkUpdateBox;
    QCheckBox* trashOnDeleteBox;

private:
    QCheckBox* AddCheckBox(QVBoxLayout* section, const QString& name, const QString& text, bool checked);
    QVBoxLayout* AddSection(QVBoxLayout* sections, const QString& mark, const QString& title,
                            const QString& explanation);
};

} // namespace spacelens::gui
