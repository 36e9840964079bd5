/*
 * Builds and sends one plain-text mail over SMTP with libcurl's easy interface. sendMail turns a
 * bare server into an smtp URL, message assembles the headers and a CRLF body, and readUpload
 * streams that text to curl from an Upload cursor. TLS is required unless the account allows plain
 * SMTP and isLoopbackServer, using curl's own URL parser, finds the host on this machine. A
 * progress callback watches the caller's stop flag so a running transfer can be aborted, and
 * CurlDeleter lets unique_ptr free every curl object on each return path.
 */
#include "crash_reports/smtp_mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace spacelens::gui {

namespace {

std::string serverUrl(const std::string& server)
{
    return server.find("://") == std::string::npos ? "smtp://" + server : server;
}

// A dotted IPv4 address in 127.0.0.0/8, as curl writes a numeric host.
bool isLoopbackIpv4(const std::string& host)
{
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string part = host.substr(start, end - start);
        // The emptiness, length and digit checks come first, so stoi only ever parses one to three
        // digits and cannot throw.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
            std::stoi(part) > 255 || (parts == 0 && part != "127"))
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

} // namespace

std::string mailDate(std::time_t time)
{
    // Mail wants English day and month names whatever the user's locale, so
    // strftime's %a and %b will not do.
    static constexpr const char* Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    // gmtime_r writes the UTC fields into this local struct instead of a shared static one;
    // tm_wday and tm_mon index the name tables directly and tm_year counts from 1900.
    gmtime_r(&time, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", Days[utc.tm_wday], utc.tm_mday,
                  Months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

namespace {

// SMTP wants CRLF line ends; curl itself escapes lines that start with a dot.
std::string withCrLf(const std::string& text)
{
    // Every carriage return is dropped and one is put before each newline, so a\nb and a\r\nb both
    // give a\r\nb, while a lone CR simply vanishes.
    std::string result;
    // Reserves about one extra byte for every 40 input characters for the added carriage returns;
    // more lines just make the string grow.
    result.reserve(text.size() + text.size() / 40);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        if (text[i] == '\n')
            result += '\r';
        result += text[i];
    }
    return result;
}

std::string message(const SmtpAccount& account, const Mail& mail)
{
    // The Date is taken when the mail is built; the From address is the login user, and the empty
    // line after the last header separates the body.
    return "Date: " + mailDate(std::time(nullptr)) + "\r\n" + "From: <" + account.user + ">\r\n" + "To: <" + account.recipient +
           ">\r\n" + "Subject: " + mail.subject + "\r\n" + "MIME-Version: 1.0\r\n" +
           "Content-Type: text/plain; charset=UTF-8\r\n" + "Content-Transfer-Encoding: 8bit\r\n\r\n" +
           withCrLf(mail.body) + "\r\n";
}

// Holds a reference, so the message text must outlive the transfer; sent is how far readUpload has
// got.
struct Upload {
    const std::string& text;
    std::size_t sent = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    // curl asks for up to size times count bytes; the rest of the text is handed over, and 0 once
    // all of it went, which ends the upload.
    const std::size_t length = std::min(size * count, upload->text.size() - upload->sent);
    std::memcpy(buffer, upload->text.data() + upload->sent, length);
    upload->sent += length;
    return length;
}

// One deleter type for every curl object, its overloads picking the matching free function.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(char* text) const { curl_free(text); }
};

} // namespace

bool isLoopbackServer(const std::string& server)
{
    // curl's own parser, so that the host judged is the host it connects to.
    std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
    char* hostText = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, serverUrl(server).c_str(), 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_HOST, &hostText, 0) != CURLUE_OK)
        return false;
    // curl allocated the host text; owning it here frees it with curl_free on each return.
    const std::unique_ptr<char, CurlDeleter> owned(hostText);
    std::string host(hostText);
    // Hosts compare without case, so LOCALHOST counts as localhost.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    // curl gives an IPv6 host in brackets, hence the bracketed form.
    return host == "localhost" || host == "[::1]" || isLoopbackIpv4(host);
}

namespace {

int stopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which sendMail turns into
    // MailStopped; without a flag it never aborts.
    return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

} // namespace

std::string sendMail(const SmtpAccount& account, const Mail& mail, const std::atomic<bool>* stop)
{
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return "libcurl konnte nicht gestartet werden";

    const std::string url = serverUrl(account.server);
    const std::string sender = "<" + account.user + ">";
    std::unique_ptr<curl_slist, CurlDeleter> recipients(
        curl_slist_append(nullptr, ("<" + account.recipient + ">").c_str()));
    const std::string text = message(account, mail);
    Upload upload{text};
    char error[CURL_ERROR_SIZE] = "";

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only the two SMTP schemes are allowed, so a server text naming another scheme fails instead
    // of connecting.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Anywhere but on this machine the password travels only inside TLS.
    const bool plain = account.allowPlain && isLoopbackServer(account.server);
    // CURLUSESSL_ALL makes the transfer fail unless TLS is in use, through smtps or STARTTLS.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, plain ? CURLUSESSL_NONE : CURLUSESSL_ALL);
    curl_easy_setopt(handle, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    // The known size tells curl how many bytes readUpload will deliver.
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 60L);
    // Keeps curl from using signals for its timeouts, as needed when it runs on a background
    // thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    // Progress callbacks are off by default; turning them on lets stopWhenAsked run during the
    // transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
    // The callback only reads the flag; the cast just fits curl's plain void pointer.
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return {};
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return MailStopped;
    // curl's own message when it filled the error buffer, else the generic text for the code.
    return *error ? error : curl_easy_strerror(result);
}

} // namespace spacelens::gui
