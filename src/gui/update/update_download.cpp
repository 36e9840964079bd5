/*
 * Streams one HTTP download into a file. start checks the address, sends the request and wires
 * readyRead to writeAvailable and finished to finish. writeAvailable opens the file on the first
 * non-empty block, appends each block and reports progress; a failed write aborts the reply.
 * finish reads what is left, releases the reply, and emits finished or failed depending on the
 * server's answer, the write state and the announced length. reply is non-null only while a
 * transfer runs.
 */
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
    discard();
}

void UpdateDownload::discard()
{
    if (!reply)
        return;
    // Disconnecting before abort keeps the finished that abort raises away from finish, so discard
    // emits nothing.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    reply = nullptr;
    file.close();
}

void UpdateDownload::start(const QUrl& address, const QString& filePath)
{
    discard();
    file.setFileName(filePath);
    read = 0;
    writeFailed = false;
    if (!isAllowedUpdateAddress(address)) {
        qWarning("Update-Adresse %s abgelehnt: nur https, http nur zu diesem Rechner.", qPrintable(address.toString()));
        // The signal is queued so that start returns before failed arrives.
        QMetaObject::invokeMethod(this, &UpdateDownload::failed, Qt::QueuedConnection);
        return;
    }
    reply = network.get(updateRequest(address));
    followOnlyAllowedRedirects(reply);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateDownload::writeAvailable);
    connect(reply, &QNetworkReply::finished, this, &UpdateDownload::finish);
}

void UpdateDownload::abort()
{
    if (reply)
        reply->abort();
}

void UpdateDownload::writeAvailable()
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
    emit progress(length.isValid() ? length.toLongLong() : -1, read);
}

void UpdateDownload::finish()
{
    if (!writeFailed)
        writeAvailable();
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    file.close();
    const QVariant length = done->header(QNetworkRequest::ContentLengthHeader);
    // If 1000 bytes were announced but the connection ended after 600, read differs from the
    // length and failed is emitted.
    const bool complete =
        serverAnswered(done) && !writeFailed && (!length.isValid() || length.toLongLong() == read);
    if (complete)
        emit finished(file.fileName(), read);
    else
        emit failed();
}

} // namespace spacelens::gui
