#pragma once
// The ribbon above the main panels: one page "Hauptmenü" that stays chosen,
// groups of large command buttons, a caption and a help button in the title
// area.
#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QTabBar;
class QToolButton;

namespace spacelens::gui {

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;

    // Adds a group of large buttons, one per command, left of the groups
    // added later.
    void addGroup(const QString& title, const QList<QAction*>& commands);

    QTabBar* tabs;            // the single page tab "Hauptmenü"
    QWidget* menuPage;  // the page with the groups
    QToolButton* helpButton;  // in the title area

signals:
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* largeButton(QAction* command);
    QLabel* captionLabel;
    QHBoxLayout* groups;
};

} // namespace spacelens::gui
