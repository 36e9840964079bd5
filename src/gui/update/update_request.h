#pragma once
// What the update check and the update download send, and where they may
// send it.
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace spacelens::gui {

// The server's base address joined with a path such as "/update.ini".
QUrl updateAddress(const QString& server, const QString& path);

// HTTPS anywhere; plain HTTP only to this machine, so nobody on the way can
// change what the program is told or downloads.
bool isAllowedUpdateAddress(const QUrl& address);

// A server on this machine: it needs no network connection.
bool isLocalAddress(const QUrl& address);

// GET with "Accept: */*", the program's user agent and referer, nothing taken
// from or put into a cache, and 30 seconds at most without data.
QNetworkRequest updateRequest(const QUrl& address);

// Lets the reply follow a redirect only to an allowed address; any other
// redirect aborts it, which redirectRefused then tells.
void followOnlyAllowedRedirects(QNetworkReply* reply);
bool redirectRefused(const QNetworkReply* reply);

// Whether the finished reply brought the server's whole answer, whatever its
// HTTP status: false when the connection failed or broke off (no server,
// no network, a timeout, a transfer cut midway) or the reply was aborted.
bool serverAnswered(const QNetworkReply* reply);

} // namespace spacelens::gui
