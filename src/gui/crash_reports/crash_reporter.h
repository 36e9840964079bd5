#pragma once
// Crash reports: written by the crash handler, mailed at the next start when
// an SMTP account is configured, removed once the server took them.
#include "crash_reports/smtp_mail.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class QProcessEnvironment;
class QSettings;

namespace spacelens::gui {

// The account from the environment (SPACELENS_SMTP_SERVER, SPACELENS_SMTP_USER,
// SPACELENS_SMTP_PASSWORD, SPACELENS_CRASH_RECIPIENT, SPACELENS_SMTP_ALLOW_PLAIN),
// each value falling back to the group "CrashReport" of the settings
// (SmtpServer, SmtpUser, SmtpPassword, Recipient, AllowPlainSmtp).
SmtpAccount crashReportAccount(const QSettings& settings, const QProcessEnvironment& environment);

// The report files in the folder, oldest first.
std::vector<std::string> pendingCrashReports(const std::string& folder);

// Mails every pending report and removes each one the server accepted;
// the others stay for the next start. Gives how many were sent.
int sendPendingCrashReports(const std::string& folder, const SmtpAccount& account,
                            const std::atomic<bool>* stop = nullptr);

class CrashReporter {
public:
    // Installs the crash handler for the folder and, when the account is
    // complete, mails the reports of earlier runs in the background.
    CrashReporter(const std::string& folder, const std::string& versionText, SmtpAccount account);
    // Stops the mailing (a report not sent stays for the next start) and waits for it.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

private:
    std::atomic<bool> stop{false};
    std::thread sender;
};

} // namespace spacelens::gui
