#pragma once
// A small SMTP server on 127.0.0.1 for the tests: plain text, no STARTTLS,
// AUTH PLAIN accepted or refused, every session recorded.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spacelens::gui::test {

struct SmtpSession {
    std::string AuthPlain; // the base64 credentials as received
    std::string MailFrom;
    std::vector<std::string> Recipients;
    std::string Data; // the message up to the closing dot
    bool Delivered = false;
};

class SmtpListener {
public:
    explicit SmtpListener(bool acceptLogin = true);
    ~SmtpListener();
    SmtpListener(const SmtpListener&) = delete;
    SmtpListener& operator=(const SmtpListener&) = delete;

    int Port() const { return ListenPort; }
    std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(ListenPort); }
    std::vector<SmtpSession> Sessions() const;

private:
    void Serve();
    void Converse(int connection);
    void Record(const SmtpSession& session);

    bool AcceptLogin;
    int ListenFd = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping{false};
    mutable std::mutex Lock;
    std::vector<SmtpSession> Recorded;
    std::thread Server;
};

} // namespace spacelens::gui::test
