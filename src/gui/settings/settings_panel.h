#pragma once
// The settings panel: sections "A" to "H" with their check boxes and the
// list of exclusions. The boxes of a pair always keep exactly one of the two
// checked. The panel says what its boxes mean; the window applies it.
#include "common/view_panel.h"
#include "settings/settings_store.h"

class QCheckBox;
class QVBoxLayout;

namespace spacelens::gui {

class ExclusionList;

class SettingsPanel : public ViewPanel {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);

    GeneralSettings currentSettings() const;
    // Sets the boxes; settingsChanged follows once.
    void setSettings(const GeneralSettings& settings);

    // Section "H"; says itself when its patterns change.
    ExclusionList* exclusionList;

signals:
    // The user changed a box, or setSettings set them.
    void settingsChanged(const spacelens::gui::GeneralSettings& settings);

private:
    void reportChange();

    QCheckBox* addCheckBox(QVBoxLayout* section, const QString& name, const QString& text, bool checked);
    QVBoxLayout* addSection(QVBoxLayout* sections, const QString& mark, const QString& title,
                            const QString& explanation);

    QCheckBox* smallIconsBox;
    QCheckBox* largeIconsBox;
    QCheckBox* relativeBox;
    QCheckBox* absoluteBox;
    QCheckBox* saveSettingsBox;
    QCheckBox* ignoreEmptyFilesBox;
    QCheckBox* checkUpdateBox;
    QCheckBox* trashOnDeleteBox;
    QCheckBox* fileSizeBox;
    QCheckBox* sizeOnDiskBox;
    bool setting = false; // while setSettings sets the boxes
};

} // namespace spacelens::gui
