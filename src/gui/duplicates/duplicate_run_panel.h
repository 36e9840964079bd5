#pragma once
// The run panel of the duplicates panel: headline and found counter, the
// result tree, the line with the current item and the progress bar, and the
// bottom bar with the cancel / new-search button.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace spacelens::gui {

class CleanupSavings;
class ResultTable;

class DuplicateRunPanel : public QWidget {
    Q_OBJECT
public:
    explicit DuplicateRunPanel(QWidget* parent = nullptr);

    // Shows a path in the current-item text, shortened to the label's width.
    void ShowCurrentPath(const QString& path);

    QLabel* headline;      // "Duplikate werden gesucht..." ... "Suchvorgang beendet"
    QLabel* foundCounter;  // "N Duplikate gefunden"
    ResultTable* resultView;
    QLabel* currentCaption; // "Durchsuche:", "Analysiere:", "Ausgewählt:", ...
    QLabel* currentText;
    QProgressBar* progressBar;
    QLabel* bottomText;
    QPushButton* cancelButton; // "Duplikatsuche abbrechen", then "Neue Duplikatsuche"
    CleanupSavings* savings;   // what deleting the ticked copies frees
};

} // namespace spacelens::gui
