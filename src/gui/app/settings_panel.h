#pragma once
// The settings panel: five sections "A" to "E" with their check boxes. The
// boxes of a pair always keep exactly one of the two checked.
#include <QWidget>

class QCheckBox;
class QVBoxLayout;

namespace spacelens::gui {

class TSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsPanel(QWidget* parent = nullptr);

    QCheckBox* FlatCheckBoxSettingsSmallIcons;
    QCheckBox* FlatCheckBoxSettingsLargeIcons;
    QCheckBox* FlatCheckBoxSettingsRelative;
    QCheckBox* FlatCheckBoxSettingsAbsolute;
    QCheckBox* FlatCheckBoxSettingsSave;
    QCheckBox* FlatCheckBoxSettingsIgnore;
    QCheckBox* FlatCheckBoxSettingsUpdate;

private:
    QCheckBox* AddCheckBox(QVBoxLayout* section, const QString& name, const QString& text, bool checked);
    QVBoxLayout* AddSection(QVBoxLayout* sections, const QString& mark, const QString& title,
                            const QString& explanation);
};

} // namespace spacelens::gui
