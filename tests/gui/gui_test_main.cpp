/*
 * Shared harness for the GUI tests. runGuiTest points the XDG config and data folders at a
 * temporary directory before the QApplication exists and defaults to the offscreen platform. It
 * also removes the mail variables from the environment, then clears settings and runs the test
 * object. The helpers write test files, accept file dialogs and reset stored settings. TestWindow
 * shows a MainWindow that records requested URLs instead of opening them.
 */
#include "gui_test_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace spacelens::gui::test {

int runGuiTest(QObject& test, int argc, char** argv)
{
    // Set before the application exists: QSettings fixes its folders on first use.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* variable : {"SPACELENS_SMTP_SERVER", "SPACELENS_SMTP_USER", "SPACELENS_SMTP_PASSWORD",
                                 "SPACELENS_CRASH_RECIPIENT", "SPACELENS_SMTP_ALLOW_PLAIN"})
        qunsetenv(variable);

    QApplication app(argc, argv);
    clearSettings();
    return QTest::qExec(&test, argc, argv);
}

} // namespace spacelens::gui::test

namespace spacelens::gui::test {

void acceptFile(QFileDialog& dialog, const QString& path)
{
    dialog.selectFile(path);
    // The name field is filled too when the dialog has one, so the path is used whatever the
    // selection shows.
    if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
        name->setText(path);
    static_cast<QDialog&>(dialog).accept();
}

bool writeFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Fails if the file cannot be opened or fewer than size bytes are written.
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

void clearSettings()
{
    QSettings store("Korvane", "Spacelens");
    store.clear();
    // Every reset leaves the update server set to NoUpdateServer.
    store.setValue("UpdateServer", NoUpdateServer);
    store.sync();
}

TestWindow::TestWindow(const QStringList& arguments) : window(std::make_unique<MainWindow>(arguments))
{
    // URLs are collected in opened, and openSucceeds decides what the caller sees as the result.
    window->appState().openUrl = [this](const QUrl& url) {
        opened << url;
        return openSucceeds;
    };
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("The main window was not exposed.");
}

} // namespace spacelens::gui::test
