#pragma once
// The one-click options page: the sections " Dateiduplikate",
// " Speicherfresser" and " Temporäre Dateien" in a scrolling area, the hint
// below them and "Scan starten".
#include "common/option_stack.h"
#include "oneclick/oneclick_options.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace spacelens::gui {

class OptionSection;

inline constexpr int HintIntervalMs = 15000;
inline const QString StartHint = "Um den Scanvorgang zu starten, klicken Sie bitte 'Scan starten' an.";
inline const QString DriveHint = "Bitte wählen Sie links einen Datenträger aus, der gescannt werden soll.";

class OneclickOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OneclickOptionsPage(QWidget* parent = nullptr);

    OneclickChoices choices() const;
    void setChoices(const OneclickChoices& choices);

    // Asks for a drive; the start hint comes back after HintIntervalMs.
    void showDriveHint();

    OptionSection* duplicatesSection;
    QCheckBox* filenameCheck;     // "Dateiname identisch"
    QCheckBox* filedateCheck;     // "Dateidatum identisch"
    QComboBox* dateCombo;         // "Datum vergleichen:"
    QCheckBox* attributesCheck;   // "Dateiattribute identisch"
    QCheckBox* minSizeCheck;      // "Min. Dateigröße:"
    QComboBox* minSizeCombo;
    QComboBox* methodCombo;       // "Prüfverfahren:"
    OptionSection* bigsSection;
    QComboBox* bigsSizeCombo;     // "Minimale Dateigröße:"
    OptionSection* tempSection;
    QCheckBox* tempUserCheck;     // "Temp-Ordner (Benutzer)"
    QCheckBox* tempSystemCheck;  // "Temp-Ordner (System)"
    QCheckBox* tempOthersCheck;   // "Andere Speicherorte"
    OptionStack* scrollArea;
    QWidget* sectionsBox; // the sections' holder
    QLabel* bottomLabel;
    QPushButton* startButton;     // "Scan starten"
    QTimer hintTimer;

signals:
    void startRequested();
};

} // namespace spacelens::gui
