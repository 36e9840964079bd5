#include "duplicates/duplicate_run_panel.h"

#include "common/label_style.h"
#include "core/analysis/shorten_path.h"
#include "results/cleanup_savings.h"
#include "results/result_rows.h"
#include "results/result_view.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace spacelens::gui {

namespace {

constexpr int DigestColumnWidth = 323;
constexpr int SizeColumnWidth = 100;
// Room the current-item text leaves for the progress bar beside it.
constexpr int CurrentTextWidthWithProgress = 258;

} // namespace

DuplicateRunPanel::DuplicateRunPanel(QWidget* parent)
    : QWidget(parent),
      headline(StyledLabel("Duplikate werden gesucht...", true)),
      foundCounter(new QLabel("0 Duplikate gefunden")),
      resultView(new ResultTable(ListKind::Duplicates, {"Prüfsumme", "Dateigröße"},
                                {DigestColumnWidth, SizeColumnWidth}, QAbstractItemView::SingleSelection)),
      currentCaption(StyledLabel("Durchsuche:", true)),
      currentText(new QLabel),
      progressBar(new QProgressBar),
      bottomText(new QLabel),
      cancelButton(new QPushButton("Duplikatsuche abbrechen")),
      savings(new CleanupSavings(*resultView->Model()))
{
    setObjectName("duplicateRun");
    headline->setObjectName("searchHeadline");
    foundCounter->setObjectName("foundCounter");
    foundCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultView->setObjectName("duplicateResults");
    // Copies deep in one folder differ at the end of their paths: the paths
    // take the room the sizes leave.
    resultView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    resultView->setAccessibleName("Gefundene Dateiduplikate");
    currentCaption->setObjectName("currentCaption");
    currentText->setObjectName("currentText");
    currentText->setMinimumWidth(CurrentTextWidthWithProgress);
    currentText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetTextColor(currentText, GroupRowText);
    progressBar->setObjectName("searchProgress");
    progressBar->setAccessibleName("Fortschritt");
    progressBar->setTextVisible(true);
    progressBar->setFixedWidth(200);
    progressBar->hide();
    bottomText->setObjectName("runBottomText");
    bottomText->setWordWrap(true);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setAccessibleName("Duplikatsuche abbrechen");

    auto* marker = StyledLabel(">", true);
    SetTextColor(marker, TitleBlue);
    auto* top = new QHBoxLayout;
    top->addWidget(marker);
    top->addWidget(headline);
    top->addStretch(1);
    top->addWidget(savings);
    top->addSpacing(16);
    top->addWidget(foundCounter);

    auto* current = new QHBoxLayout;
    current->addWidget(currentCaption);
    current->addWidget(currentText, 1);
    current->addWidget(progressBar);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bottomText, 1);
    bottom->addWidget(cancelButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->addLayout(top);
    column->addWidget(resultView, 1);
    column->addLayout(current);
    column->addLayout(bottom);
}

void DuplicateRunPanel::ShowCurrentPath(const QString& path)
{
    const QFontMetrics metrics(currentText->font());
    const std::string shortened =
        ShortenPath(path.toStdString(), currentText->width() - 5, [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        });
    currentText->setText(QString::fromStdString(shortened));
}

} // namespace spacelens::gui
