#include "update/update_check.h"

#include "core/update/update_info.h"
#include "update/update_request.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>

namespace spacelens::gui {

bool SystemReportsOffline()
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

void UpdateCheck::Start(const QUrl& address)
{
    if (busy)
        return;
    busy = true;
    if (!IsAllowedUpdateAddress(address)) {
        qWarning("Update-Adresse %s abgelehnt: nur https, http nur zu diesem Rechner.", qPrintable(address.toString()));
        emit Failed();
        busy = false;
        return;
    }
    answer.clear();
    reply = network.get(UpdateRequest(address));
    FollowOnlyAllowedRedirects(reply);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateCheck::ReadAvailable);
    connect(reply, &QNetworkReply::finished, this, &UpdateCheck::Finish);
}

void UpdateCheck::ReadAvailable()
{
    if (!reply->isOpen())
        return; // aborted
    // One byte over the limit is enough to know the answer is not ours.
    answer += reply->read(qint64(MaxUpdateInfoSize) + 1 - answer.size());
    if (answer.size() > qsizetype(MaxUpdateInfoSize))
        reply->abort();
}

void UpdateCheck::Finish()
{
    if (answer.size() <= qsizetype(MaxUpdateInfoSize))
        ReadAvailable();
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    // An answer over the limit was aborted here; it is handed on, and
    // reading it fails.
    const bool tooLong = answer.size() > qsizetype(MaxUpdateInfoSize);
    if (!RedirectRefused(done) && !answer.isEmpty() && (tooLong || ServerAnswered(done)))
        emit Answered(answer);
    else
        emit Failed();
    busy = false;
}

} // namespace spacelens::gui
