#pragma once
// The window's status bar text: what the panel on show says of its
// selection or ticked files, and while an operation runs, that operation
// with the time it has taken so far.
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

class QStackedWidget;

namespace spacelens::gui {

class WorkerRunner;

class StatusLine : public QLabel {
    Q_OBJECT
public:
    // panels holds ViewPanels only.
    StatusLine(QStackedWidget& panels, WorkerRunner& runner, QWidget* parent = nullptr);

    void refreshText();

private:
    void onBusyChanged(bool busy);

    QStackedWidget& panels;
    WorkerRunner& runner;
    QElapsedTimer running;
    QTimer clock; // the elapsed time, once a second
};

// "0:07", "12:34", "1:02:03".
QString elapsedText(qint64 milliseconds);

} // namespace spacelens::gui
