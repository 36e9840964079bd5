#include "update/update_panel.h"

#include "common/panel_header.h"

#include <QVBoxLayout>

namespace spacelens::gui {

UpdatePanel::UpdatePanel(QWidget* parent) : ViewPanel(parent), body(new QWidget)
{
    setObjectName("updatePanel");
    LayOutPanel(this, new PanelHeader(":/resources/icons/update.svg", "Update-Assistent",
                                       "Prüft auf die Existenz einer neueren Version im Internet."), body);
}

} // namespace spacelens::gui
