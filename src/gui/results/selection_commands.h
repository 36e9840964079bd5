#pragma once
// The commands that tick or clear many rows of a result tree at once:
// "&Markierte auswählen", "All&e auswählen", "Auswahl &umkehren" and
// "Auswahl auf&heben". Which rows they touch follows from the tree: file rows
// always; group rows only where the user may tick them (temporary groups),
// and then only for ticking or clearing all. They set ticks without raising
// the tree's TicksChanged, so a group's tick does not pass to its files.
#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace spacelens::gui {

class ResultTree;

// Ticks every highlighted file row.
void TickHighlighted(ResultTree& tree);
// Ticks every file row and every group row the user may tick.
void TickAll(ResultTree& tree);
// Reverses the tick of every file row; group rows keep theirs.
void InvertTicks(ResultTree& tree);
// Clears every file row and every group row the user may tick.
void ClearTicks(ResultTree& tree);

// The four commands as entries appended to a menu, after a separator,
// acting on the tree on show.
class SelectionCommands : public QObject {
    Q_OBJECT
public:
    SelectionCommands(std::function<ResultTree*()> shownTree, QMenu& menu, QObject* parent);

    QAction* tickHighlightedAction; // "&Markierte auswählen"
    QAction* tickAllAction;         // "All&e auswählen"
    QAction* invertAction;          // "Auswahl &umkehren"
    QAction* clearAction;           // "Auswahl auf&heben"

signals:
    // After each command: recount.
    void TicksSet();

private:
    void Apply(void (*command)(ResultTree&));

    std::function<ResultTree*()> shownTree;
};

} // namespace spacelens::gui
