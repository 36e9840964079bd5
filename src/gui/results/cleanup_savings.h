#pragma once
// The line beside a result list that says what a cleanup frees: the ticked
// files, and for groups of copies also what keeping one copy of each would
// free. It follows every tick and every change of the rows.
#include <QLabel>
#include <QString>

namespace spacelens::gui {

class ResultModel;

// "Freizugebender Speicher: 3,40 GB", and for copies
// " · Eine Kopie je Gruppe behalten gibt 12,30 GB frei".
QString cleanupSavingsText(const ResultModel& model);

class CleanupSavings : public QLabel {
    Q_OBJECT
public:
    explicit CleanupSavings(const ResultModel& model, QWidget* parent = nullptr);

private:
    void refreshText();

    const ResultModel& model;
};

} // namespace spacelens::gui
