#pragma once
// The transfer of the new program file into a file, answered on the UI
// thread: progress after every block written, then finished or failed.
#include <QFile>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace spacelens::gui {

class UpdateDownload : public QObject {
    Q_OBJECT
public:
    UpdateDownload(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~UpdateDownload() override;

    // Writes the answer's body into the file, which is created with the first
    // byte. A transfer still running is discarded first.
    void start(const QUrl& address, const QString& filePath);
    // Stops the running transfer, which then reports Failed.
    void abort();
    // Stops the running transfer without a signal and closes its file.
    void discard();
    bool isBusy() const { return reply != nullptr; }

signals:
    void progress(qint64 announced, qint64 read); // announced is -1 when unknown
    // The server's whole answer is in the file, whatever its HTTP status:
    // exactly the announced length, or all up to the end of the connection
    // when none was announced.
    void finished(const QString& filePath, qint64 size);
    // The transfer failed: no connection, broken off midway (fewer bytes than
    // announced), aborted, or the file could not be written. What reached
    // the file is left there. Emitted on the next pass of the event loop for
    // an address that is refused.
    void failed();

private:
    void writeAvailable();
    void finish();

    QNetworkAccessManager& network;
    QNetworkReply* reply = nullptr;
    QFile file;
    qint64 read = 0;
    bool writeFailed = false;
};

} // namespace spacelens::gui
