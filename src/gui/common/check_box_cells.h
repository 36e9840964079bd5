#pragma once
// Item views whose rows carry check boxes, from the keyboard and for screen
// readers. Qt's cells offer one accessible action, "Toggle", which selects
// or clears the row: a folder or a file could not be ticked from outside the
// window. A view given check-box cells keeps Qt's accessible table and cells,
// but "Toggle" on a cell with a box the user may change ticks or clears it as
// a click on the box does, and the cell tells whether it is ticked.
#include <QModelIndex>

class QAbstractItemView;
class QEvent;

namespace spacelens::gui {

// Call first in the view's constructor: a screen reader may ask for the view
// as soon as it has a model.
void giveCheckBoxCells(QAbstractItemView& view);

// The cell a key press on the current cell goes to: Space and Select tick the
// row's box wherever on the row the current cell is.
QModelIndex cellForKey(const QModelIndex& current, const QEvent* event);

} // namespace spacelens::gui
