#include "storage_views/storage_panel.h"

#include "common/panel_header.h"

namespace spacelens::gui {

StoragePanel::StoragePanel(QWidget* parent)
    : QWidget(parent), splitter(new SidePanelSplitter("storageSidePanel"))
{
    setObjectName("storagePanel");
    LayOutPanel(this,
                new PanelHeader(":/resources/icons/storage.svg", "Speicherbelegung",
                                 "Zeigt die Speicherbelegung von Laufwerken und Ordnern an."),
                splitter);
}

} // namespace spacelens::gui
