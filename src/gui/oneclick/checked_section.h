#pragma once
// A collapsible option section whose caption carries a check box that
// switches the whole section on or off; its controls follow the box.
#include <QWidget>

class QCheckBox;
class QToolButton;
class QVBoxLayout;

namespace spacelens::gui {

class CheckedSection : public QWidget {
    Q_OBJECT
public:
    // caption as shown (with its leading blank); explanation the body's first line.
    CheckedSection(const QString& caption, const QString& explanation, QWidget* parent = nullptr);

    QVBoxLayout* Body() const { return bodyLayout; }
    bool Collapsed() const;
    void SetCollapsed(bool collapsed);

    QCheckBox* captionCheck;
    QToolButton* collapseButton;

signals:
    void CollapsedChanged(bool collapsed);

private:
    QWidget* body;
    QVBoxLayout* bodyLayout;
};

} // namespace spacelens::gui
