#pragma once
// The one-click run page: the three result tabs, each with what a cleanup
// of it frees.
#include "results/run_page.h"

class QAbstractItemView;
class QTabWidget;

namespace spacelens::gui {

class ResultTable;
class ResultTree;

enum OneclickTab { DuplicatesTab = 0, BigsTab = 1, TempTab = 2 };

class OneclickRunPage : public RunPage {
    Q_OBJECT
public:
    explicit OneclickRunPage(QWidget* parent = nullptr);

    QAbstractItemView* viewAt(int tab) const;
    QAbstractItemView* shownView() const;

    QTabWidget* tabs;
    ResultTable* duplicatesView;
    ResultTable* bigsView;
    ResultTree* tempView;

private:
    explicit OneclickRunPage(QTabWidget* tabs, QWidget* parent);
};

} // namespace spacelens::gui
