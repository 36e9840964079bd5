#pragma once
// Sending one plain-text mail over SMTP.
#include <atomic>
#include <ctime>
#include <string>

namespace spacelens::gui {

struct SmtpAccount {
    std::string server;    // smtp://host:587 (STARTTLS) or smtps://host:465; a bare host means smtp://
    std::string user;      // also the sender address
    std::string password;  // never logged or shown
    std::string recipient;
    bool allowPlain = false; // no TLS, honoured only for a server on this machine

    bool complete() const { return !server.empty() && !user.empty() && !password.empty() && !recipient.empty(); }
};

struct Mail {
    std::string subject; // ASCII
    std::string body;    // UTF-8, any line ends
};

// The Date header's value for the time: "Sat, 12 Dec 2026 20:09:43 +0000".
std::string mailDate(std::time_t time);

// True when the server's host is this machine by its address or the name
// "localhost": only there may the password travel without TLS.
bool isLoopbackServer(const std::string& server);

// Gives an empty text when the server accepted the mail, else what went
// wrong (the password is never part of it). Setting stop ends a transfer
// that is still going on within a second.
std::string sendMail(const SmtpAccount& account, const Mail& mail, const std::atomic<bool>* stop = nullptr);

// What sendMail gives when it was stopped.
inline constexpr const char* MailStopped = "abgebrochen";

} // namespace spacelens::gui
