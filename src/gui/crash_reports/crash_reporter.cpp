/*
 * Reads the mail account for crash reports, lists the report files the crash handler left and
 * mails them one by one, deleting each only after the server accepted it. CrashReporter ties this
 * together: it installs the handler and, when the account is complete, runs
 * sendPendingCrashReports on a thread that its destructor stops through the shared stop flag and
 * then joins.
 */
#include "crash_reports/crash_reporter.h"

#include "crash_reports/crash_handler.h"

#include <QProcessEnvironment>
#include <QSettings>
#include <QtGlobal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace spacelens::gui {

namespace {

// A set, non-empty environment variable wins; an empty one counts as unset, so the settings value
// is used then.
std::string accountValue(const QSettings& settings, const QProcessEnvironment& environment,
                         const char* variable, const char* key)
{
    const QString fromEnvironment = environment.value(variable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.toStdString();
    const QVariant value = settings.value(QStringLiteral("CrashReport/") + key);
    // An unquoted value with commas comes back as a list; blanks next to the
    // commas are lost then, which only quoting avoids.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(',').toStdString();
    return value.toString().toStdString();
}

// Matches only names with the handler's prefix and suffix, so other files in the folder are never
// mailed or deleted.
bool isCrashReport(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    return name.starts_with(CrashReportPrefix) && name.ends_with(CrashReportSuffix);
}

std::string fileText(const std::string& path)
{
    // Binary mode hands the bytes on unchanged; sendMail's CRLF conversion deals with the line
    // ends.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

SmtpAccount crashReportAccount(const QSettings& settings, const QProcessEnvironment& environment)
{
    SmtpAccount account;
    account.server = accountValue(settings, environment, "SPACELENS_SMTP_SERVER", "SmtpServer");
    account.user = accountValue(settings, environment, "SPACELENS_SMTP_USER", "SmtpUser");
    account.password = accountValue(settings, environment, "SPACELENS_SMTP_PASSWORD", "SmtpPassword");
    account.recipient = accountValue(settings, environment, "SPACELENS_CRASH_RECIPIENT", "Recipient");
    // Only the exact text 1 turns plain SMTP on; true, yes or an empty value leave it off.
    account.allowPlain = accountValue(settings, environment, "SPACELENS_SMTP_ALLOW_PLAIN", "AllowPlainSmtp") == "1";
    return account;
}

std::vector<std::string> pendingCrashReports(const std::string& folder)
{
    std::vector<std::string> reports;
    std::error_code error;
    // With the error_code overload a missing or unreadable folder throws nothing and simply lists
    // no reports.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && isCrashReport(entry.path()))
            reports.push_back(entry.path().string());
    }
    // The name starts with the time of the crash.
    std::sort(reports.begin(), reports.end());
    return reports;
}

int sendPendingCrashReports(const std::string& folder, const SmtpAccount& account, const std::atomic<bool>* stop)
{
    int sent = 0;
    for (const std::string& report : pendingCrashReports(folder)) {
        // Checked before each report, so a stop between two mails ends the loop too, not only one
        // within a transfer.
        if (stop && *stop)
            break;
        const Mail mail{"Spacelens-Fehlerbericht " + std::filesystem::path(report).filename().string(),
                         fileText(report)};
        const std::string error = sendMail(account, mail, stop);
        // The first failure, a stop included, ends the run: the remaining reports stay in the
        // folder for the next start.
        if (!error.empty()) {
            qWarning("Der Fehlerbericht %s konnte nicht gesendet werden: %s", report.c_str(), error.c_str());
            break; // the server or the network is not there; try again at the next start
        }
        std::error_code ignored;
        // A report that cannot be deleted still counts as sent, and since it stays in the folder
        // it is mailed again at the next start.
        std::filesystem::remove(report, ignored);
        ++sent;
    }
    return sent;
}

CrashReporter::CrashReporter(const std::string& folder, const std::string& versionText, SmtpAccount account)
{
    // Installed even when no mail can go, so crashes of this run are still written down.
    installCrashHandler(folder, versionText);
    if (!folder.empty() && account.complete())
        sender = std::thread(
            [this, folder, account = std::move(account)] { sendPendingCrashReports(folder, account, &stop); });
}

CrashReporter::~CrashReporter()
{
    stop = true;
    if (sender.joinable())
        sender.join();
}

} // namespace spacelens::gui
