#pragma once
// Enter and Return press the focused push button, as Space does. Qt does
// this only for buttons in dialogs; the panels' buttons ("Duplikatsuche
// starten") would otherwise ignore the key keyboard users reach for first.
#include <QObject>

namespace spacelens::gui {

class EnterClicksButtons : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace spacelens::gui
