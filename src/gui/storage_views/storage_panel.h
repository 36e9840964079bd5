#pragma once
// The storage panel: the folder tree in its side panel, the drive chart and
// the folder analysis beside it.
#include "app/side_panel_splitter.h"

#include <QWidget>

namespace spacelens::gui {

class TStoragePanel : public QWidget {
    Q_OBJECT
public:
    explicit TStoragePanel(QWidget* parent = nullptr);

    TSidePanelSplitter* Splitter; // side panel LMDSimplePanelDrivesMenu
};

} // namespace spacelens::gui
