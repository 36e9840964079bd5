/*
 * Builds the one-click run page: three result lists, each on its own tab page above a savings line
 * that follows that list's model. The public constructor creates the QTabWidget and hands it to
 * the private one, so the base RunPage and the tabs member get the same widget before the views
 * are built. viewAt maps a tab index to its list by the OneclickTab order in which the tabs are
 * added, and shownView applies it to the current tab.
 */
#include "oneclick/run_page.h"

#include "common/steady_line.h"
#include "results/cleanup_savings.h"
#include "results/result_view.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

// Tables and trees reach their column header through different accessors; these overloads let
// named take either kind of view.
QHeaderView* columnHeader(QTableView* view)
{
    return view->horizontalHeader();
}

QHeaderView* columnHeader(QTreeView* view)
{
    return view->header();
}

// Sets up a freshly made view and returns it, so it can be called inside the constructor's member
// initialisers.
template <class View>
View* named(View* view, const char* name, const QString& accessibleName)
{
    // The paths take the room the sizes leave.
    columnHeader(view)->setSectionResizeMode(0, QHeaderView::Stretch);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    return view;
}

// A tab: its list with what a cleanup of it frees below.
QWidget* tabPage(QAbstractItemView* view, const ResultModel& model)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view, 1);
    // The label reads the same model the list shows, so its totals follow that list's ticks.
    column->addWidget(new SteadyLine(new CleanupSavings(model)));
    // Giving focus to the tab page passes it on to its list.
    page->setFocusProxy(view);
    return page;
}

} // namespace

// Creates the tab widget first, so that RunPage and the tabs member both receive it.
OneclickRunPage::OneclickRunPage(QWidget* parent) : OneclickRunPage(new QTabWidget, parent)
{
}

OneclickRunPage::OneclickRunPage(QTabWidget* tabs, QWidget* parent)
    : RunPage(tabs, {}, parent), tabs(tabs),
      duplicatesView(named(new ResultTable(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, {520, 110},
                                           QAbstractItemView::SingleSelection),
                           "oneclickDuplicatesTree", "Dateiduplikate")),
      bigsView(named(new ResultTable(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, {520, 110},
                                     QAbstractItemView::ExtendedSelection),
                     "oneclickBigsTree", "Speicherfresser")),
      tempView(named(new ResultTree({"Dateiname", "Dateigröße"}, {520, 110}, QAbstractItemView::ExtendedSelection),
                     "oneclickTempTree", "Temporäre Dateien"))
{
    setObjectName("oneclickRunPage");
    setAccessibleName("Scan und Ergebnisse");
    tabs->setObjectName("oneclickTabs");
    tabs->setAccessibleName("Ergebnisse");
    // Tabs must be added in OneclickTab order, since viewAt maps indices by it; each title's count
    // starts at 0.
    tabs->addTab(tabPage(duplicatesView, *duplicatesView->resultModel()), "Dateiduplikate (0)");
    tabs->addTab(tabPage(bigsView, *bigsView->resultModel()), "Speicherfresser (0)");
    tabs->addTab(tabPage(tempView, *tempView->resultModel()), "Temporäre Dateien (0)");
}

QAbstractItemView* OneclickRunPage::viewAt(int tab) const
{
    switch (tab) {
    case DuplicatesTab: return duplicatesView;
    case BigsTab: return bigsView;
    case TempTab: return tempView;
    // Any other index, such as the -1 QTabWidget reports when it has no tab, gives no view.
    default: return nullptr;
    }
}

QAbstractItemView* OneclickRunPage::shownView() const
{
    return viewAt(tabs->currentIndex());
}

} // namespace spacelens::gui
