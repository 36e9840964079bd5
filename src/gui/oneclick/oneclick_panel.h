#pragma once
// The one-click panel: the drive list in its side panel, the scan options and
// the three result tabs beside it.
#include "common/side_panel_splitter.h"
#include "oneclick/oneclick_options.h"

#include <QWidget>

#include <string>
#include <vector>

namespace spacelens::gui {

class OneclickPanel : public QWidget {
    Q_OBJECT
public:
    explicit OneclickPanel(QWidget* parent = nullptr);

    SidePanelSplitter* splitter; // side panel oneclickSidePanel

    const StoredOneclickOptions& Options() const { return Current; }
    // Takes stored options; a drive position that the list does not have
    // selects no drive.
    void SetOptions(const StoredOneclickOptions& options);
    // Selects the first drive when none is selected yet.
    void SelectFirstDriveIfNone();

    const std::vector<std::string>& Drives() const { return DriveRoots; }

private:
    std::vector<std::string> DriveRoots;
    StoredOneclickOptions Current;
};

} // namespace spacelens::gui
