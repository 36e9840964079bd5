/*
 * Keeps the label showing the status text of the panel on show and, while the runner is busy and
 * that text is not empty, the time the operation has run. refreshText is called on each panel's
 * statusChanged, on a panel switch, on a busy change and on each one-second tick of the clock
 * while busy.
 */
#include "app/status_line.h"

#include "common/view_panel.h"
#include "common/worker_runner.h"

#include <QStackedWidget>

namespace spacelens::gui {

QString elapsedText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    const auto two = [](qint64 value) { return QString("%1").arg(value, 2, 10, QChar('0')); };
    // Hours appear only from one hour on. For example, 3723000 ms gives 3723 s, which is
    // "1:02:03", and 7000 ms gives "0:07".
    if (seconds >= 3600)
        return QString("%1:%2:%3").arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
    return QString("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

StatusLine::StatusLine(QStackedWidget& panels, WorkerRunner& runner, QWidget* parent)
    : QLabel(parent), panels(panels), runner(runner)
{
    setObjectName("statusText");
    // No fixed accessible name: a screen reader reads the text itself.
    setTextFormat(Qt::PlainText);
    clock.setInterval(1000);
    connect(&clock, &QTimer::timeout, this, &StatusLine::refreshText);
    // Each page is cast to ViewPanel, and only the pages present now get connected.
    for (int i = 0; i < panels.count(); ++i)
        connect(static_cast<ViewPanel*>(panels.widget(i)), &ViewPanel::statusChanged, this, &StatusLine::refreshText);
    connect(&panels, &QStackedWidget::currentChanged, this, &StatusLine::refreshText);
    connect(&runner, &WorkerRunner::busyChanged, this, &StatusLine::onBusyChanged);
    refreshText();
}

void StatusLine::onBusyChanged(bool busy)
{
    if (busy) {
        // Restarting here makes the shown time count from the start of the current operation.
        running.start();
        clock.start();
    } else {
        clock.stop();
    }
    refreshText();
}

void StatusLine::refreshText()
{
    const auto* shown = static_cast<const ViewPanel*>(panels.currentWidget());
    QString text = shown ? shown->statusText() : QString();
    if (runner.isBusy() && !text.isEmpty())
        text += " · " + elapsedText(running.elapsed());
    setText(text);
}

} // namespace spacelens::gui
