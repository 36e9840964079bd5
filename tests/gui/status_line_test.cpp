/*
 * Checks how elapsedText formats a duration as a clock, and how the window's StatusLine follows
 * the storage panel. The line should name the selected folder with its drive's free space, expose
 * the same text to accessibility, and go empty when the duplicates panel is shown.
 */
#include "app/status_line.h"
#include "gui_test_main.h"
#include "storage_views/folder_tree.h"
#include "storage_views/storage_panel.h"

#include <QAccessible>
#include <QDir>
#include <QTest>

using namespace spacelens::gui;
using spacelens::gui::test::TestWindow;

class StatusLineTest : public QObject {
    Q_OBJECT

private slots:
    void init() { test::clearSettings(); }

    void elapsedTimeReadsAsAClock_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        // 7900 ms gives 0:07, so partial seconds are cut off, not rounded. Hours only appear once
        // reached: 3723000 ms is 1:02:03.
        QTest::newRow("seconds") << qint64(7900) << "0:07";
        QTest::newRow("minutes") << qint64(754000) << "12:34";
        QTest::newRow("hours") << qint64(3723000) << "1:02:03";
    }

    void elapsedTimeReadsAsAClock()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(elapsedText(milliseconds), text);
    }

    void storagePanelNamesTheSelectedFolderAndItsDriveFreeSpace()
    {
        TestWindow window;
        window->showPanel(MainPanel::Drives);
        const QString home = QDir::homePath();
        QVERIFY(window.find<StoragePanel>()->selectFolder(home));
        // The text is filled in after the selection is made, so both checks retry for up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window.find<StatusLine>()->text().startsWith(home), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(window.find<StatusLine>()->text().contains(" · Freier Speicher: "), 20000);
        // A screen reader reads what the line shows.
        QCOMPARE(QAccessible::queryAccessibleInterface(window.find<StatusLine>())->text(QAccessible::Name),
                 window.find<StatusLine>()->text());
        // Switching panels switches the line: the duplicates panel has nothing ticked yet.
        window->showPanel(MainPanel::Duplicates);
        QCOMPARE(window.find<StatusLine>()->text(), QString());
    }
};

SPACELENS_GUI_TEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
