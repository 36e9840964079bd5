#pragma once
// The keeper rules of the duplicates list's pop-up menu: commands that tick
// every copy of each group but one, or the copies in one folder. Like the
// other selection commands they raise no check events; the panel recounts
// once after each.
#include <QObject>

class QAbstractItemView;
class QAction;
class QMenu;

namespace spacelens::gui {

class KeeperCommands : public QObject {
    Q_OBJECT
public:
    KeeperCommands(QAbstractItemView& view, QMenu& menu, QObject* parent);

    QAction* allButNewestAction; // "Alle außer der &neuesten markieren"
    QAction* allButOldestAction; // "Alle außer der ältes&ten markieren"
    QAction* allButFirstAction;  // "Alle außer der &ersten markieren"
    QAction* inFolderAction;     // "Alle in &diesem Ordner markieren"
    QAction* clearAction;        // "&Markierung aufheben"

signals:
    void ticksSet();

private:
    void tickInHighlightedFolder();

    QAbstractItemView& view;
};

} // namespace spacelens::gui
