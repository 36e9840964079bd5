#include "storage_views/storage_panel.h"

#include "app/panel_header.h"

namespace spacelens::gui {

TStoragePanel::TStoragePanel(QWidget* parent)
    : QWidget(parent), Splitter(new TSidePanelSplitter("LMDSimplePanelDrivesMenu"))
{
    setObjectName("LMDSimplePanelDrives");
    LayOutPanel(this,
                new TPanelHeader(":/resources/icons/storage.svg", "Speicherbelegung",
                                 "Zeigt die Speicherbelegung von Laufwerken und Ordnern an."),
                Splitter);
}

} // namespace spacelens::gui
