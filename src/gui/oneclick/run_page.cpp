#include "oneclick/run_page.h"

#include "results/cleanup_savings.h"
#include "results/result_view.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

QHeaderView* ColumnHeader(QTableView* view)
{
    return view->horizontalHeader();
}

QHeaderView* ColumnHeader(QTreeView* view)
{
    return view->header();
}

template <class View>
View* Named(View* view, const char* name, const QString& accessibleName)
{
    // The paths take the room the sizes leave.
    ColumnHeader(view)->setSectionResizeMode(0, QHeaderView::Stretch);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    return view;
}

// A tab: its list with what a cleanup of it frees below.
QWidget* TabPage(QAbstractItemView* view, const ResultModel& model)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view, 1);
    column->addWidget(new CleanupSavings(model));
    page->setFocusProxy(view);
    return page;
}

} // namespace

OneclickRunPage::OneclickRunPage(QWidget* parent) : OneclickRunPage(new QTabWidget, parent)
{
}

OneclickRunPage::OneclickRunPage(QTabWidget* tabs, QWidget* parent)
    : RunPage(tabs, {}, parent), tabs(tabs),
      duplicatesView(Named(new ResultTable(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"}, {520, 110},
                                           QAbstractItemView::SingleSelection),
                           "oneclickDuplicatesTree", "Dateiduplikate")),
      bigsView(Named(new ResultTable(ListKind::BigFiles, {"Dateiname", "Dateigröße"}, {520, 110},
                                     QAbstractItemView::ExtendedSelection),
                     "oneclickBigsTree", "Speicherfresser")),
      tempView(Named(new ResultTree({"Dateiname", "Dateigröße"}, {520, 110}, QAbstractItemView::ExtendedSelection),
                     "oneclickTempTree", "Temporäre Dateien"))
{
    setObjectName("oneclickRunPage");
    setAccessibleName("Scan und Ergebnisse");
    tabs->setObjectName("oneclickTabs");
    tabs->setAccessibleName("Ergebnisse");
    tabs->addTab(TabPage(duplicatesView, *duplicatesView->Model()), "Dateiduplikate (0)");
    tabs->addTab(TabPage(bigsView, *bigsView->Model()), "Speicherfresser (0)");
    tabs->addTab(TabPage(tempView, *tempView->Model()), "Temporäre Dateien (0)");
}

QAbstractItemView* OneclickRunPage::View(int tab) const
{
    switch (tab) {
    case DuplicatesTab: return duplicatesView;
    case BigsTab: return bigsView;
    case TempTab: return tempView;
    default: return nullptr;
    }
}

QAbstractItemView* OneclickRunPage::ShownView() const
{
    return View(tabs->currentIndex());
}

} // namespace spacelens::gui
