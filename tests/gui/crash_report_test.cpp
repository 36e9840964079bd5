// Crash reports: written by the handler when the program dies, mailed over
// SMTP at the next start, removed once the server took them.
#include "crash_reports/crash_handler.h"
#include "crash_reports/crash_reporter.h"
#include "app/main_window.h"
#include "core/platform/platform.h"
#include "gui_test_main.h"
#include "smtp_listener.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <ctime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace spacelens::gui;
using spacelens::gui::test::SmtpListener;

namespace {

// Returns the written file's full path, or an empty string if it cannot be opened, so a failed
// write makes the later existence checks fail.
QString writeReport(const QString& folder, const QString& name, const QByteArray& text)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.fileName();
}

// Points the account at the local listener. allowPlain is turned off only where a case checks that
// the password is never sent without TLS.
SmtpAccount localAccount(const SmtpListener& listener, bool allowPlain = true)
{
    return {listener.url(), "crash@korvane.test", "Geheim-4711", "support@korvane.test", allowPlain};
}

} // namespace

class CrashReportTest : public QObject {
    Q_OBJECT

private slots:
    // The mode is passed to the probe program, and the reason is the text the handler must write
    // for that kind of death.
    void crashWritesReportWithVersionAndBacktrace_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("crash signal") << "segv" << "SIGSEGV";
        QTest::newRow("uncaught exception") << "throw" << "nicht abgefangene Ausnahme: Probe";
        QTest::newRow("std::terminate") << "terminate" << "Ursache: std::terminate";
    }

    void crashWritesReportWithVersionAndBacktrace()
    {
        QFETCH(QString, mode);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QProcess probe;
        // The trailing slash matches the folder form the probe and pendingCrashReports take.
        probe.start(CRASH_PROBE, {folder.path() + "/", mode});
        QVERIFY(probe.waitForFinished(20000));
        // The handler writes its report and still lets the process end as a crash, not a normal
        // exit.
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);

        const std::vector<std::string> reports = pendingCrashReports(folder.path().toStdString() + "/");
        QCOMPARE(reports.size(), size_t(1)); // terminate's abort adds no second report
        QFile report(QString::fromStdString(reports.front()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        QVERIFY2(text.contains("Version: 9.876"), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(text.contains("Backtrace:\n"), qPrintable(text));
        QVERIFY2(text.contains("crash_probe("), qPrintable(text)); // frames of the program itself
    }

    void pendingReportIsMailedThenRemoved()
    {
        SmtpListener listener;
        QTemporaryDir folder;
        // The name follows the crash report pattern. The line starting with a dot checks SMTP
        // dot-stuffing in the mail body.
        const QString report = writeReport(folder.path(), "crash-1700000000-42.txt",
                                           "Spacelens-Fehlerbericht\nVersion: 9.876\n.Punktzeile\n");
        // A file outside the crash report pattern is neither sent nor removed.
        const QString otherFile = writeReport(folder.path(), "notizen.txt", "bleibt");

        // The return value counts the reports the server accepted.
        QCOMPARE(sendPendingCrashReports(folder.path().toStdString() + "/", localAccount(listener)), 1);

        const auto sessions = listener.sessions();
        QCOMPARE(sessions.size(), size_t(1));
        const auto& mail = sessions.front();
        QVERIFY(mail.delivered);
        // AUTH PLAIN carries a NUL, the 18-byte user, a NUL and the 11-byte password, so the
        // payload is 1+18+1+11 = 31 bytes. The length must be given because the literal starts
        // with a NUL.
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(mail.authPlain)),
                 QByteArray("\0crash@korvane.test\0Geheim-4711", 31));
        // Envelope addresses go in angle brackets, as SMTP requires.
        QCOMPARE(mail.mailFrom, std::string("<crash@korvane.test>"));
        QCOMPARE(mail.recipients, std::vector<std::string>{"<support@korvane.test>"});
        const QString data = QString::fromStdString(mail.data);
        // The subject names the report file, so each mail can be matched to its report.
        QVERIFY2(data.contains("Subject: Spacelens-Fehlerbericht crash-1700000000-42.txt"), qPrintable(data));
        QVERIFY2(data.contains("Version: 9.876"), qPrintable(data));
        QVERIFY2(data.contains("\n..Punktzeile"), qPrintable(data)); // dot-stuffed
        QVERIFY(!QFile::exists(report));
        QVERIFY(QFile::exists(otherFile));
    }

    // Mail dates need English day and month names whatever the C locale says.
    void mailDateIsEnglishInAGermanLocale()
    {
        // setlocale returns a pointer to storage that the next call may overwrite, so the old name
        // is copied first.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        // setlocale returns null when the locale is not installed.
        QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "the German locale is missing (scripts/install-deps.sh)");
        char germanDay[16];
        const std::time_t saturday = 1797106183; // 2026-12-12 20:09:43 UTC
        std::tm utc{};
        gmtime_r(&saturday, &utc);
        std::strftime(germanDay, sizeof germanDay, "%a", &utc);
        const std::string date = mailDate(saturday);
        // The locale is restored before any QCOMPARE, because a failing compare returns at once
        // and would leave the process German for the remaining tests.
        std::setlocale(LC_ALL, before.c_str());
        QCOMPARE(std::string(germanDay), std::string("Sa")); // the locale is really German
        QCOMPARE(date, std::string("Sat, 12 Dec 2026 20:09:43 +0000"));
    }

    void undeliveredReportStays_data()
    {
        QTest::addColumn<bool>("acceptLogin");
        QTest::addColumn<bool>("allowPlain");
        // The listener refuses the login.
        QTest::newRow("login refused") << false << true;
        // The account forbids plain SMTP, so the client must not send the password to this
        // listener.
        QTest::newRow("server without TLS") << true << false;
    }

    void undeliveredReportStays()
    {
        QFETCH(bool, acceptLogin);
        QFETCH(bool, allowPlain);
        SmtpListener listener(acceptLogin);
        QTemporaryDir folder;
        const QString report = writeReport(folder.path(), "crash-1700000000-43.txt", "Version: 9.876\n");

        // No report is delivered, so the count is 0.
        QCOMPARE(sendPendingCrashReports(folder.path().toStdString() + "/", localAccount(listener, allowPlain)), 0);

        for (const auto& session : listener.sessions()) {
            QVERIFY(!session.delivered);
            if (!allowPlain) // the password never travels without TLS
                QVERIFY(session.authPlain.empty());
        }
        // An undelivered report is kept for the next start.
        QVERIFY(QFile::exists(report));
    }

    void stoppedMailingKeepsTheReport()
    {
        // A server that takes the connection and never answers.
        const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the kernel pick a free one, which getsockname reads back. The
        // kernel completes the connection from the listen queue, but nothing ever sends an SMTP
        // greeting.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(silent, 4) == 0);
        QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        // ntohs turns the port from network byte order before it goes into the URL.
        const SmtpAccount account{"smtp://127.0.0.1:" + std::to_string(ntohs(address.sin_port)),
                                   "crash@korvane.test", "Geheim-4711", "support@korvane.test", true};
        QTemporaryDir folder;
        const QString report = writeReport(folder.path(), "crash-1700000000-44.txt", "Version: 9.876\n");

        // sendMail polls this flag while it waits. Another thread sets it, because the waiting
        // call blocks this one.
        std::atomic<bool> stop{false};
        std::thread closing([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true; // the window closes while the server keeps silent
        });
        // Without the flag, the call would wait on the silent server; with it, the call ends with
        // MailStopped.
        QCOMPARE(sendMail(account, {"Betreff", "Text"}, &stop), std::string(MailStopped));
        closing.join();
        // The flag is already set, so nothing is sent, 0 is returned and the report stays.
        QCOMPARE(sendPendingCrashReports(folder.path().toStdString() + "/", account, &stop), 0);
        QVERIFY(QFile::exists(report));
        ::close(silent);
    }

    void plainSmtpOnlyOnThisMachine_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("IPv4 loopback with port") << "smtp://127.0.0.1:2525" << true;
        QTest::newRow("bare loopback address") << "127.0.0.1" << true;
        QTest::newRow("elsewhere in 127/8") << "smtp://127.8.9.10:25" << true;
        QTest::newRow("localhost") << "smtp://LocalHost:25" << true;
        QTest::newRow("IPv6 loopback") << "smtp://[::1]:2525" << true;
        QTest::newRow("mail server by name") << "smtps://mail.korvane.test:465" << false;
        QTest::newRow("bare name") << "mail.korvane.test" << false;
        QTest::newRow("name that starts like loopback") << "smtp://127.0.0.1.korvane.test" << false;
        QTest::newRow("name that contains localhost") << "smtp://localhost.korvane.test" << false;
        QTest::newRow("user part that looks like loopback") << "smtp://127.0.0.1@192.0.2.7" << false;
        QTest::newRow("address ending in 127") << "smtp://10.0.0.127" << false;
        QTest::newRow("other IPv6 address") << "smtp://[2001:db8::1]:25" << false;
        QTest::newRow("no server") << "" << false;
    }

    // The password may leave without TLS only towards this machine, whatever
    // "AllowPlainSmtp" says.
    void plainSmtpOnlyOnThisMachine()
    {
        QFETCH(QString, server);
        QFETCH(bool, loopback);
        QCOMPARE(isLoopbackServer(server.toStdString()), loopback);
    }

    void accountComesFromEnvironmentBeforeSettings()
    {
        QTemporaryDir folder;
        // An INI file in a temporary folder keeps the user's real settings untouched.
        QSettings settings(folder.filePath("store.conf"), QSettings::IniFormat);
        settings.setValue("CrashReport/SmtpServer", "smtps://mail.korvane.test");
        settings.setValue("CrashReport/SmtpUser", "settings-user");
        settings.setValue("CrashReport/SmtpPassword", "settings-secret");
        settings.setValue("CrashReport/Recipient", "support@korvane.test");
        QProcessEnvironment environment;
        environment.insert("SPACELENS_SMTP_USER", "env-user");
        environment.insert("SPACELENS_SMTP_PASSWORD", "env-secret");

        // User and password come from the environment. Server and recipient fall back to the
        // settings because the environment lacks them. Plain SMTP stays off because neither source
        // allows it.
        const SmtpAccount account = crashReportAccount(settings, environment);
        QCOMPARE(account.server, std::string("smtps://mail.korvane.test"));
        QCOMPARE(account.user, std::string("env-user"));
        QCOMPARE(account.password, std::string("env-secret"));
        QCOMPARE(account.recipient, std::string("support@korvane.test"));
        QVERIFY(!account.allowPlain);
        QVERIFY(account.complete());
        // With empty settings and environment the account is not complete.
        QVERIFY(!crashReportAccount(QSettings(folder.filePath("empty.conf"), QSettings::IniFormat),
                                    QProcessEnvironment())
                     .complete());
    }

    void handWrittenValuesWithCommasStayWhole()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath("hand.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written by hand and not through QSettings, so the commas are unquoted. QSettings in INI
        // format reads such a value as a list of strings, and the account must still yield the
        // password whole.
        file.write("[CrashReport]\nSmtpServer=smtps://mail.korvane.test\nSmtpUser=a@korvane.test\n"
                   "SmtpPassword=Ge,heim,47\nRecipient=b@korvane.test\n");
        file.close();
        const QSettings settings(file.fileName(), QSettings::IniFormat);
        QCOMPARE(crashReportAccount(settings, QProcessEnvironment()).password, std::string("Ge,heim,47"));
    }

    void startUpMailsReportsOfEarlierRuns()
    {
        SmtpListener listener;
        const QString appData = QString::fromStdString(spacelens::platform::AppDataDir());
        QVERIFY(!appData.isEmpty());
        const QString report = writeReport(appData, "crash-1700000000-44.txt", "Version: 9.876\n");
        // The whole account comes from the environment. Plain SMTP is allowed because the listener
        // runs on this machine without TLS.
        qputenv("SPACELENS_SMTP_SERVER", QByteArray::fromStdString(listener.url()));
        qputenv("SPACELENS_SMTP_USER", "crash@korvane.test");
        qputenv("SPACELENS_SMTP_PASSWORD", "Geheim-4711");
        qputenv("SPACELENS_CRASH_RECIPIENT", "support@korvane.test");
        qputenv("SPACELENS_SMTP_ALLOW_PLAIN", "1");
        {
            // Building the main window starts mailing the reports left in the application data
            // folder. QTRY keeps the event loop running while waiting for the report to go.
            MainWindow window({});
            QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(report), 20000);
        }
        // The variables are cleared so later cases, such as the next one, see no account.
        for (const char* variable : {"SPACELENS_SMTP_SERVER", "SPACELENS_SMTP_USER", "SPACELENS_SMTP_PASSWORD",
                                     "SPACELENS_CRASH_RECIPIENT", "SPACELENS_SMTP_ALLOW_PLAIN"})
            qunsetenv(variable);
        const auto sessions = listener.sessions();
        QCOMPARE(sessions.size(), size_t(1));
        QVERIFY(sessions.front().delivered);
        QVERIFY(QString::fromStdString(sessions.front().data).contains("Version: 9.876"));
    }

    void withoutAccountReportsStay()
    {
        const QString appData = QString::fromStdString(spacelens::platform::AppDataDir());
        const QString report = writeReport(appData, "crash-1700000000-45.txt", "Version: 9.876\n");
        {
            // Built and destroyed at once; without an account nothing is sent.
            MainWindow window({});
        }
        QVERIFY(QFile::exists(report));
        // The report is removed by hand so it is not mailed from the shared application data
        // folder on a later run.
        QFile::remove(report);
    }
};

// Supplies main for this test class.
SPACELENS_GUI_TEST_MAIN(CrashReportTest)
#include "crash_report_test.moc"
