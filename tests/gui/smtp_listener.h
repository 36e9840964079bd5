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
    std::string authPlain; // the base64 credentials as received
    std::string mailFrom;
    std::vector<std::string> recipients;
    std::string data; // the message up to the closing dot
    bool delivered = false;
};

class SmtpListener {
public:
    explicit SmtpListener(bool acceptLogin = true);
    ~SmtpListener();
    SmtpListener(const SmtpListener&) = delete;
    SmtpListener& operator=(const SmtpListener&) = delete;

    int port() const { return listenPort; }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(listenPort); }
    std::vector<SmtpSession> sessions() const;

private:
    void serve();
    void converse(int connection);
    void record(const SmtpSession& session);

    bool acceptLogin;
    int listenFd = -1;
    int listenPort = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::vector<SmtpSession> recorded;
    std::thread server;
};

} // namespace spacelens::gui::test
