// The update check against the stand-in server on 127.0.0.1: what the panel
// shows for each answer and for none, trying again, the request it sends,
// one request at a time, where it may go, and the check at program start.
#include "common/app_state.h"
#include "core/update/update_info.h"
#include "gui_test_main.h"
#include "update/update_panel.h"
#include "update/update_request.h"
#include "update_test_support.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace spacelens;
using namespace spacelens::gui;
using namespace spacelens::gui::test;

namespace {

// The panel on its own, as program version 2.0.0.4.
struct Panel {
    // Members are built in declaration order, so the temporary folder and the state exist before
    // the panel is constructed from the state. The server address and data folder are set only
    // afterwards, before any check starts. The retry test relies on this by changing the state
    // after construction.
    explicit Panel(const QString& server) : panel(state, "2.004")
    {
        state.updateServer = server;
        // The data folder path gets a trailing slash and is stored as bytes in the file system's
        // encoding.
        state.appDataDir = QFile::encodeName(data.path() + "/").toStdString();
        panel.show();
    }
    // Gives the three value labels in display order (own version, available version, download
    // size), so a check can be compared against Pending or Failed in one step.
    QStringList values() const
    {
        return {panel.currentVersionValue->text(), panel.availableVersionValue->text(),
                panel.downloadSizeValue->text()};
    }
    // Destruction runs in reverse order, so the panel goes first and the state and folder it uses
    // outlive it.
    QTemporaryDir data;
    AppState state;
    UpdatePanel panel;
};

// The own version shows from the start and stays when the check fails.
const QStringList Pending{"2.004", "Wird ermittelt...", "Wird ermittelt..."};
const QStringList Failed{"2.004", "Fehlgeschlagen.", "Fehlgeschlagen."};

// Writes the server address to the stored settings that the program reads at start, so a
// TestWindow built afterwards checks against that server.
void storeUpdateServer(const QString& address)
{
    QSettings("Korvane", "Spacelens").setValue("UpdateServer", address);
}

} // namespace

