#pragma once
// What the update tests share: the stand-in update server as a child process
// on 127.0.0.1, update information and program files for it, and answers to
// the message boxes the panel shows.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace spacelens::gui::test {

class UpdateServer {
public:
    // Serves the files of rootPath(); `options` are the script's (--no-length ...).
    explicit UpdateServer(const QStringList& options = {});
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    QString serverAddress() const { return address; }
    QString rootPath() const { return root.path(); }
    void setUpdateInfo(const QByteArray& text) const;
    void setProgram(const QByteArray& bytes) const;

    // The requests so far for the path, each with its headers.
    QList<QJsonObject> receivedRequests(const QString& path);
    int count(const QString& path) { return static_cast<int>(receivedRequests(path).size()); }

private:
    QTemporaryDir root;
    QProcess process;
    QString address;
    QList<QJsonObject> requests;
};

// An update block offering the version with the size text and, when given,
// the checksum line.
QByteArray updateBlock(const QByteArray& version, const QByteArray& size, const QByteArray& checksum = {});
QByteArray sha256Hex(const QByteArray& bytes);

// A program of `size` bytes (a shell script) that writes "started" into the
// marker file when it runs.
QByteArray markerProgram(const QString& markerPath, qsizetype size);

struct ShownBox {
    QString titleText;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// While alive, answers every message box that opens with `button` (or its
// only button) and records it.
class BoxAnswerer : public QObject {
    Q_OBJECT
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok);
    QList<ShownBox> shown;

private:
    void answer();
    QMessageBox::StandardButton button;
    QTimer timer;
};

} // namespace spacelens::gui::test
