#include "duplicates/duplicates_panel.h"

#include "app/panel_header.h"

namespace spacelens::gui {

TDuplicatesPanel::TDuplicatesPanel(QWidget* parent)
    : QWidget(parent), Splitter(new TSidePanelSplitter("LMDSimplePanelDuplicatesMenu"))
{
    setObjectName("LMDSimplePanelDuplicates");
    auto* header = new TPanelHeader(":/resources/icons/duplicates.svg", "Dateiduplikate",
                                    "Findet Dateien mit identischen Inhalten in den ausgewählten Ordnern.");
    header->setObjectName("LMDSimplePanelDuplicatesTop");
    LayOutPanel(this, header, Splitter);
}

} // namespace spacelens::gui
