#pragma once
// The main window: it holds the run-time state of the program, the ribbon
// and the six main panels, and handles the window's keys and size rules.
#include "app/main_panel.h"
#include "common/app_state.h"
#include "common/worker_runner.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QSocketNotifier;
class QStackedWidget;

namespace spacelens::platform {
class MountTableWatch;
}

namespace spacelens::gui {

class CrashReporter;
class DuplicatesPanel;
struct GeneralSettings;
class InfoPanel;
class OneclickPanel;
class Ribbon;
class StatusLine;
class SettingsPanel;
class StoragePanel;
class UpdatePanel;
class ViewPanel;

inline constexpr int MainWindowMinimumWidth = 850;
inline constexpr int MainWindowMinimumHeight = 640;
inline constexpr int RestoreNarrowing = 350;
// How long the window waits after a change of the mount table for the next
// one before it reads the drives again.
inline constexpr int MountPauseMs = 300;

// 850 x 640, or less where the screen is smaller.
inline QSize minimumSizeOn(const QSize& screen)
{
    return QSize(MainWindowMinimumWidth, MainWindowMinimumHeight).boundedTo(screen);
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name.
    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Centred on its screen, then maximised.
    void showAtStart();

    // Fits the window and its minimum size into the screen's free area.
    void fitScreen(const QRect& available);

    void showPanel(MainPanel panel);
    MainPanel visiblePanel() const;

    void loadSettings();
    void saveSettings();

    AppState& appState() { return state; }
    const AppState& appState() const { return state; }
    // Runs the panels' long operations; the ribbon is disabled meanwhile.
    WorkerRunner& workerRunner() { return runner; }

public slots:
    void openHelp();
    // Reads the drives again; where they changed, the panels list the new
    // ones (after the run, while one runs). Gives whether they changed now.
    bool readDrives();

signals:
    // The drive list (appState().driveList) changed.
    void drivesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* createCommand(const char* name, const QString& caption, const QString& icon);
    void buildWindow();
    void createCommands();
    void buildPanels();
    // The ribbon's commands, and what the panels ask of each other.
    void connectCommands();
    void connectViewCommands();
    QList<QAction*> panelActions() const;
    ViewPanel* visibleViewPanel() const;
    void updateViewCommands();
    void setCommandsBusy(bool busy);
    void watchMounts();
    void applySettings(const GeneralSettings& settings);
    void applyExclusions(const std::vector<std::string>& patterns);
    void keyDown(int key);

    // The commands (object names "storageAction" ...) and the parts of the
    // window; tests find them by object name or type.
    QAction* storageAction;  // "Speicherbelegung"
    QAction* duplicatesAction;  // "Dateiduplikate"
    QAction* settingsAction;  // "Einstellungen"
    QAction* helpAction;  // "Hilfe"
    QAction* infoAction;  // "Info"
    QAction* printAction;  // "Drucken"
    QAction* updateAction;  // "Update-Assistent"
    QAction* refreshAction;  // "Aktualisieren"
    QAction* exportAction;  // "Exportieren"
    QAction* oneclickAction; // "One-click KLARO"

    Ribbon* ribbon;
    QStackedWidget* panels;
    StoragePanel* storagePanel;
    DuplicatesPanel* duplicatesPanel;
    SettingsPanel* settingsPanel;
    OneclickPanel* oneclickPanel;
    UpdatePanel* updatePanel;
    InfoPanel* infoPanel;
    StatusLine* statusLine; // the status bar's text

    // Watches the mount table; null where the system offers no way.
    QSocketNotifier* mountNotifier = nullptr; // object name "mountNotifier"

    AppState state;
    WorkerRunner runner;
    std::unique_ptr<CrashReporter> crashReporter;
    std::unique_ptr<platform::MountTableWatch> mountWatch;
    QTimer mountPause;
    bool drivesPending = false;
};

} // namespace spacelens::gui
