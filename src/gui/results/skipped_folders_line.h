#pragma once
// The line under a result that says how many folders the search could not
// read and so left out; a click lists them with the reason. Hidden while
// there are none.
#include "common/worker_runner.h"

#include <QPushButton>

#include <vector>

namespace spacelens::gui {

// "1 Ordner konnte nicht gelesen werden und fehlt im Ergebnis", "N Ordner
// konnten ... fehlen ...".
QString skippedFoldersText(size_t count);

class SkippedFoldersLine : public QPushButton {
    Q_OBJECT
public:
    explicit SkippedFoldersLine(QWidget* parent = nullptr);

    void add(const std::vector<SkippedFolder>& folders);
    void clear();
    // Every folder with its reason, in path order.
    QString listText() const;

private:
    void showList();

    std::vector<SkippedFolder> folders;
};

} // namespace spacelens::gui
