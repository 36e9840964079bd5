#pragma once
// The commands that tick or clear many rows of a result list at once:
// "&Markierte auswählen", "All&e auswählen", "Auswahl &umkehren" and
// "Auswahl auf&heben". Which rows they touch follows from the list: file
// rows always; group rows only where the user may tick them (temporary
// groups), and then only for ticking or clearing all. They set ticks without
// raising the model's ticksChanged, so a group's tick does not pass to its
// files, and cost the same whether a hundred or a million rows are listed.
#include <QObject>

#include <functional>

class QAbstractItemView;
class QAction;
class QMenu;

namespace spacelens::gui {

// Ticks every highlighted file row.
void tickHighlighted(QAbstractItemView& view);
void tickAll(QAbstractItemView& view);
void invertTicks(QAbstractItemView& view);
void clearTicks(QAbstractItemView& view);

// The four commands as entries appended to a menu, after a separator,
// acting on the list on show.
class SelectionCommands : public QObject {
    Q_OBJECT
public:
    SelectionCommands(std::function<QAbstractItemView*()> shownView, QMenu& menu, QObject* parent);

    QAction* tickHighlightedAction; // "&Markierte auswählen"
    QAction* tickAllAction;         // "All&e auswählen"
    QAction* invertAction;          // "Auswahl &umkehren"
    QAction* clearAction;           // "Auswahl auf&heben"

signals:
    // After each command: recount.
    void ticksSet();

private:
    void apply(void (*command)(QAbstractItemView&));

    std::function<QAbstractItemView*()> shownView;
};

} // namespace spacelens::gui
