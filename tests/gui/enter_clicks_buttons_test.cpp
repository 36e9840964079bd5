/*
 * Checks the application-wide EnterClicksButtons filter, which should make Return or Enter press
 * the focused push button exactly once. Each test installs the filter on qApp, builds a window
 * with buttons, focuses one and sends a key click. QSignalSpy then counts the clicked signals. The
 * filter lives on the stack, so it is destroyed at the end of each slot, and QObject's destructor
 * takes it out of qApp's filter list.
 */
#include "common/enter_clicks_buttons.h"
#include "gui_test_main.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace spacelens::gui;

class EnterClicksButtonsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the key, whether the window is a QDialog or a plain QWidget, and the clicks
    // the focused button must emit.
    void enterPressesTheFocusedButtonOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inDialog");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Return on a panel's button") << int(Qt::Key_Return) << false << 1;
        QTest::newRow("Enter on a panel's button") << int(Qt::Key_Enter) << false << 1;
        // A QDialog presses its button on Return by itself, so expecting one click here means the
        // filter must not press it a second time.
        QTest::newRow("Return in a dialog, pressed by Qt alone") << int(Qt::Key_Return) << true << 1;
        // Only Return and Enter may press the button; any other key leaves it alone.
        QTest::newRow("another key") << int(Qt::Key_A) << false << 0;
    }

    void enterPressesTheFocusedButtonOnce()
    {
        QFETCH(int, key);
        QFETCH(bool, inDialog);
        QFETCH(int, clicks);
        EnterClicksButtons filter;
        qApp->installEventFilter(&filter);
        // The unique_ptr owns the top-level window; the layout and buttons become its children and
        // are deleted with it.
        std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
        auto* layout = new QVBoxLayout(window.get());
        auto* other = new QPushButton("Andere");
        auto* button = new QPushButton("Duplikatsuche starten");
        layout->addWidget(other);
        layout->addWidget(button);
        window->show();
        // Without an active window, setFocus and the key click would not reach the button.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        button->setFocus();
        QSignalSpy clicked(button, &QPushButton::clicked);
        // The spy on the unfocused button shows the key does not fall through to another button in
        // the window.
        QSignalSpy otherClicked(other, &QPushButton::clicked);
        QTest::keyClick(button, static_cast<Qt::Key>(key));
        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(otherClicked.size(), 0);
    }

    void aDisabledButtonStaysUnpressed()
    {
        EnterClicksButtons filter;
        qApp->installEventFilter(&filter);
        QWidget window;
        auto* button = new QPushButton("Exportieren", &window);
        window.show();
        button->setFocus();
        // The button is disabled after it gets focus, so the filter must check the enabled state
        // itself rather than rely on focus.
        button->setEnabled(false);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicked.size(), 0);
    }
};

SPACELENS_GUI_TEST_MAIN(EnterClicksButtonsTest)
#include "enter_clicks_buttons_test.moc"
