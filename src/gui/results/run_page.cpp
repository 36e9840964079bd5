#include "results/run_page.h"

#include "common/label_style.h"
#include "common/worker_runner.h"
#include "core/analysis/shorten_path.h"
#include "core/texts.h"
#include "results/result_rows.h"
#include "results/skipped_folders_line.h"
#include "results/ticked_status.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace spacelens::gui {

namespace {

// The current-item text beside the progress bar.
constexpr int NarrowCurrentWidth = 258;

QLabel* NamedLabel(QLabel* label, const char* name)
{
    label->setObjectName(name);
    return label;
}

} // namespace

RunPage::RunPage(QWidget* results, const QList<QWidget*>& besideHeadline, QWidget* parent)
    : QWidget(parent),
      headline(NamedLabel(StyledLabel({}, true), "runHeadline")),
      currentCaption(NamedLabel(StyledLabel({}, true), "runCurrentCaption")),
      currentText(NamedLabel(new QLabel, "runCurrentText")),
      progressBar(new QProgressBar),
      hint(NamedLabel(new QLabel, "runHint")),
      button(new QPushButton),
      skipped(new SkippedFoldersLine)
{
    currentText->setMinimumWidth(1);
    currentText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetTextColor(currentText, GroupRowText);
    progressBar->setObjectName("runProgress");
    progressBar->setAccessibleName("Fortschritt");
    progressBar->setTextVisible(true);
    progressBar->hide();
    hint->setWordWrap(true);
    button->setObjectName("runButton");
    connect(button, &QPushButton::clicked, this, &RunPage::ButtonClicked);

    QLabel* marker = StyledLabel(">", true);
    SetTextColor(marker, TitleBlue);
    auto* top = new QHBoxLayout;
    top->addWidget(marker);
    top->addWidget(headline);
    top->addStretch(1);
    for (QWidget* beside : besideHeadline) {
        top->addSpacing(16);
        top->addWidget(beside);
    }
    auto* current = new QHBoxLayout;
    current->addWidget(currentCaption);
    current->addWidget(currentText, 1);
    current->addWidget(progressBar, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(button);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->addLayout(top);
    column->addWidget(results, 1);
    column->addWidget(skipped);
    column->addLayout(current);
    column->addLayout(bottom);
}

void RunPage::BeginRun(const QString& headlineText, const QString& hintText, const QString& cancelCaption)
{
    SetHeadline(headlineText);
    SetCurrent(SearchingCaption, {});
    ShowProgressBar(false);
    skipped->Clear();
    hint->setText(hintText);
    SetButtonCaption(cancelCaption);
}

void RunPage::EndRun(const QString& headlineText, const QString& hintText, const QString& newCaption)
{
    ShowProgressBar(false);
    SetHeadline(headlineText);
    hint->setText(hintText);
    SetButtonCaption(newCaption);
    currentCaption->setText(SelectedCaption);
}

void RunPage::AddSkipped(const std::vector<SkippedFolder>& folders)
{
    skipped->Add(folders);
}

void RunPage::SetHeadline(const QString& text)
{
    headline->setText(text);
}

void RunPage::SetCurrent(const QString& caption, const QString& text)
{
    currentCaption->setText(caption);
    currentText->setText(text);
}

void RunPage::SetCurrentText(const QString& text)
{
    currentText->setText(text);
}

void RunPage::ShowCurrentPath(const QString& path)
{
    const QFontMetrics metrics(currentText->font());
    const std::string shortened =
        ShortenPath(path.toStdString(), currentText->width() - 5, [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        });
    currentText->setText(QString::fromStdString(shortened));
}

void RunPage::ShowProgressBar(bool shown)
{
    if (shown) {
        currentText->setFixedWidth(NarrowCurrentWidth);
    } else {
        currentText->setMinimumWidth(1);
        currentText->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    progressBar->setVisible(shown);
}

void RunPage::ShowProgress(qint64 done, qint64 count)
{
    progressBar->setRange(0, 1000);
    progressBar->setValue(count > 0 ? static_cast<int>(std::min(done, count) * 1000 / count) : 0);
}

void RunPage::SetButtonCaption(const QString& caption)
{
    button->setText(caption);
    button->setAccessibleName(caption);
}

void RunPage::FollowFileAction(RunReports* reports, const QString& caption, const QString& newCaption)
{
    acting = true;
    SetCurrent(caption, {});
    ShowProgress(0, 1);
    ShowProgressBar(true);
    SetButtonCaption(CancelCaption);
    connect(reports, &RunReports::Current, this, &RunPage::ShowCurrentPath);
    connect(reports, &RunReports::Position, this, &RunPage::ShowProgress);
    connect(reports, &RunReports::Finished, this, [this, newCaption] {
        acting = false;
        ShowProgressBar(false);
        SetButtonCaption(newCaption);
        currentCaption->setText(SelectedCaption);
    });
}

void RunPage::ShowTicked(int64_t count)
{
    currentCaption->setText(SelectedCaption);
    currentText->setText(QString::fromStdString(FileCountText(count)));
}

QString RunPage::StatusText(const QString& running, const ResultModel& shown) const
{
    if (!running.isEmpty())
        return running;
    if (acting)
        return currentCaption->text();
    if (isHidden())
        return {};
    return TickedStatusText(shown);
}

} // namespace spacelens::gui
