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
bool SystemReportsOffline();

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    UpdateCheck(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Sends the request; does nothing while an earlier one is still busy.
    void Start(const QUrl& address);
    // From the start until the handlers of its answer have returned.
    bool Busy() const { return busy; }

signals:
    // The body of the answer, whatever the HTTP status, when it has at least
    // one byte. A body cut off after MaxUpdateInfoSize + 1 bytes arrives so
    // long, and reading it fails. A request that delivers nothing ends
    // without a signal.
    void Answered(const QByteArray& answer);
    // The address or a redirect was refused; nothing was asked.
    void Refused();

private:
    void ReadAvailable();
    void Finish();

    QNetworkAccessManager& network;
    QNetworkReply* reply = nullptr;
    QByteArray answer;
    bool busy = false;
};

} // namespace spacelens::gui
