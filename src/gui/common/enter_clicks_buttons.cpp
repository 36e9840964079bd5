/*
 * Makes Enter or Return click the focused, enabled push button it filters, unless that button is
 * auto-default. Keypad Enter passes because only KeypadModifier is tolerated, while Shift+Enter
 * and other modified presses go on unhandled.
 */
#include "common/enter_clicks_buttons.h"

#include <QKeyEvent>
#include <QPushButton>

namespace spacelens::gui {

bool EnterClicksButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    // Buttons of dialogs (auto-default ones) have Qt's own handling.
    if (!button || button->autoDefault() || !button->isEnabled() || !button->hasFocus())
        return false;
    button->click();
    return true;
}

} // namespace spacelens::gui
