#include "gui_test_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace spacelens::gui::test {

int RunGuiTest(QObject& test, int argc, char** argv)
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
    ClearSettings();
    return QTest::qExec(&test, argc, argv);
}

} // namespace spacelens::gui::test

namespace spacelens::gui::test {

bool WriteFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

void ClearSettings()
{
    QSettings store("Korvane", "Spacelens");
    store.clear();
    store.setValue("UpdateServer", NoUpdateServer);
    store.sync();
}

TestWindow::TestWindow(const QStringList& arguments) : Window(std::make_unique<MainWindow>(arguments))
{
    Window->State().OpenUrl = [this](const QUrl& url) {
        Opened << url;
        return OpenSucceeds;
    };
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get()))
        qWarning("The main window was not exposed.");
}

} // namespace spacelens::gui::test
