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

    virtual bool CanRefresh() const { return false; }
    virtual void Refresh() {}
    virtual bool CanExport() const { return false; }
    virtual void Export() {}
    virtual bool CanPrint() const { return false; }
    virtual void Print() {}

    // What the window's status bar shows for this panel: the figures of
    // what is selected or ticked, or the operation that runs.
    virtual QString StatusText() const { return {}; }

signals:
    // Emit whenever one of the Can... answers may have changed.
    void ViewCommandsChanged();
    // Emit whenever StatusText may have changed.
    void StatusChanged();
};

} // namespace spacelens::gui
