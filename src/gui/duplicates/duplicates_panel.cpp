#include "duplicates/duplicates_panel.h"

#include "common/panel_header.h"

namespace spacelens::gui {

DuplicatesPanel::DuplicatesPanel(AppState& state, WorkerRunner& runner, QWidget* parent)
    : ViewPanel(parent), splitter(new SidePanelSplitter("duplicatesSidePanel")), state(state), runner(runner)
{
    setObjectName("duplicatesPanel");
    auto* header = new PanelHeader(":/resources/icons/duplicates.svg", "Dateiduplikate",
                                    "Findet Dateien mit identischen Inhalten in den ausgewählten Ordnern.");
    header->setObjectName("duplicatesHeader");
    LayOutPanel(this, header, splitter);
}

} // namespace spacelens::gui
