// The main window as the user drives it: ribbon commands and their panels,
// the keys the window sees first, help, info links and the size rules.
#include "app/main_window.h"
#include "common/german_texts.h"
#include "help/help_document.h"
#include "info/info_panel.h"
#include "app/ribbon.h"
#include "settings/settings_panel.h"
#include "settings/settings_store.h"
#include "common/side_panel_splitter.h"
#include "core/platform/platform.h"
#include "storage_views/storage_panel.h"
#include "gui_test_main.h"
#include "update/update_panel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QTimer>
#include <QMessageBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

namespace {

// Looks a ribbon button up by "RibbonButton" plus the action's object name, so "storageAction"
// finds "RibbonButtonstorageAction"; it gives null when no button has that name, which the first
// test checks before using it.
QToolButton* ribbonButton(const TestWindow& window, const QString& action)
{
    return window->findChild<QToolButton*>("RibbonButton" + action);
}

// An empty spacelens.pdf in the folder; gives its path.
QString putHelpDocument(const QTemporaryDir& folder)
{
    // Opening for writing creates the file with zero bytes; the QFile closes it when it goes out
    // of scope at the end of the function.
    QFile document(folder.filePath("spacelens.pdf"));
    document.open(QIODevice::WriteOnly);
    // The path comes back in the form filePath built, which is the form the tests pass to
    // QUrl::fromLocalFile when they compare the recorded links.
    return document.fileName();
}

// Object names of the ribbon buttons now checked, in the order findChildren gives them; the tests
// expect exactly one entry, the command of the open panel.
QStringList checkedRibbonButtons(const TestWindow& window)
{
    QStringList checked;
    // The pattern takes only children whose object name starts with RibbonButton, so tool buttons
    // with other names in the ribbon are not counted.
    for (const QToolButton* button : window.find<Ribbon>()->findChildren<QToolButton*>(QRegularExpression("^RibbonButton")))
        if (button->isChecked())
            checked << button->objectName();
    return checked;
}

// Object names of the visible pages of the panel stack; a QStackedWidget shows only its current
// page, so a shown window gives a single name.
QStringList visiblePanelNames(const TestWindow& window)
{
    const QStackedWidget* panels = window.find<QStackedWidget>("MainPanels");
    QStringList visible;
    for (int i = 0; i < panels->count(); ++i)
        if (panels->widget(i)->isVisible())
            visible << panels->widget(i)->objectName();
    return visible;
}

// An empty string when the panel has no HeaderTitle label, so the comparison then fails instead of
// dereferencing null.
QString headerTitle(QWidget* panel)
{
    const auto* title = panel->findChild<QLabel*>("HeaderTitle");
    return title ? title->text() : QString();
}

// Captures the first href value in the label's rich text, the target a click on the link would
// report; a label without an href gives an empty string.
QString linkTarget(const QLabel* link)
{
    return QRegularExpression("href=\"([^\"]+)\"").match(link->text()).captured(1);
}

} // namespace

