#include "duplicates/duplicates_panel.h"

#include "common/panel_header.h"

namespace spacelens::gui {

DuplicatesPanel::DuplicatesPanel(QWidget* parent)
    : QWidget(parent), splitter(new SidePanelSplitter("duplicatesSidePanel"))
{
    setObjectName("duplicatesPanel");
    auto* header = new PanelHeader(":/resources/icons/duplicates.svg", "Dateiduplikate",
                                    "Findet Dateien mit identischen Inhalten in den ausgewählten Ordnern.");
    header->setObjectName("duplicatesHeader");
    LayOutPanel(this, header, splitter);
}

} // namespace spacelens::gui
