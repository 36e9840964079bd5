/*
 * Binds Shift+F10 and the menu key on a view so that they pop its menu up at the current row.
 */
#include "common/keyboard_menu.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QShortcut>

namespace spacelens::gui {

void openMenuFromKeyboard(QAbstractItemView& view, QMenu& menu)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        // The view owns each shortcut, and WidgetWithChildrenShortcut makes it fire while focus is
        // anywhere inside the view.
        auto* shortcut = new QShortcut(keys, &view, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &menu, [&view, &menu] {
            const QRect row = view.visualRect(view.currentIndex());
            // With no current row the menu opens at the viewport's top-left corner.
            const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
            menu.popup(view.viewport()->mapToGlobal(at));
        });
    }
}

} // namespace spacelens::gui
