#pragma once
// The one-click progress-and-results page: phase and current-item labels,
// the progress bar of the two passes, the three result tabs, the bottom
// hint and "Scan abbrechen" / "Neuer Scan".
#include <QWidget>

class QAbstractItemView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace spacelens::gui {

class ResultTable;
class ResultTree;

enum OneclickTab { DuplicatesTab = 0, BigsTab = 1, TempTab = 2 };

class OneclickRunPage : public QWidget {
    Q_OBJECT
public:
    explicit OneclickRunPage(QWidget* parent = nullptr);

    QAbstractItemView* View(int tab) const;
    QAbstractItemView* ShownView() const;

    // The folder being walked, shortened to the label.
    void ShowWalkedFolder(const QString& path);
    // "Scan abbrechen" or "Neuer Scan".
    void SetButtonCaption(const QString& caption);
    // The progress bar beside a narrowed current-item text, or neither.
    void ShowProgressBar(bool shown);

    QLabel* phaseLabel;       // "Datenträger wird gescannt..." ... "Scanvorgang beendet"
    QLabel* currentCaption;   // "Durchsuche:", "Analysiere:", "Ausgewählt:" ...
    QLabel* currentText;
    QProgressBar* progressBar;
    QTabWidget* tabs;
    ResultTable* duplicatesView;
    ResultTable* bigsView;
    ResultTree* tempView;
    QLabel* bottomLabel;
    QPushButton* cancelButton; // "Scan abbrechen" / "Neuer Scan"
};

} // namespace spacelens::gui
