#pragma once
// The run page of the duplicates panel: the result list, with the found
// counter and what a cleanup frees beside the headline.
#include "results/run_page.h"

class QLabel;

namespace spacelens::gui {

class CleanupSavings;
class ResultTable;

class DuplicateRunPanel : public RunPage {
    Q_OBJECT
public:
    explicit DuplicateRunPanel(QWidget* parent = nullptr);

    ResultTable* resultView;
    QLabel* foundCounter;    // "N Duplikate gefunden"
    CleanupSavings* savings; // what deleting the ticked copies frees

private:
    DuplicateRunPanel(ResultTable* view, QWidget* parent);
    DuplicateRunPanel(ResultTable* view, CleanupSavings* savings, QLabel* counter, QWidget* parent);
};

} // namespace spacelens::gui
