#pragma once
// The storage panel: the folder tree in its side panel, the drive chart and
// the folder analysis beside it.
#include "common/side_panel_splitter.h"

#include <QWidget>

namespace spacelens::gui {

class StoragePanel : public QWidget {
    Q_OBJECT
public:
    explicit StoragePanel(QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel storageSidePanel
};

} // namespace spacelens::gui
