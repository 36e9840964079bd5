#pragma once
// The strip at the top of every main panel: icon, bold blue title and a
// one-line explanation.
#include <QWidget>

namespace spacelens::gui {

class PanelHeader : public QWidget {
    Q_OBJECT
public:
    PanelHeader(const QString& iconPath, const QString& title, const QString& explanation,
                 QWidget* parent = nullptr);
};

// Gives a main panel its column: the header strip on top, the body below it
// taking all remaining space.
void layOutPanel(QWidget* panel, PanelHeader* header, QWidget* body);

} // namespace spacelens::gui
