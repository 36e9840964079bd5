// The update download against the stand-in server on 127.0.0.1: a verified
// program is started, everything else ends in a box or a new check, a failed
// transfer can be tried again, and cancel, a missing length, a transfer cut
// midway and an earlier file in the way behave.
#include "app/main_panel.h"
#include "common/app_state.h"
#include "gui_test_main.h"
#include "settings/settings_panel.h"
#include "update/update_panel.h"
#include "update_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace spacelens;
using namespace spacelens::gui;
using namespace spacelens::gui::test;

namespace {

// 3 MiB, which the offer states as 3072 KB and the progress bar takes as its maximum.
constexpr qsizetype ProgramSize = 3 * 1024 * 1024;
// Expected when the served file is not a program, as for the error page or the 2,200-byte file.
const QString NotAProgram =
    "Das Update konnte nicht heruntergeladen werden: Der Server hat keine Programmdatei geliefert.";
// Expected when the transfer itself fails. The download is then offered again without a new check.
const QString TransferFailed = "Das Update konnte nicht heruntergeladen werden. Bitte prüfen Sie die "
                               "Internetverbindung und versuchen Sie es später noch einmal.";
// Expected when the checksum differs or is missing; the file is deleted in both cases.
const QString ChecksumMismatch = "Die heruntergeladene Datei stimmt nicht mit der Prüfsumme des Update-Servers "
                                 "überein, oder der Server nennt keine. Sie wurde gelöscht und nicht gestartet.";

// A server offering version 2.0.0.5 with a program that leaves a marker
// when it runs, and the panel of program 2.0.0.4 after its check.
struct Offer {
    // marks and data are declared before server and panel, so marker() has a folder when the
    // constructor body runs. The offer's size is size/1024 KB, giving 3072 KB for ProgramSize, and
    // it carries the program's SHA-256 in hex. The constructor returns only once the check shows
    // 2.005, or fails the test after ten seconds.
    explicit Offer(const QStringList& options = {}, qsizetype size = ProgramSize) : server(options), panel(state, "2.004")
    {
        program = markerProgram(marker(), size);
        server.setProgram(program);
        server.setUpdateInfo(updateBlock("2.0.0.5", QByteArray::number(size / 1024) + " KB", sha256Hex(program)));
        state.updateServer = server.serverAddress();
        state.appDataDir = QFile::encodeName(data.path() + "/").toStdString();
        panel.show();
        panel.startCheck();
        QTRY_VERIFY_WITH_TIMEOUT(panel.availableVersionValue->text() == "2.005", 10000);
    }
    // The file the marker program creates when it runs.
    QString marker() const { return marks.filePath("started"); }
    // True when the status label, progress bar and cancel button are all hidden, as after a cancel
    // or a failure.
    bool downloadRowHidden() const
    {
        return !panel.statusLabel->isVisible() && !panel.progressBar->isVisible() && !panel.cancelButton->isVisible();
    }

    QTemporaryDir marks;
    QTemporaryDir data;
    UpdateServer server;
    AppState state;
    UpdatePanel panel;
    QByteArray program;
};

} // namespace

