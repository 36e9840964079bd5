#pragma once
// The drives a one-click scan can walk, each with the space left on it
// ("Freier Speicher").
#include <QTreeWidget>

#include <string>
#include <vector>

namespace spacelens::gui {

class DriveList : public QTreeWidget {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // One row per drive root, in the given order.
    void SetDrives(const std::vector<std::string>& drives);
    // Position of the selected drive, -1 for none.
    int SelectedDrive() const;
    // A position outside the list selects none.
    void SelectDrive(int position);
};

} // namespace spacelens::gui
