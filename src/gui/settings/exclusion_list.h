#pragma once
// The list "Ausgeschlossene Ordner und Dateimasken" of the settings panel:
// patterns added, edited and removed. A pattern the walks cannot use, or one
// already listed, is refused with the reason.
#include <QWidget>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace spacelens::gui {

class ExclusionList : public QWidget {
    Q_OBJECT
public:
    explicit ExclusionList(QWidget* parent = nullptr);

    std::vector<std::string> patterns() const;
    // No patternsChanged: the list shows what is stored.
    void setPatterns(const std::vector<std::string>& patterns);
    // Adds the pattern (blanks around it dropped), or puts it in place of
    // the pattern in `row`; gives why it is refused, empty when taken.
    QString put(const QString& pattern, int row = -1);
    void removeSelected();

    QListWidget* list;
    QPushButton* addButton;       // "Muster hinzufügen..."
    QPushButton* addFolderButton; // "Ordner hinzufügen..."
    QPushButton* editButton;      // "Bearbeiten..."
    QPushButton* removeButton;    // "Entfernen"

signals:
    void patternsChanged();

private:
    // Asks for a pattern until one is taken or the user cancels.
    void askPattern(int row);
    void addFolder();
    void updateButtons();
};

} // namespace spacelens::gui
