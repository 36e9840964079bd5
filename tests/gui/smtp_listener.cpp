#include "smtp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace spacelens::gui::test {

namespace {

// Buffers bytes from one socket and hands them out a CRLF-terminated line at a time, keeping any
// partial line for the next call.
class LineReader {
public:
    explicit LineReader(int fd) : fd(fd) {}

    // One line without its CRLF; false when the peer closed or went silent.
    bool next(std::string& line)
    {
        // A line already in the buffer is returned before any new read, so several lines that
        // arrived in one recv are handed out without waiting on the socket again.
        for (;;) {
            const auto end = pending.find("\r\n");
            if (end != std::string::npos) {
                line = pending.substr(0, end);
                // end + 2 also drops the CRLF, so the next search starts at the following line.
                pending.erase(0, end + 2);
                return true;
            }
            pollfd wait{fd, POLLIN, 0};
            // A peer that sends nothing for 10 seconds ends the conversation, as does a poll
            // error.
            if (::poll(&wait, 1, 10000) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            pending.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    int fd;
    std::string pending;
};

void send(int fd, const std::string& reply)
{
    // Every reply gets the CRLF that SMTP requires. MSG_NOSIGNAL keeps a client that has already
    // hung up from raising SIGPIPE in the test process.
    const std::string line = reply + "\r\n";
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

bool startsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only match at the very start, so this is a prefix test that
    // never scans the rest of the text.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

SmtpListener::SmtpListener(bool acceptLogin) : acceptLogin(acceptLogin)
{
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays zero from the value-initialisation, so the system picks a free port.
    // getsockname then reads back which port it chose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 4) != 0 || ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("SMTP listener cannot listen on 127.0.0.1");
    listenPort = ntohs(address.sin_port);
    // The thread starts only after listenPort is set and every step that can throw has passed, so
    // a thrown constructor never leaves a running thread.
    server = std::thread([this] { serve(); });
}

SmtpListener::~SmtpListener()
{
    stopping = true;
    // serve notices the flag within its 50 ms poll, or once the current conversation ends. The
    // join comes before the close so the thread never polls a closed descriptor.
    server.join();
    ::close(listenFd);
}

std::vector<SmtpSession> SmtpListener::sessions() const
{
    // Returns a copy taken under the lock, so the caller can read it while the server thread keeps
    // appending.
    std::lock_guard guard(lock);
    return recorded;
}

void SmtpListener::serve()
{
    while (!stopping) {
        pollfd wait{listenFd, POLLIN, 0};
        // The short timeout is what lets the loop see stopping while no client connects.
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        const int connection = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are served one at a time. A second client waits in the listen backlog of 4
        // until this conversation ends.
        converse(connection);
        ::close(connection);
    }
}

void SmtpListener::converse(int connection)
{
    SmtpSession session;
    bool recorded = false;
    LineReader reader(connection);
    std::string line;
    send(connection, "220 127.0.0.1 ESMTP test");
    while (reader.next(line)) {
        if (startsWith(line, "EHLO") || startsWith(line, "HELO")) {
            send(connection, "250-127.0.0.1");
            send(connection, "250 AUTH PLAIN");
        } else if (startsWith(line, "AUTH PLAIN")) {
            // "AUTH PLAIN " is 11 characters, so anything after it is the inline credentials. With
            // nothing inline, the 334 prompt asks for them on the next line.
            session.authPlain = line.size() > 11 ? line.substr(11) : std::string();
            if (session.authPlain.empty()) {
                send(connection, "334 ");
                if (!reader.next(session.authPlain))
                    break;
            }
            send(connection, acceptLogin ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication failed");
        } else if (startsWith(line, "MAIL FROM:")) {
            // Everything after the 10-character "MAIL FROM:" is kept verbatim, angle brackets and
            // any leading space included. RCPT TO: below does the same after 8 characters.
            session.mailFrom = line.substr(10);
            send(connection, "250 OK");
        } else if (startsWith(line, "RCPT TO:")) {
            session.recipients.push_back(line.substr(8));
            send(connection, "250 OK");
        } else if (line == "DATA") {
            send(connection, "354 End data with <CR><LF>.<CR><LF>");
            // The message lines are joined with "\n" until a line that is a lone dot, or until the
            // peer stops.
            while (reader.next(line) && line != ".")
                session.data += line + "\n";
            session.delivered = true;
            // Recorded before the client hears of it, so that it finds the
            // session as soon as its send returns.
            record(session);
            recorded = true;
            send(connection, "250 OK queued");
        } else if (line == "QUIT") {
            send(connection, "221 Bye");
            break;
        } else {
            send(connection, "502 Command not implemented");
        }
    }
    // A session that ended without a DATA command, such as a refused login, is still recorded once
    // here. The flag prevents a second entry for one already recorded at DATA.
    if (!recorded)
        record(session);
}

void SmtpListener::record(const SmtpSession& session)
{
    std::lock_guard guard(lock);
    recorded.push_back(session);
}

} // namespace spacelens::gui::test
