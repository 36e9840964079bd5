#pragma once
// The update assistant's panel; the check and the download fill its body.
#include "common/view_panel.h"

namespace spacelens::gui {

class UpdatePanel : public ViewPanel {
    Q_OBJECT
public:
    explicit UpdatePanel(QWidget* parent = nullptr);

    QWidget* body;
};

} // namespace spacelens::gui
