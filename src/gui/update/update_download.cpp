#include "update/update_download.h"

#include "update/update_request.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace spacelens::gui {

UpdateDownload::UpdateDownload(QNetworkAccessManager& network, QObject* parent) : QObject(parent), network(network)
{
}

UpdateDownload::~UpdateDownload()
{
    Discard();
}

void UpdateDownload::Discard()
{
    if (!reply)
        return;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    reply = nullptr;
    file.close();
}

void UpdateDownload::Start(const QUrl& address, const QString& filePath)
{
    Discard();
    file.setFileName(filePath);
    read = 0;
    writeFailed = false;
    if (!IsAllowedUpdateAddress(address)) {
        qWarning("Update-Adresse %s abgelehnt: nur https, http nur zu diesem Rechner.", qPrintable(address.toString()));
        QMetaObject::invokeMethod(this, &UpdateDownload::Failed, Qt::QueuedConnection);
        return;
    }
    reply = network.get(UpdateRequest(address));
    FollowOnlyAllowedRedirects(reply);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateDownload::WriteAvailable);
    connect(reply, &QNetworkReply::finished, this, &UpdateDownload::Finish);
}

void UpdateDownload::Abort()
{
    if (reply)
        reply->abort();
}

void UpdateDownload::WriteAvailable()
{
    if (!reply->isOpen())
        return; // aborted
    const QByteArray block = reply->readAll();
    if (block.isEmpty() || writeFailed)
        return;
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        writeFailed = true;
        reply->abort();
        return;
    }
    if (file.write(block) != block.size() || !file.flush()) {
        writeFailed = true;
        reply->abort();
        return;
    }
    read += block.size();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    emit Progress(length.isValid() ? length.toLongLong() : -1, read);
}

void UpdateDownload::Finish()
{
    if (!writeFailed)
        WriteAvailable();
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    file.close();
    const QVariant length = done->header(QNetworkRequest::ContentLengthHeader);
    const bool complete =
        ServerAnswered(done) && !writeFailed && (!length.isValid() || length.toLongLong() == read);
    if (complete)
        emit Finished(file.fileName(), read);
    else
        emit Failed();
}

} // namespace spacelens::gui
