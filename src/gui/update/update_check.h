#pragma once
// The request for the update information: one at a time, answered on the UI
// thread.
#include <QByteArray>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace spacelens::gui {

// True only when the system can tell and says it has no network connection.
bool systemReportsOffline();

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    UpdateCheck(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Sends the request; does nothing while an earlier one is still busy.
    void start(const QUrl& address);
    // From the start until the handlers of its answer have returned.
    bool isBusy() const { return busy; }

signals:
    // The body of the answer, whatever the HTTP status, when it has at least
    // one byte and arrived whole. A body cut off after MaxUpdateInfoSize + 1
    // bytes arrives so long, and reading it fails.
    void answered(const QByteArray& answer);
    // No answer to read: the address or a redirect was refused (then
    // nothing was asked), the transfer failed or broke off (no network, no
    // server, a timeout), or the answer was empty. Every request ends with
    // Answered or Failed.
    void failed();

private:
    void readAvailable();
    void finish();

    QNetworkAccessManager& network;
    QNetworkReply* reply = nullptr;
    QByteArray answer;
    bool busy = false;
};

} // namespace spacelens::gui