// init clears the stored settings before each test, so a value written for one window does not
// reach the next.
class UpdateDownloadTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearSettings(); }

    void verifiedDownloadIsStarted_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("length announced") << QStringList();
        QTest::newRow("no length announced") << QStringList{"--no-length"};
    }

    // The download must succeed whether or not the server announces the length. When done, the bar
    // shows 3072 and 100%, the file has ProgramSize bytes and is executable, and no box appears.
    void verifiedDownloadIsStarted()
    {
        QFETCH(QStringList, options);
        Offer offer(options);
        BoxAnswerer boxes;
        QSignalSpy started(&offer.panel, &UpdatePanel::updateStarted);
        offer.panel.downloadButton->click();
        QVERIFY(!offer.panel.downloadButton->isVisible());
        QVERIFY(offer.panel.statusLabel->isVisible() && offer.panel.progressBar->isVisible() &&
                offer.panel.cancelButton->isVisible());
        QCOMPARE(offer.panel.statusLabel->text(), "Datei wird heruntergeladen...");
        // This is set at click time, before any byte arrives, so it comes from the offered 3072 KB
        // and holds even when no length is announced.
        QCOMPARE(offer.panel.progressBar->maximum(), 3072);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(offer.marker()), 10000);
        QCOMPARE(offer.panel.progressBar->value(), 3072);
        QCOMPARE(offer.panel.progressBar->text(), "100%");
        const QFileInfo downloaded(offer.panel.targetPath());
        QCOMPARE(downloaded.size(), ProgramSize);
        QVERIFY(downloaded.isExecutable());
        QVERIFY(boxes.shown.isEmpty());
        // value(0) yields an empty object when no request was recorded, so missing headers fail
        // the comparisons instead of crashing.
        const QJsonObject headers = offer.server.receivedRequests("/download/spacelensVV").value(0)["headers"].toObject();
        QCOMPARE(headers["User-Agent"].toString(), "UtilMind HTTPGet");
        QCOMPARE(headers["Referer"].toString(), "Spacelens - Update Wizard");
    }

    void startedUpdateEndsTheProgramWithItsSettingsSaved()
    {
        UpdateServer server;
        QTemporaryDir marks;
        const QByteArray program = markerProgram(marks.filePath("started"), 4000);
        server.setProgram(program);
        // The offered 3 KB does not equal the 4000-byte file, and the download is still expected
        // to start because the checksum matches.
        server.setUpdateInfo(updateBlock("9.9.9.9", "3 KB", sha256Hex(program)));
        QSettings("Korvane", "Spacelens").setValue("UpdateServer", server.serverAddress());
        TestWindow window;
        QTRY_COMPARE(window->visiblePanel(), MainPanel::Update);
        test::child<QCheckBox>(window.find<SettingsPanel>(), "ignoreEmptyFilesBox")->click();
        window.find<UpdatePanel>()->downloadButton->click();
        QTRY_VERIFY(QFile::exists(marks.filePath("started")));
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(QSettings("Korvane", "Spacelens").value("IgnoreZerofiles").toInt(), 0);
    }

    void badDownloadIsNotStarted_data()
    {
        QTest::addColumn<QByteArray>("served"); // empty: no file, the server's short error page
        QTest::addColumn<QByteArray>("checksumLine");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("kept"); // the file stays in the data folder
        const QByteArray program(ProgramSize, 'p');
        // With no program set, the server sends its short error page, which stays in the data
        // folder.
        QTest::newRow("short error page") << QByteArray() << QByteArray() << NotAProgram << true;
        // This file is refused as not a program even though its checksum matches, so a matching
        // checksum alone does not make a file a program.
        QTest::newRow("2,200 bytes") << QByteArray(2200, 'p') << sha256Hex(QByteArray(2200, 'p')) << NotAProgram
                                     << true;
        // A wrong or missing checksum deletes the full-size file.
        QTest::newRow("checksum does not match") << program << sha256Hex("other") << ChecksumMismatch << false;
        QTest::newRow("no checksum published") << program << QByteArray() << ChecksumMismatch << false;
    }

    // Each bad download shows one warning box with only OK. A second request for update.ini then
    // follows, and updateStarted never fires.
    void badDownloadIsNotStarted()
    {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, checksumLine);
        QFETCH(QString, message);
        QFETCH(bool, kept);
        UpdateServer server;
        if (!served.isEmpty())
            server.setProgram(served);
        server.setUpdateInfo(updateBlock("2.0.0.5", "3072 KB", checksumLine));
        QTemporaryDir data;
        AppState state;
        state.updateServer = server.serverAddress();
        state.appDataDir = QFile::encodeName(data.path() + "/").toStdString();
        UpdatePanel panel(state, "2.004");
        panel.show();
        panel.startCheck();
        QTRY_VERIFY(panel.availableVersionValue->text() == "2.005");
        BoxAnswerer boxes;
        QSignalSpy started(&panel, &UpdatePanel::updateStarted);
        panel.downloadButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, 10000);
        QCOMPARE(boxes.shown[0].titleText, "Spacelens");
        QCOMPARE(boxes.shown[0].text, message);
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Whether the file stays depends on the reason: files refused as not a program stay, while
        // files failing the checksum are deleted.
        QCOMPARE(QFile::exists(panel.targetPath()), kept);
        // A new check offers the download again.
        QTRY_COMPARE(server.count("/update.ini"), 2);
        QTRY_VERIFY(panel.downloadButton->isVisible());
        QVERIFY(!panel.statusLabel->isVisible() && !panel.progressBar->isVisible() &&
                !panel.cancelButton->isVisible());
        QCOMPARE(started.count(), 0);
    }

    // The limited rate keeps the transfer running long enough to cancel midway. Cancel hides the
    // download row within the click, keeps the partial file, shows no box, runs no program and
    // leads to a new check.
    void cancelHalfwayChecksAgainAndTheNextDownloadStartsAfresh()
    {
        Offer offer({"--rate", "300000"});
        BoxAnswerer boxes;
        offer.panel.downloadButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(offer.panel.progressBar->value() > 0, 10000);
        offer.panel.cancelButton->click();
        QVERIFY(offer.downloadRowHidden());
        QTRY_COMPARE(offer.server.count("/update.ini"), 2);
        QTRY_VERIFY(offer.panel.downloadButton->isVisible());
        const QFileInfo partial(offer.panel.targetPath());
        QVERIFY(partial.exists() && partial.size() > 0 && partial.size() < ProgramSize);
        QTest::qWait(200);
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!QFile::exists(offer.marker()));

        offer.panel.downloadButton->click();
        // This is checked right after the click: the earlier partial file is removed before the
        // new transfer writes anything.
        QVERIFY(!QFile::exists(offer.panel.targetPath()));
        QTRY_VERIFY_WITH_TIMEOUT(offer.panel.progressBar->value() > 0, 10000);
        offer.panel.cancelButton->click();
        QVERIFY(boxes.shown.isEmpty());
    }

    void earlierFileThatCannotBeReplacedStopsTheDownload_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("Wiederholen") << QMessageBox::Retry;
        QTest::newRow("Abbrechen") << QMessageBox::Cancel;
    }

    // The box appears within the click and no download request follows. Whatever the answer,
    // status and progress stay hidden while cancel stays visible, and clicking cancel leads to a
    // new check and the download button.
    void earlierFileThatCannotBeReplacedStopsTheDownload()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        Offer offer;
        // A folder with content in its place cannot be removed.
        QVERIFY(QDir().mkpath(offer.panel.targetPath() + "/busy"));
        BoxAnswerer boxes(answer);
        offer.panel.downloadButton->click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, "Die folgende Datei konnte nicht ersetzt werden:\n\n" + offer.panel.targetPath());
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Warning);
        QVERIFY(!offer.panel.statusLabel->isVisible() && !offer.panel.progressBar->isVisible());
        QVERIFY(offer.panel.cancelButton->isVisible());
        QTest::qWait(200);
        // The 200 ms wait gives a stray download request time to arrive; none must reach the
        // download path.
        QCOMPARE(offer.server.count("/download/spacelensVV"), 0);

        offer.panel.cancelButton->click();
        QVERIFY(offer.downloadRowHidden());
        QTRY_COMPARE(offer.server.count("/update.ini"), 2);
        QTRY_VERIFY(offer.panel.downloadButton->isVisible());
    }

    void transferWithoutAFileReportsAndOffersTheDownloadAgain_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("nobody listens") << NoUpdateServer;
        QTest::newRow("plain HTTP elsewhere") << "http://192.0.2.1";
    }

    // The offer is made against a working server, and then the address in the state is swapped, so
    // the download fails with TransferFailed and only OK. A later click, after the working address
    // is restored, must start the update with no second box.
    void transferWithoutAFileReportsAndOffersTheDownloadAgain()
    {
        QFETCH(QString, server);
        Offer offer;
        // The panel reads the server from the state at download time, which is why swapping the
        // address after the check takes effect.
        const QString working = offer.state.updateServer;
        offer.state.updateServer = server;
        BoxAnswerer boxes;
        QSignalSpy started(&offer.panel, &UpdatePanel::updateStarted);
        offer.panel.downloadButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, 10000);
        QCOMPARE(boxes.shown[0].text, TransferFailed);
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(offer.downloadRowHidden());
        // The offer stands: the button is back, and a second try can succeed.
        QVERIFY(offer.panel.downloadButton->isVisible());
        QTest::qWait(200);
        // Still one request, so a failed transfer does not start a new check.
        QCOMPARE(offer.server.count("/update.ini"), 1);
        offer.state.updateServer = working;
        offer.panel.downloadButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(boxes.shown.size(), 1);
    }

    // A transfer cut midway once ended in the checksum box: what reached the
    // file was checked as if it were the program.
    void transferCutMidwayIsAFailedDownload_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("offeredAgain"); // the button is back at once, without a new check
        QTest::newRow("length announced") << QStringList{"--cut", "100000"} << TransferFailed << true;
        // Without a length the end of the connection is the end of the body:
        // the checksum is what finds the file incomplete.
        QTest::newRow("no length announced")
            << QStringList{"--cut", "100000", "--no-length"} << ChecksumMismatch << false;
    }

    // The server cuts after 100000 bytes. Either way a single warning box appears, the file is
    // deleted and nothing is started.
    void transferCutMidwayIsAFailedDownload()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QFETCH(bool, offeredAgain);
        Offer offer(options);
        BoxAnswerer boxes;
        QSignalSpy started(&offer.panel, &UpdatePanel::updateStarted);
        offer.panel.downloadButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, 10000);
        QCOMPARE(boxes.shown[0].text, message);
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Warning);
        QVERIFY(offer.downloadRowHidden());
        // Nothing of the cut file is kept or started.
        QVERIFY(!QFile::exists(offer.panel.targetPath()));
        QCOMPARE(started.count(), 0);
        QVERIFY(!QFile::exists(offer.marker()));
        // Where the button returns at once, a 200 ms wait confirms that no second check arrives.
        // Otherwise the new check must send its request before the button comes back.
        if (offeredAgain) {
            QVERIFY(offer.panel.downloadButton->isVisible());
            QTest::qWait(200);
            QCOMPARE(offer.server.count("/update.ini"), 1);
        } else {
            QTRY_COMPARE(offer.server.count("/update.ini"), 2);
            QTRY_VERIFY(offer.panel.downloadButton->isVisible());
        }
    }
};

SPACELENS_GUI_TEST_MAIN(UpdateDownloadTest)
#include "update_download_test.moc"
