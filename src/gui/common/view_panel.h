#pragma once
// A main panel as the ribbon's view commands see it: "Aktualisieren",
// "Exportieren" and "Drucken" act on the panel on show, and are enabled
// only while it has something for them.
#include <QString>
#include <QWidget>

namespace spacelens::gui {

class ViewPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual bool canRefresh() const { return false; }
    virtual void refreshView() {}
    virtual bool canExport() const { return false; }
    virtual void exportView() {}
    virtual bool canPrint() const { return false; }
    virtual void printView() {}

    // What the window's status bar shows for this panel: the figures of
    // what is selected or ticked, or the operation that runs.
    virtual QString statusText() const { return {}; }

signals:
    // Emit whenever one of the Can... answers may have changed.
    void viewCommandsChanged();
    // Emit whenever statusText may have changed.
    void statusChanged();
};

} // namespace spacelens::gui
