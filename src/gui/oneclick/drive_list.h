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
    void setDrives(const std::vector<std::string>& drives);
    // Asks every drive again for its free space: after a scan or a delete,
    // and whenever the list shows.
    void refreshFreeSpace();
    // Position of the selected drive, -1 for none.
    int selectedDrive() const;
    // A position outside the list selects none.
    void selectDrive(int position);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace spacelens::gui
