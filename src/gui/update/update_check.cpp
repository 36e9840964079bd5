#include "update/update_check.h"

#include "core/update/update_info.h"
#include "update/update_request.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>

namespace spacelens::gui {

bool systemReportsOffline()
{
    // Any backend that knows reachability (NetworkManager, GLib); without one
    // the check is simply tried.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    return QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected;
}

UpdateCheck::UpdateCheck(QNetworkAccessManager& network, QObject* parent) : QObject(parent), network(network) {}

UpdateCheck::~UpdateCheck()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateCheck::start(const QUrl& address)
{
    if (busy)
        return;
    busy = true;
    if (!isAllowedUpdateAddress(address)) {
        qWarning("Update-Adresse %s abgelehnt: nur https, http nur zu diesem Rechner.", qPrintable(address.toString()));
        emit failed();
        busy = false;
        return;
    }
    answer.clear();
    reply = network.get(updateRequest(address));
    followOnlyAllowedRedirects(reply);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateCheck::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &UpdateCheck::finish);
}

void UpdateCheck::readAvailable()
{
    if (!reply->isOpen())
        return; // aborted
    // One byte over the limit is enough to know the answer is not ours.
    answer += reply->read(qint64(MaxUpdateInfoSize) + 1 - answer.size());
    if (answer.size() > qsizetype(MaxUpdateInfoSize))
        reply->abort();
}

void UpdateCheck::finish()
{
    if (answer.size() <= qsizetype(MaxUpdateInfoSize))
        readAvailable();
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    // An answer over the limit was aborted here; it is handed on, and
    // reading it fails.
    const bool tooLong = answer.size() > qsizetype(MaxUpdateInfoSize);
    if (!redirectRefused(done) && !answer.isEmpty() && (tooLong || serverAnswered(done)))
        emit answered(answer);
    else
        emit failed();
    busy = false;
}

} // namespace spacelens::gui
