#pragma once
// The page a search panel shows from the start of a search on: the headline
// (with whatever the panel shows beside it), the results, the line with the
// item at hand and the progress bar, and the bottom line with a hint and the
// button that cancels the run or starts a new one. Its labels are its own;
// the panels say what they show through it.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace spacelens::gui {

class ResultModel;
class RunReports;
class SkippedFoldersLine;
struct SkippedFolder;

class RunPage : public QWidget {
    Q_OBJECT
public:
    // results: the list or the tabs; beside the headline: extra widgets on its right.
    RunPage(QWidget* results, const QList<QWidget*>& besideHeadline, QWidget* parent = nullptr);

    // The start of a run: its headline, the caption of the current item,
    // the hint and the button that cancels it; no bar, no item yet.
    void beginRun(const QString& headline, const QString& hint, const QString& cancelCaption);
    // The end of a run: the button starts a new one; a cancelled run says
    // that its lists are incomplete before the hint.
    void endRun(const QString& headline, const QString& hint, const QString& newCaption);

    void setHeadline(const QString& text);
    void setCurrent(const QString& caption, const QString& text);
    void setCurrentText(const QString& text);
    // A path in the current-item text, shortened to the label's width.
    void showCurrentPath(const QString& path);
    // The bar beside a narrowed current-item text, or neither.
    void showProgressBar(bool shown);
    // Counts in per mille, so any count fits the bar's range.
    void showProgress(qint64 done, qint64 count);

    // A file action on the results: its caption, the file at hand and
    // progress, and the button stops it; when it ends, the button takes
    // newCaption. The panel recounts its ticks after.
    void followFileAction(RunReports* reports, const QString& caption, const QString& newCaption);
    // "Ausgewählt:" with "N Dateien".
    void showTicked(int64_t count);

    // Folders the run could not read, listed under the results.
    void addSkipped(const std::vector<SkippedFolder>& folders);

    bool isActing() const { return acting; }

    // The status bar's text: the run's own while one runs (running), a file
    // action's caption, or the ticked files of the list on show; nothing
    // while the page is not on show.
    QString statusText(const QString& running, const ResultModel& shown) const;

signals:
    void buttonClicked();

private:
    void setButtonCaption(const QString& caption);

    QLabel* headline;
    QLabel* currentCaption;
    QLabel* currentText;
    QProgressBar* progressBar;
    QLabel* hint;
    QPushButton* button;
    SkippedFoldersLine* skipped;
    bool acting = false; // a file action runs
};

} // namespace spacelens::gui
