#include "smtp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace spacelens::gui::test {

namespace {

class LineReader {
public:
    explicit LineReader(int fd) : Fd(fd) {}

    // One line without its CRLF; false when the peer closed or went silent.
    bool Next(std::string& line)
    {
        for (;;) {
            const auto end = Pending.find("\r\n");
            if (end != std::string::npos) {
                line = Pending.substr(0, end);
                Pending.erase(0, end + 2);
                return true;
            }
            pollfd wait{Fd, POLLIN, 0};
            if (::poll(&wait, 1, 10000) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = ::recv(Fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            Pending.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int Fd;
    std::string Pending;
};

void Send(int fd, const std::string& reply)
{
    const std::string line = reply + "\r\n";
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

SmtpListener::SmtpListener(bool acceptLogin) : AcceptLogin(acceptLogin)
{
    ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (ListenFd < 0 || ::bind(ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(ListenFd, 4) != 0 || ::getsockname(ListenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("SMTP listener cannot listen on 127.0.0.1");
    ListenPort = ntohs(address.sin_port);
    Server = std::thread([this] { Serve(); });
}

SmtpListener::~SmtpListener()
{
    Stopping = true;
    Server.join();
    ::close(ListenFd);
}

std::vector<SmtpSession> SmtpListener::Sessions() const
{
    std::lock_guard guard(Lock);
    return Recorded;
}

void SmtpListener::Serve()
{
    while (!Stopping) {
        pollfd wait{ListenFd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        const int connection = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Converse(connection);
        ::close(connection);
    }
}

void SmtpListener::Converse(int connection)
{
    SmtpSession session;
    bool recorded = false;
    LineReader reader(connection);
    std::string line;
    Send(connection, "220 127.0.0.1 ESMTP test");
    while (reader.Next(line)) {
        if (StartsWith(line, "EHLO") || StartsWith(line, "HELO")) {
            Send(connection, "250-127.0.0.1");
            Send(connection, "250 AUTH PLAIN");
        } else if (StartsWith(line, "AUTH PLAIN")) {
            session.AuthPlain = line.size() > 11 ? line.substr(11) : std::string();
            if (session.AuthPlain.empty()) {
                Send(connection, "334 ");
                if (!reader.Next(session.AuthPlain))
                    break;
            }
            Send(connection, AcceptLogin ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication failed");
        } else if (StartsWith(line, "MAIL FROM:")) {
            session.MailFrom = line.substr(10);
            Send(connection, "250 OK");
        } else if (StartsWith(line, "RCPT TO:")) {
            session.Recipients.push_back(line.substr(8));
            Send(connection, "250 OK");
        } else if (line == "DATA") {
            Send(connection, "354 End data with <CR><LF>.<CR><LF>");
            while (reader.Next(line) && line != ".")
                session.Data += line + "\n";
            session.Delivered = true;
            // Recorded before the client hears of it, so that it finds the
            // session as soon as its send returns.
            Record(session);
            recorded = true;
            Send(connection, "250 OK queued");
        } else if (line == "QUIT") {
            Send(connection, "221 Bye");
            break;
        } else {
            Send(connection, "502 Command not implemented");
        }
    }
    if (!recorded)
        Record(session);
}

void SmtpListener::Record(const SmtpSession& session)
{
    std::lock_guard guard(Lock);
    Recorded.push_back(session);
}

} // namespace spacelens::gui::test
