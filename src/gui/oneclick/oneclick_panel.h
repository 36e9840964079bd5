#pragma once
// The one-click panel: the drive list in its side panel, the scan options and
// the three result tabs beside it.
#include "app/side_panel_splitter.h"
#include "oneclick/oneclick_options.h"

#include <QWidget>

#include <string>
#include <vector>

namespace spacelens::gui {

class TOneclickPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOneclickPanel(QWidget* parent = nullptr);

    TSidePanelSplitter* Splitter; // side panel LMDSimplePanelOneclickMenu

    const TOneclickOptions& Options() const { return Current; }
    // Takes stored options; a drive position that the list does not have
    // selects no drive.
    void SetOptions(const TOneclickOptions& options);
    // Selects the first drive when none is selected yet.
    void SelectFirstDriveIfNone();

    const std::vector<std::string>& Drives() const { return DriveRoots; }

private:
    std::vector<std::string> DriveRoots;
    TOneclickOptions Current;
};

} // namespace spacelens::gui