// Each slot builds its own panel or window. init clears the stored settings before every test, so
// UpdateServer, CurrentMenu or CheckUpdate values written by one test do not reach the next.
class UpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearSettings(); }

    // No check is started here, so the pending values stay. The hidden widgets must already carry
    // the texts they will show later.
    void panelStartsWithItsTexts()
    {
        Panel p(NoUpdateServer);
        QCOMPARE(p.values(), Pending);
        QVERIFY(p.panel.downloadButton->isVisible());
        QCOMPARE(p.panel.downloadButton->text(), "Download");
        QVERIFY(!p.panel.retryButton->isVisible());
        QCOMPARE(p.panel.retryButton->text(), "Erneut prüfen");
        QVERIFY(!p.panel.statusLabel->isVisible());
        QCOMPARE(p.panel.statusLabel->text(), "Datei wird heruntergeladen...");
        QVERIFY(!p.panel.progressBar->isVisible() && !p.panel.cancelButton->isVisible());
        QCOMPARE(p.panel.cancelButton->text(), "Abbrechen");
        // Captions are found as the bold labels among all children, so a caption drawn in a normal
        // font fails the check.
        QStringList captions;
        for (const QLabel* label : p.panel.findChildren<QLabel*>())
            if (label->font().bold())
                captions << label->text();
        for (const char* caption : {"Spacelens", "Aktuelle Version:", "Verfügbare Version:", "Download-Größe:"})
            QVERIFY2(captions.contains(caption), caption);
    }

    void answerFillsThePanel_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: no file, the server's error page
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("newer");
        const QStringList offered{"2.004", "2.005", "2150 KB"};
        const QStringList same{"2.004", "2.004", "2150 KB"};
        QTest::newRow("newer version") << updateBlock("2.0.0.5", "2150 KB") << offered << true;
        QTest::newRow("same version") << updateBlock("2.0.0.4", "2150 KB") << same << false;
        QTest::newRow("older version 1.9.9.9") << updateBlock("1.9.9.9", "2150 KB")
                                               << QStringList{"2.004", "1.999", "2150 KB"} << false;
        // The marker need not start a line. An extra line before it and text ahead of the
        // bracketed marker still give a readable offer.
        QTest::newRow("marker inside a line")
            << QByteArray("x\nSpacelens: [Spacelens] (Linux)\nVersion=2.0.0.5\nSize=2150 KB\n") << offered << true;
        // Only the first block is read, so the second block's same version and 1 KB size do not
        // replace the newer offer.
        QTest::newRow("two blocks, the first counts")
            << updateBlock("2.0.0.5", "2150 KB") + updateBlock("2.0.0.4", "1 KB") << offered << true;
        QTest::newRow("CR LF") << updateBlock("2.0.0.5", "2150 KB").replace("\n", "\r\n") << offered << true;
        // Dropping the final line feed leaves the size line unfinished, and that counts as a
        // failed check rather than a size of 2150 KB.
        QTest::newRow("size line without line feed")
            << updateBlock("2.0.0.5", "2150 KB").chopped(1) << Failed << false;
        QTest::newRow("error page") << QByteArray() << Failed << false;
        QTest::newRow("letter in the version") << updateBlock("2.0.x.5", "2150 KB") << Failed << false;
        // MaxUpdateInfoSize line feeds after a valid block push the answer past the size limit, so
        // the whole check fails despite the good block.
        QTest::newRow("longer than 64 KiB")
            << updateBlock("2.0.0.5", "2150 KB") + QByteArray(MaxUpdateInfoSize, '\n') << Failed << false;
    }

    // newerVersionFound must fire exactly once for a newer version and never otherwise. The status
    // label shows only when the check succeeded without a newer version.
    void answerFillsThePanel()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, values);
        QFETCH(bool, newer);
        UpdateServer server;
        // Leaving the update info unset makes the server answer with its error page.
        if (!answer.isEmpty())
            server.setUpdateInfo(answer);
        Panel p(server.serverAddress());
        QSignalSpy newerFound(&p.panel, &UpdatePanel::newerVersionFound);
        p.panel.startCheck();
        QTRY_COMPARE(p.values(), values);
        QCOMPARE(newerFound.count(), newer ? 1 : 0);
        // A failure is recognised from the expected values themselves, since the data rows carry
        // no separate flag for it.
        const bool failed = values == Failed;
        // A failed check offers no download but another check.
        QCOMPARE(p.panel.downloadButton->isVisible(), newer);
        QCOMPARE(p.panel.retryButton->isVisible(), failed);
        QCOMPARE(p.panel.statusLabel->isVisible(), !newer && !failed);
        // Whenever the status label stays hidden, its text and font stay at the download defaults.
        if (newer || failed) {
            QCOMPARE(p.panel.statusLabel->text(), "Datei wird heruntergeladen...");
            QVERIFY(!p.panel.statusLabel->font().bold());
            return;
        }
        QCOMPARE(p.panel.statusLabel->text(), "Derzeit ist keine neue Version verfügbar!");
        QVERIFY(p.panel.statusLabel->font().bold());
        // The no-update message is bold and drawn in a fixed blue, RGB 0, 128, 255.
        QCOMPARE(p.panel.statusLabel->palette().color(QPalette::WindowText), QColor(0, 128, 255));
    }

    // A first check with the same version shows the bold blue status. A second check with an
    // unreadable answer must hide it again and restore the plain download text and colour.
    void failedCheckKeepsTheHiddenButtonAndResetsTheStatus()
    {
        UpdateServer server;
        server.setUpdateInfo(updateBlock("2.0.0.4", "2150 KB"));
        Panel p(server.serverAddress());
        p.panel.startCheck();
        QTRY_VERIFY(p.panel.statusLabel->isVisible());
        // The server answer is replaced between the checks, so the second check reads the new
        // content.
        server.setUpdateInfo("kaputt\n");
        p.panel.startCheck();
        QTRY_COMPARE(p.values(), Failed);
        QVERIFY(!p.panel.downloadButton->isVisible() && !p.panel.statusLabel->isVisible());
        QVERIFY(p.panel.retryButton->isVisible());
        QCOMPARE(p.panel.statusLabel->text(), "Datei wird heruntergeladen...");
        QVERIFY(!p.panel.statusLabel->font().bold());
        QVERIFY(p.panel.statusLabel->palette().color(QPalette::WindowText) != QColor(0, 128, 255));
    }

    // Each of these once read "Wird ermittelt..." for good: the request
    // ended without a signal, or a cut answer was read as it came.
    void checkWithoutAWholeAnswerFails_data()
    {
        QTest::addColumn<bool>("listening"); // false: nobody listens at the address
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray offer = updateBlock("2.0.0.5", "2150 KB");
        QTest::newRow("nobody listens") << false << QStringList() << QByteArray();
        QTest::newRow("empty answer") << true << QStringList() << QByteArray("");
        // The cut falls exactly at the end of the first block, so the 4000 line feeds never
        // arrive. Reading the block as it came would have shown an offer instead of a failure.
        QTest::newRow("cut after a whole block")
            << true << QStringList{"--cut", QString::number(offer.size())} << offer + QByteArray(4000, '\n');
        QTest::newRow("cut at the first byte") << true << QStringList{"--cut", "0"} << offer;
    }

    // The values must still be Pending right after startCheck, since the request runs
    // asynchronously. They must then reach Failed within ten seconds.
    void checkWithoutAWholeAnswerFails()
    {
        QFETCH(bool, listening);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, answer);
        // The server sits in a unique_ptr so the nobody-listens row can run without one and use
        // NoUpdateServer.
        std::unique_ptr<UpdateServer> server;
        if (listening) {
            server = std::make_unique<UpdateServer>(options);
            server->setUpdateInfo(answer);
        }
        Panel p(server ? server->serverAddress() : NoUpdateServer);
        p.panel.startCheck();
        QCOMPARE(p.values(), Pending);
        QTRY_COMPARE_WITH_TIMEOUT(p.values(), Failed, 10000);
        QVERIFY(p.panel.retryButton->isVisible() && !p.panel.downloadButton->isVisible());
        QCOMPARE(p.panel.retryButton->accessibleName(), "Erneut prüfen");
    }

    // The first server cuts its answer after ten bytes, so the check fails. The retry must then
    // use the address written into the state after the panel was built.
    void failedCheckCanBeTriedAgain()
    {
        UpdateServer server({"--cut", "10"});
        server.setUpdateInfo(updateBlock("2.0.0.5", "2150 KB"));
        Panel p(server.serverAddress());
        p.panel.startCheck();
        QTRY_COMPARE(p.values(), Failed);
        UpdateServer whole;
        whole.setUpdateInfo(updateBlock("2.0.0.5", "2150 KB"));
        p.state.updateServer = whole.serverAddress();
        p.panel.retryButton->click();
        // Clicking retry resets the values to pending and hides the button within the click,
        // before any answer arrives.
        QCOMPARE(p.values(), Pending);
        QVERIFY(!p.panel.retryButton->isVisible());
        QTRY_COMPARE(p.values(), (QStringList{"2.004", "2.005", "2150 KB"}));
        QVERIFY(p.panel.downloadButton->isVisible() && !p.panel.retryButton->isVisible());
        // The new server sees exactly one request, so a retry does not send twice.
        QCOMPARE(whole.count("/update.ini"), 1);
    }

    // Even with a trailing slash on the server address, the request must arrive at /update.ini.
    void requestCarriesTheUpdateHeaders()
    {
        UpdateServer server;
        server.setUpdateInfo(updateBlock("2.0.0.5", "2150 KB"));
        Panel p(server.serverAddress() + "/");
        p.panel.startCheck();
        QTRY_COMPARE(server.count("/update.ini"), 1);
        // receivedRequests gives each request to a path as a JSON object whose headers field maps
        // header names to values.
        const QJsonObject headers = server.receivedRequests("/update.ini").first()["headers"].toObject();
        QCOMPARE(headers["Accept"].toString(), "*/*");
        QCOMPARE(headers["User-Agent"].toString(), "UtilMind HTTPGet");
        QCOMPARE(headers["Referer"].toString(), "Spacelens - Update Wizard");
        QCOMPARE(headers["Cache-Control"].toString(), "no-cache");
        QCOMPARE(headers["Pragma"].toString(), "no-cache");
    }

    // Each answer is delayed by half a second. A second startCheck while the first is still
    // running sends nothing. Once the first has answered, a third call sends exactly one more
    // request, and a 700 ms wait, longer than the delay, shows no further request.
    void oneRequestAtATime()
    {
        UpdateServer server({"--delay", "0.5"});
        server.setUpdateInfo(updateBlock("2.0.0.5", "2150 KB"));
        Panel p(server.serverAddress());
        p.panel.startCheck();
        p.panel.startCheck();
        QTRY_COMPARE(p.panel.availableVersionValue->text(), "2.005");
        p.panel.startCheck();
        QTRY_COMPARE(server.count("/update.ini"), 2);
        QTest::qWait(700);
        QCOMPARE(server.count("/update.ini"), 2);
    }

    // Plain HTTP passes only for loopback hosts: any 127 address, localhost in any letter case,
    // and ::1. HTTPS passes, while other schemes such as ftp and file are refused.
    void plainHttpOnlyToThisMachine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://update.korvane.de/update.ini" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/update.ini" << true;
        QTest::newRow("http to 127.1.2.3") << "http://127.1.2.3/update.ini" << true;
        QTest::newRow("http to localhost") << "http://LocalHost:8080/update.ini" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080/update.ini" << true;
        QTest::newRow("http elsewhere") << "http://update.korvane.de/update.ini" << false;
        // The host is compared as a whole rather than by prefix, so a name that merely begins like
        // a loopback address is refused.
        QTest::newRow("http to a name starting like loopback") << "http://127.0.0.1.example.org/" << false;
        QTest::newRow("http to the LAN") << "http://192.168.1.2/update.ini" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/update.ini" << false;
        QTest::newRow("file") << "file:///tmp/update.ini" << false;
    }

    void plainHttpOnlyToThisMachine()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedUpdateAddress(QUrl(address)), allowed);
    }

    // Plain HTTP to a host outside this machine is refused before any request is made, so the
    // values read Failed right after startCheck without waiting.
    void refusedServerFailsTheCheckWithoutARequest()
    {
        Panel p("http://192.0.2.1");
        p.panel.startCheck();
        QCOMPARE(p.values(), Failed);
    }

    // Both panels check at once. A redirect to a loopback server is followed, while one to a plain
    // HTTP host elsewhere fails the check.
    void redirectOnlyToAnAllowedAddress()
    {
        UpdateServer target;
        target.setUpdateInfo(updateBlock("2.0.0.5", "2150 KB"));
        UpdateServer allowed({"--redirect", target.serverAddress() + "/update.ini"});
        UpdateServer refused({"--redirect", "http://192.0.2.1/update.ini"});
        Panel viaAllowed(allowed.serverAddress());
        Panel viaRefused(refused.serverAddress());
        viaAllowed.panel.startCheck();
        viaRefused.panel.startCheck();
        QTRY_COMPARE(viaAllowed.panel.availableVersionValue->text(), "2.005");
        QTRY_COMPARE(viaRefused.values(), Failed);
    }

    // The stored CurrentMenu is written before the window is built, yet the newer version found at
    // start must still bring up the update panel. After a further 300 ms, the server must have
    // seen only one request.
    void newerVersionAtStartBringsThePanelToTheFrontWithOneRequest()
    {
        UpdateServer server;
        server.setUpdateInfo(updateBlock("9.9.9.9", "2150 KB"));
        storeUpdateServer(server.serverAddress());
        QSettings("Korvane", "Spacelens").setValue("CurrentMenu", 2);
        TestWindow window;
        QTRY_COMPARE(window->visiblePanel(), MainPanel::Update);
        QCOMPARE(window.find<UpdatePanel>()->availableVersionValue->text(), "9.999");
        QVERIFY(window.find<UpdatePanel>()->downloadButton->isVisible());
        QTest::qWait(300);
        QCOMPARE(server.count("/update.ini"), 1);
    }

    void noNewerVersionAtStartLeavesThePanelsAlone()
    {
        UpdateServer server;
        server.setUpdateInfo(updateBlock("0.0.0.0", "2150 KB"));
        storeUpdateServer(server.serverAddress());
        TestWindow window;
        QTRY_COMPARE(window.find<UpdatePanel>()->availableVersionValue->text(), "0.000");
        QCOMPARE(window->visiblePanel(), MainPanel::Drives);
    }

    // With CheckUpdate set to 0, the window sends no request at start. The panel still shows the
    // own version and pending values, and only the update action starts a check.
    void withoutCheckUpdateOnlyTheCommandAsks()
    {
        UpdateServer server;
        server.setUpdateInfo(updateBlock("0.0.0.0", "2150 KB"));
        storeUpdateServer(server.serverAddress());
        QSettings("Korvane", "Spacelens").setValue("CheckUpdate", 0);
        TestWindow window;
        QTest::qWait(300);
        QCOMPARE(server.count("/update.ini"), 0);
        QCOMPARE(window.find<UpdatePanel>()->currentVersionValue->text(), QString::fromStdString(ownShortVersion()));
        QCOMPARE(window.find<UpdatePanel>()->availableVersionValue->text(), "Wird ermittelt...");
        window.find<QAction>("updateAction")->trigger();
        // The panel switch happens inside trigger, while the answer only arrives later.
        QCOMPARE(window->visiblePanel(), MainPanel::Update);
        QTRY_COMPARE(window.find<UpdatePanel>()->availableVersionValue->text(), "0.000");
        QCOMPARE(server.count("/update.ini"), 1);
    }

    // The check is run first so the status label has its final text. Every label, button and
    // progress bar must then have a non-empty accessible name, and a failure reports the object's
    // name.
    void everyControlIsNamedForScreenReaders()
    {
        UpdateServer server;
        server.setUpdateInfo(updateBlock("2.0.0.4", "2150 KB"));
        Panel p(server.serverAddress());
        p.panel.startCheck();
        QTRY_VERIFY(p.panel.statusLabel->isVisible());
        for (QWidget* control : p.panel.findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control) &&
                !qobject_cast<QProgressBar*>(control))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        }
        auto name = [](QWidget* control) {
            return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        };
        // The value labels put their caption before the value in the accessible name.
        QCOMPARE(name(p.panel.currentVersionValue), "Aktuelle Version: 2.004");
        QCOMPARE(name(p.panel.availableVersionValue), "Verfügbare Version: 2.004");
        QCOMPARE(name(p.panel.downloadSizeValue), "Download-Größe: 2150 KB");
        QCOMPARE(name(p.panel.statusLabel), "Derzeit ist keine neue Version verfügbar!");
        QCOMPARE(name(p.panel.progressBar), "Download-Fortschritt");
        QCOMPARE(name(p.panel.retryButton), "Erneut prüfen");
        QCOMPARE(name(p.panel.cancelButton), "Abbrechen");
    }
};

SPACELENS_GUI_TEST_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