// Qt Test runs each private slot as a test function and calls init before every one; a slot ending
// in _data supplies the rows for the slot of the same name, which reads them with QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Every test function starts from cleared settings, so a panel choice or splitter width saved
    // by an earlier function's window cannot leak in; within one function the settings do persist
    // from window to window.
    void init() { test::clearSettings(); }

    void ribbonShowsTheTenCommandsInTheirGroups()
    {
        TestWindow window;
        // Listed in the ribbon's left-to-right order; the ampersand marks each caption's access
        // letter.
        const QList<std::pair<QString, QString>> commands{
            {"storageAction", "&Speicherbelegung"}, {"duplicatesAction", "&Dateiduplikate"},  {"oneclickAction", "&One-click KLARO"},
            {"settingsAction", "&Einstellungen"},    {"refreshAction", "&Aktualisieren"},   {"exportAction", "E&xportieren"},
            {"printAction", "D&rucken"},          {"updateAction", "&Update-Assistent"}, {"helpAction", "&Hilfe"},
            {"infoAction", "&Info"}};
        int left = -1;
        for (const auto& [action, caption] : commands) {
            QToolButton* button = ribbonButton(window, action);
            QVERIFY2(button, qPrintable(action));
            // Button captions can run over two lines: a break after a hyphen is rejoined without a
            // space and any other break becomes a space, so the text can be compared with the
            // single-line action caption.
            QCOMPARE(QString(button->text()).replace("-\n", "-").replace('\n', ' '), caption);
            // The accessible name is the caption without its access-letter marker.
            QCOMPARE(button->accessibleName(), QString(caption).remove('&'));
            QCOMPARE(window->findChild<QAction*>(action)->text(), caption);
            QVERIFY(!button->icon().pixmap(32, 32).isNull());
            QCOMPARE(button->iconSize(), QSize(32, 32));
            // Positions are compared in window coordinates; left starts at -1 so a first button at
            // x 0 still passes, and each later button must lie strictly to the right of the one
            // before.
            const int x = button->mapTo(&*window, QPoint()).x();
            QVERIFY2(x > left, qPrintable(action + " is out of order"));
            left = x;
        }
        QStringList groups;
        // The comparison below depends on findChildren returning the group titles in ribbon order.
        for (const QLabel* title : window.find<Ribbon>()->findChildren<QLabel*>("RibbonGroupTitle"))
            groups << title->text();
        QCOMPARE(groups, QStringList({"Tuning", "Optionen", "Ansicht", "Aktualisierung", "Hilfe"}));

        // The version text is built with the same platform helpers the caption uses, so the check
        // does not depend on which version is built.
        const QString version = QString::fromStdString(
            spacelens::platform::ShortVersionText(spacelens::platform::GetProgramVersion()));
        QCOMPARE(window.find<Ribbon>()->caption(), "Spacelens - Professional Edition v" + version);
        QCOMPARE(window->windowTitle(), QString("Spacelens"));
    }

    // Only the six commands that switch the panel stack; refresh, export, print and help show no
    // panel of their own.
    void ribbonCommandShowsItsPanel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("title");
        QTest::newRow("Speicherbelegung") << "storageAction" << "storagePanel" << "Speicherbelegung";
        QTest::newRow("Dateiduplikate") << "duplicatesAction" << "duplicatesPanel" << "Dateiduplikate";
        QTest::newRow("One-click KLARO") << "oneclickAction" << "oneclickPanel" << "One-click KLARO";
        QTest::newRow("Einstellungen") << "settingsAction" << "settingsPanel" << "Einstellungen";
        QTest::newRow("Update-Assistent") << "updateAction" << "updatePanel" << "Update-Assistent";
        QTest::newRow("Info") << "infoAction" << "infoPanel" << "Info";
    }

    void ribbonCommandShowsItsPanel()
    {
        QFETCH(QString, action);
        QFETCH(QString, panel);
        QFETCH(QString, title);
        TestWindow window;
        // With settings cleared, a fresh window opens on the storage panel.
        QCOMPARE(visiblePanelNames(window), QStringList{"storagePanel"});
        // Start from another panel so that every command really switches.
        QTest::mouseClick(ribbonButton(window, action == "infoAction" ? "settingsAction" : "infoAction"), Qt::LeftButton);

        // The button is clicked rather than the action triggered, so the ribbon's own wiring from
        // button to panel is covered.
        QTest::mouseClick(ribbonButton(window, action), Qt::LeftButton);
        QCOMPARE(visiblePanelNames(window), QStringList{panel});
        QCOMPARE(headerTitle(window.find<QStackedWidget>("MainPanels")->currentWidget()), title);
        // Opening a panel must neither open a link nor launch a document.
        QVERIFY(window.opened.isEmpty());
        // The ribbon shows which panel is open, also after a second click.
        QCOMPARE(checkedRibbonButtons(window), QStringList{"RibbonButton" + action});
        QTest::mouseClick(ribbonButton(window, action), Qt::LeftButton);
        QCOMPARE(checkedRibbonButtons(window), QStringList{"RibbonButton" + action});
    }

    void enterRunsTheFocusedRibbonButtonAndCtrlQEnds()
    {
        TestWindow window;
        // Key events reach the focused widget only once the window is active; waiting for that
        // keeps the key click from landing nowhere.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QToolButton* settings = ribbonButton(window, "settingsAction");
        settings->setFocus();
        // Return on a focused ribbon button runs its command like a click.
        QTest::keyClick(settings, Qt::Key_Return);
        QCOMPARE(visiblePanelNames(window), QStringList{"settingsPanel"});

        QVERIFY(window->isVisible());
        // The shortcut goes to the window itself; QTRY_VERIFY keeps polling because the window may
        // be hidden only after further event processing.
        QTest::keySequence(&*window, QKeySequence(Qt::CTRL | Qt::Key_Q));
        QTRY_VERIFY(!window->isVisible());
    }

    // Every ribbon command has a letter of its own ("Dateiduplikate" and
    // "Drucken" shared D, "Einstellungen" and "Exportieren" E, so Alt+D and
    // Alt+E only moved the focus).
    void accessLettersAreUnique()
    {
        TestWindow window;
        QStringList letters;
        for (const QToolButton* button : window.find<Ribbon>()->findChildren<QToolButton*>(QRegularExpression("^RibbonButton"))) {
            // mnemonic reads the letter after the ampersand; it gives an empty sequence when the
            // caption has none, which fails the check below.
            const QKeySequence letter = QKeySequence::mnemonic(button->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(button->objectName()));
            QVERIFY2(!letters.contains(letter.toString()), qPrintable(button->objectName() + " " + letter.toString()));
            letters << letter.toString();
        }
        // Ten buttons, each with a letter none of the others has.
        QCOMPARE(letters.size(), 10);
    }

    void accessLettersRunTheCommands_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("panel"); // the panel on show after it; empty: the one before
        QTest::newRow("Alt+S Speicherbelegung") << int(Qt::Key_S) << "storageAction" << "storagePanel";
        QTest::newRow("Alt+D Dateiduplikate") << int(Qt::Key_D) << "duplicatesAction" << "duplicatesPanel";
        QTest::newRow("Alt+O One-click KLARO") << int(Qt::Key_O) << "oneclickAction" << "oneclickPanel";
        QTest::newRow("Alt+E Einstellungen") << int(Qt::Key_E) << "settingsAction" << "settingsPanel";
        // Commands with an empty panel column switch nothing, so the storage panel the window
        // starts on is still showing afterwards.
        QTest::newRow("Alt+A Aktualisieren") << int(Qt::Key_A) << "refreshAction" << "";
        QTest::newRow("Alt+X Exportieren") << int(Qt::Key_X) << "exportAction" << "";
        QTest::newRow("Alt+R Drucken") << int(Qt::Key_R) << "printAction" << "";
        QTest::newRow("Alt+U Update-Assistent") << int(Qt::Key_U) << "updateAction" << "updatePanel";
        QTest::newRow("Alt+H Hilfe") << int(Qt::Key_H) << "helpAction" << "";
        QTest::newRow("Alt+I Info") << int(Qt::Key_I) << "infoAction" << "infoPanel";
    }

    void accessLettersRunTheCommands()
    {
        QFETCH(int, letter);
        QFETCH(QString, action);
        QFETCH(QString, panel);
        TestWindow window;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        // Export and print ask for a file or a printer first: no, thanks.
        QTimer closeDialogs;
        QObject::connect(&closeDialogs, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        // Every 20 ms the timer rejects whatever modal dialog is active; a dialog run with its own
        // event loop would otherwise keep the key click from returning, and the timer still fires
        // inside that loop.
        closeDialogs.start(20);
        // The spy counts triggers of the action itself, whichever widget passes the key on.
        QSignalSpy triggered(window->findChild<QAction*>(action), &QAction::triggered);
        // Alt plus the letter is sent to the window, not to a button, as when no ribbon button has
        // the focus.
        QTest::keyClick(&*window, Qt::Key(letter), Qt::AltModifier);
        QTRY_COMPARE(triggered.count(), 1); // the button shows its press first
        // An empty panel column means the storage panel stays on show.
        QCOMPARE(visiblePanelNames(window), QStringList{panel.isEmpty() ? QString("storagePanel") : panel});
    }

    // A screen reader presses or toggles a ribbon command as a click does:
    // the panel opens, and only its command is shown pressed.
    void ribbonCommandsWorkThroughTheirAccessibleActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("accessibleAction");
        // Both accessible actions are tried on every panel command, giving twelve rows named like
        // "storageAction Press".
        for (const QString& accessibleAction : {QAccessibleActionInterface::pressAction(),
                                                QAccessibleActionInterface::toggleAction()}) {
            const QList<std::pair<const char*, const char*>> commands{
                {"storageAction", "storagePanel"}, {"duplicatesAction", "duplicatesPanel"},
                {"oneclickAction", "oneclickPanel"}, {"settingsAction", "settingsPanel"},
                {"updateAction", "updatePanel"},   {"infoAction", "infoPanel"}};
            for (const auto& [action, panel] : commands)
                QTest::addRow("%s %s", action, qPrintable(accessibleAction)) << action << panel << accessibleAction;
        }
    }

    void ribbonCommandsWorkThroughTheirAccessibleActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, panel);
        QFETCH(QString, accessibleAction);
        TestWindow window;
        // Looks up the accessibility interface that Qt builds for a ribbon button; the interface
        // is what a screen reader would drive.
        const auto interfaceOf = [&](const QString& name) {
            return QAccessible::queryAccessibleInterface(ribbonButton(window, name));
        };
        // Start from another panel, then the command: as "Info" or "Einstellungen" does.
        const QString other = action == "infoAction" ? "settingsAction" : "infoAction";
        // The first switch also goes through the accessible action under test, so both switches
        // use the same path.
        interfaceOf(other)->actionInterface()->doAction(accessibleAction);
        QCOMPARE(visiblePanelNames(window), QStringList{other == "infoAction" ? "infoPanel" : "settingsPanel"});

        // Before acting, the command must be a checkable button, still unchecked, that offers the
        // action being tested.
        QAccessibleInterface* command = interfaceOf(action);
        QVERIFY(command && command->actionInterface());
        QCOMPARE(command->role(), QAccessible::Button);
        QVERIFY(command->state().checkable);
        QVERIFY(!command->state().checked);
        QVERIFY(command->actionInterface()->actionNames().contains(accessibleAction));
        // The name a screen reader reads is the one the widget sets as its accessible name.
        QCOMPARE(command->text(QAccessible::Name), ribbonButton(window, action)->accessibleName());
        // Doing the action must open the panel and check only this command, exactly as a mouse
        // click does.
        command->actionInterface()->doAction(accessibleAction);
        QCOMPARE(visiblePanelNames(window), QStringList{panel});
        QVERIFY(command->state().checked);
        QCOMPARE(checkedRibbonButtons(window), QStringList{"RibbonButton" + action});
        // Again on the open panel: it stays open and pressed.
        command->actionInterface()->doAction(accessibleAction);
        QCOMPARE(visiblePanelNames(window), QStringList{panel});
        QCOMPARE(checkedRibbonButtons(window), QStringList{"RibbonButton" + action});
        // Its access key is told, as Alt and the letter.
        QCOMPARE(command->text(QAccessible::Accelerator),
                 QKeySequence::mnemonic(ribbonButton(window, action)->text()).toString(QKeySequence::NativeText));
    }

    // The view commands too: "Press" runs them once.
    void viewCommandsWorkThroughTheirAccessibleActions()
    {
        // The help document is an empty file in a temporary folder, so no real documentation is
        // needed for the test.
        QTemporaryDir helpFolder;
        const QString document = putHelpDocument(helpFolder);
        TestWindow window;
        // Help folders are set after the window is built; the tests rely on the window reading
        // them only when help is asked for.
        window->appState().helpFolders = {helpFolder.path()};
        QAccessibleInterface* help = QAccessible::queryAccessibleInterface(ribbonButton(window, "helpAction"));
        // Help opens a document, not a panel, so its button is not checkable and only a press
        // applies to it.
        QVERIFY(!help->state().checkable);
        help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // TestWindow records the URL instead of handing it to the desktop.
        QCOMPARE(window.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
        QSignalSpy refreshed(window.find<QAction>("refreshAction"), &QAction::triggered);
        QAccessible::queryAccessibleInterface(ribbonButton(window, "refreshAction"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // One press gives exactly one trigger of the refresh action.
        QCOMPARE(refreshed.count(), 1);
    }

    void switchingPanelsKeepsTheirState()
    {
        TestWindow window;
        // 310 is a width the test sets by hand, so the check after switching panels can tell it
        // was kept.
        window.find<StoragePanel>()->splitter->setMenuWidth(310);
        QTest::mouseClick(ribbonButton(window, "settingsAction"), Qt::LeftButton);
        // After cleared settings the update check box starts checked, so this click clears it.
        test::child<QCheckBox>(window.find<SettingsPanel>(), "checkUpdateBox")->click();

        QTest::mouseClick(ribbonButton(window, "storageAction"), Qt::LeftButton);
        // Switching away and back must not rebuild the storage panel, so its splitter keeps the
        // 310 set above.
        QCOMPARE(window.find<StoragePanel>()->splitter->menuWidth(), 310);
        QTest::mouseClick(ribbonButton(window, "settingsAction"), Qt::LeftButton);
        // The settings panel is not rebuilt either: the box is still cleared.
        QVERIFY(!test::child<QCheckBox>(window.find<SettingsPanel>(), "checkUpdateBox")->isChecked());
    }

    void ribbonPageCannotBeSwitched()
    {
        TestWindow window;
        QTabBar* tabs = window.find<Ribbon>()->tabs;
        QCOMPARE(tabs->count(), 1);
        // Clicking the only tab and setting index 1, which names no tab, must both leave the first
        // page current.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        tabs->setCurrentIndex(1);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->tabText(0), QString("Hauptmenü"));
        QVERIFY(window.find<Ribbon>()->menuPage->isVisible());
    }

    void escapeCancelsWhateverHasTheFocus_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Escape counts with any modifier, plain, with Shift or with Ctrl and Alt.
        QTest::newRow("Esc") << Qt::KeyboardModifiers();
        QTest::newRow("Shift+Esc") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+Esc") << (Qt::ControlModifier | Qt::AltModifier);
    }

    void escapeCancelsWhateverHasTheFocus()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TestWindow window;
        QTest::mouseClick(ribbonButton(window, "settingsAction"), Qt::LeftButton);
        QCheckBox* box = test::child<QCheckBox>(window.find<SettingsPanel>(), "ignoreEmptyFilesBox");
        box->setFocus();
        // Nothing is running, yet the window's key handling must still set the cancel request.
        QVERIFY(!window->workerRunner().cancelRequested());

        QTest::keyClick(box, Qt::Key_Escape, modifiers);
        // The window sees Escape before the focused check box and turns it into a cancel request
        // on the worker runner.
        QVERIFY(window->workerRunner().cancelRequested());
        // The box keeps the checked state it has after cleared settings; Escape does not reach it
        // as a toggle.
        QVERIFY(box->isChecked()); // the control itself is left alone
    }

    void f1RunsHelpFromATextField_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("F1") << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+F1") << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void f1RunsHelpFromATextField()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QTemporaryDir helpFolder;
        const QString document = putHelpDocument(helpFolder);
        TestWindow window;
        // The first folder does not exist, so the lookup must pass over a missing folder and find
        // the document in the second.
        window->appState().helpFolders = {helpFolder.filePath("nirgends"), helpFolder.path()};
        auto* field = new QLineEdit;
        // addWidget reparents the field into the update panel, so the window owns it and deletes
        // it with itself.
        window.find<UpdatePanel>()->layout()->addWidget(field);
        QTest::mouseClick(ribbonButton(window, "updateAction"), Qt::LeftButton);
        field->setFocus();

        // A text field would normally take the key; the window must still run help for F1 and for
        // Ctrl+F1.
        QTest::keyClick(field, Qt::Key_F1, modifiers);
        QCOMPARE(window.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
        // F1 must not type anything into the field.
        QVERIFY(field->text().isEmpty());
    }

    void holdingF1OpensTheHelpOnce()
    {
        QTemporaryDir helpFolder;
        const QString document = putHelpDocument(helpFolder);
        TestWindow window;
        window->appState().helpFolders = {helpFolder.path()};
        // The press goes to the widget with the focus, or to the window when no widget has it.
        QWidget* target = window->focusWidget() ? window->focusWidget() : &*window;
        // One real press followed by three auto-repeat presses, as holding the key down produces.
        for (const bool repeated : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), repeated);
            QApplication::sendEvent(target, &press);
        }
        // Auto-repeated presses are ignored, so the document is opened once.
        QCOMPARE(window.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    }

    void helpThatNoProgramCanOpenIsReported()
    {
        QTemporaryDir helpFolder;
        const QString document = putHelpDocument(helpFolder);
        TestWindow window;
        window->appState().helpFolders = {helpFolder.path()};
        // The desktop now reports failure, as when no program is registered for the document.
        window.openSucceeds = false;
        QString shown;
        // A zero-delay timer fires inside the message box's own event loop; it records the text
        // and closes the box so the click below can return.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(ribbonButton(window, "helpAction"), Qt::LeftButton);
        // The open was still attempted, once, with the document's URL.
        QCOMPARE(window.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
        QVERIFY2(shown.contains("konnte nicht geöffnet werden"), qPrintable(shown));
    }

    void helpButtonsOpenTheDocumentAndAMissingOneIsIgnored()
    {
        QTemporaryDir helpFolder;
        TestWindow window;
        window->appState().helpFolders = {helpFolder.path()};
        QTest::mouseClick(ribbonButton(window, "helpAction"), Qt::LeftButton);
        // Both the ribbon command and the ribbon's separate help button are tried while the folder
        // has no document.
        QTest::mouseClick(window.find<Ribbon>()->helpButton, Qt::LeftButton);
        // A missing document opens nothing and, unlike a failed open, needs no box answered for
        // the test to go on.
        QVERIFY(window.opened.isEmpty());

        const QString document = putHelpDocument(helpFolder);
        QTest::mouseClick(ribbonButton(window, "helpAction"), Qt::LeftButton);
        QTest::mouseClick(window.find<Ribbon>()->helpButton, Qt::LeftButton);
        // Once the file exists, each of the two buttons opens it, so it is recorded twice.
        QCOMPARE(window.opened, QList<QUrl>(2, QUrl::fromLocalFile(document)));
        // Help opens the document without switching the panel.
        QCOMPARE(visiblePanelNames(window), QStringList{"storagePanel"});
    }

    void helpIsLookedForBesideTheProgramThenInTheInstalledShareFolder()
    {
        const QString program = QCoreApplication::applicationDirPath();
        // value gives an empty string past the end, so a shorter list fails the comparisons
        // instead of crashing.
        const QStringList folders = helpDocumentFolders();
        QCOMPARE(folders.value(0), program);
        // The second folder is the program's ../share/spacelens, cleaned of the dot-dot part.
        QCOMPARE(folders.value(1), QDir::cleanPath(program + "/../share/spacelens"));
    }

    void standardButtonsSpeakGerman()
    {
        QTranslator german;
        // Installs the German Qt translations; the call reports whether they could be loaded.
        QVERIFY(installGermanQtTexts(german));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Abbrechen"));
        // The ampersand is removed because the button text may carry an access letter.
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), QString("Ja"));
        QCoreApplication::removeTranslator(&german);
    }

    void infoLinksOpenProductPageAndMail()
    {
        TestWindow window;
        QTest::mouseClick(ribbonButton(window, "infoAction"), Qt::LeftButton);
        const InfoPanel* info = window.find<InfoPanel>();
        // Both links, the product page and the support mail, must be visible and show a pointing
        // hand.
        for (const QLabel* link : {info->productLink, info->supportLink}) {
            QVERIFY(link->isVisible());
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // Emitting linkActivated with the label's own href stands for a click on the link;
            // const_cast is needed because the panel hands out const labels.
            emit const_cast<QLabel*>(link)->linkActivated(linkTarget(link));
        }
        // The product page opens as its address, the support link as a mailto: URL.
        QCOMPARE(window.opened,
                 QList<QUrl>({QUrl(ProductPageAddress), QUrl("mailto:" + SupportMailAddress)}));
        QCOMPARE(info->productLink->toolTip(), QString("Produktseite besuchen"));
    }

    void windowNeverSmallerThanMinimum()
    {
        TestWindow window;
        // 500 by 300 is below the minimum, so the window stays at its minimum of 850 by 640.
        window->resize(500, 300);
        QCOMPARE(window->size(), QSize(850, 640));
        // A size above the minimum is taken as it is.
        window->resize(1000, 700);
        QCOMPARE(window->size(), QSize(1000, 700));
    }

    void ribbonCaptionsAreWholeAtTheMinimumSize()
    {
        TestWindow window;
        // The window's minimum-size constants are exactly the size the window accepts.
        window->resize(MainWindowMinimumWidth, MainWindowMinimumHeight);
        QCOMPARE(window->size(), QSize(MainWindowMinimumWidth, MainWindowMinimumHeight));
        const auto buttons = window.find<Ribbon>()->findChildren<QToolButton*>(QRegularExpression("^RibbonButton"));
        QCOMPARE(buttons.size(), 10);
        for (const QToolButton* button : buttons) {
            const QRect onWindow(button->mapTo(&*window, QPoint(0, 0)), button->size());
            // At the minimum size each of the ten buttons is at least as wide as its size hint and
            // lies wholly inside the window, so no caption is cut.
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
            QVERIFY2(window->rect().contains(onWindow), qPrintable(button->objectName()));
        }
        // The group titles below the buttons get their full width too.
        for (const QLabel* title : window.find<Ribbon>()->findChildren<QLabel*>("RibbonGroupTitle"))
            QVERIFY2(title->width() >= title->sizeHint().width(), qPrintable(title->text()));
    }

    void aSmallScreenGetsAWindowThatFitsIt()
    {
        TestWindow window;
        const QRect screen(0, 0, 800, 600);
        // With an 800 by 600 screen the window lowers its minimum to the screen size and puts its
        // geometry inside it.
        window->fitScreen(screen);
        QCOMPARE(window->minimumSize(), QSize(800, 600));
        QVERIFY(screen.contains(window->geometry()));
    }

    void theSidePanelNeverTakesTheWholeWidth()
    {
        TestWindow window;
        window->resize(MainWindowMinimumWidth, MainWindowMinimumHeight);
        SidePanelSplitter* splitter = window.find<StoragePanel>()->splitter;
        // The widest stored menu width is tried at the smallest window size.
        splitter->setMenuWidth(StoredMenuWidthMax);
        // The splitter caps the menu so the work area keeps at least its minimum width.
        QVERIFY(splitter->workArea()->width() >= WorkAreaMinimumWidth);
        QVERIFY(splitter->menuWidth() <= splitter->width() - WorkAreaMinimumWidth);
    }

    void restoreFromMinimisedNarrowsTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("restored");
        // The restored width is 350 less but not below the 850 minimum: 1300 gives 950, and 900
        // would give 550, so it stops at 850.
        QTest::newRow("1200 to 850") << 1200 << 850;
        QTest::newRow("900 stops at 850") << 900 << 850;
        QTest::newRow("1300 to 950") << 1300 << 950;
    }

    void restoreFromMinimisedNarrowsTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, restored);
        TestWindow window;
        window->resize(width, 700);
        // Minimising and then returning to the normal state is the change that narrows the window;
        // the height stays as it was.
        window->setWindowState(Qt::WindowMinimized);
        window->setWindowState(Qt::WindowNoState);
        QCOMPARE(window->width(), restored);
        QCOMPARE(window->height(), 700);
        // Other state changes leave the width alone.
        window->setWindowState(Qt::WindowNoState);
        QCOMPARE(window->width(), restored);
    }

    void maximisedWindowComesBackMaximised()
    {
        TestWindow window;
        // The maximised size is taken from the window itself, as it depends on the screen.
        window->showMaximized();
        const QSize full = window->size();
        window->setWindowState(Qt::WindowMinimized);
        // Coming back from minimised to maximised fills the screen again; the narrowing only
        // applies to a return to the normal state.
        window->setWindowState(Qt::WindowMaximized);
        QVERIFY(window->isMaximized());
        QCOMPARE(window->size(), full);
    }

    void commandLineArgumentShowsTheStoragePanel()
    {
        {
            // This window switches to the settings panel and saves that choice when it is
            // destroyed at the closing brace.
            TestWindow window;
            QTest::mouseClick(ribbonButton(window, "settingsAction"), Qt::LeftButton);
        }
        // Without arguments a new window reopens the panel saved by the one before.
        QCOMPARE(visiblePanelNames(TestWindow()), QStringList{"settingsPanel"});
        // Any folder argument, even one that does not exist, opens the storage panel instead of
        // the saved one.
        QCOMPARE(visiblePanelNames(TestWindow({"/kein/solcher/ordner"})), QStringList{"storagePanel"});
    }
};

// The macro defines main, which runs this class through runGuiTest with its own temporary
// configuration and data folders.
SPACELENS_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
