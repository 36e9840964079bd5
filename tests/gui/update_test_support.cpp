#include "update_test_support.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>

namespace spacelens::gui::test {

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    // Parent folders such as download/ are created first. A failed open or a short write ends the
    // run through qFatal.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
}

} // namespace

UpdateServer::UpdateServer(const QStringList& options)
{
    // Only standard error is forwarded to the test's own output. Standard output stays readable,
    // because the address and the request records arrive there.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(PYTHON_EXECUTABLE, QStringList{UPDATE_SERVER_SCRIPT, "--root", root.path()} + options);
    if (!process.waitForStarted(10000))
        qFatal("The update server did not start.");
    // Waits up to 10 s at a time until a whole line is buffered. On a timeout the loop ends, and
    // the address check below then fails.
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    address = QString::fromUtf8(process.readLine()).trimmed();
    if (!address.startsWith("http://127.0.0.1:"))
        qFatal("The update server gave no address.");
}

UpdateServer::~UpdateServer()
{
    // The kill happens in the body, so the server has stopped before the members, including the
    // served temporary directory, are destroyed.
    process.kill();
    process.waitForFinished(5000);
}

void UpdateServer::setUpdateInfo(const QByteArray& text) const
{
    write(root.filePath("update.ini"), text);
}

void UpdateServer::setProgram(const QByteArray& bytes) const
{
    write(root.filePath("download/spacelensVV"), bytes);
}

QList<QJsonObject> UpdateServer::receivedRequests(const QString& path)
{
    // Reads only lines that are already buffered and never waits, so a request the server has not
    // yet logged is missing until a later call. Records accumulate across calls, so each call
    // filters the whole history.
    while (process.canReadLine())
        requests << QJsonDocument::fromJson(process.readLine()).object();
    QList<QJsonObject> matching;
    for (const QJsonObject& request : requests)
        if (request["path"].toString() == path)
            matching << request;
    return matching;
}

QByteArray updateBlock(const QByteArray& version, const QByteArray& size, const QByteArray& checksum)
{
    QByteArray block = "; Korvane update information\n[Spacelens]\nVersion=" + version + "\nSize=" + size + "\n";
    // With an empty checksum the SHA256 line is left out, e.g. updateBlock("2.0", "100") gives
    // only the Version and Size lines.
    if (!checksum.isEmpty())
        block += "SHA256=" + checksum + "\n";
    return block;
}

QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray markerProgram(const QString& markerPath, qsizetype size)
{
    QByteArray program = "#!/bin/sh\necho started > '" + QFile::encodeName(markerPath) + "'\nexit 0\n";
    const QByteArray padding = "# " + QByteArray(76, 'x') + "\n";
    // Padding lines are 79 bytes each. With a 60-byte header and size 200, one line is added (139
    // bytes), a second would make 218, so 61 '#' bytes fill the rest to exactly 200. All of the
    // filler comes after exit 0 and begins with '#'.
    while (program.size() + padding.size() <= size)
        program += padding;
    return program + QByteArray(size - program.size(), '#');
}

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton button) : button(button)
{
    connect(&timer, &QTimer::timeout, this, &BoxAnswerer::answer);
    timer.start(20);
}

void BoxAnswerer::answer()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    shown << ShownBox{box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
    // When the box lacks the requested button, the first of its buttons is clicked instead.
    QAbstractButton* choice = box->button(button);
    if (!choice)
        choice = box->buttons().value(0);
    choice->click();
}

} // namespace spacelens::gui::test
