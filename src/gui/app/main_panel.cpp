#include "app/main_panel.h"

namespace spacelens::gui {

int CurrentMenuCode(TMainPanel panel)
{
    switch (panel) {
    case TMainPanel::Duplicates: return 2;
    case TMainPanel::Settings: return 3;
    case TMainPanel::Oneclick: return 4;
    case TMainPanel::Drives:
    case TMainPanel::Update:
    case TMainPanel::Info: break;
    }
    return 1;
}

std::optional<TMainPanel> PanelOfCurrentMenu(int code)
{
    switch (code) {
    case 1: return TMainPanel::Drives;
    case 2: return TMainPanel::Duplicates;
    case 3: return TMainPanel::Settings;
    case 4: return TMainPanel::Oneclick;
    default: return std::nullopt;
    }
}

} // namespace spacelens::gui
