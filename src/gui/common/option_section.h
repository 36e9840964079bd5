#pragma once
// A collapsible section of an option area: a caption bar whose button folds
// the section's body away and back. A checked section carries a check box in
// its caption that switches the section on or off; its controls follow the box.
#include <QWidget>

class QCheckBox;
class QToolButton;
class QVBoxLayout;

namespace spacelens::gui {

class OptionSection : public QWidget {
    Q_OBJECT
public:
    enum class Caption { Plain, Checked };

    // caption as shown (with its leading blank); explanation the body's first line.
    OptionSection(const QString& caption, const QString& explanation, Caption kind = Caption::Plain,
                  QWidget* parent = nullptr);

    // The layout of the section's controls, below the explanation.
    QVBoxLayout* contentLayout() const { return bodyLayout; }
    bool isCollapsed() const;
    void setCollapsed(bool collapsed);
    // The height the section needs as it is now (collapsed or not), at its width or at `width`.
    int neededHeight() const { return neededHeight(width()); }
    int neededHeight(int width) const;

    // Folds the body; it carries the caption unless the caption is a check box.
    QToolButton* captionButton;
    QCheckBox* captionCheck; // null for a plain caption

signals:
    void collapsedChanged(bool collapsed);

private:
    void showFoldState();

    QWidget* body;
    QWidget* controls;
    QVBoxLayout* bodyLayout;
};

} // namespace spacelens::gui
