#pragma once
// A main panel's body: a side panel on the left that the user resizes with
// a 5-pixel splitter, and the panel's work area beside it.
#include <QSplitter>

#include <optional>

class QFrame;

namespace spacelens::gui {

inline constexpr int SidePanelInitialWidth = 250;
inline constexpr int SidePanelMinimumWidth = 150;
// What the side panel always leaves to the work area.
inline constexpr int WorkAreaMinimumWidth = 300;

class SidePanelSplitter : public QSplitter {
    Q_OBJECT
public:
    // The side panel gets the given object name; both parts start empty.
    explicit SidePanelSplitter(const QString& sidePanelName, QWidget* parent = nullptr);

    QFrame* sidePanel() const { return side; }
    QWidget* workArea() const { return work; }

    int menuWidth() const;
    void setMenuWidth(int width);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The work area's content may need more than WorkAreaMinimumWidth (a
    // line of counts beside a headline): the side panel gives up room for
    // it, down to its own minimum, before the line is cut.
    void giveWorkAreaItsRoom();

    // A width set while the panel is hidden: a hidden page has no real size
    // yet, so the width is applied when it first shows.
    std::optional<int> pendingWidth;
    QFrame* side;
    QWidget* work;
};

} // namespace spacelens::gui
