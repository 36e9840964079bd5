#include "update/update_panel.h"

#include "app/panel_header.h"

#include <QVBoxLayout>

namespace spacelens::gui {

TUpdatePanel::TUpdatePanel(QWidget* parent) : QWidget(parent), Body(new QWidget)
{
    setObjectName("LMDSimplePanelUpdate");
    LayOutPanel(this, new TPanelHeader(":/resources/icons/update.svg", "Update-Assistent",
                                       "Prüft auf die Existenz einer neueren Version im Internet."), Body);
}

} // namespace spacelens::gui
