#pragma once
// The one-click options page: the sections " Dateiduplikate",
// " Speicherfresser" and " Temporäre Dateien" in a scrolling area, the hint
// below them and "Scan starten".
#include "core/oneclick/oneclick_options.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace spacelens::gui {

class CheckedSection;

inline constexpr int HintIntervalMs = 15000;
inline const QString StartHint = "Um den Scanvorgang zu starten, klicken Sie bitte 'Scan starten' an.";
inline const QString DriveHint = "Bitte wählen Sie links einen Datenträger aus, der gescannt werden soll.";

class OneclickOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OneclickOptionsPage(QWidget* parent = nullptr);

    OneclickOptions Options() const;
    void SetOptions(const OneclickOptions& options);

    // Asks for a drive; the start hint comes back after HintIntervalMs.
    void ShowDriveHint();

    CheckedSection* duplicatesSection;
    QCheckBox* filenameCheck;     // "Dateiname identisch"
    QCheckBox* filedateCheck;     // "Dateidatum identisch"
    QComboBox* dateCombo;         // "Datum vergleichen:"
    QCheckBox* attributesCheck;   // "Dateiattribute identisch"
    QCheckBox* minSizeCheck;      // "Min. Dateigröße:"
    QComboBox* minSizeCombo;
    QComboBox* methodCombo;       // "Prüfverfahren:"
    CheckedSection* bigsSection;
    QComboBox* bigsSizeCombo;     // "Minimale Dateigröße:"
    CheckedSection* tempSection;
    QCheckBox* tempUserCheck;     // "Temp-Ordner (Benutzer)"
    QCheckBox* tempWindowsCheck;  // "Temp-Ordner (Windows)"
    QCheckBox* tempOthersCheck;   // "Andere Speicherorte"
    QScrollArea* scrollArea;
    QWidget* sectionsBox;
    QLabel* bottomLabel;
    QPushButton* startButton;     // "Scan starten"
    QTimer hintTimer;

signals:
    void StartRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sections' box is as high as the three sections plus 18 pixels and
    // 36 pixels narrower than the scrolling area.
    void FitSectionsBox();
};

} // namespace spacelens::gui
