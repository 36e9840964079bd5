#include "oneclick/run_page.h"

#include "common/label_style.h"
#include "core/analysis/shorten_path.h"
#include "results/cleanup_savings.h"
#include "results/result_view.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

// The current-item text beside the progress bar.
constexpr int NarrowCurrentWidth = 258;

ResultTable* NewTable(ListKind kind, const QString& firstColumn, QAbstractItemView::SelectionMode selection,
                      const char* name, const QString& accessibleName)
{
    auto* view = new ResultTable(kind, {firstColumn, "Dateigröße"}, {520, 110}, selection);
    // The paths take the room the sizes leave.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    return view;
}

// A tab: its list with what a cleanup of it frees below.
QWidget* TabPage(QWidget* view, const ResultModel& model)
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

OneclickRunPage::OneclickRunPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("oneclickRunPage");
    setAccessibleName("Scan und Ergebnisse");

    QLabel* marker = StyledLabel(">", true);
    SetTextColor(marker, TitleBlue);
    phaseLabel = StyledLabel({}, true);
    phaseLabel->setObjectName("oneclickPhase");
    currentCaption = StyledLabel({}, true);
    currentCaption->setObjectName("oneclickCurrentCaption");
    currentText = new QLabel;
    currentText->setObjectName("oneclickCurrent");
    currentText->setMinimumWidth(1);
    currentText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progressBar = new QProgressBar;
    progressBar->setObjectName("oneclickProgress");
    progressBar->setAccessibleName("Fortschritt");
    progressBar->setTextVisible(true);
    progressBar->hide();

    duplicatesView = NewTable(ListKind::Duplicates, "Prüfsumme", QAbstractItemView::SingleSelection,
                              "oneclickDuplicatesTree", "Dateiduplikate");
    bigsView = NewTable(ListKind::BigFiles, "Dateiname", QAbstractItemView::ExtendedSelection, "oneclickBigsTree",
                        "Speicherfresser");
    tempView = new ResultTree({"Dateiname", "Dateigröße"}, {520, 110}, QAbstractItemView::ExtendedSelection);
    tempView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tempView->setObjectName("oneclickTempTree");
    tempView->setAccessibleName("Temporäre Dateien");
    tabs = new QTabWidget;
    tabs->setObjectName("oneclickTabs");
    tabs->setAccessibleName("Ergebnisse");
    tabs->addTab(TabPage(duplicatesView, *duplicatesView->Model()), "Dateiduplikate (0)");
    tabs->addTab(TabPage(bigsView, *bigsView->Model()), "Speicherfresser (0)");
    tabs->addTab(TabPage(tempView, *tempView->Model()), "Temporäre Dateien (0)");

    bottomLabel = new QLabel;
    bottomLabel->setObjectName("oneclickRunHint");
    bottomLabel->setWordWrap(true);
    cancelButton = new QPushButton("Scan abbrechen");
    cancelButton->setObjectName("oneclickCancelButton");
    cancelButton->setAccessibleName("Scan abbrechen");

    auto* phaseRow = new QHBoxLayout;
    phaseRow->addWidget(marker);
    phaseRow->addWidget(phaseLabel, 1);
    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(currentCaption);
    currentRow->addWidget(currentText, 1);
    currentRow->addWidget(progressBar, 1);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(bottomLabel, 1);
    bottomRow->addWidget(cancelButton);

    auto* column = new QVBoxLayout(this);
    column->addLayout(phaseRow);
    column->addLayout(currentRow);
    column->addWidget(tabs, 1);
    column->addLayout(bottomRow);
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

void OneclickRunPage::ShowWalkedFolder(const QString& path)
{
    const QFontMetrics metrics(currentText->font());
    const std::string shortened = ShortenPath(path.toStdString(), currentText->width() - 5,
                                              [&metrics](std::string_view text) {
                                                  return metrics.horizontalAdvance(QString::fromUtf8(
                                                      text.data(), static_cast<qsizetype>(text.size())));
                                              });
    currentText->setText(QString::fromStdString(shortened));
}

void OneclickRunPage::SetButtonCaption(const QString& caption)
{
    cancelButton->setText(caption);
    cancelButton->setAccessibleName(caption);
}

void OneclickRunPage::ShowProgressBar(bool shown)
{
    if (shown)
        currentText->setFixedWidth(NarrowCurrentWidth);
    else {
        currentText->setMinimumWidth(1);
        currentText->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    progressBar->setVisible(shown);
}

} // namespace spacelens::gui
