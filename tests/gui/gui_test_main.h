#pragma once
// Runs one Qt Test class with its own temporary configuration and data
// folders, so no test ever reads or writes the user's settings; and the
// real main window as the tests use it.
#include "app/main_window.h"

#include <QFileDialog>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace spacelens::gui::test {

int runGuiTest(QObject& test, int argc, char** argv);

// A port nobody listens on: the check at start goes nowhere.
inline const QString NoUpdateServer = QStringLiteral("http://127.0.0.1:1");

// Removes every stored setting but the update server, which becomes
// NoUpdateServer: the next window starts as on a first run.
void clearSettings();

// A file of `size` bytes, its folders made as needed; false when it cannot be
// written.
bool writeFile(const QString& path, qint64 size);

// Answers a file dialog with the path as a user types it and accepts it:
// selectFile alone leaves the name field as it is once the field has the
// focus, and the dialog then stays open.
void acceptFile(QFileDialog& dialog, const QString& path);

// The main window, shown, with the links and documents it would open
// recorded instead.
class TestWindow {
public:
    explicit TestWindow(const QStringList& arguments = {});
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    MainWindow* operator->() const { return window.get(); }
    MainWindow& operator*() const { return *window; }
    // A part the window keeps to itself: a panel, the ribbon or the status
    // line by its type; a command ("refreshAction"), the panel stack
    // ("MainPanels") or the mount watch ("mountNotifier") by its object name.
    template <class Part>
    Part* find(const char* name = nullptr) const
    {
        return name ? window->findChild<Part*>(name) : window->findChild<Part*>();
    }
    // Destroys the window, which saves the settings.
    void close() { window.reset(); }

    QList<QUrl> opened;
    // What the desktop answers: false as when no program can open a file.
    bool openSucceeds = true;

private:
    std::unique_ptr<MainWindow> window;
};

// A widget below parent found by its object name: the pages keep their
// labels to themselves.
template <class Widget = QLabel>
Widget* child(const QObject* parent, const char* name)
{
    return parent->findChild<Widget*>(name);
}

} // namespace spacelens::gui::test

#define SPACELENS_GUI_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TestClass test;                                                                            \
        return spacelens::gui::test::runGuiTest(test, argc, argv);                                 \
    }
