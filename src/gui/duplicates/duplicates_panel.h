#pragma once
// The duplicates panel: the folder tree with check boxes in its side panel,
// the search options and results beside it.
#include "common/side_panel_splitter.h"

#include <QWidget>

namespace spacelens::gui {

class DuplicatesPanel : public QWidget {
    Q_OBJECT
public:
    explicit DuplicatesPanel(QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel duplicatesSidePanel
};

} // namespace spacelens::gui
