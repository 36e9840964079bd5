#pragma once
// A small SMTP server on 127.0.0.1 for the tests: plain text, no STARTTLS,
// AUTH PLAIN accepted or refused, every session recorded.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spacelens::gui::test {

struct TSmtpSession {
    std::string AuthPlain; // the base64 credentials as received
    std::string MailFrom;
    std::vector<std::string> Recipients;
    std::string Data; // the message up to the closing dot
    bool Delivered = false;
};

class TSmtpListener {
public:
    explicit TSmtpListener(bool acceptLogin = true);
    ~TSmtpListener();
    TSmtpListener(const TSmtpListener&) = delete;
    TSmtpListener& operator=(const TSmtpListener&) = delete;

    int Port() const { return ListenPort; }
    std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(ListenPort); }
    std::vector<TSmtpSession> Sessions() const;

private:
    void Serve();
    void Converse(int connection);
    void Record(const TSmtpSession& session);

    bool AcceptLogin;
    int ListenFd = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping{false};
    mutable std::mutex Lock;
    std::vector<TSmtpSession> Recorded;
    std::thread Server;
};

} // namespace spacelens::gui::test
