#pragma once
// The update assistant's panel; the check and the download fill its body.
#include <QWidget>

namespace spacelens::gui {

class UpdatePanel : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePanel(QWidget* parent = nullptr);

    QWidget* body;
};

} // namespace spacelens::gui
