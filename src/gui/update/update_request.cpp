/*
 * Builds the requests that the update check and the update download send, and decides where they
 * may go. updateAddress joins the server's base address with a path. isAllowedUpdateAddress
 * accepts HTTPS to any host and plain HTTP only to loopback hosts. updateRequest turns off caching
 * and HTTP/2, sets a 30-second transfer timeout and holds every redirect until it is approved.
 * followOnlyAllowedRedirects must be connected before the reply meets a redirect: it approves
 * allowed targets, and for any other target it marks the reply with a property and aborts it,
 * which redirectRefused reads once the reply has finished.
 */
#include "update/update_request.h"

#include <QHostAddress>
#include <QNetworkReply>

namespace spacelens::gui {

namespace {

// Name of the dynamic property on a reply that records a refused redirect; only
// followOnlyAllowedRedirects sets it and only redirectRefused reads it.
constexpr char RefusedProperty[] = "redirectRefused";

} // namespace

QUrl updateAddress(const QString& server, const QString& path)
{
    QUrl address(server);
    QString base = address.path();
    while (base.endsWith('/'))
        base.chop(1);
    address.setPath(base + path);
    return address;
}

bool isLocalAddress(const QUrl& address)
{
    const QString host = address.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress numeric(host);
    return !numeric.isNull() && numeric.isLoopback();
}

bool isAllowedUpdateAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QStringLiteral("https") || (scheme == QStringLiteral("http") && isLocalAddress(address));
}

QNetworkRequest updateRequest(const QUrl& address)
{
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("User-Agent", "UtilMind HTTPGet");
    request.setRawHeader("Referer", "Spacelens - Update Wizard");
    // The bytes as the server has them: the download counts them against the
    // announced length.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // With this policy the reply waits at each redirect until redirectAllowed is emitted, which
    // followOnlyAllowedRedirects depends on.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(30000);
    return request;
}

void followOnlyAllowedRedirects(QNetworkReply* reply)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isAllowedUpdateAddress(target)) {
            emit reply->redirectAllowed();
            return;
        }
        reply->setProperty(RefusedProperty, true);
        qWarning("Weiterleitung des Update-Servers nach %s abgelehnt.", qPrintable(target.toString()));
        // The abort ends the reply with an error outside both status ranges, so serverAnswered
        // returns false; the property set above is what tells a refused redirect apart from other
        // failures.
        reply->abort();
    });
}

bool redirectRefused(const QNetworkReply* reply)
{
    return reply->property(RefusedProperty).toBool();
}

bool serverAnswered(const QNetworkReply* reply)
{
    // An HTTP error status comes with the whole page the server sent; every
    // other error means the transfer itself failed.
    const QNetworkReply::NetworkError error = reply->error();
    // Qt's content error group and server error group are the ones tied to HTTP status codes; a
    // 404 gives ContentNotFoundError together with a status attribute and counts as answered.
    const bool statusError =
        (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return error == QNetworkReply::NoError ||
           (statusError && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
}

} // namespace spacelens::gui
