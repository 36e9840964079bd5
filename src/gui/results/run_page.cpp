/*
 * Lays out the page shown while a search or a file action runs: a headline row with extra widgets,
 * the results, the skipped-folders line, a current-item line with an optional progress bar, and a
 * hint beside the action button. beginRun and endRun reset the labels and the button caption at
 * the start and end of a search. followFileAction connects a file action's reports to the path and
 * progress display and restores the page when the action finishes. The acting flag is set only
 * between followFileAction and the finished report, and while it is set statusText shows the
 * action's caption instead of the ticked count.
 */
#include "results/run_page.h"

#include "common/label_style.h"
#include "common/steady_line.h"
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

// Sets the object name and returns the same label, so that each member initializer can name its
// label inline.
QLabel* namedLabel(QLabel* label, const char* name)
{
    label->setObjectName(name);
    return label;
}

} // namespace

RunPage::RunPage(QWidget* results, const QList<QWidget*>& besideHeadline, QWidget* parent)
    : QWidget(parent),
      headline(namedLabel(styledLabel({}, true), "runHeadline")),
      currentCaption(namedLabel(styledLabel({}, true), "runCurrentCaption")),
      currentText(namedLabel(new QLabel, "runCurrentText")),
      progressBar(new QProgressBar),
      hint(namedLabel(new QLabel, "runHint")),
      button(new QPushButton),
      skipped(new SkippedFoldersLine)
{
    // A minimum width of 1 and an ignored horizontal size policy let a long path be cut instead of
    // widening the window.
    currentText->setMinimumWidth(1);
    currentText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextColor(currentText, GroupRowText);
    progressBar->setObjectName("runProgress");
    progressBar->setAccessibleName("Fortschritt");
    progressBar->setTextVisible(true);
    progressBar->hide();
    hint->setWordWrap(true);
    button->setObjectName("runButton");
    setButtonCaption("Abbrechen"); // each run sets its own; a screen reader lists the page before the first
    connect(button, &QPushButton::clicked, this, &RunPage::buttonClicked);

    QLabel* marker = styledLabel(">", true);
    setTextColor(marker, TitleBlue);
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
    // Both widgets stretch, but a hidden progress bar takes no room, so the path line fills the
    // row until the bar is shown.
    current->addWidget(new SteadyLine(currentText), 1);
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

void RunPage::beginRun(const QString& headlineText, const QString& hintText, const QString& cancelCaption)
{
    setHeadline(headlineText);
    // Clears the previous run's path and hides the bar before anything new is reported.
    setCurrent(SearchingCaption, {});
    showProgressBar(false);
    skipped->clear();
    hint->setText(hintText);
    setButtonCaption(cancelCaption);
}

void RunPage::endRun(const QString& headlineText, const QString& hintText, const QString& newCaption)
{
    showProgressBar(false);
    setHeadline(headlineText);
    hint->setText(hintText);
    setButtonCaption(newCaption);
    currentCaption->setText(SelectedCaption);
}

void RunPage::addSkipped(const std::vector<SkippedFolder>& folders)
{
    skipped->add(folders);
}

void RunPage::setHeadline(const QString& text)
{
    headline->setText(text);
}

void RunPage::setCurrent(const QString& caption, const QString& text)
{
    currentCaption->setText(caption);
    currentText->setText(text);
}

void RunPage::setCurrentText(const QString& text)
{
    currentText->setText(text);
}

void RunPage::showCurrentPath(const QString& path)
{
    const QFontMetrics metrics(currentText->font());
    // ShortenPath gets the label's width less 5 pixels and a function that measures text in the
    // label's own font.
    const std::string shortened =
        ShortenPath(path.toStdString(), currentText->width() - 5, [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        });
    currentText->setText(QString::fromStdString(shortened));
}

void RunPage::showProgressBar(bool shown)
{
    if (shown) {
        // A fixed width leaves the rest of the row to the bar; showing no bar restores the free
        // width range set in the constructor.
        currentText->setFixedWidth(NarrowCurrentWidth);
    } else {
        currentText->setMinimumWidth(1);
        currentText->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    progressBar->setVisible(shown);
}

void RunPage::showProgress(qint64 done, qint64 count)
{
    // Progress is scaled to per mille. For example, 3 done of 8 gives 3000 / 8 = 375. Done above
    // count is capped at 1000, and a count of 0 shows 0.
    progressBar->setRange(0, 1000);
    progressBar->setValue(count > 0 ? static_cast<int>(std::min(done, count) * 1000 / count) : 0);
}

void RunPage::setButtonCaption(const QString& caption)
{
    button->setText(caption);
    button->setAccessibleName(caption);
}

void RunPage::followFileAction(RunReports* reports, const QString& caption, const QString& newCaption)
{
    acting = true;
    setCurrent(caption, {});
    // Starts the bar at 0 until the first position report arrives.
    showProgress(0, 1);
    showProgressBar(true);
    setButtonCaption(CancelCaption);
    // Each incoming path is shortened to fit the label's current width.
    connect(reports, &RunReports::current, this, &RunPage::showCurrentPath);
    connect(reports, &RunReports::position, this, &RunPage::showProgress);
    // Clearing acting makes statusText report the ticked count again, and the button takes the
    // caption meant for after the action.
    connect(reports, &RunReports::finished, this, [this, newCaption] {
        acting = false;
        showProgressBar(false);
        setButtonCaption(newCaption);
        currentCaption->setText(SelectedCaption);
    });
}

void RunPage::showTicked(int64_t count)
{
    currentCaption->setText(SelectedCaption);
    currentText->setText(QString::fromStdString(FileCountText(count)));
}

QString RunPage::statusText(const QString& running, const ResultModel& shown) const
{
    // A running search's text comes first, then an action's caption; a hidden page gives no text.
    if (!running.isEmpty())
        return running;
    if (acting)
        return currentCaption->text();
    if (isHidden())
        return {};
    return tickedStatusText(shown);
}

} // namespace spacelens::gui
