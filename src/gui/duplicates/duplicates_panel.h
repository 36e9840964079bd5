#pragma once
// The duplicates panel: the folder tree with check boxes in its side panel,
// the search options and results beside it.
#include "app/side_panel_splitter.h"

#include <QWidget>

namespace spacelens::gui {

class TDuplicatesPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDuplicatesPanel(QWidget* parent = nullptr);

    TSidePanelSplitter* Splitter; // side panel LMDSimplePanelDuplicatesMenu
};

} // namespace spacelens::gui
