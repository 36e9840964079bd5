#include "duplicates/duplicate_run_panel.h"

#include "common/steady_line.h"
#include "results/cleanup_savings.h"
#include "results/result_view.h"

#include <QHeaderView>
#include <QLabel>

namespace spacelens::gui {

namespace {

constexpr int DigestColumnWidth = 323;
constexpr int SizeColumnWidth = 100;

ResultTable* newResultView()
{
    auto* view = new ResultTable(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"},
                                 {DigestColumnWidth, SizeColumnWidth}, QAbstractItemView::SingleSelection);
    view->setObjectName("duplicateResults");
    // Copies deep in one folder differ at the end of their paths: the paths
    // take the room the sizes leave.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->setAccessibleName("Gefundene Dateiduplikate");
    return view;
}

} // namespace

DuplicateRunPanel::DuplicateRunPanel(QWidget* parent) : DuplicateRunPanel(newResultView(), parent)
{
}

DuplicateRunPanel::DuplicateRunPanel(ResultTable* view, QWidget* parent)
    : DuplicateRunPanel(view, new CleanupSavings(*view->resultModel()), new QLabel("0 Duplikate gefunden"), parent)
{
}

DuplicateRunPanel::DuplicateRunPanel(ResultTable* view, CleanupSavings* savings, QLabel* counter, QWidget* parent)
    : RunPage(view,
              {new SteadyLine(savings, SteadyLine::Room::WholeText), new SteadyLine(counter, SteadyLine::Room::WholeText)},
              parent),
      resultView(view),
      foundCounter(counter),
      savings(savings)
{
    setObjectName("duplicateRun");
    foundCounter->setObjectName("foundCounter");
    // Both keep to the right when a shorter text leaves their room blank.
    foundCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    savings->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace spacelens::gui
