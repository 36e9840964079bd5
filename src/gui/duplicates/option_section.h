#pragma once
// A collapsible section of an option panel: a caption bar that folds the
// section's body away and back.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace spacelens::gui {

class OptionSection : public QWidget {
    Q_OBJECT
public:
    // caption as shown (with its leading blank), explanation the first line of the body.
    OptionSection(const QString& caption, const QString& explanation, QWidget* parent = nullptr);

    // The body's layout, below the explanation.
    QVBoxLayout* Body() const { return bodyLayout; }
    bool Collapsed() const;
    void SetCollapsed(bool collapsed);
    // The height the section needs as it is now (collapsed or not).
    int NeededHeight() const;

    QToolButton* captionButton;

signals:
    void CollapsedChanged(bool collapsed);

private:
    QWidget* body;
    QVBoxLayout* bodyLayout;
};

} // namespace spacelens::gui
