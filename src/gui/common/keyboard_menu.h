#pragma once
// Pop-up menus that open from the keyboard as well: Shift+F10 and the menu
// key open the menu at the current row of a view.
class QAbstractItemView;
class QMenu;

namespace spacelens::gui {

void openMenuFromKeyboard(QAbstractItemView& view, QMenu& menu);

} // namespace spacelens::gui
