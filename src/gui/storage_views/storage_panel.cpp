#include "storage_views/storage_panel.h"

#include "common/panel_header.h"

namespace spacelens::gui {

StoragePanel::StoragePanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent), splitter(new SidePanelSplitter("storageSidePanel")), state(state), runner(runner)
{
    setObjectName("storagePanel");
    LayOutPanel(this,
                new PanelHeader(":/resources/icons/storage.svg", "Speicherbelegung",
                                 "Zeigt die Speicherbelegung von Laufwerken und Ordnern an."),
                splitter);
}

} // namespace spacelens::gui
