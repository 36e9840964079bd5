#pragma once
// The update assistant's panel; the check and the download fill its body.
#include <QWidget>

namespace spacelens::gui {

class TUpdatePanel : public QWidget {
    Q_OBJECT
public:
    explicit TUpdatePanel(QWidget* parent = nullptr);

    QWidget* Body;
};

} // namespace spacelens::gui
